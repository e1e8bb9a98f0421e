// Tests of the asteroids and the level's asteroid table.
#include "Asteroid.h"
#include "NetworkProcessor.h"

#include "Config.h"
#include "EffectCatalog.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "ObjectManager.h"
#include "Random.h"
#include "WorldServices.h"
#include "WorldSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<SentMessage> &sent = SentMessages();
std::vector<int> &sounds = PlayedSounds();

class AsteroidTest : public ::testing::Test {
protected:
	void SetUp() override {
		StartHeadlessWorldEngine();
		ASSERT_EQ( PR_InitParticles( 750, EFFECT_TYPE_COUNT ), 1 );
		ASSERT_EQ( PR_InitEmitters( 300, EFFECT_TYPE_COUNT ), 1 );
		for ( int t = 0; t < EFFECT_TYPE_COUNT; t++ ) {
			PR_ResetEmitterType( t );
		}
		ResetWorldGlobals();
		GameStats.ResetForGame();
		trv::srand( 4242 );
		StartWorldRecording();
	}
	void TearDown() override {
		StopWorldRecording();
		AsteroidTable.Release();
		TwoPlayerGame = 0;
		StopHeadlessWorldEngine();
	}
	static Asteroid &At( int index ) {
		return *AsteroidTable.At( index );
	}
};

float Draw01() {
	return static_cast<float>( trv::rand() ) / 32767.0f;
}

TEST_F( AsteroidTest, LevelTableHoldsBlocksOfSevenWithTheLargeOnesActive ) {
	const int32_t sizes[ 7 ] = { 0, 1, 2, 2, 1, 2, 2 };
	const float radii[ 3 ] = { 140.0f, 90.0f, 45.0f };
	for ( int level : { 1, 5 } ) {
		SCOPED_TRACE( level );
		AsteroidTable.Build( level );
		ASSERT_EQ( AsteroidTable.count, 7 * level );
		ASSERT_EQ( AsteroidTable.end - AsteroidTable.begin, 7 * level );
		int activeCount = 0;
		for ( int i = 0; i < AsteroidTable.count; i++ ) {
			const Asteroid &a = At( i );
			EXPECT_EQ( a.index, i );
			EXPECT_EQ( a.size, sizes[ i % 7 ] );
			EXPECT_EQ( a.radius, radii[ a.size ] );
			EXPECT_EQ( a.active, i % 7 == 0 ? 1 : 0 );
			EXPECT_EQ( a.kind, At( i - i % 7 ).kind );
			EXPECT_GE( a.kind, 1 );
			EXPECT_LE( a.kind, 5 );
			EXPECT_EQ( a.debrisEffectA, 6 + 2 * a.kind );
			EXPECT_EQ( a.debrisEffectB, 7 + 2 * a.kind );
			EXPECT_NE( a.model.entity, nullptr );
			activeCount += a.active;
		}
		EXPECT_EQ( activeCount, level );
	}
	EXPECT_EQ( AsteroidTable.At( -1 ), nullptr );
	EXPECT_EQ( AsteroidTable.At( 35 ), nullptr );
	AsteroidTable.Release();
	EXPECT_EQ( AsteroidTable.begin, nullptr );
	EXPECT_EQ( AsteroidTable.count, 0 );
}

// The first table of a game loads all fifteen asteroid models (five kinds, three sizes) and
// holds them, so a level change loads nothing: every later table uses the same loaded models.
// Release at the game's end lets them go.
TEST_F( AsteroidTest, LevelChangesLoadNoModelAgainUntilTheGameEnds ) {
	ObjectManager *cache = gameEngine.objectManager;
	ASSERT_NE( cache, nullptr );
	auto holders = [cache]( const std::string &file ) {
		ObjectNode *node = cache->Acquire( file.c_str() );
		const int count = node ? node->referenceCount - 1 : -1;
		cache->Release( node );
		return count;
	};
	std::vector<std::string> files;
	for ( int kind = 1; kind <= 5; kind++ ) {
		for ( const char *size : { "L", "M", "S" } ) {
			files.push_back( "AT" + std::to_string( kind ) + size + ".pro" );
		}
	}
	AsteroidTable.Build( 1 );
	std::vector<PR_Object *> loaded;
	for ( const std::string &file : files ) {
		SCOPED_TRACE( file );
		EXPECT_GE( holders( file ), 1 );  // loaded with the first level, whatever its kind
		ObjectNode *node = cache->Acquire( file.c_str() );
		ASSERT_NE( node, nullptr );
		loaded.push_back( node->object );
		cache->Release( node );
	}
	for ( int level = 2; level <= 6; level++ ) {
		SCOPED_TRACE( level );
		AsteroidTable.Build( level );
		for ( size_t i = 0; i < files.size(); i++ ) {
			ObjectNode *node = cache->Acquire( files[ i ].c_str() );
			EXPECT_EQ( node->object, loaded[ i ] ) << files[ i ] << " was loaded again";
			cache->Release( node );
		}
		for ( int i = 0; i < AsteroidTable.count; i++ ) {
			EXPECT_NE( At( i ).model.entity, nullptr );
		}
	}
	AsteroidTable.Release();
	for ( const std::string &file : files ) {
		EXPECT_EQ( holders( file ), 0 ) << file;  // a fresh load: nobody held it any more
	}
}

TEST_F( AsteroidTest, SpeedSpinAndStartPlacesStayInTheirRanges ) {
	const float maxSpeed[ 3 ] = { 4.0f, 6.0f, 8.0f };
	AsteroidTable.Build( 36 );
	ASSERT_EQ( AsteroidTable.count, 252 );
	bool kindsSeen[ 6 ] = {};
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		kindsSeen[ a->kind ] = true;
		for ( int axis : { 0, 2 } ) {
			EXPECT_LE( std::fabs( a->velocity[ axis ] ), maxSpeed[ a->size ] );
		}
		EXPECT_EQ( a->velocity[ 1 ], 0.0f );
		for ( float s : a->spin ) {
			EXPECT_GE( s, 0.0f );
			EXPECT_LE( s, 1.5f );
		}
		if ( a->size == Asteroid::SIZE_LARGE ) {
			EXPECT_GE( std::fabs( a->X() ), 250.0f );
			EXPECT_LE( std::fabs( a->X() ), 650.0f );
			EXPECT_GE( std::fabs( a->Z() ), 250.0f );
			EXPECT_LE( std::fabs( a->Z() ), 825.0f );
		}
	}
	for ( int k = 1; k <= 5; k++ ) {
		EXPECT_TRUE( kindsSeen[ k ] ) << k;
	}
}

TEST_F( AsteroidTest, SeededTableDrawsKindThenSpinVelocityAndPlace ) {
	// Replay the draws for level 1: the kind, then the large one's spin x y z, velocity x z,
	// its x and z (drawn again inside +-250), then each child's spin and velocity.
	trv::srand( 99 );
	AsteroidTable.Build( 1 );
	trv::srand( 99 );
	int kind = 1 + static_cast<int>( 5 * Draw01() );
	kind = kind > 5 ? 5 : kind;
	EXPECT_EQ( At( 0 ).kind, kind );
	const float spinX = 1.5f * Draw01();
	Draw01();
	Draw01();
	const float vx = 8.0f * Draw01() - 4.0f;
	const float vz = 8.0f * Draw01() - 4.0f;
	float x;
	do {
		x = 1300.0f * Draw01() - 650.0f;
	} while ( x > -250.0f && x < 250.0f );
	float z;
	do {
		z = 1650.0f * Draw01() - 825.0f;
	} while ( z > -250.0f && z < 250.0f );
	EXPECT_FLOAT_EQ( At( 0 ).spin[ 0 ], spinX );
	EXPECT_FLOAT_EQ( At( 0 ).velocity[ 0 ], vx );
	EXPECT_FLOAT_EQ( At( 0 ).velocity[ 2 ], vz );
	EXPECT_FLOAT_EQ( At( 0 ).X(), x );
	EXPECT_FLOAT_EQ( At( 0 ).Z(), z );
	Draw01();
	Draw01();
	Draw01();
	EXPECT_FLOAT_EQ( At( 1 ).velocity[ 0 ], 12.0f * Draw01() - 6.0f );
}

TEST_F( AsteroidTest, HitBreaksEachSizeScoresAndWakesItsChildren ) {
	AsteroidTable.Build( 2 );
	Asteroid &large = At( 7 );
	large.model.SetPosition( 300.0f, 0.0f, -400.0f );
	large.Hit( true );
	EXPECT_EQ( large.active, 0 );
	EXPECT_EQ( GameStats.score, 5 );
	EXPECT_EQ( GameStats.totalScore, 5 );
	EXPECT_EQ( GameStats.hits, 1 );
	for ( int child : { 8, 11 } ) {
		EXPECT_EQ( At( child ).active, 1 ) << child;
		EXPECT_EQ( At( child ).woken, 1 ) << child;
		EXPECT_FLOAT_EQ( At( child ).X(), 300.0f );
		EXPECT_FLOAT_EQ( At( child ).Z(), -400.0f );
	}
	for ( int other : { 9, 10, 12, 13 } ) {
		EXPECT_EQ( At( other ).active, 0 ) << other;
	}
	At( 8 ).Hit( true );
	EXPECT_EQ( GameStats.score, 15 );
	EXPECT_EQ( At( 9 ).active, 1 );
	EXPECT_EQ( At( 10 ).active, 1 );
	EXPECT_EQ( PR_LiveEmitterCount(), 0 );  // no effects for large and medium breaks

	// A small child broken before its first update: explosion but no debris.
	At( 9 ).Hit( true );
	EXPECT_EQ( GameStats.score, 35 );
	EXPECT_EQ( LiveEmittersOfType( EFFECT_SMALL_ASTEROID_EXPLOSION ), 1 );
	EXPECT_EQ( PR_LiveEmitterCount(), 1 );
	const PR_Emitter *explosion = LastEmitterOfType( EFFECT_SMALL_ASTEROID_EXPLOSION );
	EXPECT_FLOAT_EQ( explosion->y, 0.0f - 40.0f + 25.0f );
	EXPECT_FLOAT_EQ( explosion->x, 300.0f );

	// After an update it is no longer woken: debris of its kind too.
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		a->Update();
	}
	At( 10 ).Hit( true );
	EXPECT_EQ( GameStats.score, 55 );
	EXPECT_EQ( GameStats.gameBestScore, 55 );
	EXPECT_EQ( LiveEmittersOfType( At( 10 ).debrisEffectA ), 1 );
	EXPECT_EQ( LiveEmittersOfType( At( 10 ).debrisEffectB ), 1 );
	EXPECT_EQ( GameStats.hits, 4 );

	// Low detail: the explosion only.
	DevConfig.lowDetail = 1;
	At( 11 ).Hit( true );
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		a->Update();
	}
	const int before = PR_LiveEmitterCount();
	At( 12 ).Hit( true );
	EXPECT_EQ( PR_LiveEmitterCount(), before + 1 );

	// Inactive: nothing at all.
	const GameStatsRecord stats = GameStats;
	At( 12 ).Hit( true );
	At( 1 ).Hit( true );
	EXPECT_EQ( GameStats.score, stats.score );
	EXPECT_EQ( GameStats.hits, stats.hits );
	EXPECT_EQ( LevelCleared, 0 );
}

TEST_F( AsteroidTest, LastBreakClearsTheLevel ) {
	AsteroidTable.Build( 1 );
	const int order[] = { 0, 1, 2, 3, 4, 5, 6 };
	for ( int i : order ) {
		ASSERT_EQ( At( i ).active, 1 ) << i;
		EXPECT_EQ( LevelCleared, 0 );
		At( i ).Hit( true );
	}
	EXPECT_EQ( LevelCleared, 1 );
	EXPECT_EQ( GameStats.score, 5 + 2 * 10 + 4 * 20 );
	EXPECT_EQ( GameStats.hits, 7 );
}

// In a two-player game only the host's table clears the level, by its own last break or the
// partner's; the joining copy waits for the host's level number, however its table ran empty.
TEST_F( AsteroidTest, OnlyTheHostsLastBreakClearsATwoPlayerLevel ) {
	struct Case {
		int playerId;
		bool local;
		uint8_t cleared;
	} cases[] = { { 1, true, 1 }, { 1, false, 1 }, { 2, true, 0 }, { 2, false, 0 }, { 0, true, 0 } };
	TwoPlayerGame = 1;
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.playerId * 10 + c.local );
		networkProcessor.playerId = c.playerId;
		LevelCleared = 0;
		AsteroidTable.Build( 1 );
		for ( int i = 0; i < 7; i++ ) {
			At( i ).Hit( c.local );
		}
		EXPECT_EQ( LevelCleared, c.cleared );
	}
	networkProcessor.playerId = 0;
	TwoPlayerGame = 0;
}

TEST_F( AsteroidTest, GameBestScoreKeepsThePeak ) {
	AsteroidTable.Build( 1 );
	GameStats.score = -495;  // paid relaunches took it below zero
	GameStats.gameBestScore = 100;
	At( 0 ).Hit( true );
	EXPECT_EQ( GameStats.score, -490 );
	EXPECT_EQ( GameStats.gameBestScore, 100 );
}

TEST_F( AsteroidTest, UpdateSpinsMovesAndWrapsAtTheEdges ) {
	struct Case {
		float x, z, vx, vz;
		float expectX, expectZ;
	};
	const Case cases[] = {
		{ 640.0f, 0.0f, 10.0f, 0.0f, 650.0f, 0.0f },     // exactly on the edge stays
		{ 641.0f, 0.0f, 10.0f, 0.0f, -649.0f, 0.0f },    // 651 -> -649 in the same frame
		{ -645.0f, 0.0f, -5.5f, 0.0f, 649.5f, 0.0f },
		{ 0.0f, 820.0f, 0.0f, 5.0f, 0.0f, 825.0f },
		{ 0.0f, 820.0f, 0.0f, 6.0f, 0.0f, -824.0f },
		{ 0.0f, -825.0f, 0.0f, -1.0f, 0.0f, 824.0f },
		{ 649.0f, -824.0f, 2.0f, -2.0f, -649.0f, 824.0f },
	};
	AsteroidTable.Build( 1 );
	Asteroid &a = At( 0 );
	for ( const Case &c : cases ) {
		a.model.SetPosition( c.x, 0.0f, c.z );
		a.velocity[ 0 ] = c.vx;
		a.velocity[ 2 ] = c.vz;
		a.Update();
		EXPECT_FLOAT_EQ( a.X(), c.expectX ) << c.x << " + " << c.vx;
		EXPECT_FLOAT_EQ( a.Z(), c.expectZ ) << c.z << " + " << c.vz;
	}
	// Scaled by the frame time; spin adds to the angles.
	a.model.SetPosition( 0.0f, 0.0f, 0.0f );
	a.velocity[ 0 ] = 2.0f;
	a.spin[ 1 ] = 1.0f;
	const float angleBefore = a.model.entity->angles.y;
	FrameTime = 2.5f;
	a.Update();
	EXPECT_FLOAT_EQ( a.X(), 5.0f );
	EXPECT_FLOAT_EQ( a.model.entity->angles.y, angleBefore + 2.5f );
	// An inactive asteroid stands still but loses its woken flag.
	Asteroid &child = At( 1 );
	child.woken = 1;
	const float childX = child.X();
	child.Update();
	EXPECT_EQ( child.woken, 0 );
	EXPECT_FLOAT_EQ( child.X(), childX );
}

TEST_F( AsteroidTest, BounceAndPartnerVelocity ) {
	Asteroid a;
	a.velocity[ 0 ] = 4.0f;
	a.velocity[ 1 ] = 0.0f;
	a.velocity[ 2 ] = -2.0f;
	const float ship[ 3 ] = { 2.0f, 9.0f, 4.0f };
	a.Bounce( ship );
	EXPECT_FLOAT_EQ( a.velocity[ 0 ], -2.0f + 1.5f );
	EXPECT_FLOAT_EQ( a.velocity[ 1 ], 0.0f );
	EXPECT_FLOAT_EQ( a.velocity[ 2 ], 1.0f + 3.0f );
	const float v[ 2 ] = { 7.0f, -8.0f };
	a.SetVelocity( v );
	EXPECT_FLOAT_EQ( a.velocity[ 0 ], 7.0f );
	EXPECT_FLOAT_EQ( a.velocity[ 2 ], -8.0f );
}

TEST_F( AsteroidTest, PartnersBreakScoresAndIsReportedOnceBySync ) {
	TwoPlayerGame = 1;
	AsteroidTable.Build( 1 );
	At( 0 ).Hit( false );
	EXPECT_EQ( GameStats.score, 5 );
	EXPECT_EQ( GameStats.hits, 1 );
	EXPECT_EQ( At( 0 ).changed, 1 );
	EXPECT_TRUE( sent.empty() );  // the partner's own break is not sent back
	EXPECT_EQ( sounds, std::vector<int>{ 6 } );
	EXPECT_TRUE( At( 0 ).TakeChanged() );
	EXPECT_FALSE( At( 0 ).TakeChanged() );
	EXPECT_EQ( At( 0 ).brokenHere, 0 );
	// This copy's break goes to the partner, guaranteed (both copies score it exactly once), the
	// index as its argument.
	At( 4 ).Hit( true );
	ASSERT_EQ( sent.size(), 1u );
	EXPECT_EQ( sent[ 0 ].kind, 9 );
	EXPECT_EQ( sent[ 0 ].argument, 4 );
	EXPECT_EQ( sent[ 0 ].size, 0 );
	EXPECT_TRUE( sent[ 0 ].guaranteed );
	EXPECT_TRUE( At( 4 ).TakeChanged() );
	EXPECT_EQ( At( 4 ).brokenHere, 1 );
	// A two-player table stops at 36 blocks, so that every record can be named in the
	// message's byte; a single-player table grows on.
	AsteroidTable.Build( 37 );
	EXPECT_EQ( AsteroidTable.count, 252 );
	At( 251 ).active = 1;
	At( 251 ).Hit( true );
	ASSERT_EQ( sent.size(), 2u );
	EXPECT_EQ( sent[ 1 ].argument, 251 );
	TwoPlayerGame = 0;
	AsteroidTable.Build( 37 );
	EXPECT_EQ( AsteroidTable.count, 259 );
	TwoPlayerGame = 1;
	At( 256 ).active = 1;
	At( 256 ).Hit( true );  // cannot be named: nothing is sent for it
	EXPECT_EQ( sent.size(), 2u );
	At( 252 ).Hit( true );
	ASSERT_EQ( sent.size(), 3u );
	EXPECT_EQ( sent[ 2 ].argument, 252 );
	// A single-player break sends nothing and leaves no change to report.
	TwoPlayerGame = 0;
	At( 1 ).Hit( true );
	EXPECT_EQ( sent.size(), 3u );
	EXPECT_FALSE( At( 1 ).TakeChanged() );
}

TEST_F( AsteroidTest, RecordsFromTheHostRebuildOrAreDropped ) {
	AsteroidTable.Build( 1 );
	const float velocity[ 2 ] = { 1.0f, -2.0f };
	const float spin[ 3 ] = { 0.1f, 0.2f, 0.3f };
	const float position[ 2 ] = { 100.0f, -200.0f };
	Asteroid &medium = At( 4 );
	medium.changed = 1;
	ASSERT_TRUE( medium.InitFromNet( velocity, spin, position, 1, 3, 1 ) );
	EXPECT_EQ( medium.index, 4 );
	EXPECT_EQ( medium.kind, 3 );
	EXPECT_EQ( medium.size, 1 );
	EXPECT_EQ( medium.active, 1 );
	EXPECT_EQ( medium.radius, 90.0f );
	EXPECT_EQ( medium.debrisEffectA, 12 );
	EXPECT_EQ( medium.changed, 1 );
	EXPECT_FLOAT_EQ( medium.velocity[ 2 ], -2.0f );
	EXPECT_FLOAT_EQ( medium.spin[ 2 ], 0.3f );
	EXPECT_FLOAT_EQ( medium.X(), 100.0f );
	EXPECT_FLOAT_EQ( medium.Z(), -200.0f );

	struct Bad {
		const char *why;
		uint8_t kind, size;
		float positionX;
	};
	const Bad bad[] = {
		{ "kind 0", 0, 1, 0.0f },
		{ "kind 6", 6, 1, 0.0f },
		{ "size 3", 3, 3, 0.0f },
		{ "small at a medium place", 3, 2, 0.0f },
		{ "large at a medium place", 3, 0, 0.0f },
		{ "not a number", 3, 1, std::nanf( "" ) },
	};
	for ( const Bad &b : bad ) {
		SCOPED_TRACE( b.why );
		const float where[ 2 ] = { b.positionX, 5.0f };
		EXPECT_FALSE( medium.InitFromNet( velocity, spin, where, 0, b.kind, b.size ) );
		EXPECT_EQ( medium.kind, 3 );
		EXPECT_EQ( medium.active, 1 );
		EXPECT_FLOAT_EQ( medium.X(), 100.0f );
	}
	// The host's sync places a record and switches it on or off.
	const float there[ 2 ] = { -50.0f, 60.0f };
	At( 2 ).Place( there, 1 );
	EXPECT_EQ( At( 2 ).active, 1 );
	EXPECT_FLOAT_EQ( At( 2 ).X(), -50.0f );
	EXPECT_FLOAT_EQ( At( 2 ).Z(), 60.0f );
}

}  // namespace
