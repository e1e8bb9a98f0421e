// PlayerShipTest.cpp -- loading a ship of each type, its mounts at heading 270, its lights and
// its two shield shells.
#include "PlayerShipFixture.h"
#include "ShipRows.h"

#include <cmath>

namespace {

// Compares a world position within 0.001, enough to absorb the rounding of the rotation; the label
// tells in a failure which mount was wrong.
void ExpectPoint( const float got[ 3 ], float x, float y, float z, const char *what ) {
	EXPECT_NEAR( got[ 0 ], x, 1e-3f ) << what;
	EXPECT_NEAR( got[ 1 ], y, 1e-3f ) << what;
	EXPECT_NEAR( got[ 2 ], z, 1e-3f ) << what;
}

}  // namespace

using PlayerShipTest = ShipWorld;

// Runs Load over the table of expected rows, one per ship type, and checks each field that depends
// on the type as well as the ones that are the same for all rows.
TEST_F( PlayerShipTest, LoadTakesEveryValueOfItsType ) {
	for ( const ShipRow &c : kShipRows ) {
		SCOPED_TRACE( c.type );
		// the stand-in model shipN.pro carries the material HullN
		const std::string hull = std::string( "Hull" ) + c.model[ 4 ];
		ship.Load( c.type );
		EXPECT_EQ( ship.type, c.type );
		// Load leaves the ship waiting; it flies after a successful Launch.
		EXPECT_EQ( ship.alive, 0 );
		ASSERT_NE( ship.model.entity, nullptr );
		EXPECT_EQ( ship.model.entity->object->firstMaterial, PR_FindMaterial( hull.c_str() ) );
		EXPECT_EQ( ship.shieldCount, c.shieldStart );
		EXPECT_EQ( ship.shieldStart, c.shieldStart );
		EXPECT_EQ( ship.shieldPickup, c.shieldPickup );
		// Shield charges are the one stock a ship starts with; torpedoes, cells and phase shields
		// start at 0 and have their own pickup amounts.
		EXPECT_EQ( ship.torpedoCount, 0 );
		EXPECT_EQ( ship.torpedoPickup, c.torpedoPickup );
		EXPECT_EQ( ship.cellCount, 0 );
		EXPECT_EQ( ship.cellPickup, c.cellPickup );
		EXPECT_EQ( ship.phaseCount, 0 );
		EXPECT_EQ( ship.phasePickup, c.phasePickup );
		EXPECT_EQ( ship.spawnInterval[ 0 ], c.spawn0 );
		EXPECT_EQ( ship.spawnInterval[ 1 ], c.spawn1 );
		EXPECT_FLOAT_EQ( ship.bounce, c.bounce );
		EXPECT_EQ( ship.shieldRadius, c.shieldRadius );
		EXPECT_EQ( ship.hullRadius, c.hullRadius );
		EXPECT_FLOAT_EQ( ship.turnRate, c.turnRate );
		EXPECT_FLOAT_EQ( ship.thrust, c.thrust );
		EXPECT_FLOAT_EQ( ship.maxSpeed, 10.0f );
		EXPECT_EQ( ship.gun1Effect, c.gun1Effect );
		// The overdrive pulse has the effect number right after the normal one, so the order of
		// the effect types matters to the ship.
		EXPECT_EQ( ship.gun1OverdriveEffect, c.gun1Effect + 1 );
		EXPECT_FLOAT_EQ( ship.gun1Speed, c.gun1Speed );
		EXPECT_FLOAT_EQ( ship.gunReload, c.gunReload );
		EXPECT_EQ( ship.twinGun, c.twinGun );
		EXPECT_FLOAT_EQ( ship.launcher1Speed, c.launcherSpeed );
		EXPECT_FLOAT_EQ( ship.launcher2Speed, c.launcherSpeed );
		EXPECT_FLOAT_EQ( ship.torpedoReload, c.torpedoReload );
		EXPECT_EQ( ship.secondLauncher, 1 );
		EXPECT_EQ( ship.flashPresent, 1 );
		EXPECT_EQ( ship.torpFlash1Present, 1 );
		EXPECT_EQ( ship.torpFlash2Present, 1 );
		// The timers start at -1, which counts as run out, so a newly loaded ship has nothing to
		// wait for. A start at 0 would hold the gun back for one more update.
		EXPECT_FLOAT_EQ( ship.gunCooldown, -1.0f );
		EXPECT_FLOAT_EQ( ship.torpedoCooldown, -1.0f );
		EXPECT_FLOAT_EQ( ship.overdriveTimer, -1.0f );
		EXPECT_FLOAT_EQ( ship.phaseTimer, -1.0f );
		EXPECT_FLOAT_EQ( ship.lightFade[ 0 ], c.fade0 );
		EXPECT_FLOAT_EQ( ship.lightFade[ 3 ], 1.0f );

		// the shells are scaled to the shield radius; the materials found by name
		EXPECT_FLOAT_EQ( ship.shieldModel.entity->scale.x, static_cast<float>( c.shieldRadius ) );
		EXPECT_FLOAT_EQ( ship.phaseModel.entity->scale.z, static_cast<float>( c.shieldRadius ) );
		EXPECT_EQ( ship.shieldMaterial, PR_FindMaterial( "Shield" ) );
		EXPECT_EQ( ship.phaseMaterial, PR_FindMaterial( "ShieldO" ) );
		// A failed search gives -1 on both sides, and the two comparisons above would then pass;
		// these checks make sure the materials were really found.
		EXPECT_GE( ship.shieldMaterial, 0 );
		EXPECT_GE( ship.phaseMaterial, 0 );
		EXPECT_FLOAT_EQ( ship.model.entity->angles.y, 270.0f );

		// four point lights, off, range 200 without hardware lighting
		ASSERT_NE( ship.lights.lights, nullptr );
		EXPECT_EQ( ship.lights.used, 4 );
		// Light 0, the muzzle light, takes its colour from the row, while the launcher and engine
		// lights have the same colours on each type.
		const float colours[ 4 ][ 3 ] = { { c.colour0[ 0 ], c.colour0[ 1 ], c.colour0[ 2 ] },
		                                  { 0.86f, 0.57f, 0.44f },
		                                  { 0.86f, 0.57f, 0.44f },
		                                  { 1.0f, 0.57f, 0.44f } };
		for ( int i = 0; i < 4; i++ ) {
			const PR_Light &l = ship.lights.lights[ i ];
			EXPECT_EQ( l.on, 0 );
			EXPECT_EQ( l.type, PR_LIGHT_POINT );
			EXPECT_FLOAT_EQ( l.r, colours[ i ][ 0 ] );
			EXPECT_FLOAT_EQ( l.g, colours[ i ][ 1 ] );
			EXPECT_FLOAT_EQ( l.b, colours[ i ][ 2 ] );
			EXPECT_FLOAT_EQ( l.range, 200.0f );
			EXPECT_FLOAT_EQ( l.attenuation[ 0 ], 0.1f );
			EXPECT_FLOAT_EQ( l.attenuation[ 1 ], 0.00827f );
			EXPECT_FLOAT_EQ( l.attenuation[ 2 ], 0.0f );
			EXPECT_FLOAT_EQ( ship.lightTimer[ i ], -1.0f );
		}
		ship.Release();
	}
}

// The range is chosen while loading, so the flag has to be set before Load. With hardware lighting
// it is 75 instead of 200 for all four lights.
TEST_F( PlayerShipTest, HardwareLightingShortensTheLightRange ) {
	PR_RenderState.hardwareTnL = 1;
	ship.Load( 1 );
	for ( int i = 0; i < 4; i++ ) {
		EXPECT_FLOAT_EQ( ship.lights.lights[ i ].range, 75.0f );
	}
}

// In a two player game 500 and 1000 replace the intervals of the type's own row. The mode is set
// before Load, which is where the intervals are taken.
TEST_F( PlayerShipTest, TwoPlayerGameGivesEveryTypeTheSameSpawnIntervals ) {
	TwoPlayerGame = 1;
	for ( int type = 0; type < 4; type++ ) {
		ship.Load( type );
		EXPECT_EQ( ship.spawnInterval[ 0 ], 500 );
		EXPECT_EQ( ship.spawnInterval[ 1 ], 1000 );
		ship.Release();
	}
}

// Release drops the models and the light array and clears the values, with material numbers going
// back to -1 instead of 0, since 0 can be a valid material. The counts and the timer set here
// would show up in the second ship if anything were kept.
TEST_F( PlayerShipTest, ReleaseClearsAndAReloadKeepsNothingOfTheFirstType ) {
	ship.Load( 0 );
	ship.shieldCount = 9;
	ship.torpedoCount = 5;
	ship.phaseTimer = 40.0f;
	ship.Release();
	EXPECT_EQ( ship.model.entity, nullptr );
	EXPECT_EQ( ship.shieldModel.entity, nullptr );
	EXPECT_EQ( ship.lights.lights, nullptr );
	EXPECT_EQ( ship.shieldMaterial, -1 );
	EXPECT_EQ( ship.shieldCount, 0 );

	ship.Load( 3 );
	EXPECT_EQ( ship.shieldCount, 1 );
	EXPECT_EQ( ship.torpedoCount, 0 );
	EXPECT_FLOAT_EQ( ship.phaseTimer, -1.0f );
	// The Goliath has two guns and the Flash one, so the twin mark and the second gun's speed have
	// to be back at 0.
	EXPECT_EQ( ship.twinGun, 0 );
	EXPECT_FLOAT_EQ( ship.gun2Speed, 0.0f );
}

// A second Load without Release releases the first ship: one light array, the new type's values
// (the leak check of the sanitizer build sees a light array left behind).
TEST_F( PlayerShipTest, LoadOnALoadedShipReleasesItFirst ) {
	ship.Load( 0 );
	// Seven torpedoes on the first ship would be seen on the second if Load kept its counts.
	ship.torpedoCount = 7;
	ship.Load( 2 );
	EXPECT_EQ( ship.type, 2 );
	EXPECT_EQ( ship.torpedoCount, 0 );
	EXPECT_EQ( ship.twinGun, 0 );
	EXPECT_EQ( ship.shieldCount, 2 );
	ASSERT_NE( ship.lights.lights, nullptr );
	// A capacity of 4 shows one fresh array, not one grown by a second set of lights.
	EXPECT_EQ( ship.lights.capacity, 4 );
}

// Heading 270 points the nose to +x: a mount z forward becomes world x, a mount x becomes world z.
TEST_F( PlayerShipTest, MountsSitOnTheShipAtHeading270 ) {
	ship.Load( 0 );
	// The first gun's mount is 12 to the side and 40 forward, which at this heading gives world x
	// 40 and z 12. Lights are placed at height 40, while weapon effects start at 25.
	ExpectPoint( ship.lightPos[ 0 ], 40.0f, 40.0f, 12.0f, "gun 1 light (the first gun, not between both)" );
	ExpectPoint( ship.lightPos[ 1 ], -10.0f, 40.0f, 30.0f, "launcher 1 light" );
	ExpectPoint( ship.lightPos[ 2 ], -10.0f, 40.0f, -30.0f, "launcher 2 light" );
	ExpectPoint( ship.lightPos[ 3 ], -35.0f, 40.0f, 0.0f, "engine light" );

	// the same mounts follow the ship when it is placed and turned at a launch
	FreeLaunch = 1;
	ASSERT_TRUE( ship.Launch( 1 ) );
	ship.model.SetPosition( 100.0f, 0.0f, -200.0f );
	// The light positions are stored apart from the model, so after a direct SetPosition they have
	// to be placed again: 100 + 40 = 140 and -200 + 12 = -188.
	ship.PlaceLights();
	ExpectPoint( ship.lightPos[ 0 ], 140.0f, 40.0f, -188.0f, "gun 1 light after a move" );
}

// The slots run shield, phase, cell, torpedo. Each count gets a different number so that two
// swapped slots would fail, and a slot outside 0 to 3 gives 0.
TEST_F( PlayerShipTest, PowerUpCountSlots ) {
	ship.Load( 0 );
	ship.shieldCount = 1;
	ship.phaseCount = 2;
	ship.cellCount = 3;
	ship.torpedoCount = 4;
	EXPECT_EQ( ship.GetPowerUpCount( 0 ), 1 );
	EXPECT_EQ( ship.GetPowerUpCount( 1 ), 2 );
	EXPECT_EQ( ship.GetPowerUpCount( 2 ), 3 );
	EXPECT_EQ( ship.GetPowerUpCount( 3 ), 4 );
	EXPECT_EQ( ship.GetPowerUpCount( 4 ), 0 );
	EXPECT_EQ( ship.GetPowerUpCount( -1 ), 0 );
}

// A light's intensity is its timer, which Update lowers by the light's own fade. The Vengeance's
// muzzle light starts at 4 and loses 0.3 a tick, giving 3.7 and then 3.4.
TEST_F( PlayerShipTest, LightsFadeAndLightZeroTurnsColourInOverdrive ) {
	LaunchShip( 2 );
	ship.Update();  // the launch's zero timers run out
	for ( int i = 0; i < 4; i++ ) {
		EXPECT_EQ( ship.lights.lights[ i ].on, 0 );
	}
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	ship.Update();
	EXPECT_FLOAT_EQ( ship.lightTimer[ 0 ], 3.7f );
	EXPECT_EQ( ship.lights.lights[ 0 ].on, 1 );
	EXPECT_FLOAT_EQ( ship.lights.lights[ 0 ].intensity, 3.7f );
	EXPECT_FLOAT_EQ( ship.lights.lights[ 0 ].g, 1.0f );
	EXPECT_FLOAT_EQ( ship.lights.lights[ 0 ].r, 0.0f );

	// overdrive turns the Vengeance's muzzle light yellow without restarting its timer
	ship.overdriveTimer = 50.0f;
	// Update sets the colour from the overdrive timer each time, so the muzzle light changes in
	// the middle of its fade.
	ship.Update();
	EXPECT_FLOAT_EQ( ship.lightTimer[ 0 ], 3.4f );
	EXPECT_FLOAT_EQ( ship.lights.lights[ 0 ].r, 1.0f );
	EXPECT_FLOAT_EQ( ship.lights.lights[ 0 ].g, 1.0f );
	EXPECT_FLOAT_EQ( ship.lights.lights[ 0 ].b, 0.0f );
}

// The overdrive colour is picked by ship type. Type 6 matches none of the four, so the light keeps
// the green it was loaded with.
TEST_F( PlayerShipTest, AnOutOfRangeTypeKeepsItsMuzzleColourInOverdrive ) {
	LaunchShip( 6 );
	ship.overdriveTimer = 50.0f;
	ship.Update();
	EXPECT_FLOAT_EQ( ship.lights.lights[ 0 ].r, 0.0f );
	EXPECT_FLOAT_EQ( ship.lights.lights[ 0 ].g, 1.0f );
}

// A waiting ship queues no model, adds no light and does not run down its shield flash; the same
// calls on a flying ship do their work.
TEST_F( PlayerShipTest, NothingIsDrawnOrLitWhileWaiting ) {
	ship.Load( 1 );
	PR_ActiveLights.lights = nullptr;
	// A list with room for ten lights gives ApplyLights somewhere to copy to, and its used count
	// tells how many were on.
	PR_AllocLightList( &PR_ActiveLights, 10 );
	PR_BeginFrame();
	ship.ApplyLights();
	ship.Draw();
	ship.shieldFlash = 200.0f;
	ship.DrawShields();
	EXPECT_EQ( PR_QueuedCount(), 0 );
	EXPECT_FLOAT_EQ( ship.shieldFlash, 200.0f );

	FreeLaunch = 1;
	ASSERT_TRUE( ship.Launch( 1 ) );
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	// Fire just starts the muzzle light's timer; the light itself is switched on by Update, which
	// also runs out the zero timers left by the launch.
	ship.Update();
	ship.ApplyLights();
	ship.Draw();
	EXPECT_EQ( PR_QueuedCount(), 1 );
	EXPECT_EQ( PR_ActiveLights.used, 1 );  // only the muzzle light is on
	PR_RenderFrame();
	// The list is global and outlives the ship, so the test frees what it allocated.
	PR_FreeLightList( &PR_ActiveLights );
}

// While the phase shield runs, its shell takes the place of the shield flash, and it keeps that
// place until its own fade is over. The flash is held at its value meanwhile.
TEST_F( PlayerShipTest, PhaseShellShimmersAndHidesTheShieldFlash ) {
	LaunchShip( 0 );
	ship.phaseTimer = 100.0f;
	ship.shieldFlash = 200.0f;
	ship.model.SetPosition( 30.0f, 0.0f, 40.0f );
	ship.DrawShields();
	// One tick advances the spin by 0.05, and the sine of the spin drives both tilt and
	// brightness. Here the fade is (0.04998 x 0.75 + 0.25) x 255 = 73.3, drawn as alpha 73; the
	// formula stays between 63.75 and 255.
	const float s = std::sin( 0.05f );
	EXPECT_FLOAT_EQ( ship.shieldSpin, 0.05f );
	EXPECT_FLOAT_EQ( ship.phaseFade, ( std::fabs( s ) * 0.75f + 0.25f ) * 255.0f );
	EXPECT_EQ( PR_GetMaterial( ship.phaseMaterial )->alpha, static_cast<int>( ship.phaseFade ) );
	EXPECT_FLOAT_EQ( ship.phaseModel.entity->angles.x, 25.0f * s );
	EXPECT_FLOAT_EQ( ship.phaseModel.entity->angles.y, 25.0f * std::cos( 0.05f ) );
	EXPECT_FLOAT_EQ( ship.phaseModel.entity->angles.z, s );
	EXPECT_FLOAT_EQ( ship.phaseModel.entity->position.x, 30.0f );
	EXPECT_FLOAT_EQ( ship.phaseModel.entity->position.z, 40.0f );
	EXPECT_FLOAT_EQ( ship.shieldFlash, 200.0f );  // the flash waits

	// the phase shield ends: the shell fades by 6 a tick and its last frame shows alpha 0
	ship.phaseTimer = -0.5f;
	// From 10 the fade goes to 4 and then to -2. The stored value may pass below zero, but the
	// alpha given to the material stops at 0.
	ship.phaseFade = 10.0f;
	ship.DrawShields();
	EXPECT_FLOAT_EQ( ship.phaseFade, 4.0f );
	EXPECT_EQ( PR_GetMaterial( ship.phaseMaterial )->alpha, 4 );
	ship.DrawShields();
	EXPECT_FLOAT_EQ( ship.phaseFade, -2.0f );
	EXPECT_EQ( PR_GetMaterial( ship.phaseMaterial )->alpha, 0 );
	EXPECT_FLOAT_EQ( ship.shieldFlash, 200.0f );

	// then the flash resumes its fade
	ship.DrawShields();
	// The fade was already at -2 before this call, so the flash is free to run again: 200 - 6 =
	// 194.
	EXPECT_FLOAT_EQ( ship.shieldFlash, 194.0f );
	EXPECT_EQ( PR_GetMaterial( ship.shieldMaterial )->alpha, 194 );
}

// The flash loses 6 a tick. After 42 steps 3 is left, and the 43rd brings it to -3, which is not
// drawn; the phase shell differs in that it still shows its last frame at alpha 0.
TEST_F( PlayerShipTest, ShieldFlashFadesOutOverFortyTwoAndAHalfTicks ) {
	LaunchShip( 3 );
	ship.shieldFlash = 255.0f;
	int drawn = 0;
	for ( int frame = 0; frame < 60; frame++ ) {
		const float before = ship.shieldSpin;
		ship.DrawShields();
		// DrawShields advances the spin when it draws a shell, so a changed spin serves as the
		// sign of a drawn frame.
		drawn += ship.shieldSpin != before ? 1 : 0;
	}
	EXPECT_EQ( drawn, 42 );  // 255 - 42 x 6 = 3 is the last drawn
	EXPECT_LE( ship.shieldFlash, 0.0f );
}

// A full turn is taken off instead of resetting to 0, so the motion stays smooth: 6.25 + 0.05 =
// 6.30 becomes about 0.0168.
TEST_F( PlayerShipTest, ShieldSpinWrapsAfterAFullTurn ) {
	LaunchShip( 0 );
	ship.phaseTimer = 100.0f;
	ship.shieldSpin = 6.25f;
	ship.DrawShields();
	EXPECT_NEAR( ship.shieldSpin, 6.30f - 6.2831853f, 1e-5f );
}

// Shells whose models carry no "Shield" or "ShieldO" material are neither faded nor drawn.
TEST_F( PlayerShipTest, ShellsWithoutTheirMaterialsStayHidden ) {
	// The models have to be rewritten before the launch helper loads the ship, because loading is
	// when the materials are looked up by name.
	WriteModel( "Shield", "Plain" );
	WriteModel( "ShieldO", "PlainO" );
	LaunchShip( 0 );
	EXPECT_EQ( ship.shieldMaterial, -1 );
	EXPECT_EQ( ship.phaseMaterial, -1 );
	PR_BeginFrame();
	ship.shieldFlash = 255.0f;
	ship.DrawShields();
	ship.phaseTimer = 100.0f;
	ship.DrawShields();
	EXPECT_EQ( PR_QueuedCount(), 0 );
	// Without a material the fade is skipped along with the drawing, so the flash stays at 255 and
	// the phase fade at 0.
	EXPECT_FLOAT_EQ( ship.shieldFlash, 255.0f );
	EXPECT_FLOAT_EQ( ship.phaseFade, 0.0f );
	PR_RenderFrame();
}

// While the shield flash shows, the shell is queued over the ship with the flash's alpha.
TEST_F( PlayerShipTest, ShieldFlashIsQueuedWithItsAlpha ) {
	LaunchShip( 2 );
	PR_BeginFrame();
	// The ship is queued first, which makes the shell item 1 in the queue.
	ship.Draw();
	ship.shieldFlash = 100.0f;
	ship.DrawShields();
	ASSERT_EQ( PR_QueuedCount(), 2 );
	const PR_DrawItem *shell = PR_QueuedItem( 1 );
	ASSERT_NE( shell, nullptr );
	EXPECT_EQ( shell->object, ship.shieldModel.entity->object );
	// The fade step comes before the drawing, so a flash of 100 is queued with 94.
	EXPECT_EQ( shell->alpha, 94 );
	PR_RenderFrame();
}
