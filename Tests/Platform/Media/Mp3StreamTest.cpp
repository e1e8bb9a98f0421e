// Mp3StreamTest.cpp -- the MP3 stream on OpenAL Soft's null device, with real MP3 files.
#include "Mp3Stream.h"

#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Plays generated MP3 files through a stream on a silent output and checks how it loads, runs,
// stops and reports positions. The stream must be created first, then opened on a file, then run;
// positions count sample frames, and the current one equals the stop position once the track has
// ended. Playback goes on by itself, so the tests poll IsRunning() or the position with a deadline
// instead of assuming exact times.
class Mp3StreamTest : public ::testing::Test {
protected:
	void SetUp() override {
		// Has to be set before Create() opens a device. The last argument 0 keeps a driver already
		// chosen in the environment.
		setenv( "ALSOFT_DRIVERS", "null", 0 );
		if ( !HaveMp3Tools() ) {
			// Skipping leaves SetUp here, but TearDown still runs, so Free() must cope with a
			// stream that was never created.
			GTEST_SKIP() << "sox and lame are needed to make MP3 files";
		}
		folder = MakeTempFolder( "mp3stream" );
		ASSERT_FALSE( folder.empty() );
		ASSERT_TRUE( stream.Create() );
	}
	void TearDown() override {
		stream.Free();
		RemoveFolder( folder );
	}
	std::string Tone( const char *name, float seconds, float frequency = 440.0f ) {
		const std::string path = folder + "/" + name;
		// EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
		// function that returns one.
		EXPECT_TRUE( MakeToneMp3( path, seconds, frequency ) ) << path;
		return path;
	}
	// Waits until the stream stops by itself; false after a long time.
	bool WaitForEnd() {
		// The steady clock never jumps when the system time is changed, so the limit of 20 seconds
		// holds.
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
		while ( stream.IsRunning() ) {
			if ( std::chrono::steady_clock::now() > deadline ) {
				return false;
			}
			std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
		}
		return true;
	}
	std::string folder;
	Mp3Stream stream;
};

TEST_F( Mp3StreamTest, PositionsFailWithNoTrack ) {
	// An arbitrary start value, which shows at the end that failed calls leave the output alone.
	int64_t position = 7;
	EXPECT_FALSE( stream.IsLoaded() );
	EXPECT_FALSE( stream.GetCurrentPosition( &position ) );
	EXPECT_FALSE( stream.GetStopPosition( &position ) );
	EXPECT_FALSE( stream.RunFromStart() );
	stream.Stop();
	EXPECT_EQ( position, 7 );
}

TEST_F( Mp3StreamTest, RefusesWhatIsNotMp3 ) {
	const std::string text = folder + "/notes.mp3";
	ASSERT_TRUE( WriteFileBytes( text, std::vector<unsigned char>( 3000, 'x' ) ) );
	const std::string wav = folder + "/tone.mp3";
	// Valid sound in the wrong format: the .mp3 name must not be enough to get it accepted.
	ASSERT_TRUE( WriteFileBytes( wav, MakeToneWavBytes( 44100, 1, 16, 0.2f, 440.0f, 0.0f ) ) );
	const std::string empty = folder + "/empty.mp3";
	ASSERT_TRUE( WriteFileBytes( empty, {} ) );
	// The last entry is the folder itself, a path that exists but is no regular file.
	for ( const std::string &path : { text, wav, empty, folder + "/missing.mp3", folder } ) {
		EXPECT_FALSE( stream.Open( path.c_str() ) ) << path;
		EXPECT_FALSE( stream.IsLoaded() ) << path;
		int64_t position = 0;
		EXPECT_FALSE( stream.GetStopPosition( &position ) ) << path;
	}
	EXPECT_FALSE( stream.Open( nullptr ) );
}

TEST_F( Mp3StreamTest, TrackPlaysToItsEndWherePositionsMeet ) {
	// The temporary string from Tone() lives until the end of this statement, so its c_str() stays
	// valid during Open().
	ASSERT_TRUE( stream.Open( Tone( "half.mp3", 0.5f ).c_str() ) );
	int64_t current = -1, stop = -1;
	ASSERT_TRUE( stream.GetStopPosition( &stop ) );
	// Half a second at 44100 frames a second, give or take the encoder's padding.
	EXPECT_NEAR( static_cast<double>( stop ), 22050.0, 1200.0 );
	ASSERT_TRUE( stream.GetCurrentPosition( &current ) );
	EXPECT_EQ( current, 0 );
	ASSERT_TRUE( stream.RunFromStart() );
	ASSERT_TRUE( stream.GetCurrentPosition( &current ) );
	EXPECT_LT( current, stop );
	ASSERT_TRUE( WaitForEnd() );
	ASSERT_TRUE( stream.GetCurrentPosition( &current ) );
	// The end is read again here, so the two positions are compared as they stand after playing.
	ASSERT_TRUE( stream.GetStopPosition( &stop ) );
	EXPECT_EQ( current, stop );

	// Run again: from the start, the positions part until the next end.
	ASSERT_TRUE( stream.RunFromStart() );
	ASSERT_TRUE( stream.GetCurrentPosition( &current ) );
	EXPECT_LT( current, stop );
	ASSERT_TRUE( WaitForEnd() );
	ASSERT_TRUE( stream.GetCurrentPosition( &current ) );
	EXPECT_EQ( current, stop );
}

TEST_F( Mp3StreamTest, ATrackThatDoesNotSayItsLengthEndsTheSameWay ) {
	const std::string path = folder + "/untagged.mp3";
	ASSERT_TRUE( MakeToneMp3( path, 0.4f, 440.0f, false ) );
	ASSERT_TRUE( stream.Open( path.c_str() ) );
	int64_t current = -1, stop = -1;
	ASSERT_TRUE( stream.GetStopPosition( &stop ) );
	// 0.4 x 44100 = 17640. The margin of 2400 is a little over two MP3 frames of 1152 samples
	// each, which allows for padding at both ends.
	EXPECT_NEAR( static_cast<double>( stop ), 0.4 * 44100.0, 2400.0 );
	ASSERT_TRUE( stream.RunFromStart() );
	ASSERT_TRUE( WaitForEnd() );
	ASSERT_TRUE( stream.GetCurrentPosition( &current ) );
	// The stop position is not read again, so the length given right after opening must already be
	// exact.
	EXPECT_EQ( current, stop );
}

TEST_F( Mp3StreamTest, StopKeepsThePositionShortOfTheEnd ) {
	ASSERT_TRUE( stream.Open( Tone( "long.mp3", 4.0f ).c_str() ) );
	ASSERT_TRUE( stream.RunFromStart() );
	int64_t current = 0, stop = 0;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
	// The position may stay at 0 for a while after the start; stopping before it moves would make
	// the check for a value above 0 fail.
	while ( stream.GetCurrentPosition( &current ) && current == 0 && std::chrono::steady_clock::now() < deadline ) {
		std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
	}
	stream.Stop();
	EXPECT_FALSE( stream.IsRunning() );
	ASSERT_TRUE( stream.GetCurrentPosition( &current ) );
	ASSERT_TRUE( stream.GetStopPosition( &stop ) );
	EXPECT_GT( current, 0 );
	EXPECT_LT( current, stop );
	// Long enough to expose a stream still playing: 100 ms would be about 4410 frames.
	std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
	int64_t later = 0;
	ASSERT_TRUE( stream.GetCurrentPosition( &later ) );
	EXPECT_EQ( later, current );
}

TEST_F( Mp3StreamTest, OpenReplacesTheTrackAndAFailedOpenLeavesNone ) {
	ASSERT_TRUE( stream.Open( Tone( "short.mp3", 0.3f ).c_str() ) );
	int64_t first = 0, second = 0;
	ASSERT_TRUE( stream.GetStopPosition( &first ) );
	ASSERT_TRUE( stream.RunFromStart() );
	// Opened while the first track still runs, so Open() has to stop that one and must not start
	// the new one.
	ASSERT_TRUE( stream.Open( Tone( "longer.mp3", 1.5f ).c_str() ) );
	EXPECT_FALSE( stream.IsRunning() );
	ASSERT_TRUE( stream.GetStopPosition( &second ) );
	// 0.3 seconds is about 13230 frames, three times that 39690, and 1.5 seconds about 66150,
	// which leaves room for padding.
	EXPECT_GT( second, first * 3 );
	EXPECT_FALSE( stream.Open( ( folder + "/missing.mp3" ).c_str() ) );
	EXPECT_FALSE( stream.IsLoaded() );
}

TEST_F( Mp3StreamTest, VolumeIsClampedToItsRange ) {
	EXPECT_EQ( stream.Volume(), 0 );
	struct Case {
		int given, kept;
	} cases[] = { { -741, -741 }, { -10000, -10000 }, { -25000, -10000 }, { 5, 0 }, { 0, 0 } };
	for ( const Case &c : cases ) {
		stream.SetVolume( c.given );
		EXPECT_EQ( stream.Volume(), c.kept ) << c.given;
	}
}

TEST( Mp3StreamTestUncreated, EveryCallIsHarmless ) {
	Mp3Stream stream;
	int64_t position = 0;
	EXPECT_FALSE( stream.IsCreated() );
	EXPECT_FALSE( stream.Open( "/nowhere.mp3" ) );
	EXPECT_FALSE( stream.RunFromStart() );
	EXPECT_FALSE( stream.GetCurrentPosition( &position ) );
	stream.Stop();
	stream.Close();
	stream.SetVolume( -100 );
	stream.Free();
}

}  // namespace
