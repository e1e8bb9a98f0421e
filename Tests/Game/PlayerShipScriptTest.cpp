// PlayerShipScriptTest.cpp -- each ship type flown by a script over the forged game data, with
// the real effect catalogue: across the field and through its edge, shooting a block of
// asteroids apart with a pulse and an overdrive pulse, then ramming a block until its shield
// charges run out. The counts, scores and positions are the ones the ship's rules predict.
#include "PlayerShipFixture.h"

#include <cmath>

namespace {

class PlayerShipScriptTest : public ShipWorld {
protected:
	void SetUp() override {
		ShipWorld::SetUp();
		PR_OpenLibrary( TRIVORN_GAME_DIR "/data/game.dat" );
		EffectCatalog::Setup();
	}
	void TearDown() override {
		EffectCatalog::Release();
		ShipWorld::TearDown();
		PR_CloseLibrary();
	}

	// One frame of play as the level loop runs it (no spawning).
	void Frame( bool thrust ) {
		if ( thrust ) {
			ship.Thrust();
		}
		ship.Update();
		for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
			a->Update();
		}
		EffectCatalog::Update();
	}

	// A block of seven at the centre of the field, standing still.
	void StillBlockAtCentre() {
		BuildBlock( 0.0f, 0.0f );
		for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
			a->velocity[ 0 ] = a->velocity[ 1 ] = a->velocity[ 2 ] = 0.0f;
			a->spin[ 0 ] = a->spin[ 1 ] = a->spin[ 2 ] = 0.0f;
		}
	}

	int ActiveRocks() const {
		int n = 0;
		for ( const Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
			n += a->active;
		}
		return n;
	}
};

// x of a ship thrusting from rest along +x for `thrusting` frames, then coasting, wrapped.
float PredictedX( float thrust, int thrusting, int frames ) {
	double x = 0.0;
	double v = 0.0;
	for ( int f = 0; f < frames; f++ ) {
		if ( f < thrusting ) {
			v = std::fmin( v + thrust, 10.0 );
		}
		x += v;
		if ( x > 650.0 ) {
			x -= 1300.0;
		}
	}
	return static_cast<float>( x );
}

}  // namespace

TEST_F( PlayerShipScriptTest, EachTypeFliesShootsAndRamsAsPredicted ) {
	for ( int type = 0; type < 4; type++ ) {
		SCOPED_TRACE( type );
		GameStats.ResetForGame();
		LevelCleared = 0;
		ship.Load( type );
		FreeLaunch = 1;
		ASSERT_TRUE( ship.Launch( 1 ) );
		FreeLaunch = 0;
		const ShipStats &stats = GetShipStats( type );

		// across the field: 60 frames of thrust, then coasting through the right edge
		AsteroidTable.Release();
		for ( int f = 0; f < 200; f++ ) {
			Frame( f < 60 );
		}
		EXPECT_NEAR( ShipX(), PredictedX( stats.thrust, 60, 200 ), 0.05f );
		EXPECT_NEAR( ShipZ(), 0.0f, 0.01f );
		EXPECT_NEAR( ship.velocity[ 0 ], std::fmin( 60.0f * stats.thrust, 10.0f ), 1e-3f );
		EXPECT_EQ( ship.alive, 1 );

		// shooting: the ship still at x -400 facing a block at the centre
		ship.model.SetPosition( -400.0f, 0.0f, 0.0f );
		ship.velocity[ 0 ] = ship.velocity[ 2 ] = 0.0f;
		StillBlockAtCentre();
		ship.Fire( PlayerShip::WEAPON_PRIMARY );
		for ( int f = 0; f < 40; f++ ) {
			Frame( false );
		}
		// a pulse breaks one asteroid; the Goliath's second pulse flies on into a medium child
		const int guns = stats.twinGun ? 2 : 1;
		EXPECT_EQ( GameStats.shotsFired, guns );
		EXPECT_EQ( GameStats.hits, guns );
		EXPECT_EQ( GameStats.score, guns == 2 ? 15 : 5 );
		EXPECT_EQ( ActiveRocks(), guns == 2 ? 3 : 2 );

		// an overdrive pulse passes through the rest of the block
		ship.cellCount = 1;
		ship.UsePowerUp( PlayerShip::USE_POWER_CELL );
		ship.gunCooldown = -1.0f;
		ship.Fire( PlayerShip::WEAPON_PRIMARY );
		for ( int f = 0; f < 40; f++ ) {
			Frame( false );
		}
		EXPECT_EQ( GameStats.shotsFired, 2 * guns );
		EXPECT_EQ( GameStats.hits, 7 );
		EXPECT_EQ( GameStats.score, 105 );
		EXPECT_EQ( GameStats.totalScore, 105 );
		EXPECT_EQ( ActiveRocks(), 0 );
		EXPECT_EQ( LevelCleared, 1 );
		EXPECT_EQ( GameStats.powerCellsUsed, 1 );

		// ramming: a new block, the ship thrusting into it with its start charges; the overdrive
		// pulse still flying is cleared away as at a level change
		::ClearEffects = 1;
		EffectCatalog::Update();
		::ClearEffects = 0;
		LevelCleared = 0;
		ship.overdriveTimer = -1.0f;
		ship.model.SetPosition( -400.0f, 0.0f, 0.0f );
		ship.velocity[ 0 ] = ship.velocity[ 2 ] = 0.0f;
		ship.shieldCount = stats.shieldStart;
		StillBlockAtCentre();
		GameStats.score = 0;
		GameStats.hits = 0;
		int frames = 0;
		while ( ship.alive && ActiveRocks() > 0 && frames < 2000 ) {
			Frame( true );
			frames++;
		}
		// the large one costs one charge, its two medium children one each, their four small
		// children one each; a frame's contacts all come in one mode, so the last charge takes a
		// whole group and the next group finds a bare hull
		struct Outcome { bool survives; int score; int rocksLeft; };
		const Outcome outcomes[ 4 ] = {
			{ true, 105, 0 },   // Goliath 4: large, mediums (1 left), smalls (down to -3)
			{ false, 105, 0 },  // Nebula 3: large, mediums (0 left), smalls on the hull
			{ false, 105, 0 },  // Vengeance 2: large, mediums (to -1), smalls on the hull
			{ false, 25, 4 },   // Flash 1: large, mediums on the hull
		};
		const Outcome &want = outcomes[ type ];
		EXPECT_EQ( ship.alive, want.survives ? 1 : 0 );
		EXPECT_EQ( GameStats.score, want.score );
		EXPECT_EQ( GameStats.hits, 0 );  // rammed asteroids add no hit
		EXPECT_EQ( ActiveRocks(), want.rocksLeft );
		if ( !want.survives ) {
			// lost at the reach of the last group it broke, bare hull against that size
			const float reach = ( type == 3 ? 90.0f : 45.0f ) + static_cast<float>( stats.hullRadius );
			EXPECT_GT( ShipX(), -reach );
			EXPECT_LT( ShipX(), -reach + 10.0f );
			EXPECT_FLOAT_EQ( RespawnTimer, 120.0f );
		} else {
			ship.Update();
			EXPECT_EQ( ship.shieldCount, 0 );
		}
		ship.Release();
	}
}
