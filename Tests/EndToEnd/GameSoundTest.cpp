// GameSoundTest.cpp -- the whole program under the virtual display with OpenAL Soft's wave
// backend in place of a sound device: the title screen is quiet, the key 1 plays the launch
// sound, and the sound reaches the mixed output. The program is then closed with its window's
// close button (which ends it with code 1).
#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using e2e::Sleep;

const int kWidth = 640;
const int kHeight = 512;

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
// (a small window, no music: nothing but the effects reaches the output) and its sound sent to
// <folder>/out.wav.
class Program : public e2e::Game {
public:
	Program() : e2e::Game( "e2e-sound" ) {
		WriteConfig( true, kWidth, kHeight );
		wav = folder + "/out.wav";
		std::ofstream( folder + "/alsoft.conf" ) << "[wave]\nfile=" << wav << "\n";
	}

	// The test run's own choice (the null backend) is replaced for the program only.
	bool Start() {
		return e2e::Game::Start( { { "ALSOFT_DRIVERS", "wave", true }, { "ALSOFT_CONF", folder + "/alsoft.conf", true } } );
	}

	// Our window raised and focused, so that the keys reach it.
	void Claim( const std::string &window ) {
		e2e::Shell( "xdotool windowraise " + window + " windowfocus " + window + " 2>/dev/null" );
		Sleep( 50 );
	}

	void Key( const std::string &window, const char *key, int ms = 150 ) {
		e2e::HoldKey( window, key, ms );
	}

	std::string wav;
};

class GameSoundTest : public e2e::EndToEndTest {};

}  // namespace

TEST_F( GameSoundTest, TheKey1OnTheTitlePlaysTheLaunchSoundIntoTheMixedOutput ) {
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
	e2e::PressCloseButton( window );
	EXPECT_EQ( game.Wait( 10000 ), 1 ) << game.Output();
}
