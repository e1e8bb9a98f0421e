// SoundFxNoDeviceTest.cpp -- the bank of sound effects on a machine without a sound device.
#include "SoundFx.h"

#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST( SoundFxNoDeviceTest, TheGameRunsSilentAndNothingIsLogged ) {
	setenv( "ALSOFT_DRIVERS", "no-such-backend", 1 );
	const std::string folder = MakeTempFolder( "soundfx-nodev" );
	ASSERT_EQ( chdir( folder.c_str() ), 0 );
	ASSERT_EQ( mkdir( "data", 0755 ), 0 );
	ASSERT_TRUE( WriteStoredZip( folder + "/data/game.dat",
	                             { { "respawn.wav", MakeToneWavBytes( 22050, 1, 16, 0.05f, 440.0f, 0.5f ) } } ) );
	SoundFx bank;
	bank.Init();
	for ( int slot = 0; slot < kSoundSlots; ++slot ) {
		EXPECT_EQ( bank.sample[slot], -1 ) << slot;
	}
	bank.Play( SfxRespawn );
	bank.Update();
	EXPECT_EQ( bank.lastVoice, nullptr );
	bank.Shutdown();
	struct stat st;
	EXPECT_NE( stat( "error.log", &st ), 0 );  // a silent machine is not an error
	PR_CloseLibrary();
	ASSERT_EQ( chdir( "/" ), 0 );
	RemoveFolder( folder );
}

}  // namespace
