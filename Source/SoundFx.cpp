// SoundFx.cpp -- the bank of sound effects.
#include "SoundFx.h"

#include "ErrorReport.h"

#include <cstdio>
#include <string>

SoundFx soundFx;

namespace {

const char *const kSoundArchive = ".\\data\\game.dat";
const char *const kSourceFile = "Source\\SoundFx";

const int kSampleCapacity = 256;
const int kVoiceCount = 20;  // at most 20 effects sound at once

// Far beyond the play field (x within +-650, z within +-825): distance never weakens an
// effect; only its direction from the listener places it.
const float kMinDistance = 50000.0f;
const float kMaxDistance = 100000.0f;
const float kFullVolume = 1.0f;

// The file of each slot; null for the slots that stay empty.
const char *const kSlotFiles[kSoundSlots] = {
	"respawn.wav",   // 0  SfxRespawn
	"gshield.wav",   // 1  SfxGShield
	"fprim.wav",     // 2  SfxFPrim
	"hshield.wav",   // 3  SfxHShield
	"fsec.wav",      // 4  SfxFSec
	"explode1.wav",  // 5  SfxExplode1
	"explode2.wav",  // 6  SfxExplode2
	"explode3.wav",  // 7  SfxExplode3
	"htorp.wav",     // 8  SfxHTorp
	"gtorp.wav",     // 9  SfxGTorp
	"thrust.wav",    // 10 SfxThrust
	"click.wav",     // 11 SfxClick
	"gphase.wav",    // 12 SfxGPhase
	"uphase.wav",    // 13 SfxUPhase
	"gover.wav",     // 14 SfxGOver
	nullptr,         // 15
	"uover.wav",     // 16 SfxUOver
	"game.wav",      // 17 SfxGame
	nullptr,         // 18
	nullptr,         // 19
};

}  // namespace

SoundFx::SoundFx() : lastVoice( nullptr ) {
	for ( int i = 0; i < kSoundSlots; ++i ) {
		sample[i] = -1;
		playRequests[i] = 0;
	}
}

void SoundFx::Init() {
	// Without a sound device every load below answers -1 and the game runs silent.
	SND_InitializeSound();
	SND_AllocSamples( kSampleCapacity );
	SND_AllocVoices( kVoiceCount );

	// The effects always come from the normal archive, also when the low-detail one is in use.
	const char *open = PR_GetLibraryName();
	const std::string previous = open ? open : "";
	PR_CloseLibrary();
	PR_OpenLibrary( kSoundArchive );
	for ( int slot = 0; slot < kSoundSlots; ++slot ) {
		sample[slot] = -1;
		if ( !kSlotFiles[slot] ) {
			continue;
		}
		const int loaded = SND_LoadWAV( kSlotFiles[slot] );
		if ( loaded == SND_LOAD_NO_FILE ) {
			// We make every sound ourselves, so this only happens to a damaged install: the
			// effect stays silent and the game goes on.
			char message[96];
			std::snprintf( message, sizeof( message ), "Cannot open WAV file %s", kSlotFiles[slot] );
			LogError( message, kSourceFile, __LINE__ );
		}
		sample[slot] = loaded >= 0 ? loaded : -1;
	}
	PR_CloseLibrary();
	if ( !previous.empty() ) {
		PR_OpenLibrary( previous.c_str() );
	}
}

void SoundFx::Play( int slot ) {
	PlayAt( slot, PR_Point{ 0.0f, 0.0f, 0.0f } );
}

void SoundFx::PlayAt( int slot, PR_Point position ) {
	if ( slot < 0 || slot >= kSoundSlots ) {
		return;
	}
	++playRequests[slot];
	if ( sample[slot] < 0 ) {
		return;
	}
	lastVoice = SND_CreateVoice( sample[slot], 0 );
	if ( !lastVoice ) {
		return;  // all voices busy: the effect is dropped
	}
	SND_SetVoicePosition( lastVoice, position.x, position.y, position.z );
	SND_SetVoiceDistances( lastVoice, kMinDistance, kMaxDistance );
	SND_SetVoiceVolume( lastVoice, kFullVolume );
	SND_PlayVoice( lastVoice );
}

void SoundFx::Update() {
	SND_Update();
}

void SoundFx::Shutdown() {
	SND_FreeVoices();
	SND_FreeSamples();
	SND_ShutdownSound();
	lastVoice = nullptr;
	for ( int i = 0; i < kSoundSlots; ++i ) {
		sample[i] = -1;
	}
}

int SoundFx::PlayRequests( int slot ) const {
	return slot >= 0 && slot < kSoundSlots ? playRequests[slot] : 0;
}

void SoundFx::ResetPlayRequests() {
	for ( int i = 0; i < kSoundSlots; ++i ) {
		playRequests[i] = 0;
	}
}
