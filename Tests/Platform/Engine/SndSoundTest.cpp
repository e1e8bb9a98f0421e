// SndSoundTest.cpp -- the engine's 3D sound on OpenAL Soft's null device: samples and voices.
#include "Engine.h"

#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the engine's sound calls against a device that plays in real time but makes no noise. A
// test writes generated WAV bytes to a temporary folder, loads them to get a sample index, creates
// a voice from that index and plays it; SND_Update then returns finished voices to the pool. Sound
// has to be started before the sample and voice tables are allocated, and a sample loaded before a
// voice can use it. The fixture's 256 samples and 20 voices are the limits that several tests push
// against.
class SndSoundTest : public ::testing::Test {
protected:
	void SetUp() override {
		// A device that consumes sound at the real rate without speakers.
		setenv( "ALSOFT_DRIVERS", "null", 0 );
		folder = MakeTempFolder( "snd" );
		ASSERT_FALSE( folder.empty() );
		// OpenAL Soft reads ALSOFT_DRIVERS as it starts, so the variable has to be set by now. The
		// 0 passed to setenv keeps a value already set outside the test.
		ASSERT_EQ( SND_InitializeSound(), 1 );
		SND_AllocSamples( 256 );
		SND_AllocVoices( 20 );
	}
	void TearDown() override {
		SND_ShutdownSound();
		RemoveFolder( folder );
	}
	std::string Write( const char *name, const std::vector<unsigned char> &bytes ) {
		const std::string path = folder + "/" + name;
		// EXPECT, because the fatal ASSERT macros can't be used in a function that returns a
		// value.
		EXPECT_TRUE( WriteFileBytes( path, bytes ) );
		return path;
	}
	// A short 16-bit mono tone, loaded.
	int LoadTone( const char *name, float seconds ) {
		return SND_LoadWAV( Write( name, MakeToneWavBytes( 22050, 1, 16, seconds, 440.0f, 0.5f ) ).c_str() );
	}
	std::string folder;
};

// Writes x low byte first, as WAV files store numbers: 0xfffffff0 becomes f0 ff ff ff. The four
// bytes must already exist, since v is not grown.
void PutU32At( std::vector<unsigned char> &v, size_t at, uint32_t x ) {
	for ( int i = 0; i < 4; ++i ) {
		v[at + i] = static_cast<unsigned char>( x >> ( 8 * i ) );
	}
}

// Has its own suite name and no fixture: SndSoundTest's SetUp would start the sound, and
// GoogleTest doesn't allow TEST and TEST_F in one suite.
TEST( SndSoundTestNoInit, CallsBeforeStartUpDoNothing ) {
	SND_AllocSamples( 4 );
	SND_AllocVoices( 4 );
	EXPECT_EQ( SND_LoadWAV( "anything.wav" ), -1 );
	EXPECT_EQ( SND_CreateVoice( 0, 0 ), nullptr );
	SND_SetVoicePosition( nullptr, 1.0f, 2.0f, 3.0f );
	SND_SetVoiceDistances( nullptr, 1.0f, 2.0f );
	SND_SetVoiceVolume( nullptr, 1.0f );
	SND_PlayVoice( nullptr );
	SND_Update();
	SND_FreeVoices();
	SND_FreeSamples();
	SND_ShutdownSound();
	EXPECT_EQ( SND_BusyVoiceCount(), 0 );
}

TEST_F( SndSoundTest, LoadsPcmWavOfEveryLayout ) {
	struct Case {
		int channels, bits;
	} cases[] = { { 1, 16 }, { 2, 16 }, { 1, 8 }, { 2, 8 } };
	std::vector<int> indices;
	for ( const Case &c : cases ) {
		const std::string name = "tone" + std::to_string( c.channels ) + "_" + std::to_string( c.bits ) + ".wav";
		const int index = SND_LoadWAV( Write( name.c_str(), MakeToneWavBytes( 11025, c.channels, c.bits, 0.1f, 300.0f, 0.5f ) ).c_str() );
		EXPECT_GE( index, 0 ) << name;
		for ( int other : indices ) {
			EXPECT_NE( index, other ) << name;
		}
		indices.push_back( index );
	}
	EXPECT_EQ( SND_LoadedSampleCount(), 4 );
}

TEST_F( SndSoundTest, RejectsWhatIsNotPcmWav ) {
	const std::vector<unsigned char> good = MakeToneWavBytes( 11025, 1, 16, 0.05f, 300.0f, 0.5f );
	// Offsets in the 44-byte header: 20 format tag, 22 channels, 32 block align, 34 bits,
	// 36 "data", 40 data length.
	struct Case {
		const char *what;
		std::vector<unsigned char> bytes;
	};
	std::vector<Case> cases;
	auto with = [&]( size_t at, std::vector<unsigned char> patch ) {
		std::vector<unsigned char> b = good;
		for ( size_t i = 0; i < patch.size(); ++i ) {
			b[at + i] = patch[i];
		}
		return b;
	};
	cases.push_back( { "empty file", {} } );
	cases.push_back( { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!' } } );
	cases.push_back( { "not RIFF", with( 0, { 'R', 'I', 'F', 'X' } ) } );
	cases.push_back( { "not WAVE", with( 8, { 'A', 'V', 'I', ' ' } ) } );
	cases.push_back( { "float samples", with( 20, { 3, 0 } ) } );
	cases.push_back( { "ADPCM", with( 20, { 2, 0 } ) } );
	cases.push_back( { "three channels", with( 22, { 3, 0 } ) } );
	cases.push_back( { "24-bit", with( 34, { 24, 0 } ) } );
	// Mono 16-bit frames take 1 x 16 / 8 = 2 bytes, so 7 contradicts the other fields.
	cases.push_back( { "block align wrong", with( 32, { 7, 0 } ) } );
	cases.push_back( { "no data chunk", with( 36, { 'j', 'u', 'n', 'k' } ) } );
	cases.push_back( { "empty data chunk", with( 40, { 0, 0, 0, 0 } ) } );
	cases.push_back( { "header only", std::vector<unsigned char>( good.begin(), good.begin() + 44 ) } );
	std::vector<unsigned char> hugeFmt = good;
	// Offset 16 is the format chunk's length. In 32-bit arithmetic the chunk's end, 20 +
	// 0xfffffff0, wraps round to 4 and would look as if it lay inside the file.
	PutU32At( hugeFmt, 16, 0xfffffff0u );
	cases.push_back( { "format chunk longer than the file", hugeFmt } );
	// Keeps the 12-byte RIFF header, then swaps the two chunks: data from offset 36 on, then the
	// 24 bytes of format. No byte is lost, so only the order is wrong.
	std::vector<unsigned char> dataFirst( good.begin(), good.begin() + 12 );
	dataFirst.insert( dataFirst.end(), good.begin() + 36, good.end() );
	dataFirst.insert( dataFirst.end(), good.begin() + 12, good.begin() + 36 );
	cases.push_back( { "data before format", dataFirst } );
	int n = 0;
	for ( const Case &c : cases ) {
		const std::string name = "bad" + std::to_string( n++ ) + ".wav";
		EXPECT_EQ( SND_LoadWAV( Write( name.c_str(), c.bytes ).c_str() ), -1 ) << c.what;
	}
	EXPECT_EQ( SND_LoadedSampleCount(), 0 );
}

TEST_F( SndSoundTest, KeepsTheFramesOfAFileCutShort ) {
	std::vector<unsigned char> bytes = MakeToneWavBytes( 11025, 2, 16, 0.05f, 300.0f, 0.5f );
	// A stereo 16-bit frame is 4 bytes, so one byte of the last frame remains, while the header
	// still gives the full length.
	bytes.resize( bytes.size() - 3 );  // the last frame is cut in the middle
	EXPECT_GE( SND_LoadWAV( Write( "short.wav", bytes ).c_str() ), 0 );
}

TEST_F( SndSoundTest, MissingFileIsToldApart ) {
	EXPECT_EQ( SND_LoadWAV( ( folder + "/nowhere.wav" ).c_str() ), SND_LOAD_NO_FILE );
	EXPECT_EQ( SND_LoadWAV( nullptr ), -1 );
}

TEST_F( SndSoundTest, FullTableAnswersMinusOne ) {
	SND_AllocSamples( 2 );
	EXPECT_EQ( LoadTone( "a.wav", 0.05f ), 0 );
	EXPECT_EQ( LoadTone( "b.wav", 0.05f ), 1 );
	EXPECT_EQ( LoadTone( "c.wav", 0.05f ), -1 );
}

TEST_F( SndSoundTest, TwentyVoicesAtOnceAndNoMore ) {
	// Two seconds long, so that no voice finishes and is freed by SND_Update before the count is
	// taken.
	const int sample = LoadTone( "long.wav", 2.0f );
	ASSERT_GE( sample, 0 );
	for ( int i = 0; i < 20; ++i ) {
		SND_Voice *voice = SND_CreateVoice( sample, 0 );
		ASSERT_NE( voice, nullptr ) << i;
		SND_PlayVoice( voice );
	}
	EXPECT_EQ( SND_CreateVoice( sample, 0 ), nullptr );
	SND_Update();
	EXPECT_EQ( SND_BusyVoiceCount(), 20 );
}

TEST_F( SndSoundTest, BadSampleGivesNoVoice ) {
	const int sample = LoadTone( "a.wav", 0.05f );
	ASSERT_EQ( sample, 0 );
	// Only index 0 is loaded: 1 and 255 are empty places in the table, 256 is the first past its
	// end.
	for ( int bad : { -1, 1, 255, 256, 100000 } ) {
		EXPECT_EQ( SND_CreateVoice( bad, 0 ), nullptr ) << bad;
	}
	EXPECT_EQ( SND_BusyVoiceCount(), 0 );
}

TEST_F( SndSoundTest, FinishedVoiceIsFreeAgainAfterUpdate ) {
	const int sample = LoadTone( "blip.wav", 0.05f );
	ASSERT_GE( sample, 0 );
	SND_Voice *played = SND_CreateVoice( sample, 0 );
	SND_Voice *waiting = SND_CreateVoice( sample, 0 );
	ASSERT_NE( played, nullptr );
	ASSERT_NE( waiting, nullptr );
	SND_SetVoicePosition( played, 0.0f, 0.0f, 0.0f );
	SND_SetVoiceDistances( played, 50000.0f, 100000.0f );
	SND_SetVoiceVolume( played, 1.0f );
	SND_PlayVoice( played );
	// The null device plays in real time; the blip is 50 ms long.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
	// Waits for the count to fall from 2 to 1; the deadline turns a voice that never finishes into
	// a failed check instead of a hang.
	while ( SND_BusyVoiceCount() > 1 && std::chrono::steady_clock::now() < deadline ) {
		std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
		SND_Update();
	}
	// The voice never played stays taken; the finished one came back to the pool.
	EXPECT_EQ( SND_BusyVoiceCount(), 1 );
	// The waiting voice holds one of the 20, so 19 more must fit and the next must not.
	for ( int i = 0; i < 19; ++i ) {
		EXPECT_NE( SND_CreateVoice( sample, 0 ), nullptr ) << i;
	}
	EXPECT_EQ( SND_CreateVoice( sample, 0 ), nullptr );
}

TEST_F( SndSoundTest, FreeingSamplesUnderPlayingVoicesIsSafe ) {
	const int sample = LoadTone( "long.wav", 2.0f );
	SND_Voice *voice = SND_CreateVoice( sample, 1 );
	ASSERT_NE( voice, nullptr );
	SND_PlayVoice( voice );
	// Has to release the playing voice as well, at once: the count is checked before any
	// SND_Update. The voice pointer is not used after this.
	SND_FreeSamples();
	EXPECT_EQ( SND_BusyVoiceCount(), 0 );
	EXPECT_EQ( SND_CreateVoice( sample, 0 ), nullptr );
	SND_Update();
	SND_AllocSamples( 256 );
	EXPECT_EQ( LoadTone( "again.wav", 0.05f ), 0 );
}

}  // namespace
