// NetworkProcessorEventsTest.cpp -- every message of play applied on this copy as the partner
// sent it; events taken outside play; the sync correcting the field and the other ship; and bad
// records dropped while the pass goes on.
#include "NetworkProcessorFixture.h"

#include <limits>

class NetworkProcessorEventsTest : public NetworkProcessorWorld {
protected:
	// Sends one message and runs frames until check() holds.
	void Expect( const char *what, int kind, int argument, const std::vector<uint8_t> &payload,
	             const std::function<bool()> &check ) {
		SCOPED_TRACE( what );
		partner.Send( kind, argument, payload );
		EXPECT_TRUE( RunUntil( check, 3.0 ) );
	}
	// Sends the bad messages, then one good one; once the good one is applied every bad one has
	// been looked at.
	void SendThenMarker( const std::function<void()> &sendBad ) {
		const int phases = GameStats.phaseShieldsUsed;
		sendBad();
		partner.Send( MSG_PHASE_USED, 1 );
		ASSERT_TRUE( RunUntil( [ phases ] { return GameStats.phaseShieldsUsed == phases + 1; }, 3.0 ) );
	}

	RemoteShip &Remote() { return networkProcessor.remoteShip; }
	float RemoteX() { return Remote().model.entity->position.x; }
	float RemoteZ() { return Remote().model.entity->position.z; }
	Asteroid &Rock( int i ) { return AsteroidTable.begin[ i ]; }

	static std::vector<uint8_t> ShipState( float x, float z, float heading, float vx, float vz, uint8_t alive ) {
		NetShipState s;
		s.positionX = x;
		s.positionZ = z;
		s.heading = heading;
		s.velocityX = vx;
		s.velocityZ = vz;
		s.alive = alive;
		return Pack( NetPackShipState, s );
	}
	static std::vector<uint8_t> Sync( float x, float z, uint8_t active ) {
		NetAsteroidSync s;
		s.positionX = x;
		s.positionZ = z;
		s.active = active;
		return Pack( NetPackAsteroidSync, s );
	}
	static std::vector<uint8_t> Spawned( uint32_t kind, float x, float z, float vx = 0.5f ) {
		NetPowerUpSpawned s;
		s.velocityX = vx;
		s.velocityZ = 0.0f;
		s.spinY = 1.0f;
		s.positionX = x;
		s.positionZ = z;
		s.kind = kind;
		s.travelAxis = 0;
		return Pack( NetPackPowerUpSpawned, s );
	}
	static std::vector<uint8_t> Bump( float svx, float svz, float avx, float avz, uint32_t index ) {
		NetAsteroidBump b;
		b.shipVelocityX = svx;
		b.shipVelocityZ = svz;
		b.asteroidVelocityX = avx;
		b.asteroidVelocityZ = avz;
		b.asteroidIndex = index;
		return Pack( NetPackAsteroidBump, b );
	}
	static std::vector<uint8_t> Velocity( float vx, float vz ) {
		NetShieldHit h;
		h.velocityX = vx;
		h.velocityZ = vz;
		return Pack( NetPackShieldHit, h );
	}
	static std::vector<uint8_t> Position( float x, float z ) {
		NetPowerUpPosition p;
		p.positionX = x;
		p.positionZ = z;
		return Pack( NetPackPowerUpPosition, p );
	}
	static std::vector<uint8_t> Blast( float x, float y, float z ) {
		NetTorpedoBlast b;
		b.x = x;
		b.y = y;
		b.z = z;
		return Pack( NetPackTorpedoBlast, b );
	}
	static std::vector<uint8_t> Heading( float heading ) {
		NetShipHeading h;
		h.heading = heading;
		return Pack( NetPackShipHeading, h );
	}
};

// The partner (the host, flying a Goliath) does everything once; this copy shows it and counts
// what both copies count.
TEST_F( NetworkProcessorEventsTest, EveryEventOfPlayIsApplied ) {
	ConnectAsClient( 3, 0 );
	StartPlayAsClient();
	GameStats.score = 1000;

	Expect( "paid launch", MSG_SHIP_LAUNCHED, 1, Launched( 0 ), [ this ] { return Remote().alive == 1; } );
	EXPECT_EQ( GameStats.score, 500 );
	EXPECT_EQ( GameStats.respawnsUsed, 1 );
	EXPECT_EQ( Remote().launchPending, 0 );

	Expect( "ship state", MSG_SHIP_STATE, 1, ShipState( 50.0f, 60.0f, 200.0f, 1.0f, 2.0f, 1 ),
	        [ this ] { return RemoteX() == 50.0f; } );
	EXPECT_FLOAT_EQ( RemoteZ(), 60.0f );
	EXPECT_FLOAT_EQ( Remote().model.entity->angles.y, 200.0f );
	EXPECT_FLOAT_EQ( Remote().velocity[ 2 ], 2.0f );

	Expect( "heading", MSG_SHIP_HEADING, 1, Heading( 123.0f ),
	        [ this ] { return Remote().model.entity->angles.y == 123.0f; } );

	Expect( "primary", MSG_FIRE_PRIMARY, 1, {}, [] { return GameStats.shotsFired == 2; } );  // twin guns
	EXPECT_EQ( CountEffects( EFFECT_REMOTE_ION_PULSE ), 2 );
	Expect( "torpedo", MSG_FIRE_TORPEDO, 1, {}, [] { return GameStats.torpedoesFired == 1; } );
	EXPECT_EQ( CountEffects( EFFECT_REMOTE_TORPEDO ), 2 );

	Expect( "torpedo blast", MSG_TORPEDO_BLAST, 1, Blast( 10.0f, 25.0f, 30.0f ),
	        [ this ] { return CountEffects( EFFECT_REMOTE_SHRAPNEL ) == 1; } );
	EXPECT_EQ( CountEffects( EFFECT_BLAST_FLASH ), 1 );
	EXPECT_EQ( CountSounds( 8 ), 1 );

	Expect( "phase shield", MSG_PHASE_USED, 1, {}, [] { return GameStats.phaseShieldsUsed == 1; } );
	Expect( "power cell", MSG_POWER_CELL_USED, 1, {}, [] { return GameStats.powerCellsUsed == 1; } );
	EXPECT_GT( Remote().overdriveTimer, 0.0f );

	Expect( "break", MSG_ASTEROID_DESTROYED, 0, {}, [ this ] { return Rock( 0 ).active == 0; } );
	EXPECT_EQ( GameStats.score, 505 );
	EXPECT_EQ( GameStats.hits, 1 );
	EXPECT_EQ( Rock( 1 ).active, 1 );
	EXPECT_EQ( Rock( 4 ).active, 1 );
	EXPECT_EQ( LevelCleared, 0 );

	Expect( "bump", MSG_ASTEROID_BUMP, 1, Bump( 3.0f, 4.0f, 5.0f, 6.0f, 1 ),
	        [ this ] { return Rock( 1 ).velocity[ 2 ] == 6.0f; } );
	EXPECT_FLOAT_EQ( Rock( 1 ).velocity[ 0 ], 5.0f );
	EXPECT_FLOAT_EQ( Remote().velocity[ 0 ], 3.0f );

	// a ram reports its break, then the shield hit or the loss: the hit it took back is taken
	// back here too, so accuracy agrees -- also when a heading, which travels apart from the
	// ordered stream, arrives between the two
	partner.Send( MSG_ASTEROID_DESTROYED, 1 );
	partner.Send( MSG_SHIP_HEADING, 1, Heading( 124.0f ) );
	Expect( "shield hit", MSG_SHIELD_HIT, 1, Velocity( 7.0f, 8.0f ), [ this ] { return Remote().velocity[ 0 ] == 7.0f; } );
	EXPECT_EQ( GameStats.hits, 1 );
	EXPECT_EQ( GameStats.score, 515 );
	EXPECT_FLOAT_EQ( Remote().shieldFlash, 255.0f );
	partner.Send( MSG_ASTEROID_DESTROYED, 4 );
	Expect( "loss", MSG_SHIP_DESTROYED, 1, {}, [ this ] { return Remote().alive == 0; } );
	EXPECT_EQ( GameStats.hits, 1 );
	EXPECT_EQ( CountEffects( EFFECT_EXPLOSION_FLASH ), 1 );
	// a loss without a break before it takes nothing back
	partner.Send( MSG_ASTEROID_DESTROYED, 4 );  // broken already: counts nothing
	Expect( "loss again", MSG_SHIP_DESTROYED, 1, {}, [] { return true; } );
	Settle();
	EXPECT_EQ( GameStats.hits, 1 );

	Expect( "thrust on", MSG_THRUST_ON, 1, {}, [ this ] { return Remote().thrusting == 1; } );
	Expect( "thrust off", MSG_THRUST_OFF, 1, {}, [ this ] { return Remote().thrusting == 0; } );
	Expect( "next launch free", MSG_NEXT_LAUNCH_FREE, 1, {}, [ this ] { return Remote().launchPending == 1; } );
	Expect( "next launch paid", MSG_NEXT_LAUNCH_PAID, 1, {}, [ this ] { return Remote().launchPending == 0; } );

	Expect( "spawn", MSG_POWERUP_SPAWNED, 40, Spawned( POWERUP_PHASE_SHIELD, -100.0f, 200.0f ),
	        [] { return PowerUp::BySerial( 40 ) != nullptr; } );
	PowerUp *p = PowerUp::BySerial( 40 );
	EXPECT_EQ( p->kind, POWERUP_PHASE_SHIELD );
	EXPECT_FLOAT_EQ( p->solid.entity->position.x, -100.0f );
	EXPECT_FLOAT_EQ( p->velocity[ 0 ], 0.5f );
	Expect( "power-up position", MSG_POWERUP_POSITION, 40, Position( 5.0f, 6.0f ),
	        [ p ] { return p->solid.entity->position.z == 6.0f; } );
	partner.Send( MSG_POWERUP_POSITION, 41, Position( 9.0f, 9.0f ) );  // no such serial
	Expect( "pick-up", MSG_POWERUP_TAKEN, 40, {}, [] { return PowerUp::BySerial( 40 ) == nullptr; } );
	EXPECT_EQ( PowerUpDeferredList, p );
	Expect( "pick-up twice", MSG_POWERUP_TAKEN, 40, {}, [] { return true; } );
	Settle();
	EXPECT_EQ( PowerUpLiveList, nullptr );
	EXPECT_EQ( PowerUpDeferredList, p );
	EXPECT_EQ( p->next, nullptr );

	// the sync: a record moved, a broken one left broken
	Expect( "sync", MSG_ASTEROID_SYNC, 2, Sync( 300.0f, 400.0f, 1 ), [ this ] { return Rock( 2 ).X() == 300.0f; } );
	EXPECT_EQ( Rock( 2 ).active, 1 );
	EXPECT_FLOAT_EQ( Rock( 2 ).Z(), 400.0f );
	// this copy's own break stays: the host's sync left before our report reached it
	Rock( 5 ).active = 1;
	Rock( 5 ).Hit( true );
	ASSERT_TRUE( partner.WaitFor( MSG_ASTEROID_DESTROYED ) );
	EXPECT_EQ( partner.OfKind( MSG_ASTEROID_DESTROYED )[ 0 ].argument, 5 );
	partner.Send( MSG_ASTEROID_SYNC, 5, Sync( 0.0f, 0.0f, 1 ) );
	Expect( "sync moving the broken one's neighbour", MSG_ASTEROID_SYNC, 2, Sync( 310.0f, 400.0f, 1 ),
	        [ this ] { return Rock( 2 ).X() == 310.0f; } );
	EXPECT_EQ( Rock( 5 ).active, 0 );
	// a sync that breaks one is taken
	Expect( "sync breaking", MSG_ASTEROID_SYNC, 2, Sync( 310.0f, 400.0f, 0 ), [ this ] { return Rock( 2 ).active == 0; } );
	EXPECT_EQ( GameStats.score, 545 );  // this copy's own small break; a sync scores nothing
}

// After the start batch no event of the partner is lost to a state; outside play only what
// names the old table (syncs, breaks, bumps) is dropped.
TEST_F( NetworkProcessorEventsTest, EventsAreTakenOutsidePlay ) {
	struct Case {
		bool host;
		int state;
	} cases[] = { { false, NET_GAME_LOADING }, { false, NET_GAME_LEVEL_CHANGE }, { true, NET_GAME_LOADING },
	              { true, NET_GAME_LEVEL_CHANGE } };
	for ( const Case &c : cases ) {
		SCOPED_TRACE( std::to_string( c.host ) + " " + std::to_string( c.state ) );
		if ( c.host ) {
			ConnectAsHost( 2, 3 );
		} else {
			ConnectAsClient( 3, 2 );
		}
		GameStats = GameStatsRecord();
		GameStats.level = 1;
		AsteroidTable.Build( 1 );
		networkProcessor.gameState = c.state;
		const uint8_t from = c.host ? 2 : 1;
		const float x0 = Rock( 0 ).X();
		GameStats.score = 600;
		partner.Send( MSG_ASTEROID_SYNC, 0, Sync( 1.0f, 2.0f, 0 ) );
		partner.Send( MSG_ASTEROID_DESTROYED, 0 );
		partner.Send( MSG_ASTEROID_BUMP, from, Bump( 1.0f, 1.0f, 9.0f, 9.0f, 0 ) );
		partner.Send( MSG_SHIP_LAUNCHED, from, Launched( 0 ) );
		partner.Send( MSG_POWER_CELL_USED, from );
		partner.Send( MSG_THRUST_ON, from );
		partner.Send( MSG_NEXT_LAUNCH_FREE, from );
		partner.Send( MSG_POWERUP_SPAWNED, 7, Spawned( POWERUP_TORPEDO, 0.0f, 0.0f ) );
		partner.Send( MSG_POWERUP_SPAWNED, 8, Spawned( POWERUP_SHIELD, 0.0f, 0.0f ) );
		partner.Send( MSG_POWERUP_TAKEN, 7 );
		partner.Send( MSG_FIRE_PRIMARY, from );
		ASSERT_TRUE( RunUntil( [] { return GameStats.shotsFired == 1; }, 3.0 ) );
		EXPECT_EQ( Rock( 0 ).active, 1 );
		EXPECT_FLOAT_EQ( Rock( 0 ).X(), x0 );
		EXPECT_NE( Rock( 0 ).velocity[ 0 ], 9.0f );
		EXPECT_EQ( GameStats.score, 100 );  // the paid launch, no break
		EXPECT_EQ( GameStats.respawnsUsed, 1 );
		EXPECT_EQ( GameStats.powerCellsUsed, 1 );
		EXPECT_EQ( Remote().thrusting, 1 );
		EXPECT_EQ( Remote().launchPending, 1 );
		EXPECT_EQ( PowerUp::BySerial( 7 ), nullptr );
		EXPECT_NE( PowerUp::BySerial( 8 ), nullptr );
		EXPECT_EQ( networkProcessor.gameState, c.state );
		networkProcessor.Reset();
		partner.Close();
		screen.ship.Release();
		PowerUp::RemoveAll();
		PowerUp::FreeDeferred();
	}
}

TEST_F( NetworkProcessorEventsTest, BadRecordsAreDroppedAndThePassGoesOn ) {
	ConnectAsClient( 3, 0 );
	StartPlayAsClient();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	Remote().SetState( 10.0f, 20.0f, 270.0f, 0.0f, 0.0f, 1 );
	SendThenMarker( [ & ] {
		// indices past the level-1 table (7 records)
		partner.Send( MSG_ASTEROID_RECORD, 7, Pack( NetPackAsteroidRecord, HostRecord( 0, 1 ) ) );
		partner.Send( MSG_ASTEROID_SYNC, 200, Sync( 0.0f, 0.0f, 1 ) );
		partner.Send( MSG_ASTEROID_DESTROYED, 7 );
		partner.Send( MSG_ASTEROID_BUMP, 1, Bump( 1.0f, 1.0f, 1.0f, 1.0f, 300 ) );
		partner.Send( MSG_ASTEROID_BUMP, 1, Bump( 1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFFu ) );
		// values that are no numbers
		partner.Send( MSG_SHIP_STATE, 1, ShipState( nan, 0.0f, 0.0f, 0.0f, 0.0f, 1 ) );
		partner.Send( MSG_SHIP_HEADING, 1, Heading( inf ) );
		partner.Send( MSG_ASTEROID_SYNC, 0, Sync( nan, 0.0f, 0 ) );
		partner.Send( MSG_TORPEDO_BLAST, 1, Blast( 0.0f, nan, 0.0f ) );
		partner.Send( MSG_SHIELD_HIT, 1, Velocity( inf, 0.0f ) );
		partner.Send( MSG_ASTEROID_BUMP, 1, Bump( nan, 1.0f, 1.0f, 1.0f, 0 ) );
		partner.Send( MSG_POWERUP_SPAWNED, 9, Spawned( POWERUP_SHIELD, nan, 0.0f ) );
		partner.Send( MSG_POWERUP_SPAWNED, 10, Spawned( 9, 0.0f, 0.0f ) );  // no such kind
		partner.Send( MSG_POWERUP_SPAWNED, 11, Spawned( 0x80000002u, 0.0f, 0.0f ) );
		// a record whose size is not its kind's never reaches the processor
		partner.SendRaw( { MSG_SHIP_STATE, 1, 0, 0, 0x80, 0x7f } );
		// wrong level numbers, and the handshake in play
		partner.Send( MSG_LEVEL_NUMBER, 5 );
		partner.Send( MSG_LEVEL_NUMBER, 1 );
		partner.Send( MSG_YOUR_ID, 1 );
		partner.Send( MSG_HOST_SHIP_TYPE, 2 );
	} );
	EXPECT_FLOAT_EQ( RemoteX(), 10.0f );
	EXPECT_FLOAT_EQ( Remote().model.entity->angles.y, 270.0f );
	EXPECT_EQ( Remote().shieldFlash, 0.0f );
	EXPECT_EQ( Rock( 0 ).active, 1 );
	EXPECT_FLOAT_EQ( Rock( 0 ).X(), 100.0f );
	EXPECT_FLOAT_EQ( Rock( 0 ).velocity[ 0 ], 0.5f );
	EXPECT_EQ( CountEffects( EFFECT_REMOTE_SHRAPNEL ), 0 );
	EXPECT_EQ( PowerUpLiveList, nullptr );
	EXPECT_EQ( LevelCleared, 0 );
	EXPECT_EQ( networkProcessor.playerId, 2 );
	EXPECT_EQ( Remote().type, 0 );
	EXPECT_EQ( AsteroidTable.count, 7 );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_PLAY );
}

// Shots are counted by both copies: the processor reports each one, guaranteed, also two that
// fell into one report interval; the heading may be lost.
TEST_F( NetworkProcessorEventsTest, TheLocalShipsReportsGoOutEveryTwoTicks ) {
	ConnectAsHost( 3, 1 );
	StartPlayAsHost();
	partner.Forget();
	PlayerShip &ship = screen.ship;
	FreeLaunch = 1;
	ASSERT_TRUE( ship.Launch( 1 ) );
	ship.TurnLeft();
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	ship.gunCooldown = -1.0f;
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	ship.torpedoCount = 5;
	ship.Fire( PlayerShip::WEAPON_TORPEDO );
	EXPECT_EQ( ship.firedPrimary, 2 );
	networkProcessor.fastTimer = -1.0f;
	Step( 1.0f );
	EXPECT_EQ( ship.firedPrimary, 0 );
	EXPECT_EQ( ship.turned, 0 );
	ASSERT_TRUE( partner.WaitFor( MSG_FIRE_PRIMARY, 2 ) );
	ASSERT_TRUE( partner.WaitFor( MSG_FIRE_TORPEDO ) );
	ASSERT_TRUE( partner.WaitFor( MSG_SHIP_HEADING ) );
	NetShipHeading heading;
	NetUnpackShipHeading( partner.OfKind( MSG_SHIP_HEADING )[ 0 ].payload.data(), heading );
	EXPECT_FLOAT_EQ( heading.heading, ship.model.entity->angles.y );
	EXPECT_EQ( partner.OfKind( MSG_FIRE_PRIMARY )[ 0 ].argument, 1 );
	// the next report waits for the event timer: 2 ticks
	ship.turned = 1;
	Step( 1.0f );
	Step( 1.0f );
	EXPECT_EQ( ship.turned, 1 );
	Step( 1.0f );
	Step( 1.0f );
	EXPECT_EQ( ship.turned, 0 );
	// the launch went to the partner too, free
	ASSERT_TRUE( partner.WaitFor( MSG_SHIP_LAUNCHED ) );
	EXPECT_EQ( partner.OfKind( MSG_SHIP_LAUNCHED )[ 0 ].payload[ 0 ], 1 );
	FreeLaunch = 0;
}

// Both copies broke one asteroid at the same moment, each by its own cause (a shot counts a hit,
// a ram does not): the host's cause counts on both, so accuracy agrees.
TEST_F( NetworkProcessorEventsTest, ABreakBothCopiesMadeCountsTheHostsCause ) {
	struct Case {
		const char *what;
		uint8_t localCause;  // 1 shot, 2 ram
		bool hostRam;
		bool headingBetween;  // the host's heading arrives between its break and its ram
		int hits;             // after the host's report
	} cases[] = {
		{ "ram here, shot there", 2, false, false, 1 },
		{ "shot here, ram there", 1, true, false, 0 },
		{ "shot on both", 1, false, false, 1 },
		{ "ram on both", 2, true, false, 0 },
		{ "shot here, ram there, a heading between", 1, true, true, 0 },
	};
	ConnectAsClient( 3, 2 );
	StartPlayAsClient();
	Remote().SetState( 0.0f, 0.0f, 270.0f, 0.0f, 0.0f, 1 );
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.what );
		AsteroidTable.Build( 1 );
		GameStats.hits = 0;
		Rock( 0 ).Hit( true );
		if ( c.localCause == 2 ) {
			GameStats.hits -= 1;  // as the ship's collision does
			Rock( 0 ).brokenHere = 2;
		}
		partner.Send( MSG_ASTEROID_DESTROYED, 0 );
		if ( c.headingBetween ) {
			partner.Send( MSG_SHIP_HEADING, 1, Heading( 90.0f ) );
		}
		if ( c.hostRam ) {
			partner.Send( MSG_SHIELD_HIT, 1, Velocity( 1.0f, 1.0f ) );
		}
		SendThenMarker( [] {} );
		EXPECT_EQ( GameStats.hits, c.hits );
	}
}
