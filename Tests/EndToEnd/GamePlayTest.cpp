// GamePlayTest.cpp -- the whole program under the virtual display, played with real X input:
// a ship picked on the title screen, a game started, fired, turned and thrust, abandoned with
// Esc and Y, the end screen left with Exit and the title with Quit. The frames of the title,
// game and end screens are kept in <build>/artifacts/end-to-end-game.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A small window: virtual positions scale by 0.5 each way.
const int kWidth = 640;
const int kHeight = 512;

std::string Shell( const std::string &command ) {
	std::string out;
	FILE *p = popen( command.c_str(), "r" );
	if ( !p ) {
		return out;
	}
	char buf[ 512 ];
	while ( size_t n = fread( buf, 1, sizeof buf, p ) ) {
		out.append( buf, n );
	}
	pclose( p );
	return out;
}

void Sleep( int ms ) {
	std::this_thread::sleep_for( std::chrono::milliseconds( ms ) );
}

void PutI32( std::string &bytes, size_t offset, int32_t v ) {
	for ( int i = 0; i < 4; ++i ) {
		bytes[ offset + i ] = static_cast<char>( ( static_cast<uint32_t>( v ) >> ( 8 * i ) ) & 0xff );
	}
}

// The program in a temporary folder with a copy of the game's data/ and a dev.cfg of its own.
class Program {
public:
	Program() {
		folder = MakeTempFolder( "e2e-game" );
		fs::copy( fs::path( TRIVORN_GAME_DIR ) / "data", fs::path( folder ) / "data", fs::copy_options::recursive );
		fs::remove( fs::path( folder ) / "data" / "hscore.dat" );
		std::string cfg( 572, '\0' );
		PutI32( cfg, 0, 7 );       // no preset: the width and height below
		PutI32( cfg, 32, 1 );      // windowed
		PutI32( cfg, 36, 1 );      // hardware transform and lighting
		PutI32( cfg, 40, kWidth );
		PutI32( cfg, 44, kHeight );
		PutI32( cfg, 48, 0 );      // no music
		PutI32( cfg, 564, 1 );     // automatic launch
		std::ofstream( folder + "/data/dev.cfg", std::ios::binary ) << cfg;
	}
	~Program() {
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
			setenv( "ALSOFT_DRIVERS", "null", 0 );
			if ( !getenv( "LSAN_OPTIONS" ) ) {
				setenv( "LSAN_OPTIONS", suppressions.c_str(), 1 );
			}
			if ( !freopen( ( folder + "/output.txt" ).c_str(), "w", stderr ) ) {
				_exit( 97 );
			}
			execl( program.c_str(), program.c_str(), static_cast<char *>( nullptr ) );
			_exit( 98 );
		}
		return pid > 0;
	}

	// The report's line starting with key, from a report written after minFrames frames;
	// empty on timeout.
	std::string Report( const std::string &key, unsigned minFrames = 0, int timeoutMs = 20000 ) {
		for ( int waited = 0; waited < timeoutMs; waited += 20 ) {
			std::ifstream in( folder + "/report.txt" );
			std::string line, found;
			unsigned frames = 0;
			while ( std::getline( in, line ) ) {
				if ( line.rfind( "frames ", 0 ) == 0 ) {
					frames = static_cast<unsigned>( std::stoul( line.substr( 7 ) ) );
				}
				if ( line.rfind( key + " ", 0 ) == 0 || line == key ) {
					found = line;
				}
			}
			if ( !found.empty() && frames > minFrames ) {
				return found;
			}
			Sleep( 20 );
		}
		return std::string();
	}

	unsigned Frames() {
		const std::string line = Report( "frames" );
		return line.empty() ? 0 : static_cast<unsigned>( std::stoul( line.substr( 7 ) ) );
	}

	// The report written after the next few frames.
	std::string Fresh( const std::string &key ) {
		return Report( key, Frames() );
	}

	std::string Window() {
		for ( int i = 0; i < 100; ++i ) {
			std::string id = Shell( "xdotool search --pid " + std::to_string( pid ) + " 2>/dev/null | head -1" );
			while ( !id.empty() && ( id.back() == '\n' || id.back() == ' ' ) ) {
				id.pop_back();
			}
			if ( !id.empty() ) {
				return id;
			}
			Sleep( 100 );
		}
		return std::string();
	}

	// The pointer to a point of the virtual 1280 x 1024 screen, steered by relative moves
	// (the game reads the mouse as movement) until the game reports it there.
	bool PointAt( int vx, int vy ) {
		const int x = vx * kWidth / 1280;
		const int y = vy * kHeight / 1024;
		for ( int i = 0; i < 20; ++i ) {
			int mx = -1, my = -1, buttons = 0;
			if ( std::sscanf( Fresh( "mouse" ).c_str(), "mouse %d %d %d", &mx, &my, &buttons ) != 3 ) {
				return false;
			}
			if ( mx == x && my == y ) {
				return true;
			}
			Shell( "xdotool mousemove_relative -- " + std::to_string( x - mx ) + " " + std::to_string( y - my ) );
		}
		return false;
	}

	// The left button held for a while: long enough for a polled frame or more to see it.
	void Press( int ms ) {
		Shell( "xdotool mousedown 1" );
		Sleep( ms );
		Shell( "xdotool mouseup 1" );
		Sleep( 100 );
	}

	void Key( const std::string &window, const char *key, int ms = 150 ) {
		Shell( "xdotool keydown --window " + window + " " + key );
		Sleep( ms );
		Shell( "xdotool keyup --window " + window + " " + key );
		Sleep( 100 );
	}

	// The latest presented frame, kept as an artifact.
	bool KeepFrame( const std::string &name ) {
		Fresh( "frames" );
		const fs::path dir = fs::path( TRIVORN_BINARY_DIR ) / "artifacts" / "end-to-end-game";
		std::error_code ec;
		fs::create_directories( dir, ec );
		fs::copy_file( folder + "/frame.png", dir / name, fs::copy_options::overwrite_existing, ec );
		return !ec;
	}

	// The frame's size and colours as WindowFrame.py tells them.
	std::string FrameInfo() {
		return Shell( std::string( "python3 " ) + TRIVORN_SOURCE_DIR + "/Tests/EndToEnd/WindowFrame.py " + folder +
		              "/frame.png" );
	}

	// The screen the game reports (title, game, end, none); empty when there is no report.
	std::string Screen() {
		const std::string line = Fresh( "gamescreen" );
		return line.size() > 11 ? line.substr( 11 ) : std::string();
	}

	bool WaitScreen( const std::string &name, int timeoutMs ) {
		for ( int waited = 0; waited < timeoutMs; waited += 100 ) {
			if ( Screen() == name ) {
				return true;
			}
			Sleep( 100 );
		}
		return false;
	}

	// A number of the game's "gamestats" line by its name, -9999 when missing.
	int Stat( const std::string &name ) {
		std::istringstream in( Fresh( "gamestats" ) );
		std::string word;
		while ( in >> word ) {
			if ( word == name && in >> word ) {
				return std::atoi( word.c_str() );
			}
		}
		return -9999;
	}

	// Other copies of the program on the display take the pointer and the focus: wait until
	// ours is the only one, for a while.
	void WaitForAQuietDisplay( int timeoutMs ) {
		for ( int waited = 0; waited < timeoutMs; waited += 250 ) {
			const std::string ids = Shell( "xdotool search --class TrivornEngClass 2>/dev/null" );
			if ( std::count( ids.begin(), ids.end(), '\n' ) <= 1 ) {
				return;
			}
			Sleep( 250 );
		}
	}

	// Our window raised and focused, so that it holds the pointer again (another test's window
	// may have taken it).
	void Claim( const std::string &window ) {
		WaitForAQuietDisplay( 5000 );
		Shell( "xdotool windowraise " + window + " windowfocus " + window + " 2>/dev/null" );
		Sleep( 50 );
	}

	int Wait( int timeoutMs ) {
		for ( int waited = 0; waited < timeoutMs; waited += 20 ) {
			int status = 0;
			if ( waitpid( pid, &status, WNOHANG ) == pid ) {
				pid = -1;
				return WIFEXITED( status ) ? WEXITSTATUS( status ) : 128 + WTERMSIG( status );
			}
			Sleep( 20 );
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

}  // namespace

TEST( GamePlayTest, PickAShipPlayAbandonTheGameExitAndQuit ) {
	if ( !HaveDisplay() ) {
		GTEST_SKIP() << "no display";
	}
	ASSERT_TRUE( fs::exists( std::string( TRIVORN_GAME_DIR ) + "/trivorn" ) ) << "the program is not built";
	Program game;
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_TRUE( game.WaitScreen( "title", 20000 ) ) << game.Output();
	game.WaitForAQuietDisplay( 30000 );
	Shell( "xdotool windowfocus " + window + " 2>/dev/null" );

	// The title: hold the left button over the Nebula's view, then New Game. Each step is
	// tried again when the game did not take it (another window may have had the pointer).
	const int kAttempts = 6;
	for ( int attempt = 0; attempt < kAttempts && game.Stat( "chosen" ) != 1; ++attempt ) {
		game.Claim( window );
		ASSERT_TRUE( game.PointAt( 1150, 650 ) ) << game.Output();
		game.Press( 500 );
	}
	ASSERT_EQ( game.Stat( "chosen" ), 1 ) << "the Nebula was not picked";
	for ( int attempt = 0; attempt < kAttempts && game.Screen() != "game"; ++attempt ) {
		game.Claim( window );
		ASSERT_TRUE( game.PointAt( 1000, 170 ) );
		if ( attempt == 0 ) {
			EXPECT_TRUE( game.KeepFrame( "title.png" ) );
		}
		game.Press( 250 );
		game.WaitScreen( "game", 3000 );
	}
	ASSERT_EQ( game.Screen(), "game" ) << "New Game did not start a game";

	// The game: launch, fire, turn and thrust.
	for ( int attempt = 0; attempt < kAttempts && game.Stat( "alive" ) != 1; ++attempt ) {
		game.Claim( window );
		game.Key( window, "space" );
		Sleep( 200 );
	}
	EXPECT_EQ( game.Stat( "alive" ), 1 ) << "the ship was not launched";
	for ( int i = 0; i < 4; ++i ) {
		game.Key( window, "ctrl", 120 );
	}
	EXPECT_GT( game.Stat( "shots" ), 0 ) << "nothing was fired";
	game.Key( window, "Left", 400 );
	game.Key( window, "Up", 400 );
	Shell( "xdotool keydown --window " + window + " ctrl" );
	Sleep( 80 );
	EXPECT_TRUE( game.KeepFrame( "game.png" ) );
	Shell( "xdotool keyup --window " + window + " ctrl" );

	// Esc asks, Y leaves the game for the end screen, which writes the high scores.
	for ( int attempt = 0; attempt < kAttempts && game.Screen() != "end"; ++attempt ) {
		game.Claim( window );
		game.Key( window, "Escape" );
		Sleep( 300 );
		if ( attempt == 0 ) {
			EXPECT_TRUE( game.KeepFrame( "abort.png" ) );
		}
		game.Key( window, "y" );
		game.WaitScreen( "end", 3000 );
	}
	ASSERT_EQ( game.Screen(), "end" ) << "the end screen was not reached";
	EXPECT_TRUE( fs::exists( game.folder + "/data/hscore.dat" ) );

	// Exit goes back to the title.
	for ( int attempt = 0; attempt < kAttempts && game.Screen() != "title"; ++attempt ) {
		game.Claim( window );
		ASSERT_TRUE( game.PointAt( 1000, 960 ) );
		if ( attempt == 0 ) {
			EXPECT_TRUE( game.KeepFrame( "end.png" ) );
		}
		game.Press( 250 );
		game.WaitScreen( "title", 3000 );
	}
	ASSERT_EQ( game.Screen(), "title" ) << "Exit did not lead to the title";
	EXPECT_EQ( game.Stat( "chosen" ), -1 ) << "a new title starts with no ship";

	// Quit ends the program.
	game.Claim( window );
	ASSERT_TRUE( game.PointAt( 1018, 324 ) );
	EXPECT_TRUE( game.KeepFrame( "title-again.png" ) );
	const std::string frame = game.FrameInfo();
	EXPECT_EQ( frame.substr( 0, 8 ), "640 512 " ) << frame;
	int code = -1;
	for ( int attempt = 0; attempt < kAttempts && code == -1; ++attempt ) {
		game.Claim( window );
		game.Press( 250 );
		code = game.Wait( 5000 );
		if ( code == -1 ) {
			game.PointAt( 1018, 324 );
		}
	}
	EXPECT_EQ( code, 0 ) << game.Output();
	// The engine's report of the tracked memory still held at its shutdown.
	std::error_code ec;
	fs::copy_file( game.folder + "/mem.log", fs::path( TRIVORN_BINARY_DIR ) / "artifacts" / "end-to-end-game" / "mem.log",
	               fs::copy_options::overwrite_existing, ec );
}
