// TitleScreenTest.cpp -- the title screen on the real engine, headless, driven by scripted
// mouse and keys: the ship pick, the buttons and their enabling, the description lines and
// the best scores.
#include "TitleScreen.h"

#include "GameStats.h"
#include "KeyCodes.h"
#include "ScreenSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace screens;

namespace {

// Places in the score texts, in their drawing order.
enum { BEST_SCORE = 5, BEST_TOTAL = 6, BEST_LEVEL = 7, VERSION = 8, YOUR_SCORE = 12, YOUR_TOTAL = 13, YOUR_LEVEL = 14 };

// Only differences in the play count of this sound are checked, so each test first reads the count
// or compares with one it read earlier.
const int kClickSound = 11;

// A point inside each ship's view, at 1280 x 1024.
const int kShipPoint[ 4 ][ 2 ] = { { 900, 650 }, { 1150, 650 }, { 900, 880 }, { 1150, 880 } };

// SetUp does not open the screen itself, so a test can change the configured size or write a score
// file before it calls Open.
class TitleScreenTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetTestConfig();
		StartGameEngine( 99 );
	}
	// Cleanup runs only for a screen that is still set up, and both images are freed while the
	// engine is still there, before StopGameEngine.
	void TearDown() override {
		if ( setUp ) {
			title->Cleanup();
		}
		// The background and the pointer stay loaded past Cleanup, for the program's lifetime.
		title->background.Free();
		title->cursor.Free();
		StopGameEngine();
	}

	// Runs Setup before BeginRun and sets the flag that makes TearDown call Cleanup. A test that
	// calls Cleanup itself must clear the flag, unless it sets the screen up again.
	void Open() {
		title->Setup();
		title->BeginRun();
		setUp = true;
	}
	void Frame() {
		gameEngine.Update();
		title->RunFrame();
	}
	// The pointer to a point, then a frame.
	void PointAt( int x, int y ) {
		MoveMouseTo( x, y );
		Frame();
	}
	// A text that was never set has a null pointer, which std::string must not be built from, so
	// it reads as empty.
	std::string Text( const RenderableText &t ) const { return t.text ? t.text : ""; }

	// Declared before the title screen, so it is destroyed after it: members go in reverse order.
	GameFolder folder{ "title-screen" };
	std::unique_ptr<TitleScreen> title{ new TitleScreen };
	bool setUp = false;
};

// Writes twelve bytes with no header: score, total and level, each as four bytes with the lowest
// first. A score of 1200 is 0x4B0 and becomes B0 04 00 00.
void WriteHighScores( const std::string &path, int score, int total, int level ) {
	std::string bytes;
	for ( int v : { score, total, level } ) {
		for ( int i = 0; i < 4; ++i ) {
			bytes.push_back( static_cast<char>( ( static_cast<unsigned>( v ) >> ( 8 * i ) ) & 0xff ) );
		}
	}
	WriteWholeFile( path, bytes );
}

}  // namespace

TEST_F( TitleScreenTest, AShipIsChosenFromTheSecondFrameOfAHeldLeftButton ) {
	Open();
	PointAt( kShipPoint[ 1 ][ 0 ], kShipPoint[ 1 ][ 1 ] );
	// The argument of HoldMouseButtons is a bit mask: 1 is left, 3 is left and right together, 0
	// lets go.
	const int clicks = soundFx.PlayRequests( kClickSound );

	// A press seen in one polled frame only chooses nothing.
	HoldMouseButtons( 1 );
	Frame();
	HoldMouseButtons( 0 );
	Frame();
	EXPECT_EQ( title->chosenShip, -1 );
	// Left and right together choose nothing.
	HoldMouseButtons( 3 );
	Frame();
	Frame();
	Frame();
	HoldMouseButtons( 0 );
	Frame();
	EXPECT_EQ( title->chosenShip, -1 );
	EXPECT_EQ( Text( title->shipName ), "No Ship Chosen" );

	// Held into the second frame: the Nebula, with its name, colour and click.
	HoldMouseButtons( 1 );
	Frame();
	EXPECT_EQ( title->chosenShip, -1 );
	Frame();
	EXPECT_EQ( title->chosenShip, 1 );
	EXPECT_EQ( Text( title->shipName ), "Nebula" );
	EXPECT_FLOAT_EQ( title->shipName.r, 200.0f );
	EXPECT_FLOAT_EQ( title->shipName.g, 0.0f );
	EXPECT_FLOAT_EQ( title->shipName.b, 200.0f );
	EXPECT_EQ( soundFx.PlayRequests( kClickSound ), clicks + 1 );

	// Held on over the chosen ship: nothing more, and it keeps turning a degree a tick.
	const float angle = title->shipModels[ 1 ].entity->angles.y;
	for ( int i = 0; i < 10; ++i ) {
		Frame();
	}
	EXPECT_EQ( soundFx.PlayRequests( kClickSound ), clicks + 1 );
	EXPECT_FLOAT_EQ( title->shipModels[ 1 ].entity->angles.y, angle + 10.0f );

	// Dragged on to the Flash: chosen in turn, every model back in its start pose.
	PointAt( kShipPoint[ 3 ][ 0 ], kShipPoint[ 3 ][ 1 ] );
	// The button was never released, so the one frame inside PointAt is enough here; the two-frame
	// wait applies to a new press.
	EXPECT_EQ( title->chosenShip, 3 );
	EXPECT_EQ( Text( title->shipName ), "Flash" );
	EXPECT_EQ( soundFx.PlayRequests( kClickSound ), clicks + 2 );
	EXPECT_FLOAT_EQ( title->shipModels[ 1 ].entity->angles.y, 270.0f );
	// The pose is reset to 270 first and the chosen model then turns one degree in the same frame,
	// giving 271.
	EXPECT_FLOAT_EQ( title->shipModels[ 3 ].entity->angles.y, 271.0f ) << "turned in the frame it was drawn";
}

// Ship 0 covers x 805 to 998 and y 553 to 745 with both ends included, so 804, 999, 552 and 746
// miss. The last case, x 1026, lies in the gap between the left and right views.
TEST_F( TitleScreenTest, AShipViewsEdgesCountAsInside ) {
	Open();
	struct Case { int x, y; int ship; } cases[] = {
		{ 805, 553, 0 }, { 998, 745, 0 }, { 804, 600, -1 }, { 999, 600, -1 }, { 900, 552, -1 }, { 900, 746, -1 },
		{ 1055, 553, 1 }, { 1248, 745, 1 }, { 805, 984, 2 }, { 1055, 791, 3 }, { 1248, 984, 3 }, { 1026, 700, -1 },
	};
	for ( const Case &c : cases ) {
		// Without this reset a point that misses would still show the ship of an earlier case.
		title->chosenShip = -1;
		PointAt( c.x, c.y );
		HoldMouseButtons( 1 );
		Frame();
		Frame();
		HoldMouseButtons( 0 );
		// A frame with the button up ends the hold, so the next case starts a new press.
		Frame();
		EXPECT_EQ( title->chosenShip, c.ship ) << c.x << ", " << c.y;
	}
}

TEST_F( TitleScreenTest, ShipViewsScaleWithTheConfiguredSize ) {
	// The size has to be set before Open, which is where the rectangles are worked out.
	DevConfig.width = 1024;
	DevConfig.height = 768;
	Open();
	// Each x times 0.8 and each y times 0.75, cut toward zero.
	EXPECT_EQ( title->shipRects[ 0 ].x1, 644 );
	// 553 times 0.75 is 414.75, which shows the cut: rounding would give 415.
	EXPECT_EQ( title->shipRects[ 0 ].y1, 414 );
	EXPECT_EQ( title->shipRects[ 0 ].x2, 798 );
	EXPECT_EQ( title->shipRects[ 0 ].y2, 558 );
	EXPECT_EQ( title->shipRects[ 3 ].x1, 844 );
	EXPECT_EQ( title->shipRects[ 3 ].y2, 738 );
}

TEST_F( TitleScreenTest, NewGameAndMultiplayerWaitForAShip ) {
	Open();
	const int newGame[ 2 ] = { 1000, 170 };
	const int multiplayer[ 2 ] = { 1000, 250 };
	for ( const int *button : { newGame, multiplayer } ) {
		PointAt( button[ 0 ], button[ 1 ] );
		HoldMouseButtons( 1 );
		Frame();
		HoldMouseButtons( 0 );
		Frame();
		EXPECT_TRUE( gameEngine.running ) << "a disabled button does not answer";
	}
	EXPECT_EQ( title->newGameButton.disabled, 1 );
	EXPECT_EQ( title->multiplayerButton.disabled, 1 );

	PointAt( kShipPoint[ 2 ][ 0 ], kShipPoint[ 2 ][ 1 ] );
	HoldMouseButtons( 1 );
	Frame();
	Frame();
	HoldMouseButtons( 0 );
	Frame();
	ASSERT_EQ( title->chosenShip, 2 );
	// One more frame lets the buttons take up the choice before their state is read.
	Frame();
	EXPECT_EQ( title->newGameButton.disabled, 0 );
	EXPECT_EQ( title->multiplayerButton.disabled, 0 );

	PointAt( newGame[ 0 ], newGame[ 1 ] );
	HoldMouseButtons( 1 );
	Frame();
	// Unlike a ship, a button answers in the first frame of the press: it stops the engine and
	// leaves its answer in result.
	EXPECT_FALSE( gameEngine.running );
	EXPECT_EQ( title->result, TITLE_NEW_GAME );
	EXPECT_EQ( title->chosenShip, 2 );
	gameEngine.Resume();
}

TEST_F( TitleScreenTest, QuitWorksWithoutAShipAndMultiplayerAnswersTwo ) {
	struct Case { int x, y; bool pick; int result; } cases[] = {
		{ 1018, 324, false, TITLE_QUIT }, { 1000, 250, true, TITLE_MULTIPLAYER },
	};
	// Both cases use the same screen object, so each must end with the engine resumed, the mouse
	// released and the screen cleaned up.
	for ( const Case &c : cases ) {
		Open();
		if ( c.pick ) {
			PointAt( kShipPoint[ 0 ][ 0 ], kShipPoint[ 0 ][ 1 ] );
			HoldMouseButtons( 1 );
			Frame();
			Frame();
			HoldMouseButtons( 0 );
			Frame();
		}
		PointAt( c.x, c.y );
		HoldMouseButtons( 1 );
		Frame();
		HoldMouseButtons( 0 );
		EXPECT_FALSE( gameEngine.running );
		EXPECT_EQ( title->result, c.result );
		gameEngine.Resume();
		// This frame lets the released button be seen before the next case presses again.
		Frame();
		title->Cleanup();
		setUp = false;
	}
}

TEST_F( TitleScreenTest, DescriptionLinesAppearOneCharacterEveryTwoTicks ) {
	Open();
	PointAt( kShipPoint[ 0 ][ 0 ], kShipPoint[ 0 ][ 1 ] );
	HoldMouseButtons( 1 );
	Frame();
	Frame();
	HoldMouseButtons( 0 );
	ASSERT_EQ( title->chosenShip, 0 );
	const std::string first = "This large ship isn't very maneuverable.";
	const std::string shown = Text( title->descriptionLines[ 0 ] );
	EXPECT_LE( shown.size(), 1u );
	for ( int i = 0; i < 20; ++i ) {
		Frame();
	}
	const size_t after20 = Text( title->descriptionLines[ 0 ] ).size();
	// Twenty ticks at two per character make ten characters, with one either way for where the
	// count starts.
	EXPECT_GE( after20, 9u );
	EXPECT_LE( after20, 11u );
	EXPECT_EQ( first.compare( 0, after20, Text( title->descriptionLines[ 0 ] ) ), 0 );
	for ( int i = 0; i < 80; ++i ) {
		Frame();
	}
	EXPECT_EQ( Text( title->descriptionLines[ 0 ] ), first );
	EXPECT_EQ( Text( title->descriptionLines[ 6 ] ), "destroy targets heading towards it." );
	EXPECT_EQ( Text( title->descriptionLines[ 4 ] ), "speed to avoid asteroids, the Goliath" );
}

TEST_F( TitleScreenTest, BestsComeFromTheFileAndThisRun ) {
	struct Case { bool file; const char *best[ 3 ]; } cases[] = {
		{ false, { "0", "0", "0" } },
		{ true, { "1200", "3400", "7" } },
	};
	// The case without a file must come first, because the file written for the second stays in
	// the folder.
	for ( const Case &c : cases ) {
		if ( c.file ) {
			WriteHighScores( folder.File( "data/hscore.dat" ), 1200, 3400, 7 );
		}
		// With the bests zeroed, 1200, 3400 and 7 can only come from the file. In the first case
		// they stay 0 although this run's 150 is higher.
		GameStats.bestScore = GameStats.bestTotalScore = GameStats.bestLevel = 0;
		GameStats.yourBestScore = 150;
		GameStats.yourBestTotalScore = 160;
		GameStats.yourBestLevel = 2;
		Open();
		EXPECT_EQ( Text( title->scoreTexts[ BEST_SCORE ] ), c.best[ 0 ] );
		EXPECT_EQ( Text( title->scoreTexts[ BEST_TOTAL ] ), c.best[ 1 ] );
		EXPECT_EQ( Text( title->scoreTexts[ BEST_LEVEL ] ), c.best[ 2 ] );
		EXPECT_EQ( Text( title->scoreTexts[ YOUR_SCORE ] ), "150" );
		EXPECT_EQ( Text( title->scoreTexts[ YOUR_TOTAL ] ), "160" );
		EXPECT_EQ( Text( title->scoreTexts[ YOUR_LEVEL ] ), "2" );
		EXPECT_EQ( Text( title->scoreTexts[ VERSION ] ), "v2.5b" );
		title->Cleanup();
		setUp = false;
	}
	// GameStats is global, so it is put back to its defaults for the tests that follow.
	GameStats = GameStatsRecord{};
}

TEST_F( TitleScreenTest, KeyOnePlaysTheLaunchSoundOncePerPress ) {
	Open();
	const int before = soundFx.PlayRequests( 0 );
	HoldKey( KEY_1, true );
	for ( int i = 0; i < 5; ++i ) {
		Frame();
	}
	HoldKey( KEY_1, false );
	// The release needs a frame of its own, or the second press would look like one long hold.
	// Five held frames count once and the new press once more, hence plus two.
	Frame();
	HoldKey( KEY_1, true );
	Frame();
	EXPECT_EQ( soundFx.PlayRequests( 0 ), before + 2 );
}

TEST_F( TitleScreenTest, EverySetupStartsOverWithNoShipChosen ) {
	Open();
	PointAt( kShipPoint[ 0 ][ 0 ], kShipPoint[ 0 ][ 1 ] );
	HoldMouseButtons( 1 );
	Frame();
	Frame();
	HoldMouseButtons( 0 );
	Frame();
	ASSERT_EQ( title->chosenShip, 0 );
	// The flag stays true here on purpose: Setup follows, and TearDown then cleans up that second
	// run.
	title->Cleanup();
	EXPECT_EQ( title->camera, nullptr );
	EXPECT_EQ( title->chosenShip, 0 ) << "the choice outlives the screen";
	title->Setup();
	title->BeginRun();
	Frame();
	EXPECT_EQ( title->chosenShip, -1 );
	EXPECT_EQ( Text( title->shipName ), "No Ship Chosen" );
	EXPECT_EQ( title->newGameButton.disabled, 1 );
	// After one frame a model that was still chosen would stand at 271, so 270 shows that the old
	// choice no longer turns it.
	EXPECT_FLOAT_EQ( title->shipModels[ 0 ].entity->angles.y, 270.0f );
}
