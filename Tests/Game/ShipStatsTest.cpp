// ShipStatsTest.cpp -- the four rows of the ship table, and the fallback row.
#include "ShipStats.h"

#include "ShipRows.h"

#include <gtest/gtest.h>

namespace {

// The label goes into the failure message, since one row checks several mounts through these same
// three lines.
void ExpectMount( const ShipMount &got, const ShipMount &want, const char *what ) {
	EXPECT_FLOAT_EQ( got.x, want.x ) << what;
	EXPECT_FLOAT_EQ( got.y, want.y ) << what;
	EXPECT_FLOAT_EQ( got.z, want.z ) << what;
}

// Reflects a mount to the other side of the ship by negating x alone: { 30, 0, -10 } becomes {
// -30, 0, -10 }.
ShipMount Mirror( const ShipMount &m ) {
	return ShipMount{ -m.x, m.y, m.z };
}

}  // namespace

TEST( ShipStatsTest, EveryTypeHoldsItsRow ) {
	// The rows for 7, -1 and 9 repeat the values of type 2, so the same checks cover the fallback
	// above and below the valid range.
	for ( const ShipRow &row : kShipRows ) {
		SCOPED_TRACE( row.type );
		const ShipStats &s = GetShipStats( row.type );
		EXPECT_STREQ( s.modelName, row.model );
		EXPECT_FLOAT_EQ( s.turnRate, row.turnRate );
		EXPECT_FLOAT_EQ( s.thrust, row.thrust );
		// Values compared with a literal instead of a row field are the same for every type, so a
		// type that needs its own value needs a new ShipRow column.
		EXPECT_FLOAT_EQ( s.maxSpeed, 10.0f );
		EXPECT_FLOAT_EQ( s.bounce, row.bounce );
		EXPECT_EQ( s.shieldRadius, row.shieldRadius );
		EXPECT_EQ( s.hullRadius, row.hullRadius );
		EXPECT_EQ( s.shieldStart, row.shieldStart );
		EXPECT_EQ( s.shieldPickup, row.shieldPickup );
		// Torpedoes, cells and phase shields start at zero for every type; only the shield has a
		// starting amount of its own.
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
		// Only type 0 has the twin gun. Its second gun repeats the first one's effects and speed,
		// with the mount moved from x 12 to x -12.
		if ( row.twinGun ) {
			EXPECT_EQ( s.gun2Effect, row.gun1Effect );
			EXPECT_EQ( s.gun2OverdriveEffect, row.gun1OverdriveEffect );
			ExpectMount( s.gun2Offset, Mirror( row.gun1 ), "gun 2" );
			EXPECT_FLOAT_EQ( s.gun2Speed, row.gun1Speed );
		} else {
			// Zero does not by itself mean "no gun" here, because types 0 and 1 use effect 0 for
			// their first gun. The twinGun flag is what tells the cases apart.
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
		// Unlike the second gun, the second launcher exists on every type, so its mirrored mount
		// is checked without a condition.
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
		// Only the first fade differs by type: 0.2 for types 0 and 1, 0.3 for the rest.
		EXPECT_FLOAT_EQ( s.lightFade[ 0 ], row.fade0 );
		EXPECT_FLOAT_EQ( s.lightFade[ 1 ], 0.2f );
		EXPECT_FLOAT_EQ( s.lightFade[ 2 ], 0.2f );
		EXPECT_FLOAT_EQ( s.lightFade[ 3 ], 1.0f );
		for ( int c = 0; c < 3; c++ ) {
			EXPECT_FLOAT_EQ( s.light0Colour[ c ], row.colour0[ c ] );
		}
	}
}
