// Mp3StreamWaveTest.cpp -- what the MP3 stream sounds like, heard through OpenAL Soft's wave
// backend: the track is in the output, and its volume follows the hundredths of a decibel.
#include "Mp3Stream.h"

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

const auto *const waveOutput = AddWaveOutput( "mp3wave", folder, heardPath );

// Plays the track to its end at the volume given and measures the output.
HeardSound Hear( const std::string &track, int volume ) {
	HeardSound heard;
	Mp3Stream stream;
	EXPECT_TRUE( stream.Create() );
	EXPECT_TRUE( stream.Open( track.c_str() ) );
	stream.SetVolume( volume );
	EXPECT_TRUE( stream.RunFromStart() );
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
	while ( stream.IsRunning() && std::chrono::steady_clock::now() < deadline ) {
		std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
	}
	stream.Free();
	EXPECT_TRUE( MeasureWav( heardPath, heard ) );
	return heard;
}

TEST( Mp3StreamWaveTest, VolumeIsHeardInHundredthsOfADecibel ) {
	if ( !HaveMp3Tools() ) {
		GTEST_SKIP() << "sox and lame are needed to make MP3 files";
	}
	const std::string track = folder + "/tone.mp3";
	ASSERT_TRUE( MakeToneMp3( track, 0.5f, 440.0f ) );
	const HeardSound full = Hear( track, 0 );
	const HeardSound lower = Hear( track, -2000 );  // -20 dB: a tenth of the amplitude
	const HeardSound silent = Hear( track, -10000 );
	EXPECT_GT( full.rms, 0.05f );
	EXPECT_GT( full.frames, 22050 );
	EXPECT_NEAR( lower.rms / full.rms, 0.1f, 0.02f );
	EXPECT_EQ( silent.peak, 0.0f );
}

}  // namespace
