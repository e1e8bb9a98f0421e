// GameBench.cpp -- frames of play of the real game screen on the forged game data: level 1 and
// level 20 (20 large asteroids) with effects running (thrust flames, a stream of pulses,
// explosions with their rubble and debris), at 1024x768 and 1280x1024.
//   BM_GamePlay          whole frames on the display's OpenGL (Mesa's llvmpipe under Xvfb),
//                        vertical sync off: frames per second
//   BM_GameLogic         the same frames headless: the game's own logic (the level loop, world
//                        update, effects, hit tests, head-up display) and the engine's
//                        bookkeeping, nothing drawn: CPU time per frame
// Run: xvfb-run -a -s "-screen 0 1920x1200x24" ./bench_GameBench --benchmark_min_time=3
#include "AppShell.h"
#include "AppWindow.h"
#include "Asteroid.h"
#include "AsteroidTable.h"
#include "Config.h"
#include "EffectCatalog.h"
#include "EngineCore.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameScreen.h"
#include "GameStats.h"
#include "Input.h"
#include "Keyboard.h"
#include "Random.h"
#include "SoundFx.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch working folder whose data/ links to the forged archives and fonts.
void IntoGameFolder() {
	static bool done = false;
	if ( done ) {
		return;
	}
	const fs::path dir = fs::temp_directory_path() / "trivorn-gamebench";
	fs::create_directories( dir / "data" );
	for ( const char *name : { "game.dat", "gamelow.dat", "Vent.pft", "Sworm.pft", "Arcade.pft" } ) {
		std::error_code ec;
		fs::remove( dir / "data" / name, ec );
		fs::create_symlink( fs::path( TRIVORN_GAME_DIR ) / "data" / name, dir / "data" / name, ec );
	}
	fs::current_path( dir );
	done = true;
}

double ThreadCpuSeconds() {
	timespec t;
	clock_gettime( CLOCK_THREAD_CPUTIME_ID, &t );
	return t.tv_sec + t.tv_nsec * 1e-9;
}

class GameRun {
public:
	// 0 on success, else the reason it cannot run.
	const char *Start( int width, int height, int level, bool headless ) {
		IntoGameFolder();
		setenv( "ALSOFT_DRIVERS", "null", 0 );
		DevConfig = DeviceConfig{};
		DevConfig.resolution = 7;
		DevConfig.windowed = 1;
		DevConfig.hardwareTnL = 1;
		DevConfig.width = width;
		DevConfig.height = height;
		DevConfig.autoLaunch = 1;
		PR_RenderState.windowed = 1;
		PR_SetHeadless( headless );
		if ( !headless ) {
			const char *display = std::getenv( "DISPLAY" );
			if ( !display || !*display || !CreateAppWindow( 1 ) ) {
				return "no display (run under xvfb-run)";
			}
			window = true;
		}
		gameEngine.Start();
		if ( !headless && PR_IsHeadless() ) {
			return "no OpenGL";
		}
		PR_SetVSync( 0 );
		if ( headless ) {
			PR_SetFixedFrameTime( 1.0f );
		}
		gameEngine.keyboard->EnableLatch();
		DataArchiveName = ".\\data\\game.dat";
		PR_OpenLibrary( DataArchiveName );
		soundFx.Init();
		trv::srand( 20 );
		screen.reset( new GameScreen );
		screen->Setup( 1 );
		GameStats.level = level;
		screen->SetupLevel();
		screen->ship.Launch( 1 );
		FreeLaunch = 0;
		screen->BeginPlay();
		started = true;
		for ( int i = 0; i < 10; ++i ) {
			Frame();  // the driver's first frames compile its shaders
		}
		return nullptr;
	}

	// One frame of play: the ship turns and thrusts under a phase shield that never runs out
	// (so it is never lost and the game never ends), a pulse that breaks nothing leaves its
	// nose every few frames, and every half second an asteroid's place explodes.
	void Frame() {
		PlayerShip &ship = screen->ship;
		ship.phaseTimer = 100.0f;
		if ( ship.alive ) {
			ship.TurnRight();
			ship.Thrust();
			const PR_Point &p = ship.model.entity->position;
			if ( frame % 4 == 0 ) {
				EffectCatalog::Emit( EFFECT_REMOTE_ION_PULSE, p.x, p.y, p.z, 10.0f, 0.0f, 3.0f );
			}
		}
		if ( frame % 30 == 0 && AsteroidTable.count > 0 ) {
			const Asteroid &a = AsteroidTable.begin[ ( frame / 30 ) % AsteroidTable.count ];
			EffectCatalog::Emit( EFFECT_SHOCK_WAVE, a.X(), 0.0f, a.Z(), 0.0f, 0.0f, 0.0f );
			EffectCatalog::Emit( EFFECT_EXPLOSION_FLASH, a.X(), 0.0f, a.Z(), 0.0f, 0.0f, 0.0f );
			EffectCatalog::Emit( EFFECT_RUBBLE_1, a.X(), 0.0f, a.Z(), 0.0f, 0.0f, 0.0f );
			EffectCatalog::Emit( EFFECT_DEBRIS_FIRST, a.X(), 0.0f, a.Z(), 0.0f, 0.0f, 0.0f );
		}
		gameEngine.Update();
		screen->PlayFrame();
		++frame;
	}

	void Stop() {
		if ( started ) {
			screen->EndPlay();
			screen->Cleanup();
			soundFx.Shutdown();
			PR_CloseLibrary();
		}
		gameEngine.Shutdown();
		PR_SetFixedFrameTime( 0.0f );
		PR_SetHeadless( false );
		if ( window ) {
			ReleaseMouse();
			AppWindowDestroy( AppWindowHandle );
			AppWindowHandle = nullptr;
		}
	}

private:
	std::unique_ptr<GameScreen> screen;
	int frame = 0;
	bool started = false;
	bool window = false;
};

void RunGame( benchmark::State &state, bool headless ) {
	GameRun run;
	const int width = headless ? 1280 : static_cast<int>( state.range( 0 ) );
	const int height = headless ? 1024 : static_cast<int>( state.range( 1 ) );
	const int level = static_cast<int>( state.range( headless ? 0 : 2 ) );
	if ( const char *why = run.Start( width, height, level, headless ) ) {
		state.SkipWithError( why );
		run.Stop();
		return;
	}
	double cpu = 0.0;
	for ( auto _ : state ) {
		const double before = ThreadCpuSeconds();
		run.Frame();
		cpu += ThreadCpuSeconds() - before;
	}
	const double frames = static_cast<double>( state.iterations() );
	state.counters[ "fps" ] = benchmark::Counter( frames, benchmark::Counter::kIsRate );
	state.counters[ "cpu_ms" ] = frames > 0.0 ? cpu * 1000.0 / frames : 0.0;
	state.counters[ "level" ] = GameStats.level;
	run.Stop();
}

void BM_GamePlay( benchmark::State &state ) {
	RunGame( state, false );
}
BENCHMARK( BM_GamePlay )
	->Args( { 1024, 768, 1 } )
	->Args( { 1024, 768, 20 } )
	->Args( { 1280, 1024, 1 } )
	->Args( { 1280, 1024, 20 } )
	->Unit( benchmark::kMillisecond )
	->UseRealTime();

void BM_GameLogic( benchmark::State &state ) {
	RunGame( state, true );
}
BENCHMARK( BM_GameLogic )->Arg( 1 )->Arg( 20 )->Unit( benchmark::kMicrosecond );

}  // namespace

BENCHMARK_MAIN();
