// WorldSupport.h -- what the asteroid, effect and ship tests share: a headless engine with the
// particle pools, counting what runs in them, the world services' sends and sounds recorded,
// and the game's globals as a one-player game starts them.
#pragma once

#include "Config.h"
#include "Engine.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "ObjectManager.h"
#include "WorldServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Emitters / particles of one type alive in the engine's pools.
inline int LiveEmittersOfType( int type ) {
	int n = 0;
	for ( PR_Emitter *e = PR_FirstEmitter(); e; e = e->next ) {
		n += e->type == type;
	}
	return n;
}

inline int LiveParticlesOfType( int type ) {
	int n = 0;
	for ( PR_Particle *p = PR_FirstParticle(); p; p = p->next ) {
		n += p->type == type;
	}
	return n;
}

// The newest live emitter of a type, or null.
inline PR_Emitter *LastEmitterOfType( int type ) {
	PR_Emitter *found = nullptr;
	for ( PR_Emitter *e = PR_FirstEmitter(); e; e = e->next ) {
		if ( e->type == type ) {
			found = e;
		}
	}
	return found;
}

// The model cache the tests' asteroids load through.
inline ObjectManager &WorldTestCache() {
	static ObjectManager cache;
	return cache;
}

// A headless engine with its texture and material tables and the model cache, as the game has
// them in play, serving files from the forged data archive.
inline void StartHeadlessWorldEngine() {
	PR_SetHeadless( true );
	PR_InitTextures( 5000 );
	PR_InitMaterials( 5000 );
	gameEngine.objectManager = &WorldTestCache();
	PR_OpenLibrary( TRIVORN_GAME_DIR "/data/game.dat" );
}

inline void StopHeadlessWorldEngine() {
	PR_ShutdownEmitters();
	PR_ShutdownParticles();
	WorldTestCache().Clear();
	gameEngine.objectManager = nullptr;
	PR_CloseLibrary();
	PR_ShutdownMaterials();
	PR_ShutdownTextures();
}

// A message the world services sent: its kind, argument, payload (with the size given) and
// whether it goes guaranteed.
struct SentMessage {
	uint8_t kind;
	uint8_t argument;
	std::vector<uint8_t> payload;
	int size;
	bool guaranteed;
};

inline std::vector<SentMessage> &SentMessages() {
	static std::vector<SentMessage> sent;
	return sent;
}

inline std::vector<int> &PlayedSounds() {
	static std::vector<int> played;
	return played;
}

inline void RecordSend( uint8_t kind, uint8_t argument, const uint8_t *payload, int size, bool guaranteed ) {
	SentMessage m;
	m.kind = kind;
	m.argument = argument;
	if ( payload != nullptr && size > 0 ) {
		m.payload.assign( payload, payload + size );
	}
	m.size = size;
	m.guaranteed = guaranteed;
	SentMessages().push_back( m );
}

inline void RecordSound( int slot ) {
	PlayedSounds().push_back( slot );
}

// From now on the world's sends and sounds are recorded, from empty.
inline void StartWorldRecording() {
	SentMessages().clear();
	PlayedSounds().clear();
	WorldSendHook = RecordSend;
	WorldSoundHook = RecordSound;
}

inline void StopWorldRecording() {
	WorldSendHook = nullptr;
	WorldSoundHook = nullptr;
}

// The globals as a one-player game at full detail starts them: fresh statistics, the level
// not cleared, one tick a frame.
inline void ResetWorldGlobals() {
	GameStats = GameStatsRecord();
	TwoPlayerGame = 0;
	DevConfig.lowDetail = 0;
	LevelCleared = 0;
	FrameTime = 1.0f;
}
