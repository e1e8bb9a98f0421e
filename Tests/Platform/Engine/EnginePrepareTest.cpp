// Under a display: PR_PrepareEntity puts a model and its texture on the graphics card between
// frames (so the frame that first shows it uploads nothing), does nothing within a frame, and
// leaves no trace in the next frame.
#include "CaptureSupport.h"
#include "Engine.h"
#include "EngineFixtures.h"
#include "EngineObject_local.h"
#include "EngineTexture_local.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shows that preparing an entity between frames creates its vertex array and the GL name of its
// texture, and that the same call inside a frame creates neither. The fixture packs a cube model
// and two solid textures into an archive and aims a camera downwards. The tests build entities
// through the fixture, look at the engine's own handles before and after the call, then read
// pixels back from the finished frame.
const int kWidth = 160, kHeight = 120;

class EnginePrepareTest : public ::testing::Test {
protected:
	void SetUp() override {
		// Without a window the set-up stops here and camera stays null, which TearDown reads as no
		// library to close.
		if ( !window.Open( 20000, 64 ) ) {
			return;
		}
		const std::string obj = fixtures::CubeObj( "box.mtl", "BoxSkin", 10.0f );
		ASSERT_TRUE( fixtures::WriteZip( "game.dat", { { "Box.pro", fixtures::FromText( obj ) },
		                                               { "box.mtl", fixtures::FromText( fixtures::Mtl( "BoxSkin", T_TEXTURED, "white.png" ) ) },
		                                               { "white.png", fixtures::MakeSolidPng( 4, 4, 255, 255, 255 ) },
		                                               { "spark.png", fixtures::MakeSolidPng( 4, 4, 0, 0, 255 ) } } ) );
		PR_OpenLibrary( "game.dat" );
		camera = PR_AllocCamera();
		capture::LookDown( camera, 110.0f, float( kWidth ) / kHeight, 50.0f, 10000.0f );
	}
	void TearDown() override {
		// Entities go before the objects, since an entity points to its object.
		for ( PR_Entity *e : entities ) {
			PR_DeleteEntity( e );
		}
		for ( PR_Object *o : objects ) {
			PR_DeleteObject( o );
		}
		if ( camera ) {
			PR_FreeCamera( camera );
			PR_CloseLibrary();
		}
	}
	PR_Entity *Box() {
		PR_Object *box = PR_LoadPRO( "BOX.PRO", 0 );
		// EXPECT and not ASSERT: a fatal assertion returns without a value, which a method
		// returning a pointer cannot do.
		EXPECT_NE( nullptr, box );
		objects.push_back( box );
		entities.push_back( PR_CreateEntity( box, "Model" ) );
		return entities.back();
	}
	PR_Entity *Spark() {
		PR_Object *quad = PR_CreateQuadObject( capture::AddMaterial( "Spark", T_LIGHTMAP_ADD, 255, "spark.png" ) );
		objects.push_back( quad );
		entities.push_back( PR_CreateEntity( quad, "Particle" ) );
		return entities.back();
	}
	static bool Uploaded( const PR_Entity *e, int texture ) {
		// Both halves must exist. GL never hands out 0 as a name, so 0 means not created yet.
		const EngineTexture *t = EngineGetTexture( texture );
		return e->object->data->vertexArray != 0 && t && t->glName != 0;
	}

	capture::Window window{ "prepare", kWidth, kHeight };
	PR_Camera *camera = nullptr;
	std::vector<PR_Entity *> entities;
	std::vector<PR_Object *> objects;
};

}  // namespace

TEST_F( EnginePrepareTest, BetweenFramesTheModelAndItsTextureGoToTheCard ) {
	PR_Entity *box = Box();
	PR_Entity *spark = Spark();
	const int white = PR_LoadTexture( "white.png" ), blue = PR_LoadTexture( "spark.png" );
	// Loading alone must not upload; without these two checks the ones after PR_PrepareEntity
	// would prove nothing.
	ASSERT_FALSE( Uploaded( box, white ) );
	ASSERT_FALSE( Uploaded( spark, blue ) );
	PR_PrepareEntity( box );
	PR_PrepareEntity( spark );
	PR_PrepareEntity( nullptr );
	EXPECT_TRUE( Uploaded( box, white ) );
	EXPECT_TRUE( Uploaded( spark, blue ) );
	// Preparing must leave the window's viewport as the current one.
	EXPECT_EQ( PR_RenderState.currentViewport, &window.viewport );

	// the next frame, cleared to black, shows nothing of it
	PR_LightList scene = {};
	capture::OpenSceneLight( scene );
	capture::BeginSceneFrame( window.viewport, scene );
	capture::EndFrame();
	capture::CloseSceneLight( scene );
	// The mask drops the alpha byte, so only the three colour bytes have to be zero.
	for ( const auto &p : { std::pair<int, int>{ 0, 0 }, { kWidth / 2, kHeight / 2 } } ) {
		EXPECT_EQ( 0u, PR_ReadFramePixel( p.first, p.second ) & 0xffffffu );
	}
}

TEST_F( EnginePrepareTest, WithinAFrameNothingIsDrawnOrUploadedAndTheFrameGoesOn ) {
	PR_Entity *shown = Box();
	PR_Entity *later = Spark();
	const int blue = PR_LoadTexture( "spark.png" );
	PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
	PR_ClearViewport( &window.viewport, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
	PR_BeginFrame();
	PR_TransformEntity( shown );
	PR_RenderEntity( shown );
	// Called between PR_BeginFrame and PR_RenderFrame with the box already queued, so the call
	// must neither upload nor disturb the queue.
	PR_PrepareEntity( later );
	EXPECT_FALSE( Uploaded( later, blue ) );
	PR_RenderFrame();
	PR_Flip( 0 );
	// the box queued before is still drawn, unlit sides aside: its middle is not black
	EXPECT_NE( 0u, PR_ReadFramePixel( kWidth / 2, kHeight / 2 ) & 0xffffffu );
}
