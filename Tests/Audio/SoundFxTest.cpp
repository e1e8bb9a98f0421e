// SoundFxTest.cpp -- the bank of sound effects on the real engine (OpenAL Soft's null device),
// loading from real archives made in a temporary game folder.
#include "SoundFx.h"

#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds small archives of generated tones in a temporary game folder, lets the bank load them,
// and checks the slots, the log and the number of busy voices. The names here fill every slot of
// the bank except 15, 18 and 19, which stay at -1. A test must write its archive before Init,
// since that is when the samples are loaded.
const char *const kEffectFiles[] = { "respawn.wav", "gshield.wav", "fprim.wav",  "hshield.wav", "fsec.wav",
                                     "explode1.wav", "explode2.wav", "explode3.wav", "htorp.wav",  "gtorp.wav",
                                     "thrust.wav",  "click.wav",   "gphase.wav", "uphase.wav",  "gover.wav",
                                     "uover.wav",   "game.wav" };

using Entries = std::vector<std::pair<std::string, std::vector<unsigned char>>>;

// All entries carry the same 0.05 second tone, so tests tell effects apart by sample number, not
// by sound.
Entries AllEffects() {
	Entries entries;
	for ( const char *name : kEffectFiles ) {
		entries.push_back( { name, MakeToneWavBytes( 22050, 1, 16, 0.05f, 440.0f, 0.5f ) } );
	}
	return entries;
}

class SoundFxTest : public ::testing::Test {
protected:
	void SetUp() override {
		setenv( "ALSOFT_DRIVERS", "null", 0 );
		folder = MakeTempFolder( "soundfx" );
		ASSERT_FALSE( folder.empty() );
		// The game runs in its own folder; error.log is written here.
		ASSERT_EQ( chdir( folder.c_str() ), 0 );
		ASSERT_EQ( system( "mkdir -p data" ), 0 );
		// The low-detail archive holds no sounds: they must come from the normal one.
		ASSERT_TRUE( WriteStoredZip( folder + "/data/gamelow.dat", { { "readme.txt", { 'l', 'o', 'w' } } } ) );
	}
	// The bank and the library are closed while the folder still exists, and the process leaves
	// the folder before it is removed.
	void TearDown() override {
		bank.Shutdown();
		PR_CloseLibrary();
		ASSERT_EQ( chdir( "/" ), 0 );
		RemoveFolder( folder );
	}
	void WriteGameArchive( const Entries &entries ) {
		ASSERT_TRUE( WriteStoredZip( folder + "/data/game.dat", entries ) );
	}
	// A log that was never created reads as an empty string, so comparing with "" also covers the
	// case of no file.
	std::string ErrorLog() const {
		std::ifstream f( folder + "/error.log" );
		return std::string( ( std::istreambuf_iterator<char>( f ) ), std::istreambuf_iterator<char>() );
	}
	std::string folder;
	SoundFx bank;
};

TEST_F( SoundFxTest, InitFillsEveryEffectSlotFromTheNormalArchive ) {
	WriteGameArchive( AllEffects() );
	// The low-detail archive is open on purpose: Init has to switch to the normal one for the
	// sounds and then switch back.
	ASSERT_EQ( PR_OpenLibrary( ".\\data\\gamelow.dat" ), 1 );
	bank.Init();
	for ( int slot = 0; slot < kSoundSlots; ++slot ) {
		const bool empty = slot == 15 || slot == 18 || slot == 19;
		if ( empty ) {
			EXPECT_EQ( bank.sample[slot], -1 ) << slot;
		} else {
			EXPECT_GE( bank.sample[slot], 0 ) << slot;
		}
		// Compares each loaded slot with those before it, so no two effects share a sample. Empty
		// slots are left out because they all hold -1.
		for ( int other = 0; other < slot; ++other ) {
			if ( bank.sample[slot] >= 0 ) {
				EXPECT_NE( bank.sample[slot], bank.sample[other] ) << slot << " " << other;
			}
		}
	}
	// The archive that was open before is open again.
	ASSERT_NE( PR_GetLibraryName(), nullptr );
	EXPECT_STREQ( PR_GetLibraryName(), ".\\data\\gamelow.dat" );
	EXPECT_EQ( ErrorLog(), "" );
}

TEST_F( SoundFxTest, MissingEffectIsLoggedAndItsSlotStaysEmpty ) {
	Entries entries = AllEffects();
	Entries damaged;
	// The loop takes entries by reference so that click.wav can be overwritten in place before it
	// is copied; htorp.wav is skipped and never reaches the archive.
	for ( auto &e : entries ) {
		if ( e.first == "htorp.wav" ) {
			continue;  // missing
		}
		if ( e.first == "click.wav" ) {
			e.second = { 'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e' };  // unusable
		}
		damaged.push_back( e );
	}
	WriteGameArchive( damaged );
	ASSERT_EQ( PR_OpenLibrary( ".\\data\\game.dat" ), 1 );
	bank.Init();
	EXPECT_EQ( bank.sample[SfxHTorp], -1 );
	EXPECT_EQ( bank.sample[SfxClick], -1 );
	EXPECT_GE( bank.sample[SfxRespawn], 0 );
	EXPECT_GE( bank.sample[SfxGame], 0 );
	const std::string log = ErrorLog();
	EXPECT_NE( log.find( "Cannot open WAV file htorp.wav" ), std::string::npos ) << log;
	// Only the absent file is logged. Data that is present but not a WAV leaves its slot at -1
	// without a line in the log.
	EXPECT_EQ( log.find( "click.wav" ), std::string::npos ) << log;
	// Playing the empty slots is silent and harmless.
	bank.Play( SfxHTorp );
	bank.Play( SfxClick );
	EXPECT_EQ( SND_BusyVoiceCount(), 0 );
	EXPECT_STREQ( PR_GetLibraryName(), ".\\data\\game.dat" );
}

TEST_F( SoundFxTest, OnlyLoadedSlotsInsideTheBankPlay ) {
	WriteGameArchive( AllEffects() );
	bank.Init();
	// -1, 20 and 1000 lie outside the bank, while 15, 18 and 19 are inside it but empty; neither
	// kind may take a voice.
	for ( int slot : { -1, 15, 18, 19, 20, 1000 } ) {
		bank.Play( slot );
		bank.PlayAt( slot, PR_Point{ 1.0f, 2.0f, 3.0f } );
		EXPECT_EQ( SND_BusyVoiceCount(), 0 ) << slot;
	}
	// Slot 5 is never played by the game, yet it is loaded and heard.
	bank.Play( SfxExplode1 );
	EXPECT_EQ( SND_BusyVoiceCount(), 1 );
	bank.PlayAt( SfxRespawn, PR_Point{ 0.0f, 0.0f, 0.0f } );
	EXPECT_EQ( SND_BusyVoiceCount(), 2 );
	// Requests are counted even when nothing sounds: slot 15 was asked for once by Play and once
	// by PlayAt, giving 2. Slot 20 was asked for just as often but is outside the bank, so it
	// reads 0.
	EXPECT_EQ( bank.PlayRequests( 15 ), 2 );
	EXPECT_EQ( bank.PlayRequests( SfxExplode1 ), 1 );
	EXPECT_EQ( bank.PlayRequests( 20 ), 0 );
	bank.ResetPlayRequests();
	EXPECT_EQ( bank.PlayRequests( SfxExplode1 ), 0 );
}

TEST_F( SoundFxTest, TheTwentyFirstEffectOfAFrameIsDropped ) {
	WriteGameArchive( AllEffects() );
	bank.Init();
	// Update is not called between the plays, so all of them belong to one frame.
	for ( int i = 0; i < 20; ++i ) {
		bank.Play( SfxFPrim );
		EXPECT_NE( bank.lastVoice, nullptr ) << i;
	}
	bank.Play( SfxFPrim );
	// A null lastVoice marks the dropped request; it does not keep the voice of the twentieth
	// play.
	EXPECT_EQ( bank.lastVoice, nullptr );
	EXPECT_EQ( SND_BusyVoiceCount(), 20 );
}

TEST_F( SoundFxTest, PlayBeforeInitAndAfterShutdownDoesNothing ) {
	// No archive exists yet and Init has not run, so this call must cope with a bank that has no
	// samples.
	bank.Play( SfxRespawn );
	EXPECT_EQ( bank.lastVoice, nullptr );
	WriteGameArchive( AllEffects() );
	bank.Init();
	bank.Shutdown();
	for ( int slot = 0; slot < kSoundSlots; ++slot ) {
		EXPECT_EQ( bank.sample[slot], -1 ) << slot;
	}
	bank.Play( SfxRespawn );
	// Update has to be harmless after Shutdown as well, with every slot back at -1.
	bank.Update();
	EXPECT_EQ( bank.lastVoice, nullptr );
	EXPECT_EQ( SND_BusyVoiceCount(), 0 );
}

}  // namespace
