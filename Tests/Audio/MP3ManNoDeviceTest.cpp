// MP3ManNoDeviceTest.cpp -- the music manager when the player cannot open any sound output.
#include "MP3Man.h"

#include "AudioTestSupport.h"
#include "Engine.h"
#include "GameEngine.h"
#include "Input.h"
#include "KeyCodes.h"
#include "Keyboard.h"
#include "Mp3Player.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Drives the music manager with an output backend that does not exist, so each start fails, and
// counts newlines in error.log to see that the failures stay bounded. The working folder is moved
// to a temporary one first, because the log is read from there.
int LogLines( const std::string &path ) {
	std::ifstream f( path );
	const std::string text( ( std::istreambuf_iterator<char>( f ) ), std::istreambuf_iterator<char>() );
	int lines = 0;
	for ( char c : text ) {
		lines += c == '\n' ? 1 : 0;
	}
	return lines;
}

TEST( MP3ManNoDeviceTest, AFailedPlayerIsReportedABoundedNumberOfTimes ) {
	// The last argument of 1 replaces a backend already set in the environment; it must be set
	// before Init opens the output.
	setenv( "ALSOFT_DRIVERS", "no-such-backend", 1 );
	const std::string folder = MakeTempFolder( "mp3man-nodev" );
	ASSERT_EQ( chdir( folder.c_str() ), 0 );
	// Six tracks are more than the four attempts allowed, so the limit ends the tries, not the end
	// of the list.
	for ( int i = 0; i < 6; ++i ) {
		ASSERT_TRUE( WriteFileBytes( folder + "/track" + std::to_string( i ) + ".mp3", { 0xff, 0xfb, 0x90, 0x00 } ) );
	}
	std::memset( KeyState, 0, sizeof( KeyState ) );
	gameEngine.keyboard = new Keyboard;
	FrameTime = 1.0f;

	EXPECT_LT( Mp3Player::Init(), 0 );
	Mp3Player::Shutdown();
	mp3Man.Init( folder.c_str() );
	ASSERT_EQ( mp3Man.count, 6 );
	for ( int i = 0; i < 300; ++i ) {
		mp3Man.Update();
	}
	// At most four tracks tried, each reported once; then the music rests.
	const int first = LogLines( folder + "/error.log" );
	EXPECT_GE( first, 1 );
	EXPECT_LE( first, 4 );
	EXPECT_EQ( mp3Man.paused, 1 );
	// N ends the rest and permits one more round of at most four reports, hence first + 4 below.
	// The held volume key must add none.
	KeyState[KEY_N] = 0x80;
	mp3Man.Update();
	KeyState[KEY_N] = 0;
	KeyState[KEY_PERIOD] = 0x80;
	for ( int i = 0; i < 100; ++i ) {
		mp3Man.Update();
	}
	KeyState[KEY_PERIOD] = 0;
	EXPECT_LE( LogLines( folder + "/error.log" ), first + 4 );
	EXPECT_FALSE( Mp3Player::IsPlaying() );
	mp3Man.Free();

	delete gameEngine.keyboard;
	gameEngine.keyboard = nullptr;
	ASSERT_EQ( chdir( "/" ), 0 );
	RemoveFolder( folder );
}

}  // namespace
