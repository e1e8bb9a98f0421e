// SoundFxWaveTest.cpp -- sound effects as they are heard: OpenAL Soft's wave backend writes
// the output to a file, which the test measures.
#include "SoundFx.h"

#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string folder;
std::string heardPath;

class WaveOutput : public ::testing::Environment {
public:
	void SetUp() override {
		folder = MakeTempFolder( "soundfx-wave" );
		ASSERT_FALSE( folder.empty() );
		heardPath = folder + "/heard.wav";
		ASSERT_TRUE( UseWaveOutput( folder + "/alsoft.conf", heardPath ) );
		ASSERT_EQ( chdir( folder.c_str() ), 0 );
		ASSERT_EQ( system( "mkdir -p data" ), 0 );
		const char *const files[] = { "respawn.wav", "gshield.wav", "fprim.wav", "hshield.wav", "fsec.wav",
		                              "explode1.wav", "explode2.wav", "explode3.wav", "htorp.wav", "gtorp.wav",
		                              "thrust.wav", "click.wav", "gphase.wav", "uphase.wav", "gover.wav",
		                              "uover.wav", "game.wav" };
		std::vector<std::pair<std::string, std::vector<unsigned char>>> entries;
		for ( const char *name : files ) {
			entries.push_back( { name, MakeToneWavBytes( 22050, 1, 16, 0.25f, 440.0f, 0.5f ) } );
		}
		ASSERT_TRUE( WriteStoredZip( folder + "/data/game.dat", entries ) );
	}
	void TearDown() override {
		ASSERT_EQ( chdir( "/" ), 0 );
		RemoveFolder( folder );
	}
};
const auto *const waveOutput = ::testing::AddGlobalTestEnvironment( new WaveOutput );

// Starts the bank, plays the slots, lets them sound out and measures the output.
HeardSound HearSlots( const std::vector<int> &slots ) {
	SoundFx bank;
	bank.Init();
	for ( int slot : slots ) {
		bank.Play( slot );
	}
	// Frames go by; the effects are a quarter of a second long.
	const auto start = std::chrono::steady_clock::now();
	const auto enough = std::chrono::milliseconds( 400 );
	while ( ( SND_BusyVoiceCount() > 0 || std::chrono::steady_clock::now() - start < enough ) &&
	        std::chrono::steady_clock::now() - start < std::chrono::seconds( 10 ) ) {
		std::this_thread::sleep_for( std::chrono::milliseconds( 16 ) );
		bank.Update();
	}
	bank.Shutdown();
	HeardSound heard;
	EXPECT_TRUE( MeasureWav( heardPath, heard ) );
	return heard;
}

TEST( SoundFxWaveTest, AnEffectIsHeard ) {
	const HeardSound heard = HearSlots( { SfxExplode1 } );
	EXPECT_GT( heard.frames, 44100 / 4 );
	EXPECT_GT( heard.peak, 0.1f );
	EXPECT_GT( heard.rms, 0.02f );
}

TEST( SoundFxWaveTest, TheEmptySlotsAreSilent ) {
	const HeardSound heard = HearSlots( { 15, 18, 19 } );
	EXPECT_GT( heard.frames, 44100 / 4 );  // the device ran: time passed in the output
	EXPECT_EQ( heard.peak, 0.0f );
}

}  // namespace
