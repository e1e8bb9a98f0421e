// WindowTest.cpp -- the real program in a folder of its own under the virtual display: its
// window, the keyboard, a resize, full screen, a frame and the close button.
#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
	// B went down through the X server's own key state (xdotool fakes it while our window has
	// the focus); sent to a window that no longer has the focus, the key-up would be a message
	// to it alone and leave B held on the display for the next test's window.
	Shell( "xdotool keyup b" );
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

// A window resized larger, smaller and back shows the whole title screen, scaled from the
// configured 640x480 with black bars where the shapes differ; the game's own picture keeps
// its size. The window's pictures are kept in <build>/artifacts/end-to-end-window.
TEST_F( WindowTest, WindowedResizeScalesTheWholePictureWithBlackBars ) {
	Game game( "e2e-resize", true, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_EQ( game.Report( "screen" ), "screen 640 480" );
	ASSERT_TRUE( game.WaitScreen( "title", 20000 ) ) << game.Output();
	// the title as it first showed, to compare the last picture with
	game.Report( "frames", game.Frames() + 20 );
	const std::string before = game.folder + "/before.png";
	ASSERT_TRUE( fs::copy_file( game.folder + "/frame.png", before ) );
	const struct {
		int width, height;   // the new client size
		int x, y, w, h;      // where the whole picture lies in it
		const char *name;
	} cases[] = {
		{ 1100, 700, 83, 0, 933, 700, "title-larger.png" },     // wider: bars left and right
		{ 500, 450, 0, 38, 500, 375, "title-smaller.png" },     // narrower: bars above and below
		{ 640, 480, 0, 0, 640, 480, "title-back.png" },
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( c.name );
		Shell( "xdotool windowsize " + window + " " + std::to_string( c.width ) + " " + std::to_string( c.height ) );
		const std::string client = "client " + std::to_string( c.width ) + " " + std::to_string( c.height );
		std::string seen;
		for ( int i = 0; i < 100 && seen != client; ++i ) {
			seen = game.Report( "client", game.Frames() );
		}
		ASSERT_EQ( seen, client );
		EXPECT_EQ( game.Report( "screen" ), "screen 640 480" );
		EXPECT_EQ( game.Report( "viewport" ), "viewport 0 0 639 479" );
		// a few frames presented at the new size
		game.Report( "frames", game.Frames() + 20 );
		const e2e::Game::Fit fit = game.Shot( window, "end-to-end-window", c.name, 8.0f );
		EXPECT_EQ( fit.x, c.x ) << fit.shot;
		EXPECT_EQ( fit.y, c.y ) << fit.shot;
		EXPECT_EQ( fit.w, c.w ) << fit.shot;
		EXPECT_EQ( fit.h, c.h ) << fit.shot;
		EXPECT_LT( fit.diff, 8.0f ) << fit.shot;   // the same picture, only scaled
		EXPECT_LT( fit.bars, 8 ) << fit.shot;      // black bars
	}
	// back at its first size the window shows the title as it was: the ship views, the
	// buttons and the panels kept their places and sizes
	const e2e::Game::Fit back = game.Shot( window, "end-to-end-window", "title-back.png", 8.0f, before );
	EXPECT_LT( back.diff, 8.0f ) << back.shot;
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

// Full screen on a bare X server (no window manager): the window covers the whole screen and
// shows the whole picture of the configured size, scaled, with black bars at the sides.
TEST_F( WindowTest, FullScreenStartShowsItsWindowAtOnceAndClosesWithCode1 ) {
	Game game( "e2e-full", false, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	EXPECT_EQ( game.Report( "visible" ), "visible 1" );
	EXPECT_EQ( game.Report( "screen" ), "screen 640 480" );
	ASSERT_TRUE( game.WaitScreen( "title", 20000 ) ) << game.Output();
	game.Report( "frames", game.Frames() + 20 );
	const e2e::Game::Fit fit = game.Shot( "root", "end-to-end-window", "title-full-screen.png", 8.0f, "", window );
	int screenWidth = 0, screenHeight = 0;
	ASSERT_EQ( std::sscanf( fit.shot.c_str(), "%d %d", &screenWidth, &screenHeight ), 2 ) << fit.shot;
	const std::string info = Shell( "xwininfo -id " + window );
	EXPECT_NE( info.find( "Width: " + std::to_string( screenWidth ) + "\n" ), std::string::npos ) << info;
	EXPECT_NE( info.find( "Height: " + std::to_string( screenHeight ) + "\n" ), std::string::npos ) << info;
	const int w = std::min( screenWidth, screenHeight * 640 / 480 ), h = std::min( screenHeight, screenWidth * 480 / 640 );
	EXPECT_EQ( fit.w, w ) << fit.shot;
	EXPECT_EQ( fit.h, h ) << fit.shot;
	EXPECT_LT( fit.diff, 8.0f ) << fit.shot;
	EXPECT_LT( fit.bars, 8 ) << fit.shot;
	e2e::PressCloseButton( window );
	EXPECT_EQ( game.Wait(), 1 ) << game.Output();
}
