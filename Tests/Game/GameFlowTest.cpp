// GameFlowTest.cpp -- the whole single-player program below its window: the real game flow
// on the engine, headless, played by a script of mouse and keys from title to quit.
#include "GameFlow.h"

#include "EndScreen.h"
#include "GameScreen.h"
#include "GameStats.h"
#include "GameEngine.h"
#include "KeyCodes.h"
#include "MultiplayerScreen.h"
#include "NetworkMan.h"
#include "NetworkProcessor.h"
#include "PeerTestSupport.h"
#include "PowerUp.h"
#include "ScreenSupport.h"
#include "TitleScreen.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace screens;

namespace {

enum Screen { SCREEN_NONE, SCREEN_TITLE, SCREEN_GAME, SCREEN_END, SCREEN_MULTIPLAYER };

// Which screen is up, by the camera each owns while it is set up.
Screen ScreenShown() {
	if ( gameScreen.camera ) {
		return SCREEN_GAME;
	}
	if ( endScreen.camera ) {
		return SCREEN_END;
	}
	if ( multiplayerScreen.camera ) {
		return SCREEN_MULTIPLAYER;
	}
	if ( titleScreen.camera ) {
		return SCREEN_TITLE;
	}
	return SCREEN_NONE;
}

std::string TextOf( const RenderableText &t ) {
	return t.text ? t.text : "";
}

// A player on the title, game and end screens: a list of moves, each starting when the
// screen it needs is up, and each taking a few frames.
class Player {
public:
	struct Move {
		Screen screen;
		enum { CLICK, PICK, KEY, LOSE } kind;
		int x, y;  // CLICK and PICK: where; KEY: the scan code in x
	};

	explicit Player( std::vector<Move> moves ) : moves( std::move( moves ) ) {}

	void Step() {
		const Screen shown = ScreenShown();
		if ( shown != last ) {
			seen.push_back( shown );
			last = shown;
		}
		// A click or key press often ends its screen in the frame it is seen, so its release
		// comes two frames later, on whatever screen is up then.
		if ( releaseIn > 0 && --releaseIn == 0 ) {
			HoldMouseButtons( 0 );
			if ( heldKey ) {
				HoldKey( heldKey, false );
				heldKey = 0;
			}
		}
		if ( next >= moves.size() ) {
			return;
		}
		const Move &m = moves[ next ];
		if ( shown != m.screen || releaseIn > 0 ) {
			frame = 0;
			return;
		}
		if ( frame == 0 ) {
			OnScreen( m );
		}
		const int f = frame++;
		switch ( m.kind ) {
		case Move::CLICK:
			// Over the button, then a press that the button sees become the left button.
			if ( f == 2 ) {
				MoveMouseTo( m.x, m.y );
			} else if ( f == 4 ) {
				HoldMouseButtons( 1 );
				Done();
			}
			break;
		case Move::PICK:
			// The left button held over a ship's view across frames.
			if ( f == 2 ) {
				MoveMouseTo( m.x, m.y );
			} else if ( f == 4 ) {
				HoldMouseButtons( 1 );
			} else if ( f == 8 ) {
				Done();
			}
			break;
		case Move::KEY:
			if ( f == 2 ) {
				HoldKey( m.x, true );
				heldKey = m.x;
				Done();
			}
			break;
		case Move::LOSE:
			// The ship is lost with nothing left to pay a relaunch.
			if ( f == 2 ) {
				FreeLaunch = 0;
				GameStats.score = 0;
				if ( gameScreen.ship.alive ) {
					gameScreen.ship.Destroy();
				}
				++next;
				frame = 0;
			}
			break;
		}
	}

	// What the script looks at when a move's screen comes up.
	std::function<void( const Move & )> onScreen;
	std::vector<Screen> seen;
	size_t next = 0;

private:
	void OnScreen( const Move &m ) {
		if ( onScreen ) {
			onScreen( m );
		}
	}
	void Done() {
		++next;
		frame = 0;
		releaseIn = 2;
	}

	std::vector<Move> moves;
	Screen last = SCREEN_NONE;
	int frame = 0;
	int releaseIn = 0;
	int heldKey = 0;
};

Player *player;

class GameFlowTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetTestConfig();
		PrepareHeadlessRun();
		GameStats = GameStatsRecord{};
	}
	void TearDown() override {
		player = nullptr;
		FinishHeadlessRun();
		GameStats = GameStatsRecord{};
	}

	void Play( Player &p ) {
		player = &p;
		SetFrameScript( []( int ) { player->Step(); }, 20000 );
		GameFlow( 0, nullptr );
		ClearFrameScript();
	}

	GameFolder folder{ "game-flow" };
};

int32_t I32At( const std::string &bytes, size_t offset ) {
	uint32_t v = 0;
	for ( int i = 0; i < 4; ++i ) {
		v |= static_cast<uint32_t>( static_cast<unsigned char>( bytes[ offset + i ] ) ) << ( 8 * i );
	}
	return static_cast<int32_t>( v );
}

// The folder's game.dat made a copy of the game's own with one member's bytes replaced.
bool DamageMember( const GameFolder &folder, const char *member, const std::string &bytes ) {
	namespace fs = std::filesystem;
	const std::string archive = folder.File( "data/game.dat" );
	fs::remove( archive );
	fs::copy_file( fs::path( TRIVORN_GAME_DIR ) / "data" / "game.dat", archive );
	int error = 0;
	zip_t *z = zip_open( archive.c_str(), 0, &error );
	if ( !z ) {
		return false;
	}
	const zip_int64_t at = zip_name_locate( z, member, ZIP_FL_NOCASE );
	void *copy = bytes.empty() ? nullptr : std::malloc( bytes.size() );
	std::copy( bytes.begin(), bytes.end(), static_cast<char *>( copy ) );
	zip_source_t *source = zip_source_buffer( z, copy, bytes.size(), copy ? 1 : 0 );
	if ( at < 0 || !source || zip_file_replace( z, static_cast<zip_uint64_t>( at ), source, 0 ) != 0 ) {
		zip_source_free( source );
		zip_discard( z );
		return false;
	}
	return zip_close( z ) == 0;
}

const int kNebula[ 2 ] = { 1150, 650 };
const int kNewGame[ 2 ] = { 1000, 170 };
const int kQuit[ 2 ] = { 1018, 324 };
const int kRestart[ 2 ] = { 400, 960 };
const int kExit[ 2 ] = { 1000, 960 };
const int kMultiplayer[ 2 ] = { 1030, 252 };
const int kHostGame[ 2 ] = { 990, 240 };
const int kCancel[ 2 ] = { 1100, 970 };

}  // namespace

TEST_F( GameFlowTest, QuitOnTheFirstTitleSetsUpNoGameAndShutsEverythingDown ) {
	Player p( { { SCREEN_TITLE, Player::Move::CLICK, kQuit[ 0 ], kQuit[ 1 ] } } );
	Play( p );
	EXPECT_EQ( p.next, 1u );
	EXPECT_EQ( p.seen, ( std::vector<Screen>{ SCREEN_TITLE, SCREEN_NONE } ) );
	EXPECT_EQ( titleScreen.camera, nullptr ) << "cleaned up";
	EXPECT_EQ( gameEngine.render, nullptr ) << "the engine is shut down";
	EXPECT_EQ( gameEngine.keyboard, nullptr );
	EXPECT_FALSE( gameEngine.running );
	EXPECT_STREQ( DataArchiveName, ".\\data\\game.dat" );
	EXPECT_EQ( TwoPlayerGame, 0 );
	EXPECT_FALSE( FileExists( folder.File( "data/hscore.dat" ) ) ) << "no game, no end screen";
}

TEST_F( GameFlowTest, NewGameEndScreenRestartWithTheSameShipExitAndQuit ) {
	using M = Player::Move;
	Player p( {
		{ SCREEN_TITLE, M::PICK, kNebula[ 0 ], kNebula[ 1 ] },
		{ SCREEN_TITLE, M::CLICK, kNewGame[ 0 ], kNewGame[ 1 ] },
		{ SCREEN_GAME, M::KEY, KEY_SPACE, 0 },     // launch
		{ SCREEN_GAME, M::KEY, KEY_ESCAPE, 0 },    // abandon the game
		{ SCREEN_GAME, M::KEY, KEY_Y, 0 },
		{ SCREEN_END, M::CLICK, kRestart[ 0 ], kRestart[ 1 ] },
		{ SCREEN_GAME, M::LOSE, 0, 0 },            // the second game ends with the ship lost
		{ SCREEN_END, M::CLICK, kExit[ 0 ], kExit[ 1 ] },
		{ SCREEN_TITLE, M::CLICK, kQuit[ 0 ], kQuit[ 1 ] },
	} );
	std::vector<std::string> checks;
	int games = 0;
	p.onScreen = [&]( const Player::Move &m ) {
		if ( m.screen == SCREEN_GAME && m.kind == Player::Move::KEY && m.x == KEY_SPACE ) {
			++games;
			if ( gameScreen.ship.type != 1 ) {
				checks.push_back( "the first game is not played with the Nebula" );
			}
		}
		if ( m.kind == Player::Move::LOSE ) {
			++games;
			if ( gameScreen.ship.type != 1 ) {
				checks.push_back( "the restarted game is not played with the Nebula" );
			}
			// What the end screen will show of this game.
			GameStats.shotsFired = 8;
			GameStats.hits = 5;
			GameStats.gameBestScore = 1200;
			GameStats.totalScore = 1300;
		}
		if ( m.screen == SCREEN_END && m.x == kRestart[ 0 ] ) {
			// After the abandoned game: no shot fired.
			if ( TextOf( endScreen.texts[ 3 ] ) != "0%" ) {
				checks.push_back( "first accuracy " + TextOf( endScreen.texts[ 3 ] ) );
			}
		}
		if ( m.screen == SCREEN_END && m.x == kExit[ 0 ] ) {
			if ( TextOf( endScreen.texts[ 3 ] ) != "63%" ) {
				checks.push_back( "second accuracy " + TextOf( endScreen.texts[ 3 ] ) );
			}
			if ( TextOf( endScreen.texts[ 5 ] ) != "1200" ) {
				checks.push_back( "high score " + TextOf( endScreen.texts[ 5 ] ) );
			}
		}
		if ( m.screen == SCREEN_TITLE && m.x == kQuit[ 0 ] ) {
			// Back from the games: no ship chosen, and the bests of the games just played.
			if ( TextOf( titleScreen.shipName ) != "No Ship Chosen" ) {
				checks.push_back( "ship name " + TextOf( titleScreen.shipName ) );
			}
			if ( TextOf( titleScreen.scoreTexts[ 5 ] ) != "1200" || TextOf( titleScreen.scoreTexts[ 6 ] ) != "1300" ||
			     TextOf( titleScreen.scoreTexts[ 7 ] ) != "1" ) {
				checks.push_back( "all-time bests " + TextOf( titleScreen.scoreTexts[ 5 ] ) + " " +
				                  TextOf( titleScreen.scoreTexts[ 6 ] ) + " " + TextOf( titleScreen.scoreTexts[ 7 ] ) );
			}
			if ( TextOf( titleScreen.scoreTexts[ 12 ] ) != "1200" ) {
				checks.push_back( "your best " + TextOf( titleScreen.scoreTexts[ 12 ] ) );
			}
		}
	};
	Play( p );
	EXPECT_EQ( p.next, 9u ) << "the script was played to its end";
	EXPECT_EQ( games, 2 );
	EXPECT_EQ( p.seen, ( std::vector<Screen>{ SCREEN_TITLE, SCREEN_GAME, SCREEN_END, SCREEN_GAME, SCREEN_END,
	                                           SCREEN_TITLE, SCREEN_NONE } ) );
	EXPECT_TRUE( checks.empty() ) << checks.front();
	EXPECT_EQ( titleScreen.chosenShip, -1 );
	EXPECT_EQ( gameEngine.render, nullptr );
	const std::string bytes = ReadWholeFile( folder.File( "data/hscore.dat" ) );
	ASSERT_EQ( bytes.size(), 12u );
	EXPECT_EQ( I32At( bytes, 0 ), 1200 );
	EXPECT_EQ( I32At( bytes, 4 ), 1300 );
	EXPECT_EQ( I32At( bytes, 8 ), 1 );
	EXPECT_EQ( PowerUpLiveList, nullptr );
}

TEST_F( GameFlowTest, MultiplayerCancelledBeforeAndAfterHostingGoesBackToTheTitle ) {
	using M = Player::Move;
	Player p( {
		{ SCREEN_TITLE, M::PICK, kNebula[ 0 ], kNebula[ 1 ] },
		{ SCREEN_TITLE, M::CLICK, kMultiplayer[ 0 ], kMultiplayer[ 1 ] },
		{ SCREEN_MULTIPLAYER, M::CLICK, kCancel[ 0 ], kCancel[ 1 ] },   // before choosing
		{ SCREEN_TITLE, M::PICK, kNebula[ 0 ], kNebula[ 1 ] },
		{ SCREEN_TITLE, M::CLICK, kMultiplayer[ 0 ], kMultiplayer[ 1 ] },
		{ SCREEN_MULTIPLAYER, M::CLICK, kHostGame[ 0 ], kHostGame[ 1 ] },
		{ SCREEN_MULTIPLAYER, M::CLICK, kCancel[ 0 ], kCancel[ 1 ] },   // after hosting
		{ SCREEN_TITLE, M::CLICK, kQuit[ 0 ], kQuit[ 1 ] },
	} );
	const unsigned short port = TestPeerPort( 0 );
	std::vector<std::string> checks;
	int titles = 0;
	p.onScreen = [&]( const Player::Move &m ) {
		if ( m.screen == SCREEN_MULTIPLAYER && m.x == kHostGame[ 0 ] ) {
			// This test's own port for the session the screen is about to host.
			networkProcessor.SetPort( port );
		}
		if ( m.screen == SCREEN_MULTIPLAYER && m.x == kCancel[ 0 ] && networkProcessor.connectionState == NET_CONN_HOSTING ) {
			checks.push_back( "hosting" );
		}
		if ( m.screen == SCREEN_MULTIPLAYER && gameScreen.ship.type != 1 ) {
			checks.push_back( "the two-player screen was not given the Nebula" );
		}
		if ( m.screen == SCREEN_TITLE && m.kind == Player::Move::PICK ) {
			++titles;
		}
		if ( m.screen == SCREEN_TITLE && m.kind == Player::Move::CLICK && m.x == kQuit[ 0 ] ) {
			if ( networkProcessor.connectionState != NET_CONN_NONE || gameEngine.networkMan != nullptr ) {
				checks.push_back( "the network was not closed before the title came back" );
			}
		}
	};
	Play( p );
	EXPECT_EQ( p.next, 8u ) << "the script was played to its end";
	EXPECT_EQ( p.seen, ( std::vector<Screen>{ SCREEN_TITLE, SCREEN_MULTIPLAYER, SCREEN_TITLE, SCREEN_MULTIPLAYER,
	                                           SCREEN_TITLE, SCREEN_NONE } ) );
	EXPECT_EQ( checks, ( std::vector<std::string>{ "hosting" } ) );
	EXPECT_EQ( TwoPlayerGame, 0 );
	EXPECT_EQ( multiplayerScreen.camera, nullptr );
}

// A model or texture that cannot be used ends the program on whichever screen needs it: with
// the box's message, one error.log line naming the file and why, and a mem.log that holds
// nothing, as after a normal end.
TEST_F( GameFlowTest, AFatalLoadOnAnyScreenSaysWhichFileAndFreesWhatANormalEndFrees ) {
	using M = Player::Move;
	const M pick = { SCREEN_TITLE, M::PICK, kNebula[ 0 ], kNebula[ 1 ] };
	const struct {
		const char *screen;
		const char *member;
		std::vector<M> moves;
		const char *message;
	} cases[] = {
		{ "title", "Ship0.pro", {}, "Unable to load model." },
		{ "title's background", "Title.dds", {}, "Unable to load Texture." },
		{ "game", "AT5S.pro", { pick, { SCREEN_TITLE, M::CLICK, kNewGame[ 0 ], kNewGame[ 1 ] } }, "Unable to load model." },
		{ "end", "End.dds",
		  { pick, { SCREEN_TITLE, M::CLICK, kNewGame[ 0 ], kNewGame[ 1 ] }, { SCREEN_GAME, M::KEY, KEY_ESCAPE, 0 },
		    { SCREEN_GAME, M::KEY, KEY_Y, 0 } },
		  "Unable to load Texture." },
		{ "multiplayer", "Multi.dds", { pick, { SCREEN_TITLE, M::CLICK, kMultiplayer[ 0 ], kMultiplayer[ 1 ] } },
		  "Unable to load Texture." },
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( c.screen );
		GameFolder damaged( "game-flow-fatal" );
		ASSERT_TRUE( DamageMember( damaged, c.member, "DDS damaged beyond use" ) );
		Player p( c.moves );
		// A screen's background stays loaded for the rest of a run, and the tests before this one
		// ran the game in this process: in the dying copy, as in a new program, none is loaded.
		const auto freshRun = [ this, &p ]() {
			titleScreen.background = Overlay();
			endScreen.background = Overlay();
			multiplayerScreen.background = Overlay();
			Play( p );
		};
		EXPECT_EXIT( freshRun(), ::testing::ExitedWithCode( 1 ), c.message );
		EXPECT_EQ( ReadWholeFile( damaged.File( "mem.log" ) ), "Blocks still held: 0 (0 bytes)\n" );
		const std::string log = ReadWholeFile( damaged.File( "error.log" ) );
		EXPECT_NE( log.find( std::string( "Error: Cannot use " ) + c.member + ": " ), std::string::npos ) << log;
		EXPECT_EQ( std::count( log.begin(), log.end(), '\n' ), 1 ) << log;
	}
}

// A model's texture or a sound effect that cannot be used leaves the model plain or the effect
// silent, as before, and error.log says which file it was and why, once.
TEST_F( GameFlowTest, EachFileThatCannotBeUsedIsNamedInErrorLogWithWhy ) {
	// A WAV of ADPCM sound: format tag 2.
	const std::string adpcm( "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x02\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0data\0\0\0\0", 44 );
	// A JPEG cut off in its quantisation table.
	const std::string cutJpeg( "\xff\xd8\xff\xe0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0\xff\xdb\x00\x43", 24 );
	const struct {
		const char *member;
		std::string bytes;
		const char *line;
	} cases[] = {
		{ "click.wav", adpcm, "Error: Cannot use click.wav: not PCM sound" },
		{ "click.wav", adpcm.substr( 0, 30 ), "Error: Cannot use click.wav: the format chunk is cut short" },
		{ "click.wav", "", "Error: Cannot use click.wav: the file is empty" },
		{ "ship0hull.jpg", cutJpeg, "Error: Cannot use ship0hull.jpg: a JPEG segment runs past the end of the file" },
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( c.line );
		GameFolder damaged( "game-flow-unusable" );
		ASSERT_TRUE( DamageMember( damaged, c.member, c.bytes ) );
		FinishHeadlessRun();  // the last run's quit click let go
		PrepareHeadlessRun();
		Player p( { { SCREEN_TITLE, Player::Move::CLICK, kQuit[ 0 ], kQuit[ 1 ] } } );
		Play( p );
		EXPECT_EQ( p.next, 1u ) << "the game ran on to the quit";
		const std::string log = ReadWholeFile( damaged.File( "error.log" ) );
		EXPECT_EQ( log.find( c.line ), 0u ) << log;
		EXPECT_EQ( std::count( log.begin(), log.end(), '\n' ), 1 ) << log;
	}
}

TEST( GameFlowArchiveTest, LowDetailNamesTheLowDetailArchive ) {
	EXPECT_STREQ( DataArchiveFor( 0 ), ".\\data\\game.dat" );
	EXPECT_STREQ( DataArchiveFor( 1 ), ".\\data\\gamelow.dat" );
}
