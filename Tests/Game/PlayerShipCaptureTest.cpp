// PlayerShipCaptureTest.cpp -- under a display: the Goliath drawn from the forged data by the
// game's camera, first idle, then thrusting with its two pulses in flight, then with the flash
// of a shield hit; each frame read back, the last saved as ship-capture.png in the build folder.
#include "EffectCatalog.h"
#include "Engine.h"
#include "FieldCapture.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "PlayerShip.h"
#include "WorldServices.h"

#include <gtest/gtest.h>

namespace {

const int kWidth = 640, kHeight = 512;

using capture::Light;

// The light around a point of the field (height 0) as the field camera shows it.
Light Around( float x, float z, int half ) {
	int cx, cy;
	capture::FieldToScreen( x, z, kWidth, kHeight, cx, cy );
	return capture::LightAround( cx, cy, half, kWidth, kHeight );
}

TEST( PlayerShipCaptureTest, ShipWithFlamePulsesAndShieldFlashIsSeen ) {
	FieldCapture field( "shipcapture", kWidth, kHeight );
	if ( !field.Open() ) {
		return;
	}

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
		field.BeginFrame();
		ship.ApplyLights();
		ship.Draw();
		EffectCatalog::Update();
		PR_FlushPolygons();
		ship.DrawShields();
		capture::EndFrame();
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
	field.Close();
}

}  // namespace
