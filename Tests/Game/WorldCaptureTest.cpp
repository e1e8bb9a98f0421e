// Under a display: a frame of play drawn by OpenGL from the forged assets -- an asteroid, a
// pulse in flight and the debris of a broken small asteroid -- seen by the game's camera from
// 1400 above the field, read back and saved as world-capture.png in the build folder.
#include "Asteroid.h"
#include "Config.h"
#include "EffectCatalog.h"
#include "Engine.h"
#include "FieldCapture.h"
#include "GameStats.h"
#include "Random.h"

#include <gtest/gtest.h>

namespace {

const int kWidth = 640, kHeight = 512;

// Where a point of the field (height 0) shows on the screen.
void ToScreen( float x, float z, int &sx, int &sy ) {
	capture::FieldToScreen( x, z, kWidth, kHeight, sx, sy );
}

// Pixels brighter than the black background in a square around a point.
int LitPixelsAround( int cx, int cy, int half ) {
	return capture::LightAround( cx, cy, half, kWidth, kHeight ).lit;
}

TEST( WorldCaptureTest, AsteroidPulseAndDebrisAreSeen ) {
	FieldCapture field( "worldcapture", kWidth, kHeight );
	if ( !field.Open() ) {
		return;
	}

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
		field.BeginFrame();
		for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
			a->Draw();
		}
		EffectCatalog::Update();
		capture::EndFrame();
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
	field.Close();
}

}  // namespace
