// ParticleBench -- one frame of the effects with full pools: 300 emitters and 750 particles,
// the pulses hit-testing a level-36 asteroid table (252 records, all active) every update.
// Run headless from the build folder: Bench/bench_ParticleBench --benchmark_min_time=2
#include "Asteroid.h"
#include "Config.h"
#include "EffectCatalog.h"
#include "Engine.h"
#include "GameEngine.h"
#include "GameStats.h"
#include "ObjectManager.h"
#include "Random.h"

#include <benchmark/benchmark.h>

namespace {

// Keeps every emitter slot busy with a mix of the effects of play: pulses of both guns in both
// modes (moving, hit-testing), torpedo shrapnel (hit-testing particles) and debris.
void FillEmitters( int &next ) {
	static const int mix[] = { EFFECT_ION_PULSE, EFFECT_PLASMA_PULSE, EFFECT_ION_PULSE_OVERDRIVE,
	                           EFFECT_PLASMA_PULSE_OVERDRIVE, EFFECT_REMOTE_ION_PULSE, EFFECT_SHRAPNEL, 8, 9 };
	while ( PR_LiveEmitterCount() < 300 ) {
		const int type = mix[ next % 8 ];
		// Shots fly along x in the lower half of the field, the asteroids wait in the upper half.
		const float z = -800.0f + static_cast<float>( next % 50 ) * 10.0f;
		EffectCatalog::Emit( type, -600.0f + static_cast<float>( next % 120 ) * 10.0f, 0.0f, z, 20.0f, 0.0f, 0.0f );
		next++;
	}
}

void BM_EffectsFrameFullPools( benchmark::State &state ) {
	PR_SetHeadless( true );
	PR_InitTextures( 5000 );
	PR_InitMaterials( 5000 );
	PR_OpenLibrary( TRIVORN_GAME_DIR "/data/game.dat" );
	ObjectManager cache;
	gameEngine.objectManager = &cache;
	EffectCatalog::Setup();
	trv::srand( 1 );
	FrameTime = 1.0f;
	GameStats.ResetForGame();
	AsteroidTable.Build( 36 );
	int i = 0;
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a, ++i ) {
		a->active = 1;
		a->velocity[ 0 ] = a->velocity[ 2 ] = 0.0f;
		a->model.SetPosition( -600.0f + static_cast<float>( i % 21 ) * 60.0f, 0.0f, 250.0f + static_cast<float>( i / 21 ) * 45.0f );
	}
	int next = 0;
	for ( int warm = 0; warm < 30; warm++ ) {
		PR_BeginFrame();
		FillEmitters( next );
		EffectCatalog::Update();
		PR_RenderFrame();
	}
	long particles = 0;
	// The particles are queued for drawing as in play; each frame's queue is emptied (headless,
	// nothing is drawn) so that it does not grow.
	for ( auto _ : state ) {
		PR_BeginFrame();
		FillEmitters( next );
		EffectCatalog::Update();
		particles += PR_LiveParticleCount();
		PR_RenderFrame();
	}
	state.counters[ "particles" ] = benchmark::Counter( static_cast<double>( particles ), benchmark::Counter::kAvgIterations );
	state.counters[ "asteroids" ] = static_cast<double>( AsteroidTable.count );
	AsteroidTable.Release();
	EffectCatalog::Release();
	cache.Clear();
	gameEngine.objectManager = nullptr;
	PR_CloseLibrary();
	PR_ShutdownMaterials();
	PR_ShutdownTextures();
}

BENCHMARK( BM_EffectsFrameFullPools )->Unit( benchmark::kMicrosecond );

}  // namespace

BENCHMARK_MAIN();
