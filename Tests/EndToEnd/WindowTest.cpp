// WindowTest.cpp -- the real program in a folder of its own under the virtual display: its
// window, the keyboard, a resize, a frame and the close button.
#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

using e2e::Shell;

// The game in a temporary folder with a copy of data/ and its own dev.cfg; the first report
// line of a key counts, read every 50 ms.
class Game : public e2e::Game {
public:
	Game( const char *tag, bool windowed, int width, int height ) : e2e::Game( tag ) {
		WriteConfig( windowed, width, height );
		reportPollMs = 50;
		firstMatch = true;
	}

	bool Start() {
		return e2e::Game::Start( { FrameCapture() } );
	}
};

class WindowTest : public e2e::EndToEndTest {};

void Key( const std::string &window, const char *what, const char *key ) {
	Shell( std::string( "xdotool " ) + what + " --window " + window + " " + key );
}

}  // namespace

// The game folder's own dev.cfg, as the build writes it.
TEST( ForgedConfigTest, GameFolderRunsWindowed1024x768WithoutMusicAndWithRelaunch ) {
	std::ifstream in( std::string( TRIVORN_GAME_DIR ) + "/data/dev.cfg", std::ios::binary );
	std::string bytes( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() );
	ASSERT_EQ( bytes.size(), 572u );
	auto field = [&bytes]( size_t offset ) {
		uint32_t v = 0;
		for ( int i = 3; i >= 0; --i ) {
			v = v << 8 | static_cast<unsigned char>( bytes[offset + i] );
		}
		return static_cast<int32_t>( v );
	};
	EXPECT_EQ( field( 0 ), 2 );     // 1024x768
	EXPECT_EQ( field( 32 ), 1 );    // windowed
	EXPECT_EQ( field( 40 ), 1024 );
	EXPECT_EQ( field( 44 ), 768 );
	EXPECT_EQ( field( 48 ), 0 );    // music off
	EXPECT_EQ( bytes[52], '\0' );   // no music folder
	EXPECT_EQ( field( 564 ), 1 );   // automatic relaunch
	EXPECT_EQ( field( 568 ), 0 );   // normal detail
}

TEST_F( WindowTest, WindowedStartHasTheConfiguredSizeAndTitle ) {
	Game game( "e2e-window", true, 800, 600 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	EXPECT_EQ( game.Report( "visible" ), "visible 1" );
	const std::string info = Shell( "xwininfo -id " + window );
	EXPECT_NE( info.find( "Width: 800\n" ), std::string::npos ) << info;
	EXPECT_NE( info.find( "Height: 600\n" ), std::string::npos ) << info;
	EXPECT_NE( info.find( "IsViewable" ), std::string::npos ) << info;
	const std::string props = Shell( "xprop -id " + window + " WM_CLASS WM_NAME" );
	EXPECT_NE( props.find( "\"TrivornEngClass\"" ), std::string::npos ) << props;
	EXPECT_NE( props.find( "WM_NAME(STRING) = \"Trivorn\"" ), std::string::npos ) << props;
	EXPECT_EQ( game.Report( "screen" ), "screen 800 600" );
	EXPECT_EQ( game.Report( "client" ), "client 800 600" );
}

TEST_F( WindowTest, KeySentToTheWindowReachesKeyState ) {
	Game game( "e2e-key", true, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_EQ( game.Report( "keys" ), "keys" );  // nothing held yet
	// B: a key that neither the plain loop nor the title screen acts on.
	Key( window, "keydown", "b" );
	std::string keys;
	for ( int i = 0; i < 100 && keys != "keys 48"; ++i ) {
		keys = game.Report( "keys", game.Frames() );
	}
	EXPECT_EQ( keys, "keys 48" );  // B is scan code 0x30
	Key( window, "keyup", "b" );
	for ( int i = 0; i < 100 && keys != "keys"; ++i ) {
		keys = game.Report( "keys", game.Frames() );
	}
	EXPECT_EQ( keys, "keys" );
}

TEST_F( WindowTest, KeysHeldWhenTheFocusGoesAreReleased ) {
	Game game( "e2e-focus", true, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_FALSE( game.Report( "keys" ).empty() );
	std::string keys;
	for ( int i = 0; i < 20 && keys != "keys 48"; ++i ) {
		Shell( "xdotool windowfocus --sync " + window + " keydown --window " + window + " b" );
		keys = game.Report( "keys", game.Frames() );
	}
	ASSERT_EQ( keys, "keys 48" );
	// Another program takes the focus while B is still held.
	Shell( e2e::Script( "WindowSteal.py" ) + "1.5 >/dev/null 2>&1 &" );
	for ( int i = 0; i < 100 && keys != "keys"; ++i ) {
		keys = game.Report( "keys", game.Frames() );
	}
	EXPECT_EQ( keys, "keys" );
	Key( window, "keyup", "b" );
}

TEST_F( WindowTest, MouseMovesAndButtonsReachMouseState ) {
	Game game( "e2e-mouse", true, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	const std::string before = game.Report( "mouse" );
	ASSERT_FALSE( before.empty() );
	// The grabbed mouse reports movement only; other windows of a parallel run may take the
	// focus for a moment, so the window is focused again before each try.
	std::string after = before;
	for ( int i = 0; i < 20 && after == before; ++i ) {
		Shell( "xdotool windowfocus --sync " + window + " mousemove_relative -- 30 20" );
		after = game.Report( "mouse", game.Frames() );
	}
	EXPECT_NE( after, before );
	std::string held;
	// A button goes to the window under the pointer, which a parallel run may have moved.
	for ( int i = 0; i < 20 && ( held.empty() || held.back() != '1' ); ++i ) {
		Shell( "xdotool mouseup 1 windowfocus --sync " + window + " mousemove --window " + window +
		       " 20 20 mousedown 1" );
		held = game.Report( "mouse", game.Frames() );
	}
	Shell( "xdotool mouseup 1" );
	ASSERT_FALSE( held.empty() );
	EXPECT_EQ( held.back(), '1' ) << held;  // buttons 1: the left button
}

TEST_F( WindowTest, WindowedResizeChangesTheBackBuffer ) {
	Game game( "e2e-resize", true, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_EQ( game.Report( "screen" ), "screen 640 480" );
	Shell( "xdotool windowsize " + window + " 720 400" );
	std::string screen;
	for ( int i = 0; i < 100 && screen != "screen 720 400"; ++i ) {
		screen = game.Report( "screen", game.Frames() );
	}
	EXPECT_EQ( screen, "screen 720 400" );
	EXPECT_EQ( game.Report( "client" ), "client 720 400" );
	// The presented frame has the new size.
	std::string frame;
	for ( int i = 0; i < 100 && frame.rfind( "720 400 ", 0 ) != 0; ++i ) {
		game.Report( "frames", game.Frames() );
		frame = game.FrameInfo();
	}
	EXPECT_EQ( frame.substr( 0, 8 ), "720 400 " );
}

TEST_F( WindowTest, ClosingTheWindowExitsWithCode1 ) {
	Game game( "e2e-close", true, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_FALSE( game.Report( "frames" ).empty() );
	e2e::PressCloseButton( window );
	EXPECT_EQ( game.Wait(), 1 ) << game.Output();
}

TEST_F( WindowTest, FrameCaptureHasTheConfiguredSize ) {
	Game game( "e2e-frame", true, 320, 240 );
	ASSERT_TRUE( game.Start() );
	ASSERT_FALSE( game.Report( "frames", 20 ).empty() ) << game.Output();
	const std::string frame = game.FrameInfo();
	EXPECT_EQ( frame.substr( 0, 8 ), "320 240 " ) << frame;
}

TEST_F( WindowTest, FullScreenStartShowsItsWindowAtOnceAndClosesWithCode1 ) {
	Game game( "e2e-full", false, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	EXPECT_EQ( game.Report( "visible" ), "visible 1" );
	EXPECT_EQ( game.Report( "screen" ), "screen 640 480" );
	e2e::PressCloseButton( window );
	EXPECT_EQ( game.Wait(), 1 ) << game.Output();
}
