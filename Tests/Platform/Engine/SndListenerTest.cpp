// SndListenerTest.cpp -- the listener follows the current camera: heard through OpenAL Soft's
// wave backend in stereo, a sound to the camera's right is louder on the right.
#include "Engine.h"

#include "AudioTestSupport.h"
#include "WaveOutputEnvironment.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

std::string folder;
std::string heardPath;

const auto *const waveOutput = AddWaveOutput( "snd-listener", folder, heardPath );

// Plays a 0.3 s mono tone at (x, y, z) with the camera given, and measures the output.
HeardSound HearToneAt( PR_Camera *camera, float x, float y, float z ) {
	HeardSound heard;
	PR_SetCamera( camera );
	EXPECT_EQ( SND_InitializeSound(), 1 );
	SND_AllocSamples( 256 );
	SND_AllocVoices( 20 );
	const std::string tone = folder + "/tone.wav";
	EXPECT_TRUE( WriteFileBytes( tone, MakeToneWavBytes( 22050, 1, 16, 0.3f, 440.0f, 0.5f ) ) );
	const int sample = SND_LoadWAV( tone.c_str() );
	EXPECT_GE( sample, 0 );
	SND_Update();
	SND_Voice *voice = SND_CreateVoice( sample, 0 );
	EXPECT_NE( voice, nullptr );
	SND_SetVoicePosition( voice, x, y, z );
	SND_SetVoiceDistances( voice, 50000.0f, 100000.0f );
	SND_SetVoiceVolume( voice, 1.0f );
	SND_PlayVoice( voice );
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
	while ( SND_BusyVoiceCount() > 0 && std::chrono::steady_clock::now() < deadline ) {
		std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
		SND_Update();
	}
	SND_ShutdownSound();
	PR_SetCamera( nullptr );
	EXPECT_TRUE( MeasureWav( heardPath, heard ) );
	return heard;
}

TEST( SndListenerTest, SoundSitsWhereTheCameraSeesIt ) {
	PR_Camera *camera = PR_AllocCamera();
	ASSERT_NE( camera, nullptr );
	struct Case {
		const char *what;
		float cx, cy, cz;  // camera position; it looks at the origin
		float sx, sy, sz;  // the sound
		bool right;        // heard on the right
	} cases[] = {
		// Looking along +z from behind the origin: +x is to the right.
		{ "+x seen along +z", 0.0f, 0.0f, -500.0f, 500.0f, 0.0f, 0.0f, true },
		{ "-x seen along +z", 0.0f, 0.0f, -500.0f, -500.0f, 0.0f, 0.0f, false },
		// Looking straight down from above the field: screen right is -z.
		{ "-z seen from above", 0.0f, 1400.0f, 0.0f, 0.0f, 0.0f, -600.0f, true },
		{ "+z seen from above", 0.0f, 1400.0f, 0.0f, 0.0f, 0.0f, 600.0f, false },
	};
	for ( const Case &c : cases ) {
		PR_PositionCamera( camera, c.cx, c.cy, c.cz );
		PR_SetCameraTarget( camera, 0.0f, 0.0f, 0.0f );
		const HeardSound heard = HearToneAt( camera, c.sx, c.sy, c.sz );
		ASSERT_EQ( heard.channels, 2 ) << c.what;
		EXPECT_GT( heard.rms, 0.01f ) << c.what;
		const float left = heard.channelRms[0];
		const float right = heard.channelRms[1];
		if ( c.right ) {
			EXPECT_GT( right, left * 1.5f ) << c.what << ": left " << left << " right " << right;
		} else {
			EXPECT_GT( left, right * 1.5f ) << c.what << ": left " << left << " right " << right;
		}
	}
	PR_FreeCamera( camera );
}

TEST( SndListenerTest, WithoutACameraTheListenerIsAtTheOrigin ) {
	// At the origin, looking along +z: a sound at +x is on the right.
	const HeardSound heard = HearToneAt( nullptr, 500.0f, 0.0f, 0.0f );
	EXPECT_GT( heard.channelRms[1], heard.channelRms[0] * 1.5f );
}

}  // namespace
