// SndNoDeviceTest.cpp -- the engine's 3D sound when no sound device can be opened.
#include "Engine.h"

#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST( SndNoDeviceTest, GameRunsSilentWithoutADevice ) {
	// A backend list that names no backend there is: OpenAL Soft opens no device.
	setenv( "ALSOFT_DRIVERS", "no-such-backend", 1 );
	const std::string folder = MakeTempFolder( "snd-nodev" );
	const std::string wav = folder + "/tone.wav";
	ASSERT_TRUE( WriteFileBytes( wav, MakeToneWavBytes( 22050, 1, 16, 0.1f, 440.0f, 0.5f ) ) );

	EXPECT_EQ( SND_InitializeSound(), 0 );
	SND_AllocSamples( 256 );
	SND_AllocVoices( 20 );
	EXPECT_EQ( SND_LoadWAV( wav.c_str() ), -1 );
	EXPECT_EQ( SND_LoadWAV( ( folder + "/missing.wav" ).c_str() ), -1 );
	EXPECT_EQ( SND_CreateVoice( 0, 0 ), nullptr );
	SND_Update();
	SND_FreeVoices();
	SND_FreeSamples();
	SND_ShutdownSound();
	RemoveFolder( folder );
}

}  // namespace
