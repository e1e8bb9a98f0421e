// SoundFx.h -- the game's bank of sound effects: the 17 effects loaded from the normal data
// archive at start-up, each played by its slot number through the engine's 3D sound.
#pragma once

#include "Engine.h"

// Slot numbers of the effects. 15, 18 and 19 stay empty.
enum SoundSlot {
	SfxRespawn = 0,   // a ship launches; the '1' key of the title and two-player screens
	SfxGShield = 1,   // the ship collects a shield power-up
	SfxFPrim = 2,     // a ship fires its primary guns
	SfxHShield = 3,   // the ship's shield strikes an asteroid and bounces
	SfxFSec = 4,      // a ship fires a torpedo
	SfxExplode1 = 5,  // loaded, never played by the game
	SfxExplode2 = 6,  // an asteroid breaks
	SfxExplode3 = 7,  // a ship is lost
	SfxHTorp = 8,     // a torpedo bursts
	SfxGTorp = 9,     // the ship collects a torpedo power-up
	SfxThrust = 10,   // a ship thrusts
	SfxClick = 11,    // a ship is picked on the title screen
	SfxGPhase = 12,   // the ship collects a phase-shield power-up
	SfxUPhase = 13,   // a ship uses a phase shield
	SfxGOver = 14,    // the ship collects a power-cell power-up
	SfxUOver = 16,    // a ship uses a power cell
	SfxGame = 17      // the end screen opens
};

const int kSoundSlots = 20;

class SoundFx {
public:
	SoundFx();

	// Starts 3D sound and loads every effect from ".\data\game.dat"; the archive open before
	// is open again afterwards. A missing effect is logged and its slot stays empty.
	void Init();
	// Starts the slot's effect at the world origin. An empty slot, a slot outside 0..19, or
	// all 20 voices busy: nothing is heard.
	void Play( int slot );
	// The same at a position in the world.
	void PlayAt( int slot, PR_Point position );
	// Once per frame, after the frame is presented: finished voices are freed.
	void Update();
	// Frees voices and samples and stops 3D sound; every slot is empty again.
	void Shutdown();

	// For tests: Play/PlayAt calls with this slot (0..19) since start or the last reset,
	// loaded or not; 0 outside 0..19.
	int PlayRequests( int slot ) const;
	void ResetPlayRequests();

	SND_Voice *lastVoice;      // the voice started last; used only while it is being started
	int sample[kSoundSlots];   // engine sample index per slot; -1 = empty

private:
	int playRequests[kSoundSlots];
};

extern SoundFx soundFx;
