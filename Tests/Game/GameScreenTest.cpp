// GameScreenTest.cpp -- scripted single-player games on the real engine, headless, with the
// forged game data, a seeded random generator and one tick a frame: set-up, the level change,
// power-up spawning, relaunch and game over, the fire latch and the head-up display.
#include "GameScreen.h"

#include "Asteroid.h"
#include "AsteroidTable.h"
#include "EffectCatalog.h"
#include "GameStats.h"
#include "KeyCodes.h"
#include "PowerUp.h"
#include "ScreenSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace screens;

namespace {

const int kShipTypes = 4;

class GameScreenTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetTestConfig();
		StartGameEngine( 1234 );
	}
	void TearDown() override {
		if ( setUp ) {
			EndGame();
		}
		StopGameEngine();
	}

	void StartGame( int shipType ) {
		screen->Setup( shipType );
		screen->BeginPlay();
		setUp = true;
	}
	void EndGame() {
		screen->EndPlay();
		screen->Cleanup();
		setUp = false;
	}

	// One frame as the level loop plays it: the engine's update, then the loop's frame.
	// False once the game is over.
	bool Frame() {
		gameEngine.Update();
		return screen->PlayFrame();
	}

	// Every active asteroid waits still in a corner of the field, away from the ship.
	void ParkAsteroids() {
		const float corner[ 2 ] = { -600.0f, -780.0f };
		for ( Asteroid *a = AsteroidTable.begin; a && a != AsteroidTable.end; ++a ) {
			if ( a->active ) {
				a->Place( corner, 1 );
				a->velocity[ 0 ] = a->velocity[ 1 ] = a->velocity[ 2 ] = 0.0f;
			}
		}
	}

	// Every active asteroid waits still on the ship's nose line (heading 270 points to +x).
	void AsteroidsInFrontOfTheShip() {
		const float ahead[ 2 ] = { screen->ship.model.entity->position.x + 260.0f, screen->ship.model.entity->position.z };
		for ( Asteroid *a = AsteroidTable.begin; a && a != AsteroidTable.end; ++a ) {
			if ( a->active ) {
				a->Place( ahead, 1 );
				a->velocity[ 0 ] = a->velocity[ 1 ] = a->velocity[ 2 ] = 0.0f;
			}
		}
	}

	// Space for one frame: the manual launch.
	void LaunchByHand() {
		HoldKey( KEY_SPACE, true );
		Frame();
		HoldKey( KEY_SPACE, false );
		Frame();
	}

	std::string Text( int row ) const {
		const char *t = screen->texts[ row ].text;
		return t ? t : "";
	}
	bool Pulsing( int row ) const { return screen->texts[ row ].pulsing != 0; }

	GameFolder folder{ "game-screen" };
	std::unique_ptr<GameScreen> screen{ new GameScreen };
	bool setUp = false;
};

int PowerUpsOfCategory( int category ) {
	int n = 0;
	for ( PowerUp *p = PowerUpLiveList; p; p = p->next ) {
		const int c = ( p->kind == POWERUP_POWER_CELL || p->kind == POWERUP_PHASE_SHIELD ) ? 1 : 0;
		n += c == category;
	}
	return n;
}

const int kValueRows[] = { TEXT_TOTAL, TEXT_SCORE, TEXT_RESPAWNS, TEXT_LEVEL,
	                       TEXT_COUNT_SHIELD, TEXT_COUNT_PHASE, TEXT_COUNT_CELL, TEXT_COUNT_TORPEDO };

}  // namespace

TEST_F( GameScreenTest, FirstFrameShowsAndPulsesEveryValueOnce ) {
	// Shield charges at the start of a game: Goliath 4, Nebula 3, Vengeance 2, Flash 1.
	const char *const shields[ kShipTypes ] = { "4", "3", "2", "1" };
	for ( int type = 0; type < kShipTypes; ++type ) {
		StartGame( type );
		for ( int row : kValueRows ) {
			EXPECT_EQ( Text( row ), " " ) << "nothing is shown before the first frame";
		}
		Frame();
		EXPECT_EQ( Text( TEXT_TOTAL ), "0" );
		EXPECT_EQ( Text( TEXT_SCORE ), "0" );
		EXPECT_EQ( Text( TEXT_RESPAWNS ), "0" );
		EXPECT_EQ( Text( TEXT_LEVEL ), "1" );
		EXPECT_EQ( Text( TEXT_COUNT_SHIELD ), shields[ type ] ) << "type " << type;
		EXPECT_EQ( Text( TEXT_COUNT_PHASE ), "0" );
		EXPECT_EQ( Text( TEXT_COUNT_CELL ), "0" );
		EXPECT_EQ( Text( TEXT_COUNT_TORPEDO ), "0" );
		for ( int row : kValueRows ) {
			EXPECT_TRUE( Pulsing( row ) ) << "row " << row;
		}
		EXPECT_EQ( Text( TEXT_BANNER ), "Level 1" );
		// One pulse only: it is over within a second and nothing starts another.
		RespawnTimer = 1.0e6f;
		for ( int i = 0; i < 60; ++i ) {
			ParkAsteroids();
			Frame();
		}
		for ( int row : kValueRows ) {
			EXPECT_FALSE( Pulsing( row ) ) << "row " << row;
		}
		EndGame();
	}
}

TEST_F( GameScreenTest, CameraAspectFollowsTheConfiguredSize ) {
	DevConfig.width = 1024;
	DevConfig.height = 768;
	StartGame( 0 );
	ASSERT_NE( screen->camera, nullptr );
	EXPECT_FLOAT_EQ( screen->camera->aspect, 1.3333334f );
	EXPECT_FLOAT_EQ( screen->camera->nearDistance, 1000.0f );
	EXPECT_FLOAT_EQ( screen->camera->farDistance, 16000.0f );
}

TEST_F( GameScreenTest, SetupAgainAfterCleanupIsAFreshGame ) {
	StartGame( 0 );
	LaunchByHand();
	GameStats.score = 2400;  // past both thresholds of the Goliath
	ParkAsteroids();
	Frame();
	ASSERT_NE( PowerUpLiveList, nullptr );
	GameStats.level = 3;
	GameStats.shotsFired = 17;
	EndGame();
	EXPECT_EQ( PowerUpLiveList, nullptr );
	EXPECT_EQ( PowerUpDeferredList, nullptr );
	EXPECT_EQ( AsteroidTable.begin, nullptr );
	EXPECT_EQ( screen->camera, nullptr );

	StartGame( 3 );
	EXPECT_EQ( PowerUpLiveList, nullptr );
	EXPECT_EQ( GameStats.level, 1 );
	EXPECT_EQ( GameStats.score, 0 );
	EXPECT_EQ( GameStats.shotsFired, 0 );
	EXPECT_EQ( GameStats.respawnsUsed, 1 );
	EXPECT_EQ( GameStats.spawnThreshold[ 0 ], 0 );
	EXPECT_EQ( AsteroidTable.count, 7 );
	EXPECT_EQ( screen->ship.type, 3 );
	EXPECT_EQ( screen->ship.alive, 0 );
	EXPECT_EQ( FreeLaunch, 1 );
	EXPECT_FLOAT_EQ( RespawnTimer, 60.0f );
	EXPECT_EQ( screen->backdropIndex, 0 );
}

TEST_F( GameScreenTest, PowerUpsStillOutAtTheEndOfAGameGoWithIt ) {
	StartGame( 2 );
	RespawnTimer = 1.0e6f;
	GameStats.score = 1200;
	Frame();
	ASSERT_EQ( PowerUpsOfCategory( 0 ), 1 );
	ASSERT_EQ( PowerUpsOfCategory( 1 ), 1 );
	PowerUpLiveList->Remove();  // one waits in the deferred list
	ASSERT_NE( PowerUpDeferredList, nullptr );
	screen->EndPlay();
	EXPECT_EQ( PowerUpLiveList, nullptr );
	EXPECT_EQ( PowerUpDeferredList, nullptr );
}

TEST_F( GameScreenTest, Level1ClearedByShotsThenTheLevelChanges ) {
	StartGame( 1 );  // the Nebula: one gun
	LaunchByHand();
	ASSERT_EQ( screen->ship.alive, 1 );
	EXPECT_EQ( FreeLaunch, 0 );
	int frames = 0;
	for ( ; frames < 3000 && !LevelCleared; ++frames ) {
		AsteroidsInFrontOfTheShip();
		HoldKey( KEY_LCONTROL, frames % 2 == 0 );
		ASSERT_TRUE( Frame() );
	}
	HoldKey( KEY_LCONTROL, false );
	ASSERT_EQ( LevelCleared, 1 ) << "level 1 not cleared in " << frames << " frames";
	// One large (5), two medium (10 each) and four small asteroids (20 each).
	EXPECT_EQ( GameStats.score, 105 );
	EXPECT_EQ( GameStats.totalScore, 105 );
	EXPECT_EQ( GameStats.gameBestScore, 105 );
	EXPECT_EQ( GameStats.hits, 7 );
	EXPECT_GE( GameStats.shotsFired, 7 );
	EXPECT_EQ( GameStats.level, 1 );
	ASSERT_EQ( screen->ship.alive, 1 );

	// The level change takes its frame: nothing is drawn, the ship leaves the field and its
	// next launch is free because it survived.
	const unsigned drawn = PR_RenderState.frameCount;
	EXPECT_TRUE( Frame() );
	EXPECT_EQ( PR_RenderState.frameCount, drawn );
	EXPECT_EQ( GameStats.level, 2 );
	EXPECT_EQ( AsteroidTable.count, 14 );
	EXPECT_EQ( screen->ship.alive, 0 );
	EXPECT_EQ( FreeLaunch, 1 );
	EXPECT_FLOAT_EQ( RespawnTimer, 60.0f );
	EXPECT_EQ( LevelCleared, 0 );
	EXPECT_EQ( screen->backdropIndex, 0 );
	EXPECT_EQ( GameStats.score, 105 ) << "leaving the field costs nothing";
	EXPECT_EQ( Text( TEXT_LEVEL ), "1" ) << "the head-up display was not drawn";

	// The next frame draws the banner of the new level at full size.
	EXPECT_TRUE( Frame() );
	EXPECT_EQ( PR_RenderState.frameCount, drawn + 1 );
	EXPECT_EQ( Text( TEXT_BANNER ), "Level 2" );
	EXPECT_EQ( Text( TEXT_LEVEL ), "2" );
	EXPECT_TRUE( Pulsing( TEXT_LEVEL ) );
	EXPECT_FLOAT_EQ( RespawnTimer, 59.0f );

	// Held for about a tick, then it shrinks away by 0.025 a tick.
	Frame();
	EXPECT_FLOAT_EQ( screen->bannerSize, 2.0f );
	for ( int i = 0; i < 40; ++i ) {
		Frame();
	}
	EXPECT_NEAR( screen->bannerSize, 1.0f, 1.0e-4f );
	for ( int i = 0; i < 41; ++i ) {
		Frame();
	}
	EXPECT_LE( screen->bannerSize, 0.0f );

	// The free launch refills nothing and costs nothing.
	for ( int i = 0; i < 120 && !screen->ship.alive; ++i ) {
		ParkAsteroids();
		Frame();
	}
	EXPECT_EQ( screen->ship.alive, 1 );
	EXPECT_EQ( GameStats.score, 105 );
	EXPECT_EQ( GameStats.respawnsUsed, 1 );
	EXPECT_EQ( FreeLaunch, 0 );
}

TEST_F( GameScreenTest, LevelChangeMakesTheNextLaunchFreeOnlyWhenTheShipSurvived ) {
	struct Case { bool alive; unsigned char freeBefore; unsigned char freeAfter; } cases[] = {
		{ true, 0, 1 },
		{ false, 0, 0 },  // lost in that level: the next launch is paid
		{ false, 1, 1 },  // never launched since the last free one
	};
	for ( const Case &c : cases ) {
		StartGame( 0 );
		GameStats.score = 10000;  // no game over
		if ( c.alive ) {
			LaunchByHand();
		}
		RespawnTimer = 1.0e6f;
		FreeLaunch = c.freeBefore;
		LevelCleared = 1;
		Frame();
		EXPECT_EQ( FreeLaunch, c.freeAfter ) << "alive " << c.alive << " free " << int( c.freeBefore );
		EXPECT_EQ( screen->ship.alive, 0 );
		EXPECT_FLOAT_EQ( RespawnTimer, 60.0f );
		EndGame();
	}
}

TEST_F( GameScreenTest, BackdropFollowsTheNewLevel ) {
	struct Case { int from; int index; } cases[] = {
		{ 1, 0 }, { 3, 0 }, { 4, 1 }, { 8, 1 }, { 9, 2 }, { 14, 3 }, { 19, 4 }, { 23, 4 },
	};
	StartGame( 0 );
	GameStats.score = 10000;
	for ( const Case &c : cases ) {
		GameStats.level = c.from;
		LevelCleared = 1;
		Frame();
		EXPECT_EQ( GameStats.level, c.from + 1 );
		EXPECT_EQ( screen->backdropIndex, c.index ) << "level " << c.from + 1;
		// The shown backdrop tints the scene light.
		Frame();
		const Backdrop &b = screen->backdrops[ c.index ];
		EXPECT_FLOAT_EQ( screen->sceneLights.lights[ 0 ].r, b.colour[ 0 ] );
		EXPECT_FLOAT_EQ( screen->sceneLights.lights[ 0 ].g, b.colour[ 1 ] );
		EXPECT_FLOAT_EQ( screen->sceneLights.lights[ 0 ].b, b.colour[ 2 ] );
	}
	EXPECT_FLOAT_EQ( screen->backdrops[ 1 ].colour[ 0 ], 170.0f / 255.0f );
	// From level 25 on any backdrop may follow any other.
	std::set<int> seen;
	for ( int i = 0; i < 12; ++i ) {
		GameStats.level = 24;
		LevelCleared = 1;
		Frame();
		ASSERT_GE( screen->backdropIndex, 0 );
		ASSERT_LE( screen->backdropIndex, 4 );
		seen.insert( screen->backdropIndex );
	}
	EXPECT_EQ( seen.size(), 5u );
}

TEST_F( GameScreenTest, PowerUpsSpawnAtEachShipTypesThresholds ) {
	struct Case { int type; int interval0; int interval1; } cases[] = {
		{ 0, 1000, 2000 }, { 1, 800, 1600 }, { 2, 600, 1200 }, { 3, 500, 1000 },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.type );
		StartGame( c.type );
		RespawnTimer = 1.0e6f;  // the ship stays off the field and collects nothing
		GameStats.score = c.interval0 - 1;
		Frame();
		EXPECT_EQ( PowerUpsOfCategory( 0 ) + PowerUpsOfCategory( 1 ), 0 );
		GameStats.score = c.interval0;
		Frame();
		EXPECT_EQ( PowerUpsOfCategory( 0 ), 1 );
		EXPECT_EQ( GameStats.spawnThreshold[ 0 ], c.interval0 );
		GameStats.score = c.interval1;
		Frame();
		EXPECT_EQ( PowerUpsOfCategory( 0 ), 2 );
		// The Flash gets no power cells or phase shields.
		const int second = c.type == 3 ? 0 : 1;
		EXPECT_EQ( PowerUpsOfCategory( 1 ), second );
		EXPECT_EQ( GameStats.spawnThreshold[ 1 ], second ? c.interval1 : 0 );
		// A score that jumps past several thresholds spawns one a frame.
		GameStats.score = 4 * c.interval0;
		Frame();
		EXPECT_EQ( PowerUpsOfCategory( 0 ), 3 );
		Frame();
		EXPECT_EQ( PowerUpsOfCategory( 0 ), 4 );
		EXPECT_EQ( GameStats.spawnThreshold[ 0 ], 4 * c.interval0 );
		Frame();
		EXPECT_EQ( PowerUpsOfCategory( 0 ), 4 );
		EndGame();
		EXPECT_EQ( PowerUpLiveList, nullptr );
	}
}

TEST_F( GameScreenTest, GameOverWhenTheScoreCannotPayARelaunch ) {
	StartGame( 0 );
	LaunchByHand();
	ASSERT_EQ( screen->ship.alive, 1 );
	GameStats.score = 499;
	GameStats.gameBestScore = 499;
	screen->ship.Destroy();
	ASSERT_TRUE( Frame() );
	EXPECT_EQ( GameStats.score, -1 );
	EXPECT_EQ( Text( TEXT_SCORE ), "0" );
	EXPECT_TRUE( Pulsing( TEXT_SCORE ) );
	EXPECT_EQ( Text( TEXT_RESPAWNS ), "0" );
	// Space cannot buy a launch any more, and the loop ends 120 ticks later.
	HoldKey( KEY_SPACE, true );
	int frames = 1;
	while ( frames < 1000 && Frame() ) {
		++frames;
	}
	EXPECT_EQ( frames, 121 );
	EXPECT_FALSE( gameEngine.running );
	EXPECT_EQ( screen->ship.alive, 0 );
	EXPECT_EQ( GameStats.gameBestScore, 499 );
	gameEngine.Resume();
}

TEST_F( GameScreenTest, WithFiveHundredPointsTheLostShipRelaunches ) {
	StartGame( 0 );
	LaunchByHand();
	GameStats.score = 500;
	screen->ship.Destroy();
	EXPECT_FLOAT_EQ( RespawnTimer, 120.0f );
	for ( int i = 0; i < 200 && !screen->ship.alive; ++i ) {
		ParkAsteroids();
		ASSERT_TRUE( Frame() );
	}
	EXPECT_EQ( screen->ship.alive, 1 ) << "the automatic relaunch";
	EXPECT_EQ( GameStats.score, 0 );
	EXPECT_EQ( GameStats.respawnsUsed, 2 );
	EXPECT_EQ( FreeLaunch, 0 );
	EXPECT_TRUE( Frame() );
	EXPECT_EQ( GameStats.score, 0 ) << "a flying ship is not game over";
}

TEST_F( GameScreenTest, WithAutomaticLaunchOffTheShipWaitsForSpace ) {
	DevConfig.autoLaunch = 0;
	StartGame( 0 );
	for ( int i = 0; i < 100; ++i ) {
		ParkAsteroids();
		Frame();
	}
	EXPECT_EQ( screen->ship.alive, 0 );
	LaunchByHand();
	EXPECT_EQ( screen->ship.alive, 1 );
	EXPECT_EQ( FreeLaunch, 0 );
}

TEST_F( GameScreenTest, HoldingCtrlFiresOneShot ) {
	StartGame( 1 );
	LaunchByHand();
	HoldKey( KEY_RCONTROL, true );
	for ( int i = 0; i < 40; ++i ) {
		ParkAsteroids();
		Frame();
	}
	EXPECT_EQ( GameStats.shotsFired, 1 );
	HoldKey( KEY_RCONTROL, false );
	Frame();
	HoldKey( KEY_LCONTROL, true );
	Frame();
	EXPECT_EQ( GameStats.shotsFired, 2 );
}

TEST_F( GameScreenTest, RelaunchCountIsWhatTheScoreCanPay ) {
	StartGame( 0 );
	RespawnTimer = 1.0e6f;
	for ( int i = 0; i < 60; ++i ) {
		Frame();
	}
	struct Case { int score; const char *relaunches; } cases[] = {
		{ 499, "0" }, { 500, "1" }, { 1499, "2" }, { 1500, "3" }, { 10000, "20" },
	};
	for ( const Case &c : cases ) {
		GameStats.score = c.score;
		Frame();
		EXPECT_EQ( Text( TEXT_SCORE ), std::to_string( c.score ) );
		EXPECT_EQ( Text( TEXT_RESPAWNS ), c.relaunches ) << c.score;
	}
	// Only what changed pulses.
	for ( int i = 0; i < 60; ++i ) {
		Frame();
	}
	GameStats.score = 10001;
	Frame();
	EXPECT_TRUE( Pulsing( TEXT_SCORE ) );
	EXPECT_FALSE( Pulsing( TEXT_RESPAWNS ) );
	EXPECT_FALSE( Pulsing( TEXT_TOTAL ) );
	EXPECT_FALSE( Pulsing( TEXT_LEVEL ) );
}

TEST_F( GameScreenTest, OverdriveSecondsCountDownInRedWithoutPulsing ) {
	StartGame( 0 );
	LaunchByHand();
	screen->ship.cellCount = 1;
	HoldKey( KEY_X, true );
	ParkAsteroids();
	Frame();
	HoldKey( KEY_X, false );
	ASSERT_GT( screen->ship.overdriveTimer, 0.0f );
	EXPECT_EQ( Text( TEXT_COUNT_CELL ), "0" );
	EXPECT_EQ( GameStats.powerCellsUsed, 1 );
	std::vector<std::string> shown;
	for ( int i = 0; i < 400 && screen->ship.overdriveTimer > 0.0f; ++i ) {
		if ( shown.empty() || shown.back() != Text( TEXT_OVERDRIVE_TIMER ) ) {
			shown.push_back( Text( TEXT_OVERDRIVE_TIMER ) );
		}
		EXPECT_FALSE( Pulsing( TEXT_OVERDRIVE_TIMER ) );
		ParkAsteroids();
		Frame();
	}
	EXPECT_EQ( shown, ( std::vector<std::string>{ "5", "4", "3", "2", "1" } ) );
	const float red[ 3 ] = { screen->texts[ TEXT_OVERDRIVE_TIMER ].r, screen->texts[ TEXT_OVERDRIVE_TIMER ].g,
		                     screen->texts[ TEXT_OVERDRIVE_TIMER ].b };
	EXPECT_GT( red[ 0 ], 0.0f );
	EXPECT_FLOAT_EQ( red[ 1 ], 0.0f );
	EXPECT_FLOAT_EQ( red[ 2 ], 0.0f );
}

namespace {

// Where the world stands: the ship, the first asteroid and every live emitter.
struct WorldPicture {
	float shipX, shipZ;
	float asteroidX;
	std::vector<float> emitterX;
	bool operator==( const WorldPicture &o ) const {
		return shipX == o.shipX && shipZ == o.shipZ && asteroidX == o.asteroidX && emitterX == o.emitterX;
	}
};

WorldPicture Picture( GameScreen &screen ) {
	WorldPicture p;
	p.shipX = screen.ship.model.entity->position.x;
	p.shipZ = screen.ship.model.entity->position.z;
	p.asteroidX = AsteroidTable.begin->X();
	for ( PR_Emitter *e = PR_FirstEmitter(); e; e = e->next ) {
		p.emitterX.push_back( e->x );
	}
	return p;
}

}  // namespace

// Play with something moving in every part of the world: a thrusting ship, a drifting
// asteroid and a shot in flight.
class GameScreenModalTest : public GameScreenTest {
protected:
	void StartMovingGame() {
		StartGame( 1 );
		LaunchByHand();
		ParkAsteroids();
		AsteroidTable.begin->velocity[ 2 ] = 1.0f;
		HoldKey( KEY_UP, true );
		HoldKey( KEY_LCONTROL, true );
		Frame();
		Frame();
		HoldKey( KEY_UP, false );
		HoldKey( KEY_LCONTROL, false );
		Frame();
		ASSERT_NE( PR_FirstEmitter(), nullptr ) << "a shot in flight";
	}

	// The level loop's own frame with a script run through its inner loops; the frame steps
	// are counted from the Update before the frame.
	bool ScriptedFrame( FrameScriptFn script ) {
		SetFrameScript( std::move( script ) );
		const bool going = gameEngine.Update() && screen->PlayFrame();
		ClearFrameScript();
		return going;
	}
};

TEST_F( GameScreenModalTest, PauseFreezesTheWorldWhileTheBackdropTurnsAndTheBannerShrinks ) {
	StartMovingGame();
	const WorldPicture before = Picture( *screen );
	const float bannerBefore = screen->bannerSize;
	const float backdropBefore = screen->backdrops[ 0 ].model.entity->angles.x;
	const unsigned drawnBefore = PR_RenderState.frameCount;
	bool frozen = true;
	const bool going = ScriptedFrame( [&]( int step ) {
		if ( step >= 1 ) {
			frozen = frozen && Picture( *screen ) == before;
		}
		if ( step == 0 ) {
			HoldKey( KEY_P, true );
		} else if ( step == 1 ) {
			HoldKey( KEY_P, false );
		} else if ( step == 30 ) {
			HoldKey( KEY_PAUSE, true );  // the Pause key resumes as well
		} else if ( step == 31 ) {
			HoldKey( KEY_PAUSE, false );
		}
	} );
	EXPECT_TRUE( going );
	EXPECT_TRUE( frozen ) << "nothing of the world moves in the pause";
	EXPECT_GE( PR_RenderState.frameCount, drawnBefore + 29 ) << "the pause is drawn";
	EXPECT_LT( screen->bannerSize, bannerBefore - 0.5f );
	EXPECT_GT( screen->backdrops[ 0 ].model.entity->angles.x, backdropBefore + 2.5f );
	// Play goes on.
	Frame();
	EXPECT_FALSE( Picture( *screen ) == before );
}

TEST_F( GameScreenModalTest, AbortQuestionClosesWithEscOrNAndYEndsTheGame ) {
	struct Case { int answer; bool ends; } cases[] = {
		{ KEY_N, false }, { KEY_ESCAPE, false }, { KEY_Y, true },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.answer );
		StartMovingGame();
		const WorldPicture before = Picture( *screen );
		bool frozen = true;
		int lastStep = 0;
		ScriptedFrame( [&]( int step ) {
			lastStep = step;
			if ( step >= 1 ) {
				frozen = frozen && Picture( *screen ) == before;
			}
			if ( step == 0 ) {
				HoldKey( KEY_ESCAPE, true );
			} else if ( step == 1 ) {
				HoldKey( KEY_ESCAPE, false );
			} else if ( step == 5 ) {
				HoldKey( KEY_P, true );  // no pause inside the question
			} else if ( step == 6 ) {
				HoldKey( KEY_P, false );
			} else if ( step == 10 ) {
				HoldKey( c.answer, true );
			} else if ( step == 11 ) {
				HoldKey( c.answer, false );
			}
		} );
		EXPECT_TRUE( frozen );
		EXPECT_EQ( gameEngine.running, !c.ends );
		EXPECT_GE( lastStep, 11 );
		if ( c.ends ) {
			EXPECT_FALSE( gameEngine.Update() ) << "the loop ends";
			gameEngine.Resume();
		} else {
			Frame();
			EXPECT_FALSE( Picture( *screen ) == before ) << "play goes on";
		}
		EndGame();
	}
}

TEST_F( GameScreenModalTest, EscInThePauseAsksAndClosingTheQuestionReturnsToThePause ) {
	StartMovingGame();
	const WorldPicture before = Picture( *screen );
	bool frozen = true;
	int resumedAt = -1;
	ScriptedFrame( [&]( int step ) {
		if ( step >= 1 ) {
			frozen = frozen && Picture( *screen ) == before;
		}
		resumedAt = step;
		switch ( step ) {
		case 0: HoldKey( KEY_P, true ); break;
		case 1: HoldKey( KEY_P, false ); break;
		case 5: HoldKey( KEY_ESCAPE, true ); break;   // the question, inside the pause
		case 6: HoldKey( KEY_ESCAPE, false ); break;
		case 10: HoldKey( KEY_N, true ); break;       // closed: back to the pause
		case 11: HoldKey( KEY_N, false ); break;
		case 40: HoldKey( KEY_P, true ); break;       // and only P ends it
		case 41: HoldKey( KEY_P, false ); break;
		default: break;
		}
	} );
	EXPECT_TRUE( frozen );
	EXPECT_TRUE( gameEngine.running );
	EXPECT_GE( resumedAt, 41 ) << "the pause lasted until P";

	// Y in the question inside the pause ends the game.
	ScriptedFrame( [&]( int step ) {
		switch ( step ) {
		case 0: HoldKey( KEY_PAUSE, true ); break;
		case 1: HoldKey( KEY_PAUSE, false ); break;
		case 3: HoldKey( KEY_ESCAPE, true ); break;
		case 4: HoldKey( KEY_ESCAPE, false ); break;
		case 6: HoldKey( KEY_Y, true ); break;
		default: break;
		}
	} );
	EXPECT_FALSE( gameEngine.running );
	gameEngine.Resume();
}

TEST_F( GameScreenModalTest, RunPlaysToGameOverAndEmptiesThePowerUpList ) {
	StartGame( 0 );
	GameStats.score = 1000;  // one power-up of the first kind in the first frame
	int frames = 0;
	SetFrameScript( [&]( int step ) {
		frames = step;
		// Step k is the engine's update before frame k (step 0: the poll before the loop).
		if ( step == 2 ) {
			ASSERT_NE( PowerUpLiveList, nullptr );
			GameStats.score = 499;
			FreeLaunch = 0;  // lost before the first launch could be paid
			RespawnTimer = 1.0e6f;
		}
	} );
	EXPECT_EQ( screen->Run(), 0 );
	ClearFrameScript();
	EXPECT_EQ( GameStats.score, -1 );
	EXPECT_EQ( PowerUpLiveList, nullptr );
	EXPECT_EQ( PowerUpDeferredList, nullptr );
	// One frame of play, the frame that starts game over, 120 ticks, and the frame that ends it.
	EXPECT_EQ( frames, 1 + 1 + 120 + 1 );
	screen->Cleanup();
	setUp = false;
	gameEngine.Resume();
}

TEST_F( GameScreenTest, TwoPowerUpsLeavingInOneFrameGoAndTheOthersStillMove ) {
	StartGame( 0 );
	RespawnTimer = 1.0e6f;
	PowerUp *made[ 3 ];
	for ( PowerUp *&p : made ) {
		p = new PowerUp();
		p->Spawn( 0 );
	}
	// The list is newest first: the two at its head are at the right edge, moving out.
	const float x[ 3 ] = { 0.0f, 645.0f, 645.0f };
	for ( int i = 0; i < 3; ++i ) {
		const float at[ 2 ] = { x[ i ], 100.0f * i };
		made[ i ]->SetPosition( at );
		made[ i ]->travelAxis = 0;
		made[ i ]->velocity[ 0 ] = 10.0f;
		made[ i ]->velocity[ 1 ] = made[ i ]->velocity[ 2 ] = 0.0f;
	}
	ASSERT_EQ( PowerUpLiveList, made[ 2 ] );
	Frame();
	EXPECT_EQ( PowerUpLiveList, made[ 0 ] );
	ASSERT_NE( PowerUpLiveList, nullptr );
	EXPECT_EQ( PowerUpLiveList->next, nullptr );
	EXPECT_FLOAT_EQ( made[ 0 ]->solid.entity->position.x, 10.0f );
	EXPECT_EQ( PowerUpDeferredList, nullptr ) << "the two that left are freed in the same frame";
}
