// TwoPlayerGameTest.cpp -- two copies of the whole program, each in its own folder and on its
// own virtual display, play one two-player game on loopback with real X input: one hosts, the
// other types 127.0.0.1 and joins; both launch, fire and thrust through a level change; the
// joining copy leaves with Esc and Y; both show the end screen, go back to the title and quit.
// The frames of both screens are kept in <build>/artifacts/end-to-end-two-player.
#include "EndToEndSupport.h"
#include "PeerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using e2e::Shell;
using e2e::Sleep;

// A small window: virtual positions scale by 0.5 each way.
const int kWidth = 640;
const int kHeight = 512;
// After this many ticks of play the host breaks what is left of its first level (a test-only setting).
const char *const kShortLevel = "TRIVORN_TEST_LEVEL_TICKS=240";
// The same after ten or fifteen seconds, time enough for the ships to launch and be lost.
const char *const kTenSecondLevel = "TRIVORN_TEST_LEVEL_TICKS=600";
const char *const kFifteenSecondLevel = "TRIVORN_TEST_LEVEL_TICKS=900";
// The ship rams an asteroid as soon as it flies, or once only the level's last asteroid is left.
const char *const kRamAtOnce = "TRIVORN_TEST_RAM=99";
const char *const kRamTheLast = "TRIVORN_TEST_RAM=1";
const int kAttempts = 6;

using e2e::OwnDisplay;

// One copy of the program on its own display, with a copy of the game's data/ (no high
// scores yet) and a dev.cfg of its own (windowed, no music).
class Copy : public e2e::Game {
public:
	Copy( const char *tag, const std::string &displayName, const char *artifactPrefix )
		: e2e::Game( tag ), prefix( artifactPrefix ) {
		display = displayName;
		fs::remove( fs::path( folder ) / "data" / "hscore.dat" );
		WriteConfig( true, kWidth, kHeight );
	}

	// extra: more of the test settings (a short first level, a ram), as name=value.
	bool Start( const std::vector<std::string> &extra, unsigned short port ) {
		std::vector<e2e::EnvVar> env = { FrameCapture(), { "ALSOFT_DRIVERS", "null", false },
		                                 { "DISPLAY", display, true }, { "TRIVORN_TEST", "1", true },
		                                 { "TRIVORN_TEST_PORT", std::to_string( port ), true } };
		for ( const std::string &setting : extra ) {
			const size_t eq = setting.find( '=' );
			env.push_back( { setting.substr( 0, eq ), setting.substr( eq + 1 ), true } );
		}
		if ( !e2e::Game::Start( env ) ) {
			return false;
		}
		window = Window();
		return !window.empty();
	}

	// xdotool on this copy's display.
	std::string X( const std::string &command ) { return Xdotool( command + " 2>/dev/null" ); }

	// Keys go to the focused window; nothing else is on this display to take the focus.
	void Focus() {
		X( "windowfocus --sync " + window );
	}

	bool PointAt( int vx, int vy ) { return e2e::Game::PointAt( vx, vy, kWidth, kHeight ); }

	void Press( int ms ) {
		X( "mousedown 1" );
		Sleep( ms );
		X( "mouseup 1" );
		Sleep( 100 );
	}

	// A click on a button: pointer there, then the left button.
	bool Click( int vx, int vy ) {
		Focus();
		if ( !PointAt( vx, vy ) ) {
			return false;
		}
		Press( 250 );
		return true;
	}

	void Key( const char *key, int ms = 150 ) {
		Focus();
		X( std::string( "keydown " ) + key );
		Sleep( ms );
		X( std::string( "keyup " ) + key );
		Sleep( 100 );
	}

	// A number of a report line ("gamestats", "twoplayer") by its name; -9999 when missing.
	int Value( const std::string &line, const std::string &name ) { return ValueIn( Fresh( line ), name ); }
	static int ValueIn( const std::string &text, const std::string &name ) {
		std::istringstream in( text );
		std::string word;
		while ( in >> word ) {
			if ( word == name && in >> word ) {
				return std::atoi( word.c_str() );
			}
		}
		return -9999;
	}
	int Stat( const std::string &name ) { return Value( "gamestats", name ); }

	// Until the number is at least value.
	bool WaitStat( const std::string &name, int value, int timeoutMs ) {
		for ( int waited = 0; waited < timeoutMs; waited += 200 ) {
			if ( Stat( name ) >= value ) {
				return true;
			}
			Sleep( 200 );
		}
		return false;
	}

	// The two-player screen's line: its state, the address field and the status line.
	// Empty once the screen has gone (after a short wait, not the report's long one).
	std::string Lobby() { return Report( "multiplayer", Frames(), 2000 ); }
	std::string Address() {
		const std::string line = Lobby();
		const size_t from = line.find( "address [" );
		const size_t to = line.find( ']', from );
		return from == std::string::npos || to == std::string::npos ? std::string() : line.substr( from + 9, to - from - 9 );
	}

	bool KeepFrame( const std::string &name ) {
		Fresh( "frames" );
		const fs::path dir = fs::path( TRIVORN_BINARY_DIR ) / "artifacts" / "end-to-end-two-player";
		std::error_code ec;
		fs::create_directories( dir, ec );
		fs::copy_file( folder + "/frame.png", dir / ( prefix + "-" + name ), fs::copy_options::overwrite_existing, ec );
		return !ec;
	}

	// The statistics both copies keep of the shared game.
	std::map<std::string, int> SharedStats() {
		std::map<std::string, int> stats;
		const std::string line = Fresh( "gamestats" );
		for ( const char *name : { "level", "total", "shots", "hits", "torpedoes", "cells", "phases", "respawns" } ) {
			stats[ name ] = ValueIn( line, name );
		}
		return stats;
	}

	std::string prefix;
	std::string window;
};

std::string Describe( const std::map<std::string, int> &stats ) {
	std::string s;
	for ( const auto &kv : stats ) {
		s += kv.first + "=" + std::to_string( kv.second ) + " ";
	}
	return s;
}

// The title: a ship picked by holding the left button over its view, then Multiplayer.
void PickShipAndMultiplayer( Copy &copy, int shipX, int shipY, int ship ) {
	for ( int attempt = 0; attempt < kAttempts && copy.Stat( "chosen" ) != ship; ++attempt ) {
		copy.Focus();
		ASSERT_TRUE( copy.PointAt( shipX, shipY ) ) << copy.Output();
		copy.Press( 500 );
	}
	ASSERT_EQ( copy.Stat( "chosen" ), ship ) << copy.prefix << ": the ship was not picked";
	for ( int attempt = 0; attempt < kAttempts && copy.Screen() != "multiplayer"; ++attempt ) {
		ASSERT_TRUE( copy.Click( 1030, 252 ) );
		copy.WaitScreen( "multiplayer", 3000 );
	}
	ASSERT_EQ( copy.Screen(), "multiplayer" ) << copy.prefix << ": Multiplayer did not open the two-player screen";
}

// How long the test has run, in its log.
void Phase( const char *what ) {
	static const auto start = std::chrono::steady_clock::now();
	const double s = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
	std::fprintf( stderr, "[%6.1f s] %s\n", s, what );
}

// Space on both copies, taking turns, until both ships are on the field (a launch waits for
// the middle of the field to be clear).
bool LaunchBoth( Copy &host, Copy &join ) {
	bool alive[ 2 ] = { false, false };
	Copy *copies[ 2 ] = { &host, &join };
	for ( int attempt = 0; attempt < 4 * kAttempts && !( alive[ 0 ] && alive[ 1 ] ); ++attempt ) {
		for ( int i = 0; i < 2; ++i ) {
			if ( !alive[ i ] ) {
				copies[ i ]->Key( "space", 120 );
			}
		}
		for ( int i = 0; i < 2; ++i ) {
			alive[ i ] = copies[ i ]->Stat( "alive" ) == 1;
		}
	}
	return alive[ 0 ] && alive[ 1 ];
}

// Space on a copy until the other copy sees its ship out: launched and lost to its ram. Notes
// whether the other copy showed "Game Disconnected!" (network game state 4) meanwhile.
bool LaunchIntoARam( Copy &pilot, Copy &other, bool *disconnected = nullptr ) {
	for ( int attempt = 0; attempt < 4 * kAttempts; ++attempt ) {
		pilot.Key( "space", 120 );
		for ( int waited = 0; waited < 1000; waited += 100 ) {
			const std::string line = other.Fresh( "twoplayer" );
			if ( disconnected != nullptr && Copy::ValueIn( line, "state" ) == 4 ) {
				*disconnected = true;
			}
			if ( pilot.Stat( "alive" ) == 0 && Copy::ValueIn( line, "remote" ) == 0 ) {
				return true;
			}
			Sleep( 100 );
		}
	}
	return false;
}

// Until both copies show the end screen. Every look at a copy still in its game also notes
// whether it shows "Game Disconnected!" (network game state 4). The looks read the latest report
// without waiting for the next frame, so that a copy whose frames stand still holds up no look at
// the other. False when one never got there.
bool BothReachTheEnd( Copy &host, Copy &join, int timeoutMs, bool *disconnected ) {
	Copy *copies[ 2 ] = { &host, &join };
	for ( int waited = 0; waited < timeoutMs; waited += 20 ) {
		bool both = true;
		for ( Copy *copy : copies ) {
			if ( copy->Report( "gamescreen", 0, 200 ) != "gamescreen end" ) {
				both = false;
				if ( Copy::ValueIn( copy->Report( "twoplayer", 0, 200 ), "state" ) == 4 ) {
					*disconnected = true;
				}
			}
		}
		if ( both ) {
			return true;
		}
		Sleep( 20 );
	}
	return false;
}

class TwoPlayerGameTest : public ::testing::Test {
protected:
	void SetUp() override {
		if ( Shell( "command -v Xvfb; command -v xdotool" ).find( "xdotool" ) == std::string::npos ||
		     Shell( "command -v Xvfb" ).empty() ) {
			GTEST_SKIP() << "Xvfb and xdotool are needed";
		}
		ASSERT_TRUE( fs::exists( std::string( TRIVORN_GAME_DIR ) + "/trivorn" ) ) << "the program is not built";
		ASSERT_FALSE( hostDisplay.name.empty() ) << "no virtual display for the host";
		ASSERT_FALSE( joinDisplay.name.empty() ) << "no virtual display for the joining copy";
	}

	// A display of its own for each copy.
	OwnDisplay hostDisplay, joinDisplay;

	// Both copies started on displays of their own, each with its ship picked (Nebula and
	// Vengeance) on the title; the host hosts, the other types 127.0.0.1 and joins, and both
	// are in the game.
	void ConnectPair( Copy &host, Copy &join, const std::vector<std::string> &hostSettings,
	                  const std::vector<std::string> &joinSettings ) {
		// A free port of this test's own, so that nothing else on the machine is in the way.
		const unsigned short port = TestPeerPort( 2 );
		ASSERT_NE( port, 0 );
		ASSERT_TRUE( host.Start( hostSettings, port ) ) << host.Output();
		ASSERT_TRUE( join.Start( joinSettings, port ) ) << join.Output();
		Phase( "started" );
		ASSERT_TRUE( host.WaitScreen( "title", 30000 ) ) << host.Output();
		ASSERT_TRUE( join.WaitScreen( "title", 30000 ) ) << join.Output();

		PickShipAndMultiplayer( host, 1150, 650, 1 );
		PickShipAndMultiplayer( join, 900, 880, 2 );
		if ( HasFatalFailure() ) {
			return;
		}

		Phase( "two-player screens" );
		// The host waits for the second player.
		for ( int attempt = 0; attempt < kAttempts && host.Lobby().find( "ui 2" ) == std::string::npos; ++attempt ) {
			ASSERT_TRUE( host.Click( 990, 240 ) );
		}
		ASSERT_NE( host.Lobby().find( "status [Hosting... Waiting for 2nd Player]" ), std::string::npos ) << host.Lobby();
		EXPECT_TRUE( host.KeepFrame( "hosting.png" ) );

		// The other copy types the address into the field, one key at a time: a key that the game
		// took twice (a slow frame can make it repeat) is taken back with Backspace.
		const std::string address = "127.0.0.1";
		ASSERT_TRUE( join.Click( 250, 315 ) );
		for ( int keys = 0; keys < 60; ++keys ) {
			const std::string have = join.Address();
			if ( have == address ) {
				break;
			}
			if ( have.size() < address.size() && address.compare( 0, have.size(), have ) == 0 ) {
				const char c = address[ have.size() ];
				join.Key( c == '.' ? "period" : std::string( 1, c ).c_str(), 80 );
			} else {
				join.Key( "BackSpace", 80 );
			}
		}
		ASSERT_NE( join.Lobby().find( "address [127.0.0.1]" ), std::string::npos ) << join.Lobby();
		EXPECT_TRUE( join.KeepFrame( "address.png" ) );
		Phase( "address typed" );
		for ( int attempt = 0; attempt < kAttempts && join.Lobby().find( "ui 2" ) == std::string::npos &&
		                       join.Screen() != "game";
		      ++attempt ) {
			ASSERT_TRUE( join.Click( 258, 240 ) );
		}
		ASSERT_TRUE( join.WaitScreen( "game", 20000 ) ) << join.Lobby() << join.Output();
		ASSERT_TRUE( host.WaitScreen( "game", 20000 ) ) << host.Lobby() << host.Output();
		EXPECT_EQ( host.Value( "twoplayer", "id" ), 1 );
		EXPECT_EQ( join.Value( "twoplayer", "id" ), 2 );
		for ( Copy *copy : { &host, &join } ) {
			for ( int waited = 0; waited < 10000 && copy->Value( "twoplayer", "state" ) != 2; waited += 100 ) {
				Sleep( 100 );
			}
		}
		Phase( "game" );
	}

	// Both end screens hold the same figures of the game.
	void ExpectEqualFigures( Copy &host, Copy &join, int level ) {
		const std::map<std::string, int> hostStats = host.SharedStats();
		const std::map<std::string, int> joinStats = join.SharedStats();
		EXPECT_EQ( hostStats, joinStats ) << "host: " << Describe( hostStats ) << "\njoin: " << Describe( joinStats );
		EXPECT_EQ( hostStats.at( "level" ), level ) << Describe( hostStats );
	}

	// Exit on both end screens, then Quit on both titles: each program ends with 0.
	void ExitAndQuitBoth( Copy &host, Copy &join ) {
		for ( Copy *copy : { &host, &join } ) {
			for ( int attempt = 0; attempt < kAttempts && copy->Screen() != "title"; ++attempt ) {
				ASSERT_TRUE( copy->Click( 1000, 960 ) );
				copy->WaitScreen( "title", 3000 );
			}
			ASSERT_EQ( copy->Screen(), "title" ) << copy->prefix << ": Exit did not lead to the title";
			EXPECT_EQ( copy->Value( "twoplayer", "game" ), 0 );
			EXPECT_EQ( copy->Value( "twoplayer", "connection" ), 0 ) << "the network was not closed";
		}
		EXPECT_TRUE( host.KeepFrame( "title.png" ) );
		EXPECT_TRUE( join.KeepFrame( "title.png" ) );
		Phase( "titles" );
		for ( Copy *copy : { &host, &join } ) {
			int code = -1;
			for ( int attempt = 0; attempt < kAttempts && code == -1; ++attempt ) {
				ASSERT_TRUE( copy->Click( 1018, 324 ) );
				code = copy->Wait( 5000 );
			}
			EXPECT_EQ( code, 0 ) << copy->prefix << ": " << copy->Output();
		}
	}
};

}  // namespace

TEST_F( TwoPlayerGameTest, HostAndJoinPlayThroughALevelChangeLeaveWithYAndBothQuit ) {
	Copy host( "e2e-host", hostDisplay.name, "host" );
	Copy join( "e2e-join", joinDisplay.name, "join" );
	ConnectPair( host, join, { kShortLevel }, {} );
	if ( HasFatalFailure() ) {
		return;
	}
	// Level 1 is short and waited out with the ships in their bays, so that neither is lost
	// to an asteroid before the level change (a lost ship could not pay a relaunch).
	EXPECT_TRUE( host.KeepFrame( "play.png" ) );
	EXPECT_TRUE( join.KeepFrame( "play.png" ) );

	// The host's first level runs out; both copies go on to level 2.
	EXPECT_TRUE( host.WaitStat( "level", 2, 30000 ) ) << "the host did not change level";
	EXPECT_TRUE( join.WaitStat( "level", 2, 20000 ) ) << "the joining copy did not follow the level change";
	for ( Copy *copy : { &host, &join } ) {
		for ( int waited = 0; waited < 10000 && copy->Value( "twoplayer", "state" ) != 2; waited += 100 ) {
			Sleep( 100 );
		}
	}
	Phase( "level 2" );
	// Level 2: launch (free: neither ship has flown yet), fire, turn and thrust.
	EXPECT_TRUE( LaunchBoth( host, join ) ) << "the ships were not launched";
	for ( int i = 0; i < 2; ++i ) {
		host.Key( "ctrl", 120 );
		join.Key( "ctrl", 120 );
	}
	host.Key( "Left", 250 );
	join.Key( "Right", 250 );
	host.Key( "Up", 250 );
	join.Key( "Up", 250 );
	EXPECT_TRUE( host.KeepFrame( "level2.png" ) );
	EXPECT_TRUE( join.KeepFrame( "level2.png" ) );
	const int joinShots = join.Stat( "shots" );
	EXPECT_GE( joinShots, 2 ) << "nothing was fired";
	EXPECT_TRUE( host.WaitStat( "shots", joinShots, 5000 ) ) << "the shots of both are not counted on both";
	ASSERT_EQ( join.Screen(), "game" ) << "the game ended by itself";
	ASSERT_EQ( host.Screen(), "game" ) << "the game ended by itself";

	// The joining copy asks, keeps playing behind the question, and leaves with Y.
	Phase( "level 2 played" );
	for ( int attempt = 0; attempt < kAttempts && join.Value( "twoplayer", "question" ) != 1; ++attempt ) {
		join.Key( "Escape" );
	}
	EXPECT_EQ( join.Value( "twoplayer", "question" ), 1 ) << "Esc did not show the question";
	EXPECT_TRUE( join.KeepFrame( "abort.png" ) );
	for ( int attempt = 0; attempt < kAttempts && join.Screen() != "end"; ++attempt ) {
		if ( join.Value( "twoplayer", "question" ) != 1 ) {
			join.Key( "Escape" );
		}
		join.Key( "y" );
		join.WaitScreen( "end", 3000 );
	}
	ASSERT_EQ( join.Screen(), "end" ) << "Y did not end the joining copy's game";
	// The host is told: "Game Disconnected!", then its game ends on its countdown.
	for ( int waited = 0; waited < 10000 && host.Value( "twoplayer", "state" ) != 4 && host.Screen() == "game";
	      waited += 100 ) {
		Sleep( 100 );
	}
	if ( host.Screen() == "game" ) {
		EXPECT_TRUE( host.KeepFrame( "disconnected.png" ) );
	}
	ASSERT_TRUE( host.WaitScreen( "end", 20000 ) ) << "the host's game did not end";
	EXPECT_TRUE( host.KeepFrame( "end.png" ) );
	EXPECT_TRUE( join.KeepFrame( "end.png" ) );

	Phase( "end screens" );
	// Both copies kept the same statistics of the game.
	ExpectEqualFigures( host, join, 2 );

	// Exit (Restart is grey after a two-player game) goes back to the title; Quit ends each.
	ExitAndQuitBoth( host, join );
}

// One copy's ship lost (no relaunch can be paid, no free launch due) while the other copy's
// level runs out: both go on into the next level, on the same level, and play on there.
TEST_F( TwoPlayerGameTest, OneShipOutWhileTheOtherClearsTheLevelBothPlayOnInTheNext ) {
	Copy host( "e2e-out-host", hostDisplay.name, "out-host" );
	Copy join( "e2e-out-join", joinDisplay.name, "out-join" );
	ConnectPair( host, join, { kTenSecondLevel }, { kRamAtOnce } );
	if ( HasFatalFailure() ) {
		return;
	}
	ASSERT_TRUE( LaunchIntoARam( join, host ) ) << "the joining copy's ship was not lost";
	EXPECT_LT( join.Stat( "score" ), 500 );
	Phase( "joining ship out" );

	EXPECT_TRUE( host.WaitStat( "level", 2, 30000 ) ) << "the host did not change level";
	EXPECT_TRUE( join.WaitStat( "level", 2, 20000 ) ) << "the joining copy did not follow the level change";
	for ( Copy *copy : { &host, &join } ) {
		for ( int waited = 0; waited < 10000 && copy->Value( "twoplayer", "state" ) != 2; waited += 100 ) {
			Sleep( 100 );
		}
		EXPECT_EQ( copy->Value( "twoplayer", "state" ), 2 ) << copy->prefix << ": no play in level 2";
	}
	// Three seconds on, both still play level 2, and the host's free launch takes its ship out.
	Sleep( 3000 );
	for ( Copy *copy : { &host, &join } ) {
		EXPECT_EQ( copy->Screen(), "game" ) << copy->prefix << ": the game ended with a ship still to launch";
		EXPECT_EQ( copy->Stat( "level" ), 2 ) << copy->prefix;
	}
	EXPECT_EQ( join.Value( "twoplayer", "remote" ), 1 ) << "the host's free launch is not expected";
	for ( int attempt = 0; attempt < kAttempts && host.Stat( "alive" ) != 1; ++attempt ) {
		host.Key( "space", 120 );
	}
	EXPECT_EQ( host.Stat( "alive" ), 1 ) << "the host's ship did not launch in level 2";
	EXPECT_TRUE( host.KeepFrame( "out-level2.png" ) );
	EXPECT_TRUE( join.KeepFrame( "out-level2.png" ) );

	// The joining copy leaves with Y; both end on level 2 with the same figures.
	for ( int attempt = 0; attempt < kAttempts && join.Screen() != "end"; ++attempt ) {
		if ( join.Value( "twoplayer", "question" ) != 1 ) {
			join.Key( "Escape" );
		}
		join.Key( "y" );
		join.WaitScreen( "end", 3000 );
	}
	bool disconnected = false;
	ASSERT_TRUE( BothReachTheEnd( host, join, 20000, &disconnected ) );
	ExpectEqualFigures( host, join, 2 );
	ExitAndQuitBoth( host, join );
}

// The joining copy's ship out, and the host's ship lost on the level's last asteroid: the host's
// game over and its level change come in one frame. Both end screens show the same final level,
// and neither copy shows "Game Disconnected!" on the way.
TEST_F( TwoPlayerGameTest, TheLastAsteroidBrokenAsTheGameEndsGivesOneFinalLevel ) {
	Copy host( "e2e-last-host", hostDisplay.name, "last-host" );
	Copy join( "e2e-last-join", joinDisplay.name, "last-join" );
	ConnectPair( host, join, { kFifteenSecondLevel, kRamTheLast }, { kRamAtOnce } );
	if ( HasFatalFailure() ) {
		return;
	}
	// The host's ship first: it waits for the last asteroid under its phase shield.
	for ( int attempt = 0; attempt < kAttempts && host.Stat( "alive" ) != 1 && host.Stat( "level" ) == 1; ++attempt ) {
		host.Key( "space", 120 );
	}
	ASSERT_EQ( host.Stat( "alive" ), 1 ) << "the host's ship did not launch";
	ASSERT_TRUE( LaunchIntoARam( join, host ) ) << "the joining copy's ship was not lost";
	ASSERT_EQ( host.Stat( "level" ), 1 ) << "the level ran out before the joining ship was lost";
	Phase( "host flying, joining ship out" );
	bool disconnected = false;
	ASSERT_TRUE( BothReachTheEnd( host, join, 40000, &disconnected ) ) << "the game did not end on both";
	EXPECT_FALSE( disconnected ) << "a game over showed \"Game Disconnected!\"";
	EXPECT_TRUE( host.KeepFrame( "last-end.png" ) );
	EXPECT_TRUE( join.KeepFrame( "last-end.png" ) );
	// The host changed level as its ship was lost: the level it went on to is the final one.
	ExpectEqualFigures( host, join, 2 );
	ExitAndQuitBoth( host, join );
}

// Both ships lost: both copies reach the end screen as a game over, neither shows "Game
// Disconnected!" on the way, and both end screens hold the same figures.
TEST_F( TwoPlayerGameTest, BothShipsOutEndsBothGamesAsAGameOverWithEqualFigures ) {
	Copy host( "e2e-over-host", hostDisplay.name, "over-host" );
	Copy join( "e2e-over-join", joinDisplay.name, "over-join" );
	ConnectPair( host, join, { kRamAtOnce }, { kRamAtOnce } );
	if ( HasFatalFailure() ) {
		return;
	}
	// The joining copy fires now and then before its ship goes, so that shots are counted too.
	join.Key( "ctrl", 120 );
	ASSERT_TRUE( LaunchIntoARam( join, host ) ) << "the joining copy's ship was not lost";
	EXPECT_EQ( host.Screen(), "game" ) << "the host's ship still to launch keeps the game going";
	host.Key( "ctrl", 120 );
	bool disconnected = false;
	ASSERT_TRUE( LaunchIntoARam( host, join, &disconnected ) ) << "the host's ship was not lost";
	ASSERT_TRUE( BothReachTheEnd( host, join, 20000, &disconnected ) ) << "the game did not end on both";
	EXPECT_FALSE( disconnected ) << "a game over showed \"Game Disconnected!\"";
	EXPECT_TRUE( host.KeepFrame( "over-end.png" ) );
	EXPECT_TRUE( join.KeepFrame( "over-end.png" ) );
	ExpectEqualFigures( host, join, 1 );
	ExitAndQuitBoth( host, join );
}
