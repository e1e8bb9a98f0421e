// WindowTest.cpp -- the real program in a folder of its own under the virtual display: its
// window, the keyboard, a resize, a frame and the close button.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Shell( const std::string &command ) {
	std::string out;
	FILE *p = popen( command.c_str(), "r" );
	if ( !p ) {
		return out;
	}
	char buf[512];
	while ( size_t n = fread( buf, 1, sizeof buf, p ) ) {
		out.append( buf, n );
	}
	pclose( p );
	return out;
}

void PutI32( std::string &bytes, size_t offset, int32_t v ) {
	for ( int i = 0; i < 4; ++i ) {
		bytes[offset + i] = static_cast<char>( ( static_cast<uint32_t>( v ) >> ( 8 * i ) ) & 0xff );
	}
}

// The game in a temporary folder with a copy of data/ and its own dev.cfg.
class Game {
public:
	Game( const char *tag, bool windowed, int width, int height ) {
		folder = MakeTempFolder( tag );
		fs::copy( fs::path( TRIVORN_GAME_DIR ) / "data", fs::path( folder ) / "data", fs::copy_options::recursive );
		std::string cfg( 572, '\0' );
		PutI32( cfg, 0, 7 );  // no preset: width and height as stored
		PutI32( cfg, 32, windowed ? 1 : 0 );
		PutI32( cfg, 36, 1 );
		PutI32( cfg, 40, width );
		PutI32( cfg, 44, height );
		PutI32( cfg, 564, 1 );
		std::ofstream( folder + "/data/dev.cfg", std::ios::binary ) << cfg;
	}
	~Game() {
		if ( pid > 0 ) {
			kill( pid, SIGKILL );
			waitpid( pid, nullptr, 0 );
		}
		RemoveFolder( folder );
	}

	bool Start() {
		const std::string program = std::string( TRIVORN_GAME_DIR ) + "/trivorn";
		const std::string report = folder + "/report.txt";
		const std::string capture = folder + "/frame.png";
		const std::string suppressions = std::string( "suppressions=" ) + TRIVORN_SOURCE_DIR + "/scripts/lsan.supp";
		pid = fork();
		if ( pid == 0 ) {
			if ( chdir( folder.c_str() ) != 0 ) {
				_exit( 99 );
			}
			setenv( "TRIVORN_TEST_REPORT", report.c_str(), 1 );
			setenv( "TRIVORN_FRAME_CAPTURE", capture.c_str(), 1 );
			if ( !getenv( "LSAN_OPTIONS" ) ) {
				setenv( "LSAN_OPTIONS", suppressions.c_str(), 1 );
			}
			freopen( ( folder + "/output.txt" ).c_str(), "w", stderr );
			execl( program.c_str(), program.c_str(), static_cast<char *>( nullptr ) );
			_exit( 98 );
		}
		return pid > 0;
	}

	// The report line starting with key ("viewport", "keys"...), after the report has a
	// frame count above minFrames; empty on timeout.
	std::string Report( const std::string &key, unsigned minFrames = 0, int timeoutMs = 20000 ) {
		for ( int waited = 0; waited < timeoutMs; waited += 50 ) {
			std::ifstream in( folder + "/report.txt" );
			std::string line, found;
			unsigned frames = 0;
			while ( std::getline( in, line ) ) {
				if ( line.rfind( "frames ", 0 ) == 0 ) {
					frames = static_cast<unsigned>( std::stoul( line.substr( 7 ) ) );
				}
				// The engine's lines come first; a line of the game's own with the same key
				// does not hide them.
				if ( found.empty() && ( line.rfind( key + " ", 0 ) == 0 || line == key ) ) {
					found = line;
				}
			}
			if ( !found.empty() && frames > minFrames ) {
				return found;
			}
			std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
		}
		return std::string();
	}

	unsigned Frames() {
		const std::string line = Report( "frames" );
		return line.empty() ? 0 : static_cast<unsigned>( std::stoul( line.substr( 7 ) ) );
	}

	// The program's window, found by its process.
	std::string Window() {
		for ( int i = 0; i < 100; ++i ) {
			std::string id = Shell( "xdotool search --pid " + std::to_string( pid ) + " 2>/dev/null | head -1" );
			while ( !id.empty() && ( id.back() == '\n' || id.back() == ' ' ) ) {
				id.pop_back();
			}
			if ( !id.empty() ) {
				return id;
			}
			std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
		}
		return std::string();
	}

	// The exit code, or -1 when the program did not end within the time.
	int Wait( int timeoutMs = 20000 ) {
		for ( int waited = 0; waited < timeoutMs; waited += 20 ) {
			int status = 0;
			if ( waitpid( pid, &status, WNOHANG ) == pid ) {
				pid = -1;
				return WIFEXITED( status ) ? WEXITSTATUS( status ) : 128 + WTERMSIG( status );
			}
			std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
		}
		return -1;
	}

	std::string Output() {
		std::ifstream in( folder + "/output.txt" );
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	std::string folder;
	pid_t pid = -1;
};

class WindowTest : public ::testing::Test {
protected:
	void SetUp() override {
		if ( !HaveDisplay() ) {
			GTEST_SKIP() << "no display";
		}
		ASSERT_TRUE( fs::exists( std::string( TRIVORN_GAME_DIR ) + "/trivorn" ) ) << "the program is not built";
	}
};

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
	Shell( std::string( "python3 " ) + TRIVORN_SOURCE_DIR + "/Tests/EndToEnd/WindowSteal.py 1.5 >/dev/null 2>&1 &" );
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
		frame = Shell( std::string( "python3 " ) + TRIVORN_SOURCE_DIR + "/Tests/EndToEnd/WindowFrame.py " + game.folder +
		               "/frame.png" );
	}
	EXPECT_EQ( frame.substr( 0, 8 ), "720 400 " );
}

TEST_F( WindowTest, ClosingTheWindowExitsWithCode1 ) {
	Game game( "e2e-close", true, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_FALSE( game.Report( "frames" ).empty() );
	Shell( std::string( "python3 " ) + TRIVORN_SOURCE_DIR + "/Tests/EndToEnd/WindowClose.py " + window );
	EXPECT_EQ( game.Wait(), 1 ) << game.Output();
}

TEST_F( WindowTest, FrameCaptureHasTheConfiguredSize ) {
	Game game( "e2e-frame", true, 320, 240 );
	ASSERT_TRUE( game.Start() );
	ASSERT_FALSE( game.Report( "frames", 20 ).empty() ) << game.Output();
	const std::string frame = Shell( std::string( "python3 " ) + TRIVORN_SOURCE_DIR + "/Tests/EndToEnd/WindowFrame.py " +
	                                 game.folder + "/frame.png" );
	EXPECT_EQ( frame.substr( 0, 8 ), "320 240 " ) << frame;
}

TEST_F( WindowTest, FullScreenStartShowsItsWindowAtOnceAndClosesWithCode1 ) {
	Game game( "e2e-full", false, 640, 480 );
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	EXPECT_EQ( game.Report( "visible" ), "visible 1" );
	EXPECT_EQ( game.Report( "screen" ), "screen 640 480" );
	Shell( std::string( "python3 " ) + TRIVORN_SOURCE_DIR + "/Tests/EndToEnd/WindowClose.py " + window );
	EXPECT_EQ( game.Wait(), 1 ) << game.Output();
}
