// GameSoundTest.cpp -- the whole program under the virtual display with OpenAL Soft's wave
// backend in place of a sound device: the title screen is quiet, the key 1 plays the launch
// sound, and the sound reaches the mixed output. The program is then closed with its window's
// close button (which ends it with code 1).
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include <vector>

namespace {

namespace fs = std::filesystem;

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

uint32_t GetU32( const unsigned char *p ) {
	return p[ 0 ] | p[ 1 ] << 8 | p[ 2 ] << 16 | static_cast<uint32_t>( p[ 3 ] ) << 24;
}

unsigned GetU16( const unsigned char *p ) {
	return p[ 0 ] | p[ 1 ] << 8;
}

// The mixed output as the wave writer has streamed it so far: its format from the header and
// its samples as floats, interleaved. The data chunk's length is only filled in when the
// device closes, so the samples run to the end of the file (whole frames only).
struct WaveOutput {
	int format = 0;  // 1 integer PCM, 3 float
	int channels = 0;
	int bits = 0;
	int rate = 0;
	std::vector<float> samples;

	long Frames() const {
		return channels ? static_cast<long>( samples.size() / static_cast<size_t>( channels ) ) : 0;
	}

	// The root mean square of the loudest 10 ms block among the frames [from, to).
	float LoudestBlock( long from, long to ) const {
		const long block = std::max( 1, rate / 100 );
		to = std::min( to, Frames() );
		float loudest = 0.0f;
		for ( long start = std::max( 0L, from ); start + block <= to; start += block ) {
			double sum = 0.0;
			for ( long i = start * channels; i < ( start + block ) * channels; ++i ) {
				sum += static_cast<double>( samples[ i ] ) * samples[ i ];
			}
			loudest = std::max( loudest, static_cast<float>( std::sqrt( sum / ( block * channels ) ) ) );
		}
		return loudest;
	}
};

// Empty string when the file holds a WAV header and whole frames; otherwise what is wrong.
std::string ReadWaveOutput( const std::string &path, WaveOutput &out ) {
	std::ifstream f( path, std::ios::binary );
	const std::vector<unsigned char> b( ( std::istreambuf_iterator<char>( f ) ), std::istreambuf_iterator<char>() );
	if ( b.size() < 12 || std::memcmp( b.data(), "RIFF", 4 ) != 0 || std::memcmp( b.data() + 8, "WAVE", 4 ) != 0 ) {
		return "no RIFF WAVE header (" + std::to_string( b.size() ) + " bytes)";
	}
	size_t at = 12;
	size_t data = 0;
	while ( at + 8 <= b.size() ) {
		const uint32_t length = GetU32( &b[ at + 4 ] );
		if ( std::memcmp( &b[ at ], "fmt ", 4 ) == 0 && length >= 16 && at + 8 + 16 <= b.size() ) {
			out.format = static_cast<int>( GetU16( &b[ at + 8 ] ) );
			out.channels = static_cast<int>( GetU16( &b[ at + 10 ] ) );
			out.rate = static_cast<int>( GetU32( &b[ at + 12 ] ) );
			out.bits = static_cast<int>( GetU16( &b[ at + 22 ] ) );
			// WAVE_FORMAT_EXTENSIBLE: the real format is the sub-format GUID's first two bytes.
			if ( out.format == 0xFFFE && length >= 40 && at + 8 + 26 <= b.size() ) {
				out.format = static_cast<int>( GetU16( &b[ at + 32 ] ) );
			}
		} else if ( std::memcmp( &b[ at ], "data", 4 ) == 0 ) {
			data = at + 8;
			break;
		}
		at += 8 + static_cast<size_t>( length ) + ( length & 1 );
	}
	if ( !data ) {
		return "no data chunk";
	}
	const bool known = ( out.format == 1 && ( out.bits == 8 || out.bits == 16 || out.bits == 32 ) ) ||
	                   ( out.format == 3 && out.bits == 32 );
	if ( !known || out.channels < 1 || out.rate < 8000 ) {
		return "unexpected format " + std::to_string( out.format ) + ", " + std::to_string( out.bits ) + " bits, " +
		       std::to_string( out.channels ) + " channels, " + std::to_string( out.rate ) + " Hz";
	}
	const size_t sampleBytes = static_cast<size_t>( out.bits / 8 );
	const size_t frameBytes = sampleBytes * static_cast<size_t>( out.channels );
	const size_t frames = ( b.size() - data ) / frameBytes;
	out.samples.resize( frames * static_cast<size_t>( out.channels ) );
	for ( size_t i = 0; i < out.samples.size(); ++i ) {
		const unsigned char *p = &b[ data + i * sampleBytes ];
		float s = 0.0f;
		if ( out.format == 3 ) {
			const uint32_t u = GetU32( p );
			std::memcpy( &s, &u, 4 );
		} else if ( out.bits == 8 ) {
			s = ( static_cast<int>( p[ 0 ] ) - 128 ) / 128.0f;
		} else if ( out.bits == 16 ) {
			s = static_cast<int16_t>( GetU16( p ) ) / 32768.0f;
		} else {
			s = static_cast<float>( static_cast<int32_t>( GetU32( p ) ) / 2147483648.0 );
		}
		out.samples[ i ] = s;
	}
	return std::string();
}

// The program in a temporary folder with a copy of the game's data/, a dev.cfg of its own
// (a small window, no music) and its sound sent to <folder>/out.wav.
class Program {
public:
	Program() {
		folder = MakeTempFolder( "e2e-sound" );
		fs::copy( fs::path( TRIVORN_GAME_DIR ) / "data", fs::path( folder ) / "data", fs::copy_options::recursive );
		std::string cfg( 572, '\0' );
		PutI32( cfg, 0, 7 );   // no preset: the width and height below
		PutI32( cfg, 32, 1 );  // windowed
		PutI32( cfg, 36, 1 );  // hardware transform and lighting
		PutI32( cfg, 40, kWidth );
		PutI32( cfg, 44, kHeight );
		PutI32( cfg, 48, 0 );   // no music: nothing but the effects reaches the output
		PutI32( cfg, 564, 1 );  // automatic launch
		std::ofstream( folder + "/data/dev.cfg", std::ios::binary ) << cfg;
		wav = folder + "/out.wav";
		std::ofstream( folder + "/alsoft.conf" ) << "[wave]\nfile=" << wav << "\n";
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
		const std::string conf = folder + "/alsoft.conf";
		const std::string suppressions = std::string( "suppressions=" ) + TRIVORN_SOURCE_DIR + "/scripts/lsan.supp";
		pid = fork();
		if ( pid == 0 ) {
			if ( chdir( folder.c_str() ) != 0 ) {
				_exit( 99 );
			}
			setenv( "TRIVORN_TEST_REPORT", report.c_str(), 1 );
			// The test run's own choice (the null backend) is replaced for the program only.
			setenv( "ALSOFT_DRIVERS", "wave", 1 );
			setenv( "ALSOFT_CONF", conf.c_str(), 1 );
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

	std::string Screen() {
		const std::string line = Report( "gamescreen", Frames() );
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

	// Our window raised and focused, so that the keys reach it.
	void Claim( const std::string &window ) {
		Shell( "xdotool windowraise " + window + " windowfocus " + window + " 2>/dev/null" );
		Sleep( 50 );
	}

	void Key( const std::string &window, const char *key, int ms = 150 ) {
		Shell( "xdotool keydown --window " + window + " " + key );
		Sleep( ms );
		Shell( "xdotool keyup --window " + window + " " + key );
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
	std::string wav;
	pid_t pid = -1;
};

}  // namespace

TEST( GameSoundTest, TheKey1OnTheTitlePlaysTheLaunchSoundIntoTheMixedOutput ) {
	if ( !HaveDisplay() ) {
		GTEST_SKIP() << "no display";
	}
	ASSERT_TRUE( fs::exists( std::string( TRIVORN_GAME_DIR ) + "/trivorn" ) ) << "the program is not built";
	Program game;
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_TRUE( game.WaitScreen( "title", 20000 ) ) << game.Output();

	// A stretch of the title with nothing pressed: at least half a second of output.
	WaveOutput quiet;
	for ( int waited = 0; waited < 5000; waited += 100 ) {
		Sleep( 100 );
		quiet = WaveOutput();
		if ( ReadWaveOutput( game.wav, quiet ).empty() && quiet.Frames() >= quiet.rate / 2 ) {
			break;
		}
	}
	const std::string format = ReadWaveOutput( game.wav, quiet );
	ASSERT_EQ( format, "" ) << game.Output();
	ASSERT_GE( quiet.Frames(), quiet.rate / 2 ) << "the wave writer wrote too little";
	const float silence = quiet.LoudestBlock( 0, quiet.Frames() );
	EXPECT_LT( silence, 0.001f ) << "the title is not silent before the key";

	// The key 1, then a second of output. Tried again when the key did not reach the window
	// (another window may have held the focus).
	const int kAttempts = 3;
	float heard = 0.0f;
	long pressedAt = quiet.Frames();
	for ( int attempt = 0; attempt < kAttempts && heard < 0.01f; ++attempt ) {
		game.Claim( window );
		WaveOutput before;
		if ( ReadWaveOutput( game.wav, before ).empty() ) {
			pressedAt = std::max( pressedAt, before.Frames() );
		}
		game.Key( window, "1" );
		Sleep( 1000 );
		WaveOutput after;
		ASSERT_EQ( ReadWaveOutput( game.wav, after ), "" );
		ASSERT_GT( after.Frames(), pressedAt + after.rate / 2 ) << "the output stopped growing";
		heard = after.LoudestBlock( pressedAt, after.Frames() );
	}
	RecordProperty( "output", std::to_string( quiet.format ) + "/" + std::to_string( quiet.bits ) + " bits/" +
	                              std::to_string( quiet.channels ) + " channels/" + std::to_string( quiet.rate ) + " Hz" );
	RecordProperty( "quiet", std::to_string( silence ) );
	RecordProperty( "heard", std::to_string( heard ) );
	EXPECT_GT( heard, 0.01f ) << "no sound after the key 1 (loudest 10 ms block " << heard << ")";
	EXPECT_GT( heard, 10.0f * silence ) << "the sound is not clearly louder than the quiet title";

	// The window's close button ends the program with its error code, 1.
	Shell( std::string( "python3 " ) + TRIVORN_SOURCE_DIR + "/Tests/EndToEnd/WindowClose.py " + window );
	EXPECT_EQ( game.Wait( 10000 ), 1 ) << game.Output();
}
