// PlayerShipCollisionsTest.cpp -- pick-ups, phase bounces, shield hits and hull losses, and the
// two-player messages they send, as bytes.
#include "PlayerShipFixture.h"

#include <cstring>

using PlayerShipCollisionsTest = ShipWorld;

namespace {

float FloatAt( const std::vector<uint8_t> &bytes, size_t offset ) {
	const uint32_t bits = static_cast<uint32_t>( bytes[ offset ] ) | static_cast<uint32_t>( bytes[ offset + 1 ] ) << 8 |
	                      static_cast<uint32_t>( bytes[ offset + 2 ] ) << 16 |
	                      static_cast<uint32_t>( bytes[ offset + 3 ] ) << 24;
	float value;
	std::memcpy( &value, &bits, 4 );
	return value;
}

}  // namespace

TEST_F( PlayerShipCollisionsTest, PickUpReachIsStrict ) {
	LaunchShip( 0 );
	// shield power-up radius 60 + Goliath hull 50 = 110
	PowerUp *atReach = AddPowerUp( POWERUP_SHIELD, 110.0f, 0.0f );
	PowerUp *diagonal = AddPowerUp( POWERUP_SHIELD, 78.0f, 78.0f );  // 110.3 away: inside both axes
	ship.Collide();
	EXPECT_EQ( PowerUp::AtIndex( 0 ), diagonal );
	EXPECT_EQ( PowerUp::AtIndex( 1 ), atReach );
	EXPECT_EQ( ship.shieldCount, 4 );

	atReach->solid.SetPosition( 109.9f, 0.0f, 0.0f );
	ship.Collide();
	EXPECT_EQ( PowerUp::AtIndex( 0 ), diagonal );
	EXPECT_EQ( PowerUp::AtIndex( 1 ), nullptr );
	EXPECT_EQ( PowerUpDeferredList, atReach );
	EXPECT_EQ( ship.shieldCount, 8 );
	EXPECT_EQ( CountSounds( 1 ), 1 );
}

TEST_F( PlayerShipCollisionsTest, EachKindAddsItsAmountAndPlaysItsSound ) {
	struct { int type, kind, slot; int PlayerShip::*count; int gain; } cases[] = {
		{ 0, POWERUP_SHIELD, 1, &PlayerShip::shieldCount, 4 },
		{ 0, POWERUP_TORPEDO, 9, &PlayerShip::torpedoCount, 2 },
		{ 0, POWERUP_POWER_CELL, 14, &PlayerShip::cellCount, 2 },
		{ 0, POWERUP_PHASE_SHIELD, 12, &PlayerShip::phaseCount, 2 },
		{ 2, POWERUP_TORPEDO, 9, &PlayerShip::torpedoCount, 1 },
		{ 3, POWERUP_POWER_CELL, 14, &PlayerShip::cellCount, 0 },  // the Flash gains nothing
		{ 3, POWERUP_PHASE_SHIELD, 12, &PlayerShip::phaseCount, 0 },
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( c.kind );
		LaunchShip( c.type );
		const int before = ship.*c.count;
		AddPowerUp( c.kind, 20.0f, -20.0f );
		ship.Update();
		EXPECT_EQ( ship.*c.count, before + c.gain );
		EXPECT_EQ( PowerUpLiveList, nullptr );  // taken even when it gives nothing
		EXPECT_EQ( CountSounds( c.slot ), 1 );
		ship.Release();
	}
	// picked-up power-ups change nothing in the statistics
	EXPECT_EQ( GameStats.score, 0 );
	EXPECT_EQ( GameStats.hits, 0 );
}

// A pick-up names the power-up by the serial the host gave it, whatever its place in the list.
TEST_F( PlayerShipCollisionsTest, TwoPickUpsInAFrameAreReportedByTheirSerials ) {
	TwoPlayerGame = 1;
	LaunchShip( 3 );
	PowerUp *far = AddPowerUp( POWERUP_TORPEDO, 500.0f, 500.0f );
	PowerUp *cell = AddPowerUp( POWERUP_POWER_CELL, 10.0f, 0.0f );  // the Flash takes it, gaining nothing
	PowerUp *between = AddPowerUp( POWERUP_SHIELD, -500.0f, 0.0f );
	PowerUp *shield = AddPowerUp( POWERUP_SHIELD, 0.0f, 10.0f );
	far->serial = 7;
	cell->serial = 201;
	between->serial = 9;
	shield->serial = 12;
	// live list: shield (touching), between, cell (touching), far
	ship.Collide();
	ASSERT_EQ( SentMessages().size(), 2u );
	EXPECT_EQ( SentMessages()[ 0 ].kind, 29 );
	EXPECT_EQ( SentMessages()[ 0 ].argument, 12 );
	EXPECT_EQ( SentMessages()[ 1 ].kind, 29 );
	EXPECT_EQ( SentMessages()[ 1 ].argument, 201 );
	for ( const SentMessage &m : SentMessages() ) {
		EXPECT_TRUE( m.payload.empty() );
		EXPECT_TRUE( m.guaranteed );
	}
	EXPECT_EQ( PowerUp::AtIndex( 0 ), between );
	EXPECT_EQ( PowerUp::AtIndex( 1 ), far );
	EXPECT_EQ( PowerUp::AtIndex( 2 ), nullptr );
}

TEST_F( PlayerShipCollisionsTest, PhaseShieldBouncesByTheSizeFactor ) {
	struct { int size; float factor; } sizes[] = { { 0, 1.0f }, { 1, 0.75f }, { 2, 0.5f } };
	for ( const auto &c : sizes ) {
		SCOPED_TRACE( c.size );
		LaunchShip( 1 );  // bounce 0.5, shield radius 65
		ship.phaseTimer = 100.0f;
		BuildRocks( { { c.size, 100.0f, 0.0f, true } } );
		Asteroid &a = AsteroidTable.begin[ 0 ];
		a.velocity[ 0 ] = 3.0f;
		a.velocity[ 2 ] = -1.0f;
		ship.velocity[ 0 ] = 2.0f;
		ship.velocity[ 2 ] = 1.0f;
		ship.Collide();
		EXPECT_FLOAT_EQ( ship.velocity[ 0 ], -0.5f + 3.0f * 0.5f * c.factor );
		EXPECT_FLOAT_EQ( ship.velocity[ 2 ], -0.25f - 1.0f * 0.5f * c.factor );
		EXPECT_FLOAT_EQ( a.velocity[ 0 ], -1.5f + 1.5f );
		EXPECT_FLOAT_EQ( a.velocity[ 2 ], 0.5f + 0.75f );
		// nothing breaks, nothing is spent, nothing sounds
		EXPECT_EQ( a.active, 1 );
		EXPECT_EQ( ship.shieldCount, 3 );
		EXPECT_EQ( ship.alive, 1 );
		EXPECT_TRUE( PlayedSounds().empty() );
		ship.Release();
	}
}

TEST_F( PlayerShipCollisionsTest, PhaseBouncesChainWithinOneWalk ) {
	TwoPlayerGame = 1;
	networkProcessor.playerId = 2;
	LaunchShip( 0 );  // bounce 0.25
	ship.phaseTimer = 10.0f;
	BuildRocks( { { 2, 50.0f, 0.0f, true }, { 2, 0.0f, 60.0f, true } } );
	AsteroidTable.begin[ 0 ].velocity[ 0 ] = 4.0f;
	AsteroidTable.begin[ 1 ].velocity[ 2 ] = -2.0f;
	ship.velocity[ 0 ] = 8.0f;
	ship.Collide();
	// first: x = -8 x 0.25 + 4 x 0.25 x 0.5 = -1.5; second, from that: x = 0.375, z = -0.25
	EXPECT_FLOAT_EQ( ship.velocity[ 0 ], 0.375f );
	EXPECT_FLOAT_EQ( ship.velocity[ 2 ], -0.25f );

	ASSERT_EQ( SentMessages().size(), 2u );
	const SentMessage &second = SentMessages()[ 1 ];
	EXPECT_EQ( second.kind, 20 );
	EXPECT_EQ( second.argument, 2 );
	EXPECT_TRUE( second.guaranteed );
	ASSERT_EQ( second.payload.size(), 20u );
	EXPECT_FLOAT_EQ( FloatAt( second.payload, 0 ), 0.375f );
	EXPECT_FLOAT_EQ( FloatAt( second.payload, 4 ), -0.25f );
	EXPECT_FLOAT_EQ( FloatAt( second.payload, 8 ), 0.0f + 0.75f * -1.5f );
	EXPECT_FLOAT_EQ( FloatAt( second.payload, 12 ), 1.0f );
	const uint8_t index[ 4 ] = { 1, 0, 0, 0 };
	EXPECT_EQ( std::memcmp( second.payload.data() + 16, index, 4 ), 0 );
}

TEST_F( PlayerShipCollisionsTest, OneChargeBreaksTwoAsteroidsAndTheShipSurvives ) {
	LaunchShip( 3 );  // one charge, bounce 1.0
	BuildRocks( { { 2, 30.0f, 0.0f, true }, { 2, -30.0f, 0.0f, true }, { 2, 400.0f, 0.0f, true } } );
	ship.Update();
	EXPECT_EQ( AsteroidTable.begin[ 0 ].active, 0 );
	EXPECT_EQ( AsteroidTable.begin[ 1 ].active, 0 );
	EXPECT_EQ( AsteroidTable.begin[ 2 ].active, 1 );
	EXPECT_EQ( ship.shieldCount, -1 );
	EXPECT_EQ( ship.alive, 1 );
	EXPECT_FLOAT_EQ( ship.shieldFlash, 255.0f );
	EXPECT_EQ( CountSounds( 3 ), 2 );
	EXPECT_EQ( GameStats.score, 40 );
	EXPECT_EQ( GameStats.totalScore, 40 );
	EXPECT_EQ( GameStats.hits, 0 );  // rammed asteroids add no hit
	ship.Update();
	EXPECT_EQ( ship.shieldCount, 0 );
	EXPECT_EQ( ship.alive, 1 );
}

TEST_F( PlayerShipCollisionsTest, ShieldHitReportsTheNewVelocity ) {
	TwoPlayerGame = 1;
	networkProcessor.playerId = 1;
	LaunchShip( 2 );  // bounce 0.75
	BuildRocks( { { 1, 60.0f, 0.0f, true }, { 2, 60.0f, 0.0f, false }, { 2, 60.0f, 0.0f, false } } );
	AsteroidTable.begin[ 0 ].velocity[ 0 ] = -2.0f;
	ship.velocity[ 0 ] = 4.0f;
	ship.Collide();
	// the medium one woke its two children at its place: each breaks on the shield in the same
	// walk, each bouncing the ship from what the previous contact left (the children stand still)
	const float v1 = -1.0f + -2.0f * 0.75f * 0.75f;
	const float v2 = -v1 * 0.25f;
	const float v3 = -v2 * 0.25f;
	EXPECT_FLOAT_EQ( ship.velocity[ 0 ], v3 );
	EXPECT_EQ( ship.shieldCount, 2 - 3 );
	std::vector<SentMessage> hits;
	for ( const SentMessage &m : SentMessages() ) {
		if ( m.kind == 21 ) {
			hits.push_back( m );
		}
	}
	ASSERT_EQ( hits.size(), 3u );
	const float sent[ 3 ] = { v1, v2, v3 };
	for ( int i = 0; i < 3; i++ ) {
		EXPECT_EQ( hits[ i ].argument, 1 );
		EXPECT_TRUE( hits[ i ].guaranteed );
		ASSERT_EQ( hits[ i ].payload.size(), 8u );
		EXPECT_FLOAT_EQ( FloatAt( hits[ i ].payload, 0 ), sent[ i ] );
		EXPECT_FLOAT_EQ( FloatAt( hits[ i ].payload, 4 ), 0.0f );
	}
}

TEST_F( PlayerShipCollisionsTest, RammingALargeAsteroidWithoutAChargeLosesTheShip ) {
	LaunchShip( 0 );
	ship.shieldCount = 0;
	// 150 away: within the large one's reach (140 + 50) but not its children's (90 + 50)
	BuildBlock( 150.0f, 0.0f );
	ship.Update();
	EXPECT_EQ( ship.alive, 0 );
	EXPECT_FLOAT_EQ( RespawnTimer, 120.0f );
	EXPECT_EQ( AsteroidTable.begin[ 0 ].active, 0 );
	EXPECT_EQ( AsteroidTable.begin[ 1 ].active, 1 );
	EXPECT_EQ( AsteroidTable.begin[ 4 ].active, 1 );
	EXPECT_EQ( GameStats.score, 5 );
	EXPECT_EQ( GameStats.hits, 0 );
	EXPECT_EQ( CountSounds( 7 ), 1 );
}

TEST_F( PlayerShipCollisionsTest, ADeepRamBreaksTheWholeBlockInOneWalk ) {
	TwoPlayerGame = 1;
	networkProcessor.playerId = 2;
	LaunchShip( 1 );
	ship.shieldCount = 0;
	BuildBlock( 10.0f, 10.0f );
	ship.Collide();
	EXPECT_EQ( ship.alive, 0 );
	for ( int i = 0; i < 7; i++ ) {
		EXPECT_EQ( AsteroidTable.begin[ i ].active, 0 ) << i;
	}
	EXPECT_EQ( GameStats.score, 5 + 2 * 10 + 4 * 20 );
	EXPECT_EQ( GameStats.hits, 0 );
	EXPECT_EQ( CountSounds( 7 ), 1 );  // lost once
	int destroyed = 0;
	for ( const SentMessage &m : SentMessages() ) {
		if ( m.kind == 22 ) {
			EXPECT_EQ( m.argument, 2 );
			EXPECT_TRUE( m.payload.empty() );
			EXPECT_TRUE( m.guaranteed );
			destroyed++;
		}
	}
	EXPECT_EQ( destroyed, 7 );  // once for every asteroid of the block
}

TEST_F( PlayerShipCollisionsTest, AsteroidExactlyAtReachIsNotTouched ) {
	LaunchShip( 0 );
	ship.shieldCount = 0;
	BuildRocks( { { 2, 95.0f, 0.0f, true } } );  // 45 + 50
	ship.Collide();
	EXPECT_EQ( ship.alive, 1 );
	EXPECT_EQ( AsteroidTable.begin[ 0 ].active, 1 );
}

// A power-up without a serial was never announced by the host: the partner has no name for it,
// and its pick-up is not reported. Many power-ups before it change nothing.
TEST_F( PlayerShipCollisionsTest, APickUpWithoutASerialIsNotReported ) {
	TwoPlayerGame = 1;
	LaunchShip( 0 );
	AddPowerUp( POWERUP_SHIELD, 0.0f, 0.0f );
	for ( int i = 0; i < 256; i++ ) {
		AddPowerUp( POWERUP_TORPEDO, 600.0f, 800.0f );
	}
	ship.Collide();
	EXPECT_EQ( ship.shieldCount, 8 );
	EXPECT_TRUE( SentMessages().empty() );

	AddPowerUp( POWERUP_SHIELD, 0.0f, 0.0f )->serial = 255;
	ship.Collide();
	ASSERT_EQ( SentMessages().size(), 1u );
	EXPECT_EQ( SentMessages()[ 0 ].argument, 255 );
}
