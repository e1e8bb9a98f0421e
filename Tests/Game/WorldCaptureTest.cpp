// Under a display: a frame of play drawn by OpenGL from the forged assets -- an asteroid, a
// pulse in flight and the debris of a broken small asteroid -- seen by the game's camera from
// 1400 above the field, read back and saved as world-capture.png in the build folder.
#include "Asteroid.h"
#include "Config.h"
#include "EffectCatalog.h"
#include "Engine.h"
#include "GameEngine.h"
#include "GameStats.h"
#include "ObjectManager.h"
#include "Random.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace {

const int kWidth = 640, kHeight = 512;

// Where a point of the field (height 0) shows on the screen: screen up is +x, right is -z, and
// the 50 degree view from 1400 spans 2 x 1400 x tan 25 units from top to bottom.
void ToScreen( float x, float z, int &sx, int &sy ) {
	const float halfSpan = 1400.0f * std::tan( 25.0f * 3.14159265f / 180.0f );
	const float pixelsPerUnit = ( kHeight / 2.0f ) / halfSpan;
	sx = static_cast<int>( kWidth / 2.0f - z * pixelsPerUnit );
	sy = static_cast<int>( kHeight / 2.0f - x * pixelsPerUnit );
}

// Pixels brighter than the black background in a square around a point.
int LitPixelsAround( int cx, int cy, int half ) {
	int lit = 0;
	for ( int y = cy - half; y <= cy + half; y++ ) {
		for ( int x = cx - half; x <= cx + half; x++ ) {
			if ( x < 0 || y < 0 || x >= kWidth || y >= kHeight ) {
				continue;
			}
			const unsigned int p = PR_ReadFramePixel( x, y );
			const int sum = ( ( p >> 16 ) & 255 ) + ( ( p >> 8 ) & 255 ) + ( p & 255 );
			lit += sum > 60;
		}
	}
	return lit;
}

TEST( WorldCaptureTest, AsteroidPulseAndDebrisAreSeen ) {
	if ( !HaveDisplay() ) {
		GTEST_SKIP() << "no display";
	}
	const std::string folder = MakeTempFolder( "worldcapture" );
	ASSERT_EQ( 0, chdir( folder.c_str() ) );
	PR_RenderState.windowed = 1;
	PR_Initialize( 20000 );
	ASSERT_EQ( 6, EnumDisplaymodes() );
	ASSERT_EQ( 1, PR_SetMode( kWidth, kHeight, 60 ) );
	if ( PR_IsHeadless() ) {
		GTEST_SKIP() << "OpenGL 3.3 is not available on this display";
	}
	PR_SetVSync( 0 );
	PR_SetFrameCapture( 1 );
	PR_InitTextures( 5000 );
	PR_InitMaterials( 5000 );
	PR_Viewport viewport = {};
	PR_OpenViewport( &viewport, 0, 0, kWidth - 1, kHeight - 1, 8 );
	PR_SetViewport( &viewport );
	PR_SetActivePage( 1 );
	PR_OpenLibrary( TRIVORN_GAME_DIR "/data/game.dat" );
	ObjectManager cache;
	gameEngine.objectManager = &cache;

	PR_Camera *camera = PR_AllocCamera();
	PR_InitCamera( camera );
	PR_PositionCamera( camera, 0.0f, 1400.0f, 0.0f );
	PR_SetCameraTarget( camera, 0.0f, 0.0f, 0.0f );
	PR_SetCameraMode( camera, 1 );
	camera->aspect = static_cast<float>( kWidth ) / kHeight;
	camera->nearDistance = 1000.0f;
	camera->farDistance = 16000.0f;
	PR_SetCamera( camera );
	PR_LightList scene = {};
	PR_AllocLightList( &PR_ActiveLights, 10 );
	PR_AllocLightList( &scene, 1 );
	PR_SetLightPosition( &scene, 0, 2000.0f, 5000.0f, 4000.0f );
	PR_LightOn( &scene, 0 );
	PR_SetLightType( &scene, 0, PR_LIGHT_DIRECTIONAL );
	PR_SetLightColor( &scene, 0, 1.0f, 1.0f, 1.0f );
	PR_SetLightIntensity( &scene, 0, 1.0f );
	scene.used = 1;

	trv::srand( 3 );
	FrameTime = 1.0f;
	DevConfig.lowDetail = 0;
	GameStats.ResetForGame();
	EffectCatalog::Setup();
	AsteroidTable.Build( 1 );
	Asteroid &large = *AsteroidTable.At( 0 );
	large.model.SetPosition( 300.0f, 0.0f, 300.0f );
	large.velocity[ 0 ] = large.velocity[ 2 ] = 0.0f;
	// A small asteroid breaks near the centre and leaves its debris; a pulse flies lower right.
	Asteroid &small = *AsteroidTable.At( 2 );
	small.active = 1;
	small.model.SetPosition( 0.0f, 0.0f, 0.0f );
	small.Hit( true );
	EffectCatalog::Emit( EFFECT_ION_PULSE, -300.0f, 0.0f, -260.0f, 0.0f, 0.0f, -2.0f );

	for ( int frame = 0; frame < 3; frame++ ) {
		PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
		PR_ClearViewport( &viewport, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
		PR_BeginFrame();
		PR_TransformLights( &scene );
		for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
			a->Draw();
		}
		EffectCatalog::Update();
		PR_RenderFrame();
		PR_Flip( 0 );
	}
	EXPECT_EQ( 1, PR_SaveFrame( TRIVORN_BINARY_DIR "/world-capture.png" ) );

	int x, y;
	ToScreen( 300.0f, 300.0f, x, y );
	EXPECT_GT( LitPixelsAround( x, y, 20 ), 600 ) << "asteroid at " << x << "," << y;
	ToScreen( -300.0f, -266.0f, x, y );
	EXPECT_GT( LitPixelsAround( x, y, 12 ), 10 ) << "pulse at " << x << "," << y;
	ToScreen( 0.0f, 0.0f, x, y );
	EXPECT_GT( LitPixelsAround( x, y, 30 ), 20 ) << "debris at " << x << "," << y;
	// Between them the field is empty.
	ToScreen( -300.0f, 300.0f, x, y );
	EXPECT_EQ( LitPixelsAround( x, y, 20 ), 0 );

	AsteroidTable.Release();
	EffectCatalog::Release();
	cache.Clear();
	gameEngine.objectManager = nullptr;
	PR_FreeLightList( &scene );
	PR_FreeLightList( &PR_ActiveLights );
	PR_FreeCamera( camera );
	PR_CloseLibrary();
	PR_ShutdownMaterials();
	PR_ShutdownTextures();
	ASSERT_EQ( 0, chdir( "/" ) );
	RemoveFolder( folder );
}

}  // namespace
