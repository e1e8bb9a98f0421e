// MP3ManTest.cpp -- the background music manager with real MP3 files in a real folder, the real
// keyboard queries on KeyState, and the real player on OpenAL Soft's null device.
#include "MP3Man.h"

#include "AudioTestSupport.h"
#include "Engine.h"
#include "GameEngine.h"
#include "Input.h"
#include "KeyCodes.h"
#include "Keyboard.h"
#include "Mp3Player.h"
#include "Random.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class MP3ManTest : public ::testing::Test {
protected:
	void SetUp() override {
		setenv( "ALSOFT_DRIVERS", "null", 0 );
		folder = MakeTempFolder( "mp3man" );
		ASSERT_FALSE( folder.empty() );
		ASSERT_EQ( chdir( folder.c_str() ), 0 );  // error.log goes here
		ASSERT_EQ( system( "mkdir -p Music" ), 0 );
		music = folder + "/Music";
		std::memset( KeyState, 0, sizeof( KeyState ) );
		gameEngine.keyboard = new Keyboard;  // latch off: a key counts while it is down
		FrameTime = 1.0f;
		trv::srand( 7 );
	}
	void TearDown() override {
		mp3Man.Free();
		Mp3Player::Shutdown();
		PR_MemFree( gameEngine.keyboard->latchTable );
		delete gameEngine.keyboard;
		gameEngine.keyboard = nullptr;
		std::memset( KeyState, 0, sizeof( KeyState ) );
		ASSERT_EQ( chdir( "/" ), 0 );
		RemoveFolder( folder );
	}
	bool RealTones() {
		return HaveMp3Tools();
	}
	void Tone( const char *name, float seconds ) {
		ASSERT_TRUE( MakeToneMp3( music + "/" + name, seconds, 440.0f ) ) << name;
	}
	void Junk( const char *name ) {
		ASSERT_TRUE( WriteFileBytes( music + "/" + name, std::vector<unsigned char>( 1000, 'x' ) ) );
	}
	// One frame: the keys given are down during it, then up again.
	void Frame( std::initializer_list<int> keys = {} ) {
		for ( int k : keys ) {
			KeyState[k] = 0x80;
		}
		mp3Man.Update();
		for ( int k : keys ) {
			KeyState[k] = 0;
		}
	}
	std::string ErrorLog() const {
		std::ifstream f( folder + "/error.log" );
		return std::string( ( std::istreambuf_iterator<char>( f ) ), std::istreambuf_iterator<char>() );
	}
	std::string folder;
	std::string music;
};

TEST_F( MP3ManTest, TheListHoldsTheMp3FilesOfTheFolderInNameOrder ) {
	for ( const char *name : { "b.MP3", "a.mp3", "C.Mp3", "d.mp3.txt", "e.wav", "mp3", "x.mp" } ) {
		Junk( name );
	}
	ASSERT_EQ( system( "mkdir -p Music/folder.mp3" ), 0 );  // a folder is no track
	ASSERT_EQ( symlink( "nowhere.mp3", ( music + "/dangling.mp3" ).c_str() ), 0 );
	const std::string given[] = { music, music + "\\" };
	for ( const std::string &path : given ) {
		mp3Man.Init( path.c_str() );
		ASSERT_NE( mp3Man.trackList, nullptr ) << path;
		ASSERT_EQ( mp3Man.count, 3 ) << path;
		// One backslash between the folder and the name, with or without a trailing one given.
		EXPECT_EQ( std::string( mp3Man.Track( 0 ) ), music + "\\C.Mp3" );
		EXPECT_EQ( std::string( mp3Man.Track( 1 ) ), music + "\\a.mp3" );
		EXPECT_EQ( std::string( mp3Man.Track( 2 ) ), music + "\\b.MP3" );
		EXPECT_EQ( mp3Man.Track( 3 ), nullptr );
		EXPECT_EQ( mp3Man.volume, 30 );
		EXPECT_EQ( mp3Man.current, -1 );
		EXPECT_LT( mp3Man.checkTimer, 0.0f );
		mp3Man.Init( "somewhere else" );  // a list exists: nothing changes
		EXPECT_EQ( mp3Man.count, 3 );
		mp3Man.Free();
		EXPECT_EQ( mp3Man.trackList, nullptr );
		EXPECT_EQ( mp3Man.count, 0 );
		EXPECT_EQ( mp3Man.current, 0 );
	}
	// A game path with backslashes, relative to the game folder, found regardless of case.
	mp3Man.Init( ".\\music" );
	EXPECT_EQ( mp3Man.count, 3 );
}

TEST_F( MP3ManTest, NoFileOrNoFolderMeansNoMusicAndTheKeysStayFree ) {
	Junk( "song.ogg" );
	gameEngine.keyboard->EnableLatch();
	const std::string folders[] = { music, folder + "/NoSuchFolder", "", std::string( 600, 'a' ) };
	for ( const std::string &path : folders ) {
		mp3Man.Init( path.c_str() );
		EXPECT_EQ( mp3Man.trackList, nullptr ) << path;
		EXPECT_EQ( mp3Man.count, 0 ) << path;
		KeyState[KEY_N] = KeyState[KEY_M] = KeyState[KEY_COMMA] = 0x80;
		mp3Man.Update();
		// The screen still gets the presses.
		EXPECT_TRUE( gameEngine.keyboard->KeyPressed( KEY_N ) ) << path;
		EXPECT_TRUE( gameEngine.keyboard->KeyPressed( KEY_M ) ) << path;
		KeyState[KEY_N] = KeyState[KEY_M] = KeyState[KEY_COMMA] = 0;
		gameEngine.keyboard->Update();
		EXPECT_FALSE( Mp3Player::IsPlaying() );
		mp3Man.Free();
	}
	// A folder field of dev.cfg with no terminator in its 512 bytes.
	char unterminated[512];
	std::memset( unterminated, 'm', sizeof( unterminated ) );
	mp3Man.Init( unterminated );
	EXPECT_EQ( mp3Man.trackList, nullptr );
	EXPECT_EQ( ErrorLog(), "" );
}

TEST_F( MP3ManTest, HeldVolumeKeysStepEverySixFramesWithinTheRange ) {
	Junk( "a.mp3" );
	mp3Man.Init( music.c_str() );
	ASSERT_EQ( mp3Man.count, 1 );
	KeyState[KEY_COMMA] = 0x80;
	mp3Man.Update();
	EXPECT_EQ( mp3Man.volume, 29 );
	for ( int i = 0; i < 5; ++i ) {
		mp3Man.Update();
	}
	EXPECT_EQ( mp3Man.volume, 29 );
	mp3Man.Update();
	EXPECT_EQ( mp3Man.volume, 28 );
	// From 30 down to 0 takes 30 steps: 1 + 29 * 6 frames; then it stays there.
	for ( int i = 0; i < 400; ++i ) {
		mp3Man.Update();
	}
	EXPECT_EQ( mp3Man.volume, 0 );
	KeyState[KEY_COMMA] = 0;
	KeyState[KEY_PERIOD] = 0x80;
	for ( int i = 0; i < 1000; ++i ) {
		mp3Man.Update();
	}
	EXPECT_EQ( mp3Man.volume, 63 );
	KeyState[KEY_PERIOD] = 0;
}

class MP3ManMusicTest : public MP3ManTest {
protected:
	void SetUp() override {
		MP3ManTest::SetUp();
		if ( !HaveMp3Tools() ) {
			GTEST_SKIP() << "sox and lame are needed to make MP3 files";
		}
	}
};

TEST_F( MP3ManMusicTest, TheFirstUpdateStartsATrack ) {
	Tone( "one.mp3", 1.0f );
	Tone( "two.mp3", 1.0f );
	mp3Man.Init( music.c_str() );
	ASSERT_EQ( mp3Man.count, 2 );
	EXPECT_FALSE( Mp3Player::IsPlaying() );
	Frame();
	EXPECT_GE( mp3Man.current, 0 );
	EXPECT_LT( mp3Man.current, 2 );
	EXPECT_TRUE( Mp3Player::IsPlaying() );
	EXPECT_EQ( mp3Man.checkTimer, 60.0f );
	// The volume step of the manager reaches the player from the next frame on (before the
	// first track there was nothing to set it on).
	Frame();
	EXPECT_EQ( Mp3Player::OutputVolume(), Mp3Player::VolumeTable[30] );
}

TEST_F( MP3ManMusicTest, ATrackPlaysToItsEndAndAnotherFollows ) {
	// Longer than the second between two end-of-track checks, so a check finds each track
	// still playing before one finds it at its end.
	Tone( "one.mp3", 1.5f );
	Tone( "two.mp3", 1.5f );
	Tone( "three.mp3", 1.5f );
	mp3Man.Init( music.c_str() );
	Frame();
	int changes = 0;
	int last = mp3Man.current;
	const int64_t tenthOfASecond = 4410;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );
	while ( changes < 2 && std::chrono::steady_clock::now() < deadline ) {
		int64_t current = 0, stop = 0;
		const bool known = Mp3Player::GetCurrentPosition( &current ) && Mp3Player::GetStopPosition( &stop );
		Frame();
		if ( mp3Man.current != last ) {
			// Only a track that has played to its end is followed by another.
			EXPECT_TRUE( known );
			EXPECT_GE( current, stop - tenthOfASecond ) << "changed at " << current << " of " << stop;
			EXPECT_TRUE( Mp3Player::IsPlaying() );
			++changes;
			last = mp3Man.current;
		}
		std::this_thread::sleep_for( std::chrono::milliseconds( 16 ) );
	}
	EXPECT_EQ( changes, 2 );
}

TEST_F( MP3ManMusicTest, NeverTheSameTrackTwiceInARow ) {
	Tone( "one.mp3", 2.0f );
	Tone( "two.mp3", 2.0f );
	Tone( "three.mp3", 2.0f );
	mp3Man.Init( music.c_str() );
	Frame();
	std::set<int> seen = { mp3Man.current };
	for ( int press = 0; press < 30; ++press ) {
		const int before = mp3Man.current;
		Frame( { KEY_N } );
		EXPECT_NE( mp3Man.current, before ) << press;
		EXPECT_EQ( mp3Man.paused, 0 );
		seen.insert( mp3Man.current );
	}
	EXPECT_EQ( seen.size(), 3u );
	EXPECT_TRUE( Mp3Player::IsPlaying() );
}

TEST_F( MP3ManMusicTest, WithOneTrackNStartsItAgainFromTheBeginning ) {
	Tone( "only.mp3", 3.0f );
	mp3Man.Init( music.c_str() );
	Frame();
	EXPECT_EQ( mp3Man.current, 0 );
	int64_t played = 0;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
	while ( Mp3Player::GetCurrentPosition( &played ) && played < 4410 && std::chrono::steady_clock::now() < deadline ) {
		std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
	}
	ASSERT_GE( played, 4410 );
	Frame( { KEY_N } );
	EXPECT_EQ( mp3Man.current, 0 );
	int64_t restarted = 0;
	ASSERT_TRUE( Mp3Player::GetCurrentPosition( &restarted ) );
	EXPECT_LT( restarted, played );
	EXPECT_TRUE( Mp3Player::IsPlaying() );
}

TEST_F( MP3ManMusicTest, MStopsTheMusicUntilNAndTheVolumeKeysStillWork ) {
	Tone( "one.mp3", 0.3f );
	Tone( "two.mp3", 0.3f );
	mp3Man.Init( music.c_str() );
	Frame();
	Frame( { KEY_M } );
	EXPECT_EQ( mp3Man.paused, 1 );
	EXPECT_FALSE( Mp3Player::IsPlaying() );
	const int stopped = mp3Man.current;
	// Paused: no end-of-track check starts another track, however long it waits.
	for ( int i = 0; i < 100; ++i ) {
		Frame();
		std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
	}
	EXPECT_FALSE( Mp3Player::IsPlaying() );
	EXPECT_EQ( mp3Man.current, stopped );
	Frame( { KEY_COMMA } );
	EXPECT_EQ( mp3Man.volume, 29 );
	EXPECT_EQ( Mp3Player::OutputVolume(), Mp3Player::VolumeTable[29] );
	Frame( { KEY_N } );
	EXPECT_EQ( mp3Man.paused, 0 );
	EXPECT_TRUE( Mp3Player::IsPlaying() );
	EXPECT_NE( mp3Man.current, stopped );
}

TEST_F( MP3ManMusicTest, NAndMInOneFrameStartAndStopAtOnce ) {
	Tone( "one.mp3", 1.0f );
	Tone( "two.mp3", 1.0f );
	mp3Man.Init( music.c_str() );
	Frame();
	const int before = mp3Man.current;
	Frame( { KEY_N, KEY_M } );
	EXPECT_NE( mp3Man.current, before );
	EXPECT_EQ( mp3Man.paused, 1 );
	EXPECT_FALSE( Mp3Player::IsPlaying() );
}

TEST_F( MP3ManMusicTest, AFailedStartIsReportedAndAnotherTrackTried ) {
	Junk( "broken.mp3" );
	Tone( "good.mp3", 2.0f );
	mp3Man.Init( music.c_str() );
	ASSERT_EQ( mp3Man.count, 2 );
	Frame();
	for ( int press = 0; press < 12; ++press ) {
		EXPECT_EQ( std::string( mp3Man.Track( mp3Man.current ) ), music + "\\good.mp3" ) << press;
		EXPECT_TRUE( Mp3Player::IsPlaying() ) << press;
		Frame( { KEY_N } );
	}
	// Reported the first time only, however often the draw lands on it.
	const std::string log = ErrorLog();
	const size_t first = log.find( "broken.mp3" );
	ASSERT_NE( first, std::string::npos );
	EXPECT_EQ( log.find( "broken.mp3", first + 1 ), std::string::npos ) << log;
}

TEST_F( MP3ManMusicTest, WhenNoTrackStartsTheMusicRestsUntilN ) {
	Junk( "broken1.mp3" );
	Junk( "broken2.mp3" );
	mp3Man.Init( music.c_str() );
	Frame();
	EXPECT_FALSE( Mp3Player::IsPlaying() );
	EXPECT_EQ( mp3Man.paused, 1 );
	const std::string log = ErrorLog();
	EXPECT_NE( log.find( "broken1.mp3" ), std::string::npos );
	EXPECT_NE( log.find( "broken2.mp3" ), std::string::npos );
	// No retry every second: the log does not grow while it rests.
	for ( int i = 0; i < 200; ++i ) {
		Frame();
	}
	EXPECT_EQ( ErrorLog(), log );
	// Music files gone while the game runs: nothing starts, and the tracks already reported are
	// not reported again.
	RemoveFolder( music );
	Frame( { KEY_N } );
	EXPECT_EQ( mp3Man.paused, 1 );
	EXPECT_EQ( ErrorLog(), log );
}

}  // namespace
