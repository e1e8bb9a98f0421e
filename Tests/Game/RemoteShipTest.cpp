// RemoteShipTest.cpp -- the other player's ship on the real engine headless, with stand-in models:
// its own values per type, shots on every report, launches paid and free, state reports, wrap
// with its lights, the overdrive light, the low-detail flame, and what it counts.
#include "PlayerShipFixture.h"
#include "RemoteShip.h"

#include <cstring>

class RemoteShipTest : public ShipWorld {
protected:
	void TearDown() override {
		remote.Release();
		DevConfig.lowDetail = 0;
		ShipWorld::TearDown();
	}

	// Loaded and launched for free at the origin heading +x, with nothing recorded yet.
	void LaunchRemote( int type ) {
		remote.Load( type );
		remote.Launch( 1 );
		PlayedSounds().clear();
		ResetEffectPools();
	}

	float RemoteX() const { return remote.model.entity->position.x; }
	float RemoteZ() const { return remote.model.entity->position.z; }
	const PR_Light &Light( int i ) const { return remote.lights.lights[ i ]; }

	RemoteShip remote;
};

TEST_F( RemoteShipTest, LoadTakesTheRemoteValuesOfEachType ) {
	struct Row {
		int type;
		float reload;
		int gun, overdriveGun;
		unsigned char twin;
		float light0[ 3 ];
	} rows[] = {
		{ 0, 20.0f, 31, 32, 1, { 0, 0, 1 } },
		{ 1, 18.0f, 31, 32, 0, { 0, 0, 1 } },
		{ 2, 8.0f, 29, 30, 0, { 0, 1, 0 } },
		{ 3, 6.0f, 29, 30, 0, { 0, 1, 0 } },
		{ 7, 8.0f, 29, 30, 0, { 0, 1, 0 } },  // any other type flies as a Vengeance
	};
	for ( const Row &r : rows ) {
		SCOPED_TRACE( r.type );
		remote.Load( r.type );
		const ShipStats &stats = GetShipStats( r.type );
		EXPECT_EQ( remote.type, r.type );
		EXPECT_EQ( remote.alive, 0 );
		EXPECT_EQ( remote.launchPending, 1 );
		EXPECT_FLOAT_EQ( remote.gunReload, r.reload );
		EXPECT_EQ( remote.gun1Effect, r.gun );
		EXPECT_EQ( remote.gun1OverdriveEffect, r.overdriveGun );
		EXPECT_EQ( remote.twinGun, r.twin );
		EXPECT_EQ( remote.gun2Effect, r.twin ? r.gun : 0 );
		EXPECT_EQ( remote.launcher1Effect, 33 );
		EXPECT_EQ( remote.launcher2Effect, 33 );
		EXPECT_EQ( remote.shieldRadius, stats.shieldRadius );
		EXPECT_FLOAT_EQ( remote.thrust, stats.thrust );
		EXPECT_FLOAT_EQ( remote.torpedoReload, stats.torpedoReload );
		EXPECT_LT( remote.gunCooldown, 0.0f );
		EXPECT_FLOAT_EQ( Light( 0 ).r, r.light0[ 0 ] );
		EXPECT_FLOAT_EQ( Light( 0 ).g, r.light0[ 1 ] );
		EXPECT_FLOAT_EQ( Light( 0 ).b, r.light0[ 2 ] );
		EXPECT_FLOAT_EQ( Light( 3 ).r, 1.0f );
		EXPECT_FLOAT_EQ( Light( 3 ).range, 200.0f );
		EXPECT_EQ( remote.lights.used, 4 );
		EXPECT_GE( remote.shieldMaterial, 0 );
		EXPECT_EQ( remote.model.entity->angles.y, 270.0f );
	}
	remote.Release();
	remote.Release();  // a second release frees nothing
	EXPECT_EQ( remote.type, RemoteShip::TYPE_NONE );
	EXPECT_EQ( remote.lights.lights, nullptr );
}

// The sender kept its own reload: every report is a shot here, however soon after the last, and
// counted once per pulse or once per torpedo salvo -- also while this copy does not show the ship.
TEST_F( RemoteShipTest, EveryFireReportShootsAndCounts ) {
	struct Case {
		int type;
		int weapon;
		bool alive;
		int pulses, torpedoes;  // effects per report
		int shots, torps;       // counts per report
	} cases[] = {
		{ 1, RemoteShip::WEAPON_PRIMARY, true, 1, 0, 1, 0 },
		{ 0, RemoteShip::WEAPON_PRIMARY, true, 2, 0, 2, 0 },   // the Goliath's twin guns
		{ 3, RemoteShip::WEAPON_TORPEDO, true, 0, 2, 0, 1 },   // two launchers, one torpedo counted
		{ 2, RemoteShip::WEAPON_PRIMARY, false, 0, 0, 1, 0 },  // hidden: counted, nothing shown
		{ 2, RemoteShip::WEAPON_TORPEDO, false, 0, 0, 0, 1 },
		{ 2, 5, true, 0, 0, 0, 0 },                             // no such weapon
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.type * 100 + c.weapon * 10 + c.alive );
		GameStats.shotsFired = 0;
		GameStats.torpedoesFired = 0;
		LaunchRemote( c.type );
		remote.alive = c.alive ? 1 : 0;
		remote.Fire( c.weapon );
		FrameTime = 1.0f;
		remote.Update();
		remote.Fire( c.weapon );  // one tick later: the remote reload does not hold it back
		const int pulseType = GetRemoteShipValues( c.type ).gunEffect;
		EXPECT_EQ( CountEffects( pulseType ), 2 * c.pulses );
		EXPECT_EQ( CountEffects( 33 ), 2 * c.torpedoes );
		EXPECT_EQ( GameStats.shotsFired, 2 * c.shots );
		EXPECT_EQ( GameStats.torpedoesFired, 2 * c.torps );
		EXPECT_EQ( CountSounds( 2 ) + CountSounds( 4 ), c.alive && ( c.pulses || c.torpedoes ) ? 2 : 0 );
	}
}

TEST_F( RemoteShipTest, OverdrivePulsesAndTheMuzzleLight ) {
	LaunchRemote( 2 );
	remote.UsePowerUp( RemoteShip::USE_POWER_CELL );
	remote.Fire( RemoteShip::WEAPON_PRIMARY );
	EXPECT_EQ( CountEffects( 30 ), 1 );
	EXPECT_EQ( CountEffects( 29 ), 0 );
	EXPECT_FLOAT_EQ( remote.lightTimer[ 0 ], 4.0f );
	// a pulse flies along the nose (+x at heading 270) at the gun's speed
	for ( const StartedEffect &e : Effects() ) {
		if ( e.type == 30 ) {
			EXPECT_NEAR( e.vx, GetShipStats( 2 ).gun1Speed, 1e-3f );
			EXPECT_NEAR( e.vz, 0.0f, 1e-3f );
		}
	}
}

// The other copy checked its counts and timers; each use report counts here, whatever the timer
// shows, also while the ship waits for its launch.
TEST_F( RemoteShipTest, PowerUseReportsAlwaysCount ) {
	remote.Load( 1 );
	remote.UsePowerUp( RemoteShip::USE_PHASE_SHIELD );
	remote.UsePowerUp( RemoteShip::USE_PHASE_SHIELD );
	remote.UsePowerUp( RemoteShip::USE_POWER_CELL );
	remote.UsePowerUp( 9 );
	EXPECT_EQ( GameStats.phaseShieldsUsed, 2 );
	EXPECT_EQ( GameStats.powerCellsUsed, 1 );
	EXPECT_FLOAT_EQ( remote.phaseTimer, 300.0f );
	EXPECT_FLOAT_EQ( remote.overdriveTimer, 300.0f );
	EXPECT_EQ( CountSounds( 13 ), 2 );
	EXPECT_EQ( CountSounds( 16 ), 1 );
	// the timers run only while the ship is alive
	FrameTime = 10.0f;
	remote.Update();
	EXPECT_FLOAT_EQ( remote.phaseTimer, 300.0f );
}

TEST_F( RemoteShipTest, LaunchPaidAndFree ) {
	struct Case {
		uint8_t free;
		int scoreBefore;
		bool aliveBefore;
		int scoreAfter, respawnsAfter;
		bool launched;
	} cases[] = {
		{ 0, 300, false, 0, 1, true },     // paid already on the other copy: no test of the price,
		                                   // and a score that cannot pay it stops at 0
		{ 0, 500, false, 0, 1, true },
		{ 0, 560, false, 60, 1, true },
		{ 1, 300, false, 300, 0, true },
		{ 0, 900, true, 400, 1, true },    // a late state report left it shown: still counted
		{ 0, -1, false, -1, 0, false },    // this copy's game is over
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.scoreBefore );
		remote.Load( 3 );
		GameStats.score = c.scoreBefore;
		GameStats.respawnsUsed = 0;
		remote.alive = c.aliveBefore ? 1 : 0;
		remote.thrusting = 1;
		remote.velocity[ 0 ] = 3.0f;
		remote.shieldFlash = 200.0f;
		remote.model.SetPosition( 100.0f, 0.0f, 100.0f );
		PlayedSounds().clear();
		remote.Launch( c.free );
		EXPECT_EQ( GameStats.score, c.scoreAfter );
		EXPECT_EQ( GameStats.respawnsUsed, c.respawnsAfter );
		if ( c.launched ) {
			EXPECT_EQ( remote.alive, 1 );
			EXPECT_EQ( remote.launchPending, 0 );
			EXPECT_EQ( remote.thrusting, 0 );
			EXPECT_FLOAT_EQ( remote.velocity[ 0 ], 0.0f );
			EXPECT_FLOAT_EQ( remote.shieldFlash, 0.0f );
			EXPECT_FLOAT_EQ( RemoteX(), 0.0f );
			EXPECT_EQ( CountSounds( 0 ), 1 );
			// the lights sit at the mounts of the ship where it is now
			EXPECT_NEAR( remote.lightPos[ 0 ][ 0 ], remote.gun1Offset.z, 1e-3f );
			EXPECT_NEAR( remote.lightPos[ 0 ][ 1 ], remote.gun1Offset.y + 40.0f, 1e-3f );
		} else {
			EXPECT_EQ( remote.launchPending, 1 );
			EXPECT_TRUE( PlayedSounds().empty() );
		}
	}
}

TEST_F( RemoteShipTest, StateReportsShowOrHideTheShip ) {
	remote.Load( 2 );
	remote.SetState( 120.0f, -40.0f, 180.0f, 1.5f, -2.5f, 1 );
	EXPECT_EQ( remote.alive, 1 );
	EXPECT_FLOAT_EQ( RemoteX(), 120.0f );
	EXPECT_FLOAT_EQ( remote.model.entity->angles.y, 180.0f );
	EXPECT_TRUE( PlayedSounds().empty() );  // no launch sound, no cost
	EXPECT_EQ( GameStats.score, 0 );
	// heading 180 points the nose to +z: the mount (x, y, -z) becomes (-x, y, z)
	EXPECT_NEAR( remote.lightPos[ 0 ][ 0 ], 120.0f - remote.gun1Offset.x, 1e-3f );
	EXPECT_NEAR( remote.lightPos[ 0 ][ 2 ], -40.0f + remote.gun1Offset.z, 1e-3f );

	remote.SetHeading( 90.0f );
	EXPECT_FLOAT_EQ( remote.model.entity->angles.y, 90.0f );

	remote.SetState( -300.0f, 10.0f, 45.0f, 0.5f, 0.0f, 0 );
	EXPECT_EQ( remote.alive, 0 );
	EXPECT_FLOAT_EQ( RemoteX(), -300.0f );            // placed whatever the flag
	EXPECT_FLOAT_EQ( remote.model.entity->angles.y, 90.0f );  // but not turned
	EXPECT_FLOAT_EQ( remote.velocity[ 0 ], 0.5f );
	remote.SetHeading( 10.0f );                        // ignored while not alive
	EXPECT_FLOAT_EQ( remote.model.entity->angles.y, 90.0f );
	remote.Fire( RemoteShip::WEAPON_PRIMARY );
	remote.Destroy();
	EXPECT_TRUE( Effects().empty() );

	// a collision's velocity is kept, with the hit flash, without a live ship
	remote.SetVelocity( 4.0f, -1.0f );
	EXPECT_FLOAT_EQ( remote.velocity[ 2 ], -1.0f );
	EXPECT_FLOAT_EQ( remote.shieldFlash, 255.0f );
}

TEST_F( RemoteShipTest, DestroyShowsEveryEffectInAnyDetail ) {
	for ( int low = 0; low <= 1; low++ ) {
		SCOPED_TRACE( low );
		DevConfig.lowDetail = static_cast<uint8_t>( low );
		LaunchRemote( 0 );
		remote.thrusting = 1;
		remote.model.SetPosition( 50.0f, 0.0f, 60.0f );
		remote.Destroy();
		EXPECT_EQ( remote.alive, 0 );
		EXPECT_EQ( remote.thrusting, 0 );
		const int expected[][ 2 ] = { { 19, 1 }, { 20, 1 }, { 21, 1 }, { 22, 1 }, { 18, 2 }, { 9, 1 } };
		for ( const auto &e : expected ) {
			EXPECT_EQ( CountEffects( e[ 0 ] ), e[ 1 ] ) << e[ 0 ];
		}
		EXPECT_EQ( Effects().size(), 7u );
		EXPECT_EQ( CountSounds( 7 ), 1 );
		EXPECT_FLOAT_EQ( RemoteX(), 50.0f );
	}
}

// Crossing an edge moves the ship by the field's size; each light position wraps on its own.
TEST_F( RemoteShipTest, WrapsWithItsLights ) {
	LaunchRemote( 2 );
	remote.model.SetPosition( 649.0f, 0.0f, -824.0f );
	remote.PlaceLights();
	remote.velocity[ 0 ] = 2.0f;
	remote.velocity[ 2 ] = -2.0f;
	float before[ 4 ][ 3 ];
	std::memcpy( before, remote.lightPos, sizeof( before ) );
	FrameTime = 1.0f;
	remote.Update();
	EXPECT_FLOAT_EQ( RemoteX(), 651.0f - 1300.0f );
	EXPECT_FLOAT_EQ( RemoteZ(), -826.0f + 1650.0f );
	for ( int i = 0; i < 4; i++ ) {
		SCOPED_TRACE( i );
		float x = before[ i ][ 0 ] + 2.0f;
		float z = before[ i ][ 2 ] - 2.0f;
		x = x > 650.0f ? x - 1300.0f : ( x < -650.0f ? x + 1300.0f : x );
		z = z > 825.0f ? z - 1650.0f : ( z < -825.0f ? z + 1650.0f : z );
		EXPECT_FLOAT_EQ( remote.lightPos[ i ][ 0 ], x );
		EXPECT_FLOAT_EQ( remote.lightPos[ i ][ 2 ], z );
	}
}

TEST_F( RemoteShipTest, OverdriveTurnsLightZeroAndBack ) {
	struct Row {
		int type;
		float on[ 3 ], off[ 3 ];
	} rows[] = {
		{ 0, { 1, 0, 0 }, { 0, 0, 1 } },
		{ 1, { 1, 0, 0 }, { 0, 0, 1 } },
		{ 2, { 1, 1, 0 }, { 0, 1, 0 } },
		{ 3, { 1, 1, 0 }, { 0, 1, 0 } },
		{ 6, { 0, 1, 0 }, { 0, 1, 0 } },  // another type keeps its green
	};
	FrameTime = 1.0f;
	for ( const Row &r : rows ) {
		SCOPED_TRACE( r.type );
		LaunchRemote( r.type );
		remote.UsePowerUp( RemoteShip::USE_POWER_CELL );
		remote.Update();
		EXPECT_FLOAT_EQ( Light( 0 ).r, r.on[ 0 ] );
		EXPECT_FLOAT_EQ( Light( 0 ).g, r.on[ 1 ] );
		EXPECT_FLOAT_EQ( Light( 0 ).b, r.on[ 2 ] );
		FrameTime = 300.0f;
		remote.Update();
		FrameTime = 1.0f;
		remote.Update();
		EXPECT_FLOAT_EQ( Light( 0 ).r, r.off[ 0 ] );
		EXPECT_FLOAT_EQ( Light( 0 ).g, r.off[ 1 ] );
		EXPECT_FLOAT_EQ( Light( 0 ).b, r.off[ 2 ] );
	}
}

// Thrust along the nose, clamped; in low detail the flame shows at most once per 2.5 ticks.
TEST_F( RemoteShipTest, ThrustAndTheLowDetailFlame ) {
	struct Case {
		uint8_t low;
		int flames;
	} cases[] = { { 0, 10 }, { 1, 3 } };
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.low );
		DevConfig.lowDetail = c.low;
		LaunchRemote( 1 );
		remote.thrusting = 1;
		FrameTime = 1.0f;
		for ( int i = 0; i < 10; i++ ) {
			remote.Update();
		}
		EXPECT_EQ( CountEffects( EFFECT_ENGINE_FLAME ), c.flames );
		EXPECT_GT( remote.velocity[ 0 ], 0.0f );
		EXPECT_LE( remote.velocity[ 0 ], remote.maxSpeed );
		EXPECT_NEAR( remote.velocity[ 2 ], 0.0f, 1e-4f );
		EXPECT_EQ( CountSounds( 10 ), 3 );  // the first tick, then whenever 3 ticks have run out
	}
}
