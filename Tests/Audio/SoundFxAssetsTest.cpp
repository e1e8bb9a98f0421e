// SoundFxAssetsTest.cpp -- the bank loads every effect of the game's own data archive, as the
// forge lays it out in the game folder.
#include "SoundFx.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

TEST( SoundFxAssetsTest, EveryEffectOfTheGameArchiveLoads ) {
	setenv( "ALSOFT_DRIVERS", "null", 0 );
	const std::filesystem::path archive = std::filesystem::path( TRIVORN_GAME_DIR ) / "data" / "game.dat";
	if ( !std::filesystem::exists( archive ) ) {
		GTEST_SKIP() << "the game folder is not laid out (build the assets target)";
	}
	const std::string folder = MakeTempFolder( "soundfx-assets" );
	std::filesystem::create_directory( folder + "/data" );
	std::filesystem::copy_file( archive, folder + "/data/game.dat" );
	ASSERT_EQ( chdir( folder.c_str() ), 0 );

	SoundFx bank;
	bank.Init();
	for ( int slot = 0; slot < kSoundSlots; ++slot ) {
		if ( slot == 15 || slot == 18 || slot == 19 ) {
			EXPECT_EQ( bank.sample[slot], -1 ) << slot;
		} else {
			EXPECT_GE( bank.sample[slot], 0 ) << slot;
		}
	}
	EXPECT_FALSE( std::filesystem::exists( folder + "/error.log" ) );
	bank.Shutdown();
	PR_CloseLibrary();
	ASSERT_EQ( chdir( "/" ), 0 );
	RemoveFolder( folder );
}

}  // namespace
