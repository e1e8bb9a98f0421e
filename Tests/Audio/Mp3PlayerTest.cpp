// Mp3PlayerTest.cpp -- the MP3 player module with real MP3 files (sox tones encoded by lame),
// on OpenAL Soft's null device.
#include "Mp3Player.h"

#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Checks the player in two parts: the table tests need no sound output, while the fixture opens
// the player on the null device and plays encoded tones in real time. Each fixture test plays a
// track, then reads its state through the position, volume and IsPlaying queries. Reaching the end
// does not restart a looping track by itself; PollLoop does that.
TEST( Mp3PlayerTableTest, VolumeStepsFollowTheDecibelCurve ) {
	// The logarithm has no finite value at step 0, so that entry is a fixed floor and the formula
	// is checked from step 1 on.
	EXPECT_EQ( Mp3Player::VolumeTable[0], -10000 );
	for ( int i = 1; i < Mp3Player::kVolumeSteps; ++i ) {
		// Truncation goes toward zero: step 30 gives 1000 * ln(30/63) = -741.9, stored as -741,
		// not -742.
		EXPECT_EQ( Mp3Player::VolumeTable[i], static_cast<int>( std::trunc( 1000.0 * std::log( i / 63.0 ) ) ) ) << i;
	}
	// Literal values guard against a mistake shared by the table and the formula above.
	const struct {
		int step, value;
	} known[] = { { 1, -4143 }, { 2, -3449 }, { 8, -2063 }, { 16, -1370 }, { 30, -741 },
	              { 32, -677 }, { 48, -271 }, { 62, -16 },   { 63, 0 } };
	for ( const auto &k : known ) {
		EXPECT_EQ( Mp3Player::VolumeTable[k.step], k.value ) << k.step;
	}
}

TEST( Mp3PlayerTableTest, WithoutInitNothingPlaysAndNothingFails ) {
	int64_t position = 0;
	EXPECT_EQ( Mp3Player::Play( "/no/such/file.mp3", 0 ), Mp3Player::PLAY_NO_FILE );
	EXPECT_EQ( Mp3Player::Play( nullptr, 0 ), Mp3Player::PLAY_NO_FILE );
	EXPECT_EQ( Mp3Player::Play( "/", 0 ), Mp3Player::PLAY_FAILED );  // something is there
	Mp3Player::Stop();
	Mp3Player::SetVolume( 10 );
	Mp3Player::PollLoop();
	EXPECT_FALSE( Mp3Player::GetStopPosition( &position ) );
	EXPECT_FALSE( Mp3Player::GetCurrentPosition( &position ) );
	Mp3Player::Shutdown();
}

class Mp3PlayerTest : public ::testing::Test {
protected:
	// The last setenv argument of 0 keeps a backend chosen outside the test. A skip returns before
	// the folder is made and before Init is called.
	void SetUp() override {
		setenv( "ALSOFT_DRIVERS", "null", 0 );
		if ( !HaveMp3Tools() ) {
			GTEST_SKIP() << "sox and lame are needed to make MP3 files";
		}
		folder = MakeTempFolder( "mp3player" );
		ASSERT_EQ( chdir( folder.c_str() ), 0 );
		ASSERT_EQ( system( "mkdir -p Music" ), 0 );
		ASSERT_EQ( Mp3Player::Init(), 0 );
	}
	void TearDown() override {
		Mp3Player::Shutdown();
		// TearDown also runs after a skip, when folder is still empty and there is nothing to
		// leave or remove.
		if ( !folder.empty() ) {
			ASSERT_EQ( chdir( "/" ), 0 );
			RemoveFolder( folder );
		}
	}
	// A tone in the Music folder; its game path (backslashes, relative to the game folder).
	std::string Tone( const char *name, float seconds ) {
		// An ASSERT macro returns without a value, so it cannot be used in a function that returns
		// a string; a failure here is recorded and the test goes on.
		EXPECT_TRUE( MakeToneMp3( folder + "/Music/" + name, seconds, 440.0f ) );
		return std::string( ".\\Music\\" ) + name;
	}
	// Polls until the current position equals the stop position, and gives up after 20 seconds so
	// that a stuck track fails the test rather than hanging it. It never calls PollLoop, so a
	// looping track is still at its end when this returns.
	bool WaitForEnd() {
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
		int64_t current = 0, stop = 1;
		while ( std::chrono::steady_clock::now() < deadline ) {
			if ( Mp3Player::GetCurrentPosition( &current ) && Mp3Player::GetStopPosition( &stop ) && current == stop ) {
				return true;
			}
			std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
		}
		return false;
	}
	std::string folder;
};

TEST_F( Mp3PlayerTest, VolumeIsSetOnlyOnceATrackHasBeenPlayed ) {
	Mp3Player::SetVolume( 10 );
	EXPECT_EQ( Mp3Player::OutputVolume(), 0 );  // untouched: full
	ASSERT_EQ( Mp3Player::Play( Tone( "a.mp3", 0.3f ).c_str(), 0 ), Mp3Player::PLAY_STARTED );
	// Steps outside 0 to 63 are clamped: -5 sounds like step 0 (-10000) and 99 like step 63 (0).
	const struct {
		int step, volume;
	} cases[] = { { 30, -741 }, { -5, -10000 }, { 99, 0 }, { 0, -10000 }, { 63, 0 }, { 1, -4143 } };
	for ( const auto &c : cases ) {
		Mp3Player::SetVolume( c.step );
		EXPECT_EQ( Mp3Player::OutputVolume(), c.volume ) << c.step;
	}
}

TEST_F( Mp3PlayerTest, PlaysATrackToItsEndOnce ) {
	ASSERT_EQ( Mp3Player::Play( Tone( "a.mp3", 0.3f ).c_str(), 0 ), Mp3Player::PLAY_STARTED );
	EXPECT_TRUE( Mp3Player::IsPlaying() );
	ASSERT_TRUE( WaitForEnd() );
	Mp3Player::PollLoop();  // not looping: it stays at its end
	EXPECT_FALSE( Mp3Player::IsPlaying() );
	int64_t current = 0, stop = 0;
	ASSERT_TRUE( Mp3Player::GetCurrentPosition( &current ) );
	ASSERT_TRUE( Mp3Player::GetStopPosition( &stop ) );
	EXPECT_EQ( current, stop );
}

TEST_F( Mp3PlayerTest, ALoopingTrackStartsAgainAtItsEnd ) {
	ASSERT_EQ( Mp3Player::Play( Tone( "a.mp3", 0.3f ).c_str(), 1 ), Mp3Player::PLAY_STARTED );
	ASSERT_TRUE( WaitForEnd() );
	// The poll sees the track at its end and starts it again, so the position read below has to be
	// short of the stop position.
	Mp3Player::PollLoop();
	EXPECT_TRUE( Mp3Player::IsPlaying() );
	int64_t current = 0, stop = 0;
	ASSERT_TRUE( Mp3Player::GetCurrentPosition( &current ) );
	ASSERT_TRUE( Mp3Player::GetStopPosition( &stop ) );
	EXPECT_LT( current, stop );
}

TEST_F( Mp3PlayerTest, TheSecondPlayReplacesTheFirstTrack ) {
	const std::string shortTrack = Tone( "short.mp3", 0.3f );
	const std::string longTrack = Tone( "long.mp3", 2.0f );
	ASSERT_EQ( Mp3Player::Play( shortTrack.c_str(), 0 ), Mp3Player::PLAY_STARTED );
	int64_t first = 0, second = 0;
	ASSERT_TRUE( Mp3Player::GetStopPosition( &first ) );
	ASSERT_EQ( Mp3Player::Play( longTrack.c_str(), 0 ), Mp3Player::PLAY_STARTED );
	ASSERT_TRUE( Mp3Player::GetStopPosition( &second ) );
	// The lengths are nominally 2.0 / 0.3, about 6.7 times apart; a factor of 5 leaves room for
	// the padding that MP3 encoding adds to both.
	EXPECT_GT( second, first * 5 );
	EXPECT_TRUE( Mp3Player::IsPlaying() );
}

TEST_F( Mp3PlayerTest, AMissingFileLeavesTheTrackAsItWas ) {
	ASSERT_EQ( Mp3Player::Play( Tone( "a.mp3", 2.0f ).c_str(), 0 ), Mp3Player::PLAY_STARTED );
	// Stopping keeps the track and its position but holds it still, so the two readings can be
	// compared exactly.
	Mp3Player::Stop();
	int64_t before = 0, after = 0;
	ASSERT_TRUE( Mp3Player::GetCurrentPosition( &before ) );
	EXPECT_EQ( Mp3Player::Play( ".\\Music\\gone.mp3", 0 ), Mp3Player::PLAY_NO_FILE );
	EXPECT_FALSE( Mp3Player::IsPlaying() );
	ASSERT_TRUE( Mp3Player::GetCurrentPosition( &after ) );
	EXPECT_EQ( after, before );
}

TEST_F( Mp3PlayerTest, AFileThatIsNoMp3IsReportedAndLeavesSilence ) {
	ASSERT_EQ( Mp3Player::Play( Tone( "a.mp3", 2.0f ).c_str(), 0 ), Mp3Player::PLAY_STARTED );
	ASSERT_TRUE( WriteFileBytes( folder + "/Music/text.mp3", std::vector<unsigned char>( 2000, 'x' ) ) );
	// Unlike a missing file, one that exists but cannot be decoded costs the old track: nothing
	// plays and there is no stop position to read.
	EXPECT_EQ( Mp3Player::Play( ".\\Music\\text.mp3", 0 ), Mp3Player::PLAY_FAILED );
	EXPECT_FALSE( Mp3Player::IsPlaying() );
	int64_t position = 0;
	EXPECT_FALSE( Mp3Player::GetStopPosition( &position ) );
	// The next Play tries again.
	EXPECT_EQ( Mp3Player::Play( ".\\music\\A.MP3", 0 ), Mp3Player::PLAY_STARTED );
}

}  // namespace
