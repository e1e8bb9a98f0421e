// EndScreenTest.cpp -- the accuracy text of the end screen.
#include "EndScreen.h"

#include <gtest/gtest.h>

#include <string>

// Checks the accuracy formatting on its own, then runs the end screen in a headless engine. Screen
// tests fill GameStats before Setup, because Setup builds the texts, raises the bests and writes
// the score file from it. BeginRun then starts the screen, and scripted mouse frames drive it
// until the engine stops running. The game globals are shared, so the fixture resets them between
// tests.
TEST( EndScreenTest, AccuracyRoundsHalvesUp ) {
	struct Case { int hits, shots; const char *text; } cases[] = {
		{ 0, 0, "0%" },      // no primary shot
		{ 5, 0, "0%" },      // hits from torpedoes alone
		{ 5, 8, "63%" },     // 62.5 rounds up
		{ 1, 8, "13%" },     // 12.5 rounds up
		{ 1, 3, "33%" },
		{ 2, 3, "67%" },
		{ 8, 8, "100%" },
		{ 13, 8, "163%" },   // torpedo shrapnel and the partner's breaks count as hits too
		{ 29, 200, "15%" },  // exactly 14.5, though not in binary floating point
		{ 1, 200, "1%" },    // 0.5
		{ 1, 201, "0%" },
		{ 3, 2000000, "0%" },
		{ 2000000000, 1, "200000000000%" },  // no overflow on the way
	};
	for ( const Case &c : cases ) {
		// The longest case needs 13 characters and the terminator.
		char text[ 32 ];
		FormatAccuracy( c.hits, c.shots, text, sizeof( text ) );
		// The std::string makes this compare characters, not pointers.
		EXPECT_EQ( std::string( text ), c.text ) << c.hits << "/" << c.shots;
	}
}

// The end screen on the real engine, headless, driven by scripted mouse presses.
#include "GameGlobals.h"
#include "GameStats.h"
#include "ScreenSupport.h"

#include <memory>

using namespace screens;

namespace {

const int kOpeningSound = 17;

class EndScreenRunTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetTestConfig();
		StartGameEngine( 5 );
		// Replaces the whole record, bests included, so nothing an earlier test raised carries
		// over.
		GameStats = GameStatsRecord{};
		GameStats.ResetForGame();
	}
	void TearDown() override {
		// Also runs after a test that has already cleaned up, so Cleanup has to accept a second
		// call.
		end->Cleanup();
		// The background and the pointer stay loaded past Cleanup, for the program's lifetime.
		end->background.Free();
		end->cursor.Free();
		TwoPlayerGame = 0;
		GameStats = GameStatsRecord{};
		StopGameEngine();
	}
	void Frame() {
		gameEngine.Update();
		end->RunFrame();
	}
	// Presses the left button over a point; the screen's result once it ends, -1 while it runs.
	int Click( int x, int y ) {
		// Move, press and release each get a frame of their own, so the screen sees the button go
		// down and come up over the point.
		MoveMouseTo( x, y );
		Frame();
		HoldMouseButtons( 1 );
		Frame();
		HoldMouseButtons( 0 );
		Frame();
		if ( gameEngine.running ) {
			return -1;
		}
		// A finished screen leaves the engine stopped. Without resuming, the next case's click on
		// empty space would not report -1.
		gameEngine.Resume();
		return end->result;
	}
	// A std::string must not be built from a null pointer, so an unset text reads as empty.
	std::string Text( int i ) const { return end->texts[ i ].text ? end->texts[ i ].text : ""; }
	std::string HighScoreBytes() const { return ReadWholeFile( folder.File( "data/hscore.dat" ) ); }

	// Declared before the screen, so the folder is created first and destroyed last.
	GameFolder folder{ "end-screen" };
	std::unique_ptr<EndScreen> end{ new EndScreen };
};

int32_t I32At( const std::string &bytes, size_t offset ) {
	uint32_t v = 0;
	for ( int i = 0; i < 4; ++i ) {
		// Lowest byte first: 2150 is stored as 66 08 00 00 in hex, giving 102 + 2048. The unsigned
		// char cast keeps a byte of 80 hex or more from sign-extending over the higher bits.
		v |= static_cast<uint32_t>( static_cast<unsigned char>( bytes[ offset + i ] ) ) << ( 8 * i );
	}
	return static_cast<int32_t>( v );
}

}  // namespace

TEST_F( EndScreenRunTest, ShowsTheGameAsItEndedAndRaisesAndSavesTheBests ) {
	GameStats.level = 6;
	GameStats.score = -1;             // game over
	GameStats.gameBestScore = 1200;   // reached before paid relaunches used it up
	GameStats.totalScore = 2150;
	GameStats.respawnsUsed = 3;
	GameStats.shotsFired = 8;
	GameStats.hits = 5;
	GameStats.torpedoesFired = 4;
	GameStats.powerCellsUsed = 2;
	GameStats.phaseShieldsUsed = 1;
	GameStats.bestScore = 5000;       // not beaten
	GameStats.bestTotalScore = 2000;  // beaten
	GameStats.bestLevel = -3;         // signed: beaten
	end->Setup();
	struct Row { int label; const char *text; const char *value; } rows[] = {
		{ 0, "Final Level:", "6" }, { 2, "Accuracy:", "63%" }, { 4, "High Score:", "1200" },
		{ 6, "Total Score:", "2150" }, { 8, "Respawns Used:", "3" }, { 10, "Torpedoes:", "4" },
		{ 12, "Power Cells:", "2" }, { 14, "Phase Shields:", "1" },
	};
	for ( const Row &r : rows ) {
		EXPECT_EQ( Text( r.label ), r.text );
		EXPECT_EQ( Text( r.label + 1 ), r.value ) << r.text;
	}
	EXPECT_EQ( Text( 16 ), "PowerUps Used" );
	EXPECT_EQ( GameStats.bestScore, 5000 );
	EXPECT_EQ( GameStats.bestTotalScore, 2150 );
	EXPECT_EQ( GameStats.bestLevel, 6 );
	// The score is -1 by now, so this 1200 can only come from gameBestScore.
	EXPECT_EQ( GameStats.yourBestScore, 1200 );
	EXPECT_EQ( GameStats.yourBestTotalScore, 2150 );
	EXPECT_EQ( GameStats.yourBestLevel, 6 );
	const std::string bytes = HighScoreBytes();
	ASSERT_EQ( bytes.size(), 12u ) << "written at set-up, before anything is clicked";
	// Three 4-byte numbers in order: best score, best total, best level.
	EXPECT_EQ( I32At( bytes, 0 ), 5000 );
	EXPECT_EQ( I32At( bytes, 4 ), 2150 );
	EXPECT_EQ( I32At( bytes, 8 ), 6 );
}

TEST_F( EndScreenRunTest, TheFileIsWrittenEvenWhenNoRecordFalls ) {
	GameStats.bestScore = 100;
	GameStats.bestTotalScore = 100;
	GameStats.bestLevel = 9;
	end->Setup();
	EXPECT_EQ( Text( 3 ), "0%" ) << "no primary shot";
	EXPECT_EQ( Text( 9 ), "1" ) << "no relaunch paid";
	const std::string bytes = HighScoreBytes();
	ASSERT_EQ( bytes.size(), 12u );
	EXPECT_EQ( I32At( bytes, 0 ), 100 );
	EXPECT_EQ( I32At( bytes, 8 ), 9 );
}

TEST_F( EndScreenRunTest, RestartAndExitEndTheScreenAndTheOpeningSoundPlaysEachTime ) {
	struct Case { int x, y; int result; } cases[] = {
		{ 400, 960, END_RESTART }, { 1000, 960, END_EXIT },
	};
	for ( const Case &c : cases ) {
		// Both cases reuse one screen object, so Setup must work again after Cleanup.
		end->Setup();
		// The count runs on across cases, so only its growth is compared.
		const int sounds = soundFx.PlayRequests( kOpeningSound );
		end->BeginRun();
		EXPECT_EQ( soundFx.PlayRequests( kOpeningSound ), sounds + 1 );
		EXPECT_EQ( Click( 640, 600 ), -1 ) << "nothing there";
		EXPECT_EQ( Click( c.x, c.y ), c.result );
		EXPECT_EQ( soundFx.PlayRequests( kOpeningSound ), sounds + 1 );
		end->Cleanup();
		EXPECT_EQ( end->camera, nullptr );
	}
}

TEST_F( EndScreenRunTest, ATwoPlayerGameCanOnlyBeLeft ) {
	TwoPlayerGame = 1;
	end->Setup();
	end->BeginRun();
	// The same spot gives END_RESTART in a single-player game.
	EXPECT_EQ( Click( 400, 960 ), -1 );
	EXPECT_EQ( end->restartButton.disabled, 1 );
	EXPECT_EQ( Click( 1000, 960 ), END_EXIT );
}

TEST_F( EndScreenRunTest, HoverFadeTakesThirtyTicks ) {
	end->Setup();
	end->BeginRun();
	MoveMouseTo( 1000, 960 );
	for ( int i = 0; i < 15; ++i ) {
		Frame();
	}
	EXPECT_FLOAT_EQ( end->exitButton.fade, 15.0f );
	EXPECT_FLOAT_EQ( end->restartButton.fade, 0.0f );
	// 15 + 25 frames would make 40, so this also proves the fade stops at 30.
	for ( int i = 0; i < 25; ++i ) {
		Frame();
	}
	EXPECT_FLOAT_EQ( end->exitButton.fade, 30.0f );
	EXPECT_TRUE( gameEngine.running ) << "hovering is not a click";
}
