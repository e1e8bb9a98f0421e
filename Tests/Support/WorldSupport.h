// WorldSupport.h -- what the asteroid and effect tests share: a headless engine with the
// particle pools, and counting what runs in them.
#pragma once

#include "Engine.h"
#include "GameEngine.h"
#include "ObjectManager.h"

#include <gtest/gtest.h>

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
