// EndToEndSupport.h -- what the end-to-end tests share: the real program started in a
// temporary folder of its own (a copy of data/, its own dev.cfg, its environment), its window
// found with xdotool, the engine's report lines read, its exit waited for, and shell commands.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// The command's standard output.
inline std::string Shell( const std::string &command ) {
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

inline void Sleep( int ms ) {
	std::this_thread::sleep_for( std::chrono::milliseconds( ms ) );
}

inline void PutI32( std::string &bytes, size_t offset, int32_t v ) {
	for ( int i = 0; i < 4; ++i ) {
		bytes[ offset + i ] = static_cast<char>( ( static_cast<uint32_t>( v ) >> ( 8 * i ) ) & 0xff );
	}
}

// The command line of one of the Python helpers next to the tests, arguments to follow.
inline std::string Script( const char *name ) {
	return std::string( "python3 " ) + TRIVORN_SOURCE_DIR + "/Tests/EndToEnd/" + name + " ";
}

// The window's close button pressed, as a window manager would.
inline void PressCloseButton( const std::string &window ) {
	Shell( Script( "WindowClose.py" ) + window );
}

// A key held on the window for ms milliseconds, then let go.
inline void HoldKey( const std::string &window, const char *key, int ms ) {
	Shell( "xdotool keydown --window " + window + " " + key );
	Sleep( ms );
	Shell( "xdotool keyup --window " + window + " " + key );
}

// The tests need the display and the built program.
class EndToEndTest : public ::testing::Test {
protected:
	void SetUp() override {
		if ( !HaveDisplay() ) {
			GTEST_SKIP() << "no display";
		}
		ASSERT_TRUE( fs::exists( std::string( TRIVORN_GAME_DIR ) + "/trivorn" ) ) << "the program is not built";
	}
};

// One variable of the program's environment; overwrite false keeps a value already there.
struct EnvVar {
	std::string name;
	std::string value;
	bool overwrite;
};

// The program in a temporary folder with a copy of the game's data/; killed and its folder
// removed at the end.
class Game {
public:
	explicit Game( const char *tag ) {
		folder = MakeTempFolder( tag );
		fs::copy( fs::path( TRIVORN_GAME_DIR ) / "data", fs::path( folder ) / "data", fs::copy_options::recursive );
	}
	~Game() {
		if ( pid > 0 ) {
			kill( pid, SIGKILL );
			waitpid( pid, nullptr, 0 );
		}
		RemoveFolder( folder );
	}
	Game( const Game & ) = delete;
	Game &operator=( const Game & ) = delete;

	// The folder's data/dev.cfg: the width and height as stored (no preset), hardware
	// transform and lighting, no music, automatic launch.
	void WriteConfig( bool windowed, int width, int height ) {
		std::string cfg( 572, '\0' );
		PutI32( cfg, 0, 7 );  // no preset: the width and height below
		PutI32( cfg, 32, windowed ? 1 : 0 );
		PutI32( cfg, 36, 1 );
		PutI32( cfg, 40, width );
		PutI32( cfg, 44, height );
		PutI32( cfg, 48, 0 );    // no music
		PutI32( cfg, 564, 1 );   // automatic launch
		std::ofstream( folder + "/data/dev.cfg", std::ios::binary ) << cfg;
	}

	// The program started in the folder, its report in report.txt and its error output in
	// output.txt, with env added to its environment.
	bool Start( const std::vector<EnvVar> &env = std::vector<EnvVar>() ) {
		const std::string program = std::string( TRIVORN_GAME_DIR ) + "/trivorn";
		const std::string report = folder + "/report.txt";
		const std::string output = folder + "/output.txt";
		const std::string suppressions = std::string( "suppressions=" ) + TRIVORN_SOURCE_DIR + "/scripts/lsan.supp";
		pid = fork();
		if ( pid == 0 ) {
			if ( chdir( folder.c_str() ) != 0 ) {
				_exit( 99 );
			}
			setenv( "TRIVORN_TEST_REPORT", report.c_str(), 1 );
			for ( const EnvVar &v : env ) {
				setenv( v.name.c_str(), v.value.c_str(), v.overwrite ? 1 : 0 );
			}
			if ( !getenv( "LSAN_OPTIONS" ) ) {
				setenv( "LSAN_OPTIONS", suppressions.c_str(), 1 );
			}
			if ( !freopen( output.c_str(), "w", stderr ) ) {
				_exit( 97 );
			}
			execl( program.c_str(), program.c_str(), static_cast<char *>( nullptr ) );
			_exit( 98 );
		}
		return pid > 0;
	}

	// The frames the program presents written to frame.png.
	EnvVar FrameCapture() const {
		return EnvVar{ "TRIVORN_FRAME_CAPTURE", folder + "/frame.png", true };
	}

	// The report's line starting with key ("viewport", "keys"...), from a report with a frame
	// count above minFrames; empty on timeout. The report is read again every reportPollMs;
	// with firstMatch the first such line counts (the engine's lines come first, so a line of
	// the game's own with the same key does not hide them), otherwise the last.
	std::string Report( const std::string &key, unsigned minFrames = 0, int timeoutMs = 20000 ) {
		for ( int waited = 0; waited < timeoutMs; waited += reportPollMs ) {
			std::ifstream in( folder + "/report.txt" );
			std::string line, found;
			unsigned frames = 0;
			while ( std::getline( in, line ) ) {
				if ( line.rfind( "frames ", 0 ) == 0 ) {
					frames = static_cast<unsigned>( std::stoul( line.substr( 7 ) ) );
				}
				if ( ( !firstMatch || found.empty() ) && ( line.rfind( key + " ", 0 ) == 0 || line == key ) ) {
					found = line;
				}
			}
			if ( !found.empty() && frames > minFrames ) {
				return found;
			}
			Sleep( reportPollMs );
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

	// xdotool with arguments, on the copy's own display when it has one.
	std::string Xdotool( const std::string &arguments ) {
		const std::string env = display.empty() ? std::string() : "DISPLAY=" + display + " ";
		return Shell( env + "xdotool " + arguments );
	}

	// The program's window, found by its process.
	std::string Window() {
		for ( int i = 0; i < 100; ++i ) {
			std::string id = Xdotool( "search --pid " + std::to_string( pid ) + " 2>/dev/null | head -1" );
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

	// The pointer to a point of the virtual 1280 x 1024 screen in a window of width x height,
	// steered by relative moves (the game reads the mouse as movement) until the game reports
	// it there.
	bool PointAt( int vx, int vy, int width, int height ) {
		const int x = vx * width / 1280;
		const int y = vy * height / 1024;
		for ( int i = 0; i < 20; ++i ) {
			int mx = -1, my = -1, buttons = 0;
			if ( std::sscanf( Fresh( "mouse" ).c_str(), "mouse %d %d %d", &mx, &my, &buttons ) != 3 ) {
				return false;
			}
			if ( mx == x && my == y ) {
				return true;
			}
			Xdotool( "mousemove_relative -- " + std::to_string( x - mx ) + " " + std::to_string( y - my ) );
		}
		return false;
	}

	// The latest frame.png's size and colours as WindowFrame.py tells them.
	std::string FrameInfo() {
		return Shell( Script( "WindowFrame.py" ) + folder + "/frame.png" );
	}

	// What the X server shows of the window ("root": the whole screen), kept as artifacts/<dir>/<name>
	// in the build folder, compared with the game's own latest frame (see Fit). Another test's
	// window may lie over ours for a while: the picture is taken again, the window raised, up to
	// eight times while it differs from the frame by maxDiff or more or its bars are not black.
	struct Fit {
		int x = -1, y = -1, w = -1, h = -1;  // where the frame lies in the picture
		float diff = 999.0f;                  // mean difference there, 0..255
		int bars = 999;                       // brightest channel outside it
		std::string shot;                     // WindowShot.py's lines
	};
	// reference: another picture to compare with instead of the latest frame; raise: the
	// window raised before each try when the picture is of the whole screen.
	Fit Shot( const std::string &window, const std::string &dir, const std::string &name, float maxDiff,
	          const std::string &reference = std::string(), const std::string &raise = std::string() ) {
		const fs::path folderOut = fs::path( TRIVORN_BINARY_DIR ) / "artifacts" / dir;
		std::error_code ec;
		fs::create_directories( folderOut, ec );
		Fit f;
		const std::string top = window != "root" ? window : raise;
		for ( int attempt = 0; attempt < 8; ++attempt ) {
			if ( !top.empty() ) {
				Shell( "xdotool windowraise " + top + " 2>/dev/null" );
			}
			Fresh( "frames" );
			f = Fit();
			const std::string with = reference.empty() ? folder + "/frame.png" : reference;
			f.shot = Shell( Script( "WindowShot.py" ) + window + " " + ( folderOut / name ).string() + " " + with );
			const size_t at = f.shot.find( "fit " );
			if ( at != std::string::npos ) {
				std::sscanf( f.shot.c_str() + at, "fit %d %d %d %d diff %f bars %d", &f.x, &f.y, &f.w, &f.h, &f.diff, &f.bars );
			}
			if ( f.diff < maxDiff && f.bars < 8 ) {
				break;
			}
			Sleep( 500 );
		}
		return f;
	}

	// The exit code, or -1 when the program did not end within the time.
	int Wait( int timeoutMs = 20000 ) {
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
	std::string display;  // empty: the display the tests run on
	pid_t pid = -1;
	int reportPollMs = 20;
	bool firstMatch = false;
};

// A virtual display of a test's own (Xvfb on the first free display number, which it tells),
// stopped at the end; name is empty when it could not start.
class OwnDisplay {
public:
	OwnDisplay() {
		int fds[ 2 ];
		if ( pipe( fds ) != 0 ) {
			return;
		}
		pid = fork();
		if ( pid == 0 ) {
			close( fds[ 0 ] );
			const int quiet = open( "/dev/null", O_WRONLY );
			dup2( quiet, 1 );
			dup2( quiet, 2 );
			const std::string fd = std::to_string( fds[ 1 ] );
			execlp( "Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
			        static_cast<char *>( nullptr ) );
			_exit( 98 );
		}
		close( fds[ 1 ] );
		std::string number;
		pollfd p = { fds[ 0 ], POLLIN, 0 };
		char buf[ 32 ];
		ssize_t n = 1;
		for ( int waited = 0; pid > 0 && n > 0 && waited < 15000 && number.find( '\n' ) == std::string::npos; waited += 100 ) {
			if ( poll( &p, 1, 100 ) > 0 && ( n = read( fds[ 0 ], buf, sizeof buf ) ) > 0 ) {
				number.append( buf, static_cast<size_t>( n ) );
			}
		}
		close( fds[ 0 ] );
		if ( number.find( '\n' ) != std::string::npos ) {
			name = ":" + number.substr( 0, number.find( '\n' ) );
		}
	}
	~OwnDisplay() {
		if ( pid > 0 ) {
			kill( pid, SIGTERM );
			waitpid( pid, nullptr, 0 );
		}
	}
	OwnDisplay( const OwnDisplay & ) = delete;
	OwnDisplay &operator=( const OwnDisplay & ) = delete;

	std::string name;
	pid_t pid = -1;
};

}  // namespace e2e
