// PlayerShipFlightTest.cpp -- turning, thrust, the update's timers and wrap, launch and loss.
#include "PlayerShipFixture.h"

#include "NetMessage.h"

#include <cmath>

using PlayerShipFlightTest = ShipWorld;

// A loaded ship waits until Launch succeeds, and while it waits turns, thrust and Update leave its
// heading, position and turned mark untouched, even with a velocity set by hand. The second half
// runs the same controls on a flying ship.
TEST_F( PlayerShipFlightTest, TurnsCancelAndNothingMovesWhileWaiting ) {
	ship.Load( 0 );
	ship.TurnRight();
	ship.Thrust();
	ship.velocity[ 0 ] = 3.0f;
	ship.Update();
	EXPECT_FLOAT_EQ( ship.model.entity->angles.y, 270.0f );
	EXPECT_FLOAT_EQ( ShipX(), 0.0f );
	EXPECT_EQ( ship.turned, 0 );
	EXPECT_TRUE( Effects().empty() );

	FreeLaunch = 1;
	ASSERT_TRUE( ship.Launch( 1 ) );
	ship.TurnRight();
	ship.TurnLeft();
	EXPECT_NEAR( ship.model.entity->angles.y, 270.0f, 1e-4f );
	// turned is a mark rather than a sum: a right turn and a left turn cancel in the heading, yet
	// it reads 1.
	EXPECT_EQ( ship.turned, 1 );
	// Turning scales with FrameTime, so at 3 degrees a tick two ticks add 6 to 270.
	FrameTime = 2.0f;
	ship.TurnRight();
	EXPECT_NEAR( ship.model.entity->angles.y, 276.0f, 1e-4f );  // 3 degrees a tick, never wrapped
}

// The limit of 10 applies to x and z separately, not to the length of the velocity, so a ship on a
// diagonal ends up faster than one flying along an axis.
TEST_F( PlayerShipFlightTest, ThrustClampsEachComponentOnItsOwn ) {
	LaunchShip( 3 );
	for ( int i = 0; i < 100; i++ ) {
		ship.Thrust();
	}
	EXPECT_FLOAT_EQ( ship.velocity[ 0 ], 10.0f );  // along the nose, +x
	EXPECT_NEAR( ship.velocity[ 2 ], 0.0f, 1e-4f );

	// a diagonal heading settles at 10 on both axes: speed 14.14
	ship.velocity[ 0 ] = ship.velocity[ 2 ] = 0.0f;
	FrameTime = 7.5f;  // 6 degrees a tick: 45 degrees in one turn
	ship.TurnRight();
	// FrameTime has to go back to 1 before the thrust loop; the long frame was there just to make
	// the 45 degree turn in one call.
	FrameTime = 1.0f;
	for ( int i = 0; i < 100; i++ ) {
		ship.Thrust();
	}
	// The absolute value is taken because the test is about the size of each component, not about
	// which diagonal the turn chose.
	EXPECT_FLOAT_EQ( std::fabs( ship.velocity[ 0 ] ), 10.0f );
	EXPECT_FLOAT_EQ( std::fabs( ship.velocity[ 2 ] ), 10.0f );
	EXPECT_FLOAT_EQ( ship.velocity[ 1 ], 0.0f );
}

TEST_F( PlayerShipFlightTest, ThrustAccelerationAlongTheNose ) {
	LaunchShip( 0 );
	FrameTime = 2.0f;
	ship.Thrust();
	// Two ticks at the Goliath's 0.035 a tick give 0.07, so acceleration follows FrameTime.
	EXPECT_NEAR( ship.velocity[ 0 ], 0.07f, 1e-6f );
	// one engine flame at the engine mount (behind the ship, raised by 25), standing still
	ASSERT_EQ( CountEffects( EFFECT_ENGINE_FLAME ), 1 );
	const StartedEffect flame = Effects()[ 0 ];
	EXPECT_NEAR( flame.x, -35.0f, 1e-4f );
	EXPECT_NEAR( flame.y, 25.0f, 1e-4f );
	EXPECT_NEAR( flame.z, 0.0f, 1e-4f );
	// The ship already has a speed of 0.07 here, and the flame does not take it over.
	EXPECT_FLOAT_EQ( flame.vx, 0.0f );
	// The engine light's timer is set to a fixed 1, not to the frame's 2 ticks.
	EXPECT_FLOAT_EQ( ship.lightTimer[ PlayerShip::LIGHT_ENGINE ], 1.0f );
}

// The field reaches 650 either way in x and 825 in z. A position beyond an edge is shifted by the
// full width, 1300 or 1650, so the overshoot is kept: 700 becomes -600 and -900 becomes 750. Each
// axis is handled by itself.
TEST_F( PlayerShipFlightTest, ShipAndLightsWrapAtTheFieldEdges ) {
	LaunchShip( 1 );
	struct { float x, z, wantX, wantZ; } cases[] = {
		{ 651.0f, 0.0f, -649.0f, 0.0f },
		{ -651.0f, 0.0f, 649.0f, 0.0f },
		{ 650.0f, 825.0f, 650.0f, 825.0f },  // on the edge is inside
		{ 0.0f, 826.0f, 0.0f, -824.0f },
		{ 0.0f, -826.0f, 0.0f, 824.0f },
		{ 700.0f, -900.0f, -600.0f, 750.0f },
	};
	for ( const auto &c : cases ) {
		ship.model.SetPosition( c.x, 0.0f, c.z );
		// With no velocity the update's move adds nothing, and the result shows the wrap alone.
		ship.velocity[ 0 ] = ship.velocity[ 2 ] = 0.0f;
		ship.Update();
		EXPECT_FLOAT_EQ( ShipX(), c.wantX ) << c.x << "," << c.z;
		EXPECT_FLOAT_EQ( ShipZ(), c.wantZ ) << c.x << "," << c.z;
	}

	// a light position wraps on its own by the same rule, after the move
	ship.model.SetPosition( 640.0f, 0.0f, 0.0f );
	// Update moves a light by the ship's velocity instead of placing it again from its mount: 645
	// + 6 = 651 wraps to -649, while the ship at 640 + 6 = 646 stays. Ship and light can thus be
	// on opposite sides of the field for a while.
	ship.lightPos[ 3 ][ 0 ] = 645.0f;
	ship.velocity[ 0 ] = 6.0f;
	ship.Update();
	EXPECT_FLOAT_EQ( ship.lightPos[ 3 ][ 0 ], -649.0f );
	EXPECT_FLOAT_EQ( ShipX(), 646.0f );
}

// A timer has run out when it is below zero, not at zero. The reload of 23 takes 23 updates to
// reach 0, where the gun still refuses, and the 24th update frees it.
TEST_F( PlayerShipFlightTest, TimersRunOutOnTheFrameAfterReachingZero ) {
	LaunchShip( 0 );
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	EXPECT_FLOAT_EQ( ship.gunCooldown, 23.0f );
	for ( int i = 0; i < 23; i++ ) {
		ship.Update();
	}
	EXPECT_FLOAT_EQ( ship.gunCooldown, 0.0f );
	// The first press already counted its two pulses, so the count is cleared to show that the
	// refused press adds nothing.
	GameStats.shotsFired = 0;
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	EXPECT_EQ( GameStats.shotsFired, 0 );
	ship.Update();
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	EXPECT_EQ( GameStats.shotsFired, 2 );
}

// Two separate limits are checked: the sound's timer, which Update runs down, and the flame
// spacing, which applies in low detail.
TEST_F( PlayerShipFlightTest, ThrustSoundAndLowDetailFlamesAreRationed ) {
	LaunchShip( 2 );
	// the sound timer starts at 0, which is not yet run out
	for ( int frame = 0; frame < 10; frame++ ) {
		ship.Thrust();
		ship.Update();
	}
	EXPECT_EQ( CountSounds( 10 ), 3 );  // frames 1, 5 and 9
	EXPECT_EQ( CountEffects( EFFECT_ENGINE_FLAME ), 10 );

	// The ten flames of the first loop are removed so that the next count starts from nothing.
	ResetEffectPools();
	DevConfig.lowDetail = 1;
	// Update is not called in this loop, so the flame spacing has to be counted inside Thrust
	// itself.
	for ( int frame = 0; frame < 9; frame++ ) {
		ship.Thrust();
	}
	EXPECT_EQ( CountEffects( EFFECT_ENGINE_FLAME ), 3 );  // every 2.5 ticks of thrust: calls 0, 4, 8
}

// Thrust sets the light timer to 1 and Update takes off the frame's ticks before it sets the
// light. A frame of 0.5 leaves 0.5, which is also the intensity; a frame of 1.5 leaves -0.5 and
// the light is off.
TEST_F( PlayerShipFlightTest, EngineLightShowsOnlyOnShortThrustFrames ) {
	LaunchShip( 0 );
	// The launch leaves the light timers at 0, and this update runs them out before the measured
	// frames.
	ship.Update();
	FrameTime = 0.5f;
	ship.Thrust();
	ship.Update();
	EXPECT_EQ( ship.lights.lights[ 3 ].on, 1 );
	EXPECT_FLOAT_EQ( ship.lights.lights[ 3 ].intensity, 0.5f );
	FrameTime = 1.5f;
	ship.Thrust();
	ship.Update();
	EXPECT_EQ( ship.lights.lights[ 3 ].on, 0 );
}

// Several contacts in one frame can take a count below zero, so Update lifts it back to 0. The
// ship is loaded but not launched here, which shows that this step does not depend on flying.
TEST_F( PlayerShipFlightTest, CountsBelowZeroComeBackToZeroAliveOrNot ) {
	ship.Load( 0 );
	ship.shieldCount = -3;
	ship.torpedoCount = -1;
	ship.cellCount = -1;
	ship.phaseCount = -2;
	ship.Update();
	EXPECT_EQ( ship.shieldCount, 0 );
	EXPECT_EQ( ship.torpedoCount, 0 );
	EXPECT_EQ( ship.cellCount, 0 );
	EXPECT_EQ( ship.phaseCount, 0 );
}

TEST_F( PlayerShipFlightTest, LaunchRules ) {
	ship.Load( 0 );

	// free: costs nothing, counts no respawn, refills nothing
	FreeLaunch = 1;
	GameStats.score = 0;
	GameStats.respawnsUsed = 1;
	// One charge is below the Goliath's start value of 4, so a refill would show.
	ship.shieldCount = 1;
	// Position, heading, velocity and both shell fades are given leftover values that the launch
	// has to clear.
	ship.model.SetPosition( 300.0f, 0.0f, 100.0f );
	ship.model.SetRotation( 0.0f, 90.0f, 0.0f );
	ship.velocity[ 0 ] = 4.0f;
	ship.shieldFlash = 100.0f;
	ship.phaseFade = 50.0f;
	ASSERT_TRUE( ship.Launch( 1 ) );
	EXPECT_EQ( ship.alive, 1 );
	EXPECT_EQ( GameStats.score, 0 );
	EXPECT_EQ( GameStats.respawnsUsed, 1 );
	EXPECT_EQ( ship.shieldCount, 1 );
	EXPECT_FLOAT_EQ( ShipX(), 0.0f );
	EXPECT_FLOAT_EQ( ShipZ(), 0.0f );
	EXPECT_FLOAT_EQ( ship.model.entity->angles.y, 270.0f );
	EXPECT_FLOAT_EQ( ship.velocity[ 0 ], 0.0f );
	EXPECT_FLOAT_EQ( ship.shieldFlash, 0.0f );
	EXPECT_FLOAT_EQ( ship.phaseFade, 0.0f );
	EXPECT_FLOAT_EQ( ship.lightTimer[ 0 ], 0.0f );
	EXPECT_EQ( CountSounds( 0 ), 1 );
	EXPECT_FALSE( ship.Launch( 1 ) );  // already flying

	// paid at exactly 500: leaves 0, counts a respawn, raises shields to the start value
	FreeLaunch = 0;
	// Launch refuses a flying ship, so each further case first loses the ship.
	ship.Destroy();
	GameStats.score = 500;
	ship.shieldCount = 0;
	ASSERT_TRUE( ship.Launch( 1 ) );
	EXPECT_EQ( GameStats.score, 0 );
	EXPECT_EQ( GameStats.respawnsUsed, 2 );
	EXPECT_EQ( ship.shieldCount, 4 );

	// refused at 499, and at game over
	ship.Destroy();
	GameStats.score = 499;
	EXPECT_FALSE( ship.Launch( 1 ) );
	FreeLaunch = 1;
	// A negative score blocks even a free launch, so this test comes before the price matters.
	GameStats.score = -1;
	EXPECT_FALSE( ship.Launch( 1 ) );
	EXPECT_EQ( ship.alive, 0 );

	// a higher count stays at a paid launch
	FreeLaunch = 0;
	GameStats.score = 1000;
	// A paid launch raises the charges to the start value of 4 but does not lower them, so 6 stays
	// 6.
	ship.shieldCount = 6;
	ASSERT_TRUE( ship.Launch( 1 ) );
	EXPECT_EQ( ship.shieldCount, 6 );
	EXPECT_EQ( GameStats.score, 500 );
}

// An automatic launch needs autoLaunch set and no active asteroid within the square around the
// centre. A refusal leaves the ship waiting, so the same ship can try again.
TEST_F( PlayerShipFlightTest, AutomaticLaunchNeedsTheSwitchAndAClearSquare ) {
	ship.Load( 0 );
	FreeLaunch = 1;
	// half-width for a Goliath and a large asteroid: 75 + 140 + 200 = 415; the edge blocks
	BuildRocks( { { 0, 415.0f, -415.0f, true }, { 2, 0.0f, 0.0f, false } } );
	EXPECT_FALSE( ship.Launch( 0 ) );
	// One unit past the edge on x alone is enough to clear the square, even with z at 0.
	AsteroidTable.begin[ 0 ].model.SetPosition( 416.0f, 0.0f, 0.0f );
	DevConfig.autoLaunch = 0;
	EXPECT_FALSE( ship.Launch( 0 ) );
	DevConfig.autoLaunch = 1;
	EXPECT_TRUE( ship.Launch( 0 ) );  // the inactive record at the origin does not count

	// a manual launch makes no such test
	ship.Destroy();
	AsteroidTable.begin[ 0 ].model.SetPosition( 0.0f, 0.0f, 0.0f );
	EXPECT_FALSE( ship.Launch( 0 ) );
	EXPECT_TRUE( ship.Launch( 1 ) );
}

// Loss starts a fixed sequence of effects at the ship's position and sets the relaunch timer to
// 120. A second Destroy on a lost ship does nothing.
TEST_F( PlayerShipFlightTest, DestroyExplodesOnceAndStartsTheRelaunchTimer ) {
	LaunchShip( 1 );
	ship.model.SetPosition( 100.0f, 0.0f, -50.0f );
	ship.velocity[ 0 ] = 3.0f;
	ship.shieldCount = 2;
	ship.Destroy();
	EXPECT_EQ( ship.alive, 0 );
	EXPECT_FLOAT_EQ( RespawnTimer, 120.0f );
	EXPECT_EQ( CountSounds( 7 ), 1 );
	const int order[] = { 19, 20, 21, 22, 18, 18, 9 };
	// Effects 20, 21 and 22 start 80 lower than the others, at -55 instead of 25.
	const float heights[] = { 25.0f, -55.0f, -55.0f, -55.0f, 25.0f, 25.0f, 25.0f };
	const std::vector<StartedEffect> effects = Effects();
	ASSERT_EQ( effects.size(), 7u );
	for ( size_t i = 0; i < effects.size(); i++ ) {
		EXPECT_EQ( effects[ i ].type, order[ i ] ) << i;
		EXPECT_FLOAT_EQ( effects[ i ].x, 100.0f );
		EXPECT_FLOAT_EQ( effects[ i ].y, heights[ i ] );
		EXPECT_FLOAT_EQ( effects[ i ].z, -50.0f );
	}
	// the model stays, the velocity and counts are kept
	EXPECT_FLOAT_EQ( ShipX(), 100.0f );
	EXPECT_FLOAT_EQ( ship.velocity[ 0 ], 3.0f );
	EXPECT_EQ( ship.shieldCount, 2 );

	// A value other than 120 makes a restart of the timer visible.
	RespawnTimer = 5.0f;
	ship.Destroy();
	EXPECT_EQ( Effects().size(), 7u );
	EXPECT_FLOAT_EQ( RespawnTimer, 5.0f );
}

TEST_F( PlayerShipFlightTest, LowDetailLossShowsTheFlashAndOneShockWave ) {
	LaunchShip( 0 );
	DevConfig.lowDetail = 1;
	ship.Destroy();
	const std::vector<StartedEffect> effects = Effects();
	ASSERT_EQ( effects.size(), 2u );
	EXPECT_EQ( effects[ 0 ].type, 19 );
	EXPECT_EQ( effects[ 1 ].type, 18 );
}

// The power timers stand still while the ship waits, and neither Destroy nor Launch resets them.
// Two updates while lost leave 100 and 40; the first update in flight takes the phase timer to 99.
TEST_F( PlayerShipFlightTest, PowersRunningAtALossResumeAfterTheNextLaunch ) {
	LaunchShip( 0 );
	ship.phaseTimer = 100.0f;
	ship.overdriveTimer = 40.0f;
	ship.Destroy();
	ship.Update();
	ship.Update();
	FreeLaunch = 1;
	ASSERT_TRUE( ship.Launch( 1 ) );
	EXPECT_FLOAT_EQ( ship.phaseTimer, 100.0f );
	EXPECT_FLOAT_EQ( ship.overdriveTimer, 40.0f );
	ship.Update();
	EXPECT_FLOAT_EQ( ship.phaseTimer, 99.0f );
}

// Each launch sends one guaranteed message with the player's id as argument and a single payload
// byte, 1 for a free launch and 0 for a paid one.
TEST_F( PlayerShipFlightTest, TwoPlayerLaunchReportsWhetherItWasFree ) {
	TwoPlayerGame = 1;
	networkProcessor.playerId = 2;
	ship.Load( 0 );
	FreeLaunch = 1;
	ASSERT_TRUE( ship.Launch( 1 ) );
	ship.Destroy();
	FreeLaunch = 0;
	GameStats.score = 800;
	ASSERT_TRUE( ship.Launch( 1 ) );
	// Two messages for two launches also show that the Destroy between them sends none.
	ASSERT_EQ( SentMessages().size(), 2u );
	for ( int i = 0; i < 2; i++ ) {
		const SentMessage &m = SentMessages()[ i ];
		EXPECT_EQ( m.kind, 11 );
		EXPECT_EQ( m.argument, 2 );
		EXPECT_TRUE( m.guaranteed );
		ASSERT_EQ( m.payload.size(), 1u );
		EXPECT_EQ( m.payload[ 0 ], i == 0 ? 1 : 0 );
	}
}
