// PlayerShipCaptureTest.cpp -- under a display: the Goliath drawn from the forged data by the
// game's camera, first idle, then thrusting with its two pulses in flight, then with the flash
// of a shield hit; each frame read back, the last saved as ship-capture.png in the build folder.
#include "EffectCatalog.h"
#include "Engine.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "ObjectManager.h"
#include "PlayerShip.h"
#include "TestSupport.h"
#include "WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace {

const int kWidth = 640, kHeight = 512;

// Where a point of the field (height 0) shows: screen up is +x, right is -z; the 50 degree view
// from 1400 spans 2 x 1400 x tan 25 units from top to bottom.
void ToScreen( float x, float z, int &sx, int &sy ) {
	const float halfSpan = 1400.0f * std::tan( 25.0f * 3.14159265f / 180.0f );
	const float pixelsPerUnit = ( kHeight / 2.0f ) / halfSpan;
	sx = static_cast<int>( kWidth / 2.0f - z * pixelsPerUnit );
	sy = static_cast<int>( kHeight / 2.0f - x * pixelsPerUnit );
}

struct Light {
	int lit;        // pixels brighter than the black field
	long red, green, blue;
};

Light Around( float x, float z, int half ) {
	int cx, cy;
	ToScreen( x, z, cx, cy );
	Light l = {};
	for ( int y = cy - half; y <= cy + half; y++ ) {
		for ( int px = cx - half; px <= cx + half; px++ ) {
			if ( px < 0 || y < 0 || px >= kWidth || y >= kHeight ) {
				continue;
			}
			const unsigned int p = PR_ReadFramePixel( px, y );
			const int r = ( p >> 16 ) & 255, g = ( p >> 8 ) & 255, b = p & 255;
			l.lit += r + g + b > 60;
			l.red += r;
			l.green += g;
			l.blue += b;
		}
	}
	return l;
}

TEST( PlayerShipCaptureTest, ShipWithFlamePulsesAndShieldFlashIsSeen ) {
	if ( !HaveDisplay() ) {
		GTEST_SKIP() << "no display";
	}
	const std::string folder = MakeTempFolder( "shipcapture" );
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

	FrameTime = 1.0f;
	TwoPlayerGame = 0;
	GameStats.ResetForGame();
	EffectCatalog::Setup();
	PlayerShip ship;
	ship.Load( 0 );
	FreeLaunch = 1;
	ASSERT_TRUE( ship.Launch( 1 ) );
	FreeLaunch = 0;

	// one frame as the game screen draws it
	auto frame = [ & ]() {
		PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
		PR_ClearViewport( &viewport, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
		PR_BeginFrame();
		PR_TransformLights( &scene );
		ship.ApplyLights();
		ship.Draw();
		EffectCatalog::Update();
		PR_FlushPolygons();
		ship.DrawShields();
		PR_RenderFrame();
		PR_Flip( 0 );
	};

	// idle: the hull at the centre, nothing behind the engine or beside the ship
	for ( int f = 0; f < 2; f++ ) {
		ship.Update();
		frame();
	}
	const Light hull = Around( 0.0f, 0.0f, 8 );
	const Light idleEngine = Around( -40.0f, 0.0f, 4 );
	const Light idleSide = Around( 0.0f, 64.0f, 3 );
	EXPECT_GT( hull.lit, 100 );

	// thrusting, with the two pulses fired on the first frame
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	for ( int f = 0; f < 8; f++ ) {
		ship.Thrust();
		ship.Update();
		frame();
	}
	const Light engine = Around( ship.model.entity->position.x - 40.0f, 0.0f, 4 );
	EXPECT_GT( engine.red + engine.green + engine.blue, idleEngine.red + idleEngine.green + idleEngine.blue + 200 )
	    << "engine flame";
	PR_Emitter *pulse = nullptr;
	for ( PR_Emitter *e = PR_FirstEmitter(); e != nullptr; e = e->next ) {
		if ( e->type == EFFECT_ION_PULSE ) {
			pulse = e;
		}
	}
	ASSERT_NE( pulse, nullptr );
	EXPECT_GT( pulse->x, 120.0f );
	EXPECT_GT( Around( pulse->x, pulse->z, 6 ).lit, 10 ) << "pulse at " << pulse->x << "," << pulse->z;
	EXPECT_EQ( Around( 0.0f, 64.0f, 3 ).lit, idleSide.lit );

	// a shield hit: the shell shows around the ship, blue
	ship.shieldFlash = 255.0f;
	ship.Thrust();
	ship.Update();
	frame();
	EXPECT_EQ( 1, PR_SaveFrame( TRIVORN_BINARY_DIR "/ship-capture.png" ) );
	const Light flashSide = Around( ship.model.entity->position.x, 64.0f, 3 );
	EXPECT_GT( flashSide.lit, idleSide.lit + 20 ) << "shield flash";
	EXPECT_GT( flashSide.blue, flashSide.red );

	ship.Release();
	EffectCatalog::Release();
	cache.Clear();
	gameEngine.objectManager = nullptr;
	PR_FreeLightList( &scene );
	PR_FreeLightList( &PR_ActiveLights );
	PR_FreeCamera( camera );
	PR_CloseLibrary();
	PR_ShutdownMaterials();
	PR_ShutdownTextures();
	PR_Shutdown();
	ASSERT_EQ( 0, chdir( "/" ) );
	RemoveFolder( folder );
}

}  // namespace
