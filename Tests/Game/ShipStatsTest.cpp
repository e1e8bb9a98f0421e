// ShipStatsTest.cpp -- the four rows of the ship table, and the fallback row.
#include "ShipStats.h"

#include <gtest/gtest.h>

namespace {

struct Row {
	int type;
	const char *model;
	float turnRate, thrust, bounce;
	int shieldRadius, hullRadius;
	int shieldStart, shieldPickup, torpedoPickup, cellPickup, phasePickup;
	int spawn0, spawn1;
	int gun1Effect, gun1OverdriveEffect;
	ShipMount gun1;
	float gun1Speed, gunReload;
	int twinGun;
	ShipMount flash;
	int flashEffect, flashOverdriveEffect;
	ShipMount launcher1;
	float launcherSpeed, torpedoReload;
	ShipMount torpFlash1;
	ShipMount engine;
	float fade0;
	float colour0[ 3 ];
};

const Row rows[] = {
	{ 0, "ship0.pro", 3, 0.035f, 0.25f, 75, 50, 4, 4, 2, 2, 2, 1000, 2000, 0, 1, { 12, 0, 40 }, 14, 23, 1,
	  { 0, 0, 40 }, 4, 5, { 30, 0, -10 }, 8, 17, { 30, 0, 5 }, { 0, 0, -35 }, 0.2f, { 0, 0, 1 } },
	{ 1, "ship1.pro", 4, 0.08f, 0.5f, 65, 50, 3, 3, 2, 1, 1, 800, 1600, 0, 1, { 0, 0, 42 }, 11, 16, 0,
	  { 0, 0, 42 }, 4, 5, { 33, 0, 14 }, 10, 17, { 33, 0, 14 }, { 0, 0, -40 }, 0.2f, { 0, 0, 1 } },
	{ 2, "ship2.pro", 5, 0.15f, 0.75f, 55, 42, 2, 2, 1, 1, 1, 600, 1200, 25, 26, { 0, 0, 32 }, 18, 12, 0,
	  { 0, 0, 32 }, 27, 28, { 33, 0, 2 }, 12, 16, { 33, 0, 2 }, { 0, 0, -28 }, 0.3f, { 0, 1, 0 } },
	{ 3, "ship3.pro", 6, 0.35f, 1.0f, 45, 35, 1, 1, 1, 0, 0, 500, 1000, 25, 26, { 0, 0, 35 }, 18, 6, 0,
	  { 0, 0, 35 }, 27, 28, { 26, 0, 5 }, 12, 15, { 26, 0, 5 }, { 0, 0, -25 }, 0.3f, { 0, 1, 0 } },
	// any other number flies as a Vengeance
	{ 7, "ship2.pro", 5, 0.15f, 0.75f, 55, 42, 2, 2, 1, 1, 1, 600, 1200, 25, 26, { 0, 0, 32 }, 18, 12, 0,
	  { 0, 0, 32 }, 27, 28, { 33, 0, 2 }, 12, 16, { 33, 0, 2 }, { 0, 0, -28 }, 0.3f, { 0, 1, 0 } },
	{ -1, "ship2.pro", 5, 0.15f, 0.75f, 55, 42, 2, 2, 1, 1, 1, 600, 1200, 25, 26, { 0, 0, 32 }, 18, 12, 0,
	  { 0, 0, 32 }, 27, 28, { 33, 0, 2 }, 12, 16, { 33, 0, 2 }, { 0, 0, -28 }, 0.3f, { 0, 1, 0 } },
};

void ExpectMount( const ShipMount &got, const ShipMount &want, const char *what ) {
	EXPECT_FLOAT_EQ( got.x, want.x ) << what;
	EXPECT_FLOAT_EQ( got.y, want.y ) << what;
	EXPECT_FLOAT_EQ( got.z, want.z ) << what;
}

ShipMount Mirror( const ShipMount &m ) {
	return ShipMount{ -m.x, m.y, m.z };
}

}  // namespace

TEST( ShipStatsTest, EveryTypeHoldsItsRow ) {
	for ( const Row &row : rows ) {
		SCOPED_TRACE( row.type );
		const ShipStats &s = GetShipStats( row.type );
		EXPECT_STREQ( s.modelName, row.model );
		EXPECT_FLOAT_EQ( s.turnRate, row.turnRate );
		EXPECT_FLOAT_EQ( s.thrust, row.thrust );
		EXPECT_FLOAT_EQ( s.maxSpeed, 10.0f );
		EXPECT_FLOAT_EQ( s.bounce, row.bounce );
		EXPECT_EQ( s.shieldRadius, row.shieldRadius );
		EXPECT_EQ( s.hullRadius, row.hullRadius );
		EXPECT_EQ( s.shieldStart, row.shieldStart );
		EXPECT_EQ( s.shieldPickup, row.shieldPickup );
		EXPECT_EQ( s.torpedoStart, 0 );
		EXPECT_EQ( s.torpedoPickup, row.torpedoPickup );
		EXPECT_EQ( s.cellStart, 0 );
		EXPECT_EQ( s.cellPickup, row.cellPickup );
		EXPECT_EQ( s.phaseStart, 0 );
		EXPECT_EQ( s.phasePickup, row.phasePickup );
		EXPECT_EQ( s.spawnInterval[ 0 ], row.spawn0 );
		EXPECT_EQ( s.spawnInterval[ 1 ], row.spawn1 );
		EXPECT_EQ( s.gun1Effect, row.gun1Effect );
		EXPECT_EQ( s.gun1OverdriveEffect, row.gun1OverdriveEffect );
		ExpectMount( s.gun1Offset, row.gun1, "gun 1" );
		EXPECT_FLOAT_EQ( s.gun1Speed, row.gun1Speed );
		EXPECT_FLOAT_EQ( s.gunReload, row.gunReload );
		EXPECT_EQ( s.twinGun, row.twinGun );
		if ( row.twinGun ) {
			EXPECT_EQ( s.gun2Effect, row.gun1Effect );
			EXPECT_EQ( s.gun2OverdriveEffect, row.gun1OverdriveEffect );
			ExpectMount( s.gun2Offset, Mirror( row.gun1 ), "gun 2" );
			EXPECT_FLOAT_EQ( s.gun2Speed, row.gun1Speed );
		} else {
			EXPECT_EQ( s.gun2Effect, 0 );
			EXPECT_EQ( s.gun2OverdriveEffect, 0 );
			ExpectMount( s.gun2Offset, ShipMount{ 0, 0, 0 }, "gun 2" );
			EXPECT_FLOAT_EQ( s.gun2Speed, 0.0f );
		}
		EXPECT_EQ( s.flashPresent, 1 );
		ExpectMount( s.flashOffset, row.flash, "flash" );
		EXPECT_EQ( s.flashEffect, row.flashEffect );
		EXPECT_EQ( s.flashOverdriveEffect, row.flashOverdriveEffect );
		EXPECT_EQ( s.launcher1Effect, 2 );
		EXPECT_EQ( s.launcher2Effect, 2 );
		ExpectMount( s.launcher1Offset, row.launcher1, "launcher 1" );
		ExpectMount( s.launcher2Offset, Mirror( row.launcher1 ), "launcher 2" );
		EXPECT_FLOAT_EQ( s.launcher1Speed, row.launcherSpeed );
		EXPECT_FLOAT_EQ( s.launcher2Speed, row.launcherSpeed );
		EXPECT_FLOAT_EQ( s.torpedoReload, row.torpedoReload );
		EXPECT_EQ( s.secondLauncher, 1 );
		EXPECT_EQ( s.torpFlash1Present, 1 );
		EXPECT_EQ( s.torpFlash2Present, 1 );
		ExpectMount( s.torpFlash1Offset, row.torpFlash1, "torpedo flash 1" );
		ExpectMount( s.torpFlash2Offset, Mirror( row.torpFlash1 ), "torpedo flash 2" );
		EXPECT_EQ( s.torpFlash1Effect, 6 );
		EXPECT_EQ( s.torpFlash2Effect, 6 );
		ExpectMount( s.engineOffset, row.engine, "engine" );
		EXPECT_FLOAT_EQ( s.lightFade[ 0 ], row.fade0 );
		EXPECT_FLOAT_EQ( s.lightFade[ 1 ], 0.2f );
		EXPECT_FLOAT_EQ( s.lightFade[ 2 ], 0.2f );
		EXPECT_FLOAT_EQ( s.lightFade[ 3 ], 1.0f );
		for ( int c = 0; c < 3; c++ ) {
			EXPECT_FLOAT_EQ( s.light0Colour[ c ], row.colour0[ c ] );
		}
	}
}
