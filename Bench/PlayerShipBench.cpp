// PlayerShipBench.cpp -- one frame of the ship (timers, lights, move, wrap, pick-up test and the
// walk over the asteroid table) on a headless engine over the forged game data, for a level-1
// and a level-36 table (252 records, the most a two-player game can name), with eight
// power-ups drifting; and the power-ups' own frame.
#include "AsteroidTable.h"
#include "Asteroid.h"
#include "Engine.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "ObjectManager.h"
#include "PlayerShip.h"
#include "PowerUp.h"
#include "Random.h"

#include <benchmark/benchmark.h>

namespace {

struct World {
	ObjectManager cache;
	PlayerShip ship;

	explicit World( int level ) {
		PR_SetHeadless( true );
		PR_InitTextures( 5000 );
		PR_InitMaterials( 5000 );
		PR_InitParticles( 750, 35 );
		PR_InitEmitters( 300, 35 );
		gameEngine.objectManager = &cache;
		PR_OpenLibrary( TRIVORN_GAME_DIR "/data/game.dat" );
		trv::srand( 7 );
		FrameTime = 1.0f;
		GameStats.ResetForGame();
		AsteroidTable.Build( level );
		for ( int i = 0; i < 8; i++ ) {
			( new PowerUp )->Spawn( static_cast<uint8_t>( i % 2 ) );
		}
		ship.Load( 0 );
		FreeLaunch = 1;
		ship.Launch( 1 );
		ship.phaseTimer = 1e9f;  // bounce off what it meets, so the frame stays the same
		ship.velocity[ 0 ] = 3.0f;
		ship.velocity[ 2 ] = 2.0f;
	}
	~World() {
		ship.Release();
		PowerUp::RemoveAll();
		PowerUp::FreeDeferred();
		AsteroidTable.Release();
		cache.Clear();
		gameEngine.objectManager = nullptr;
		PR_CloseLibrary();
		PR_ShutdownEmitters();
		PR_ShutdownParticles();
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
	}
};

void BM_ShipFrame( benchmark::State &state ) {
	World world( static_cast<int>( state.range( 0 ) ) );
	for ( auto _ : state ) {
		world.ship.Update();  // under the phase shield nothing breaks and nothing is emitted
		benchmark::ClobberMemory();
	}
}
BENCHMARK( BM_ShipFrame )->Arg( 1 )->Arg( 36 );

void BM_PowerUpFrame( benchmark::State &state ) {
	World world( 1 );
	for ( auto _ : state ) {
		PowerUp *next = nullptr;
		for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = next ) {
			next = p->next;
			p->Update();
		}
		// keep eight in the field
		while ( PowerUpDeferredList != nullptr ) {
			PowerUp::FreeDeferred();
		}
		int live = 0;
		for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = p->next ) {
			live++;
		}
		for ( ; live < 8; live++ ) {
			( new PowerUp )->Spawn( static_cast<uint8_t>( live % 2 ) );
		}
	}
}
BENCHMARK( BM_PowerUpFrame );

}  // namespace

BENCHMARK_MAIN();
