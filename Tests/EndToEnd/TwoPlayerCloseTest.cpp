// TwoPlayerCloseTest.cpp -- two copies of the whole program, each on a virtual display and in a
// folder of its own, join on loopback and play; then one player closes the window as a window
// manager's close button does. That copy ends as a closed window always does (exit code 1),
// and the other is told at once: "Game Disconnected!" (the ended state), then its end screen.
#include "EndToEndSupport.h"
#include "PeerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using e2e::Shell;
using e2e::Sleep;

// A small window: virtual positions scale by 0.5 each way.
const int kWidth = 640;
const int kHeight = 512;
const int kTries = 6;
// The network game states of the report's "twoplayer" line.
const int kStatePlay = 2;
const int kStateEnded = 4;
const int kConnectionLost = 5;

class Player : public e2e::Game {
public:
	Player( const char *tag, const std::string &displayName ) : e2e::Game( tag ) {
		display = displayName;
		WriteConfig( true, kWidth, kHeight );
	}

	bool Start( unsigned short port ) {
		if ( !e2e::Game::Start( { { "ALSOFT_DRIVERS", "null", false }, { "DISPLAY", display, true },
		                          { "TRIVORN_TEST", "1", true },
		                          { "TRIVORN_TEST_PORT", std::to_string( port ), true } } ) ) {
			return false;
		}
		window = Window();
		return !window.empty();
	}

	// The left button held for ms at a point of the virtual screen, the window focused first.
	bool Press( int vx, int vy, int ms ) {
		Xdotool( "windowfocus --sync " + window + " 2>/dev/null" );
		if ( !PointAt( vx, vy, kWidth, kHeight ) ) {
			return false;
		}
		Xdotool( "mousedown 1" );
		Sleep( ms );
		Xdotool( "mouseup 1" );
		Sleep( 100 );
		return true;
	}
	bool Click( int vx, int vy ) { return Press( vx, vy, 250 ); }

	void Type( const std::string &key ) {
		Xdotool( "windowfocus --sync " + window + " 2>/dev/null" );
		Xdotool( "key --delay 80 " + key );
		Sleep( 100 );
	}

	// A number of the report's "twoplayer" line by its name; -1 when missing.
	int TwoPlayer( const std::string &name ) {
		std::istringstream in( Report( "twoplayer", 0, 1000 ) );
		std::string word;
		while ( in >> word ) {
			if ( word == name && in >> word ) {
				return std::atoi( word.c_str() );
			}
		}
		return -1;
	}

	// The two-player screen's line, after the next few frames.
	std::string Lobby() { return Report( "multiplayer", Frames(), 2000 ); }

	// Clicks at the point until the screen's line holds what (or the screen is gone to game).
	bool ClickUntil( int vx, int vy, const std::string &what ) {
		for ( int i = 0; i < kTries; ++i ) {
			if ( Lobby().find( what ) != std::string::npos || Screen() == "game" ) {
				return true;
			}
			if ( !Click( vx, vy ) ) {
				return false;
			}
		}
		return Lobby().find( what ) != std::string::npos;
	}

	std::string window;
};

// On the title a ship (Nebula) held under the pointer, then Multiplayer until the two-player
// screen is up.
bool OpenTwoPlayerScreen( Player &p ) {
	for ( int i = 0; i < kTries && p.Report( "gamestats", p.Frames(), 2000 ).find( "chosen 1 " ) == std::string::npos; ++i ) {
		p.Press( 1150, 650, 500 );
	}
	for ( int i = 0; i < kTries && p.Screen() != "multiplayer"; ++i ) {
		if ( !p.Click( 1030, 252 ) ) {
			return false;
		}
		p.WaitScreen( "multiplayer", 3000 );
	}
	return p.Screen() == "multiplayer";
}

// The joining copy types the address, one key at a time (a key the game took twice is taken
// back), and asks to join.
bool TypeAddressAndJoin( Player &p ) {
	const std::string address = "127.0.0.1";
	if ( !p.Click( 250, 315 ) ) {
		return false;
	}
	for ( int keys = 0; keys < 60; ++keys ) {
		const std::string line = p.Lobby();
		const size_t from = line.find( "address [" );
		const size_t to = line.find( ']', from );
		if ( from == std::string::npos || to == std::string::npos ) {
			return false;
		}
		const std::string have = line.substr( from + 9, to - from - 9 );
		if ( have == address ) {
			return p.ClickUntil( 258, 240, "ui 2" );
		}
		const bool onTrack = have.size() < address.size() && address.compare( 0, have.size(), have ) == 0;
		const char next = onTrack ? address[ have.size() ] : 0;
		p.Type( !onTrack ? "BackSpace" : next == '.' ? "period" : std::string( 1, next ) );
	}
	return false;
}

bool WaitPlay( Player &p, int timeoutMs ) {
	for ( int waited = 0; waited < timeoutMs; waited += 100 ) {
		if ( p.TwoPlayer( "state" ) == kStatePlay ) {
			return true;
		}
		Sleep( 100 );
	}
	return false;
}

class TwoPlayerCloseTest : public ::testing::TestWithParam<bool> {
protected:
	void SetUp() override {
		if ( Shell( "command -v Xvfb" ).empty() || Shell( "command -v xdotool" ).empty() ) {
			GTEST_SKIP() << "Xvfb and xdotool are needed";
		}
		ASSERT_TRUE( fs::exists( std::string( TRIVORN_GAME_DIR ) + "/trivorn" ) ) << "the program is not built";
	}
};

}  // namespace

// The parameter: the host's window is closed (else the joining copy's).
TEST_P( TwoPlayerCloseTest, AWindowClosedInPlayTellsThePartnerAtOnce ) {
	const bool hostCloses = GetParam();
	e2e::OwnDisplay hostDisplay, joinDisplay;
	ASSERT_FALSE( hostDisplay.name.empty() ) << "no virtual display for the host";
	ASSERT_FALSE( joinDisplay.name.empty() ) << "no virtual display for the joining copy";
	Player host( "e2e-close-host", hostDisplay.name );
	Player join( "e2e-close-join", joinDisplay.name );
	const unsigned short port = TestPeerPort( 3 );
	ASSERT_NE( port, 0 );
	ASSERT_TRUE( host.Start( port ) ) << host.Output();
	ASSERT_TRUE( join.Start( port ) ) << join.Output();
	ASSERT_TRUE( host.WaitScreen( "title", 30000 ) ) << host.Output();
	ASSERT_TRUE( join.WaitScreen( "title", 30000 ) ) << join.Output();
	ASSERT_TRUE( OpenTwoPlayerScreen( host ) );
	ASSERT_TRUE( OpenTwoPlayerScreen( join ) );
	ASSERT_TRUE( host.ClickUntil( 990, 240, "ui 2" ) ) << host.Lobby();
	ASSERT_TRUE( TypeAddressAndJoin( join ) ) << join.Lobby();
	ASSERT_TRUE( WaitPlay( join, 30000 ) ) << join.Lobby() << join.Output();
	ASSERT_TRUE( WaitPlay( host, 30000 ) ) << host.Lobby() << host.Output();
	Sleep( 1000 );
	ASSERT_EQ( host.TwoPlayer( "state" ), kStatePlay );

	Player &closing = hostCloses ? host : join;
	Player &partner = hostCloses ? join : host;
	Shell( "DISPLAY=" + closing.display + " " + e2e::Script( "WindowClose.py" ) + closing.window );
	const auto closed = std::chrono::steady_clock::now();
	int state = -1;
	double seconds = 0.0;
	while ( state != kStateEnded && seconds < 5.0 ) {
		state = partner.TwoPlayer( "state" );
		seconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - closed ).count();
	}
	EXPECT_EQ( state, kStateEnded ) << "the partner plays on";
	EXPECT_LT( seconds, 2.0 ) << "the partner was told late";
	EXPECT_EQ( partner.TwoPlayer( "connection" ), kConnectionLost );
	// The closing copy ends as a closed window does: exit code 1, no error logged.
	EXPECT_EQ( closing.Wait( 10000 ), 1 ) << closing.Output();
	EXPECT_FALSE( fs::exists( closing.folder + "/error.log" ) ) << closing.Output();
	// The partner's game ends on its countdown.
	EXPECT_TRUE( partner.WaitScreen( "end", 10000 ) ) << partner.Output();
}

INSTANTIATE_TEST_SUITE_P( WhoCloses, TwoPlayerCloseTest, ::testing::Bool(),
                          []( const ::testing::TestParamInfo<bool> &info ) {
	                          return std::string( info.param ? "Host" : "Joiner" );
                          } );
