// Under a display: a small scene drawn by OpenGL and read back. An opaque lit model, an
// additive sprite, a translucent panel in front of the model and a background behind it; the
// clear colour in a saved frame; a resized back buffer.
#include "CaptureSupport.h"
#include "Engine.h"
#include "EngineFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const int kWidth = 320, kHeight = 240;

struct Rgb {
	int r, g, b;
};

Rgb Pixel( int x, int y ) {
	const unsigned int p = PR_ReadFramePixel( x, y );
	return Rgb{ int( ( p >> 16 ) & 255 ), int( ( p >> 8 ) & 255 ), int( p & 255 ) };
}

#define EXPECT_RGB_NEAR( er, eg, eb, px, tol )                         \
	do {                                                               \
		const Rgb got_ = ( px );                                       \
		EXPECT_NEAR( er, got_.r, tol ) << "g " << got_.g << " b " << got_.b; \
		EXPECT_NEAR( eg, got_.g, tol ) << "r " << got_.r << " b " << got_.b; \
		EXPECT_NEAR( eb, got_.b, tol ) << "r " << got_.r << " g " << got_.g; \
	} while ( 0 )

class EnginePixelTest : public ::testing::Test {
protected:
	void SetUp() override { window.Open( 20000, 64 ); }
	void TearDown() override { PR_FreeLightList( &PR_ActiveLights ); }
	capture::Window window{ "pixels", kWidth, kHeight };
	PR_Viewport &vp = window.viewport;
};

TEST_F( EnginePixelTest, ClearColourIsWhatTheSavedFrameShows ) {
	PR_SetClearColor( PR_MakeColor( 10, 200, 30 ) );
	PR_ClearViewport( &vp, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
	PR_BeginFrame();
	PR_RenderFrame();
	PR_Flip( 0 );
	ASSERT_EQ( 1, PR_SaveFrame( "frame.png" ) );
	const int t = PR_LoadTexture( "frame.png" );
	ASSERT_GE( t, 0 );
	EXPECT_EQ( kWidth, PR_GetTextureWidth( t ) );
	EXPECT_EQ( kHeight, PR_GetTextureHeight( t ) );
	for ( const auto &p : { std::pair<int, int>{ 0, 0 }, { kWidth - 1, kHeight - 1 }, { 160, 120 } } ) {
		EXPECT_EQ( 0x0ac81eu, PR_GetTexturePixel( t, p.first, p.second ) & 0xffffff );
	}
	// a viewport clears only its own rectangle
	PR_ResizeViewport( &vp, 0, 0, 99, 49 );
	PR_SetClearColor( PR_MakeColor( 255, 0, 0 ) );
	PR_ClearViewport( &vp, PR_CLEAR_COLOR );
	PR_Flip( 0 );
	EXPECT_RGB_NEAR( 255, 0, 0, Pixel( 99, 49 ), 0 );
	EXPECT_RGB_NEAR( 10, 200, 30, Pixel( 100, 49 ), 0 );
	EXPECT_RGB_NEAR( 10, 200, 30, Pixel( 99, 50 ), 0 );
	// without capture the back buffer is read as it stands, and read again once it changes
	PR_SetFrameCapture( 0 );
	PR_ResizeViewport( &vp, 0, 0, kWidth - 1, kHeight - 1 );
	PR_SetClearColor( PR_MakeColor( 1, 2, 3 ) );
	PR_ClearViewport( &vp, PR_CLEAR_COLOR );
	EXPECT_RGB_NEAR( 1, 2, 3, Pixel( 5, 5 ), 0 );
	EXPECT_RGB_NEAR( 1, 2, 3, Pixel( 300, 200 ), 0 );
	PR_SetClearColor( PR_MakeColor( 40, 50, 60 ) );
	PR_ClearViewport( &vp, PR_CLEAR_COLOR );
	EXPECT_RGB_NEAR( 40, 50, 60, Pixel( 5, 5 ), 0 );
}

TEST_F( EnginePixelTest, SmallSceneFromAnArchive ) {
	const std::string obj = fixtures::CubeObj( "box.mtl", "BoxSkin", 10.0f );
	ASSERT_TRUE( fixtures::WriteZip( "game.dat", { { "Box.pro", fixtures::FromText( obj ) },
	                                               { "box.mtl", fixtures::FromText( fixtures::Mtl( "BoxSkin", T_TEXTURED, "white.png" ) ) },
	                                               { "white.png", fixtures::MakeSolidPng( 4, 4, 255, 255, 255 ) },
	                                               { "red.png", fixtures::MakeSolidPng( 4, 4, 255, 0, 0 ) },
	                                               { "blue.pcx", fixtures::MakePng( 4, 4 ) },
	                                               { "spark.png", fixtures::MakeSolidPng( 4, 4, 0, 0, 255 ) },
	                                               { "green.png", fixtures::MakeSolidPng( 4, 4, 0, 255, 0 ) } } ) );
	PR_OpenLibrary( "game.dat" );
	PR_Object *box = PR_LoadPRO( "BOX.PRO", 0 );
	ASSERT_NE( nullptr, box );
	PR_Entity *model = PR_CreateEntity( box, "Model" );
	const int background = capture::AddMaterial( "Back", T_TEXTURED, 255, "red.png" );
	const int spark = capture::AddMaterial( "Spark", T_LIGHTMAP_ADD, 255, "spark.png" );
	const int panel = capture::AddMaterial( "Panel", T_TRANSLUCENT_TEXTURED, 128, "green.png" );
	PR_Object *backQuad = PR_CreateQuadObject( background );
	PR_Object *sparkQuad = PR_CreateQuadObject( spark );
	PR_Object *panelQuad = PR_CreateQuadObject( panel );
	PR_Entity *backEntity = PR_CreateEntity( backQuad, "Overlay" );
	PR_Entity *sparkEntity = PR_CreateEntity( sparkQuad, "Particle" );
	PR_Entity *panelEntity = PR_CreateEntity( panelQuad, "Overlay" );
	ASSERT_TRUE( model && backEntity && sparkEntity && panelEntity );

	PR_Camera *camera = PR_AllocCamera();
	capture::LookDown( camera, 110.0f, float( kWidth ) / kHeight, 50.0f, 10000.0f );
	PR_LightList lights = {};
	capture::OpenSceneLight( lights, 0.0f, 5000.0f, 0.0f );  // straight above: the top face full on

	for ( int lit = 1; lit >= 0; lit-- ) {
		if ( lit ) {
			PR_LightOn( &lights, 0 );
		} else {
			PR_LightOff( &lights, 0 );
		}
		capture::BeginSceneFrame( vp, lights );
		// queued out of depth order on purpose: the panel first, the background last
		PR_DrawScreenQuad( panelEntity, 150, 100, 170, 140, 75.0f );
		PR_TransformEntity( model );
		PR_RenderEntity( model );
		PR_PositionEntity( sparkEntity, 0.0f, 0.0f, -40.0f );  // screen right of the model
		PR_TransformEntity( sparkEntity );
		PR_RenderEntity( sparkEntity );
		PR_DrawScreenQuad( backEntity, 0, 0, kWidth, kHeight, 1000.0f );
		capture::EndFrame();
		SCOPED_TRACE( lit ? "lit" : "unlit" );
		// the background behind everything
		EXPECT_RGB_NEAR( 255, 0, 0, Pixel( 20, 20 ), 2 );
		EXPECT_RGB_NEAR( 255, 0, 0, Pixel( kWidth - 1, kHeight - 1 ), 2 );
		// the model's top face (100 units away, +-25 pixels) in front of the background
		const int face = lit ? 255 : 64;
		EXPECT_RGB_NEAR( face, face, face, Pixel( 140, 120 ), 2 );
		EXPECT_RGB_NEAR( face, face, face, Pixel( 180, 140 ), 2 );
		// the panel in front of the model, half transparent
		EXPECT_RGB_NEAR( face / 2, 128 + face / 2, face / 2, Pixel( 160, 120 ), 3 );
		// the additive sprite: red background + blue
		EXPECT_RGB_NEAR( 255, 0, 255, Pixel( 254, 120 ), 2 );
	}
	// the right and bottom edges of a screen quad are exclusive
	PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
	PR_ClearViewport( &vp, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
	PR_BeginFrame();
	PR_DrawScreenQuad( backEntity, 10, 10, 20, 30, 1000.0f );
	PR_RenderFrame();
	PR_Flip( 0 );
	EXPECT_RGB_NEAR( 255, 0, 0, Pixel( 10, 10 ), 0 );
	EXPECT_RGB_NEAR( 255, 0, 0, Pixel( 19, 29 ), 0 );
	EXPECT_RGB_NEAR( 0, 0, 0, Pixel( 20, 29 ), 0 );
	EXPECT_RGB_NEAR( 0, 0, 0, Pixel( 19, 30 ), 0 );
	EXPECT_RGB_NEAR( 0, 0, 0, Pixel( 9, 9 ), 0 );

	PR_FreeLightList( &lights );
	PR_FreeCamera( camera );
	for ( PR_Entity *e : { model, backEntity, sparkEntity, panelEntity } ) {
		PR_DeleteEntity( e );
	}
	for ( PR_Object *o : { box, backQuad, sparkQuad, panelQuad } ) {
		PR_DeleteObject( o );
	}
	PR_CloseLibrary();
}

TEST_F( EnginePixelTest, ResetDeviceResizesTheBackBuffer ) {
	PR_ReleaseTextures();
	ASSERT_EQ( 1, PR_ResetDevice( 200, 100 ) );
	PR_SetDefaultRenderStates();
	PR_RestoreTextures();
	PR_ResizeViewport( &vp, 0, 0, 199, 99 );
	PR_SetClearColor( PR_MakeColor( 0, 0, 255 ) );
	PR_ClearViewport( &vp, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
	PR_BeginFrame();
	PR_RenderFrame();
	PR_Flip( 0 );
	ASSERT_EQ( 1, PR_SaveFrame( "small.png" ) );
	const int t = PR_LoadTexture( "small.png" );
	EXPECT_EQ( 200, PR_GetTextureWidth( t ) );
	EXPECT_EQ( 100, PR_GetTextureHeight( t ) );
	EXPECT_RGB_NEAR( 0, 0, 255, Pixel( 199, 99 ), 0 );
	PR_ResetDevice( kWidth, kHeight );
}

}  // namespace
