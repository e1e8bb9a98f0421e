// GameBench.cpp -- frames of play of the real game screen on the forged game data at levels 1,
// 10, 20 and 36, played as a player plays (the ship sweeps, thrusts and fires; its pulses
// break rocks into debris and explosions; now and then it hits one and is lost), at 1024x768
// and 1280x1024. Each run plays the same 600 frames of one tick each.
//   BM_GamePlay          whole frames on the display's OpenGL (Mesa's llvmpipe under Xvfb),
//                        vertical sync off: frames per second; processor time per frame of
//                        the main thread (cpu_ms) and of all threads (all_cpu_ms)
//   BM_GameLogic         the same frames headless: the game's own logic (the level loop, world
//                        update, effects, hit tests, head-up display) and the engine's
//                        bookkeeping, nothing drawn: CPU time per frame
// Run: xvfb-run -a -s "-screen 0 1920x1200x24" ./bench_GameBench (Bench/compare.sh runs it all)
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

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// A scratch working folder whose data/ links to the forged archives and fonts.
void IntoGameFolder() {
	static bool done = false;
	if ( done ) {
		return;
	}
	// TRIVORN_GAME_DIR in the environment names another build's game folder (to compare two)
	const char *other = std::getenv( "TRIVORN_GAME_DIR" );
	const fs::path game = other && *other ? fs::path( other ) : fs::path( TRIVORN_GAME_DIR );
	const fs::path dir = fs::temp_directory_path() / "trivorn-gamebench";
	fs::create_directories( dir / "data" );
	for ( const char *name : { "game.dat", "gamelow.dat", "Vent.pft", "Sworm.pft", "Arcade.pft" } ) {
		std::error_code ec;
		fs::remove( dir / "data" / name, ec );
		fs::create_symlink( game / "data" / name, dir / "data" / name, ec );
	}
	fs::current_path( dir );
	done = true;
}

double CpuSeconds( clockid_t clock ) {
	timespec t;
	clock_gettime( clock, &t );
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
		// one tick a frame: every run plays the same frames, however fast it draws them
		PR_SetFixedFrameTime( 1.0f );
		gameEngine.keyboard->EnableLatch();
		DataArchiveName = ".\\data\\game.dat";
		PR_OpenLibrary( DataArchiveName );
		soundFx.Init();
		trv::srand( 20 );
		screen.reset( new GameScreen );
		screen->Setup( 1 );
		this->level = level;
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

	// One frame of play as a player plays it: the ship sweeps round, thrusting now and then,
	// and fires whenever its gun is ready, so its pulses break asteroids into smaller ones,
	// debris and explosions; it hits rocks and is lost now and then (relaunches are free, so
	// the game never ends); a cleared level starts again at the same level.
	void Frame() {
		PlayerShip &ship = screen->ship;
		FreeLaunch = 1;
		if ( LevelCleared ) {
			GameStats.level = level - 1;  // the level change brings it back to this level
		}
		if ( ship.alive ) {
			if ( ( frame / 90 ) % 3 != 2 ) {
				ship.TurnRight();
			} else {
				ship.TurnLeft();
			}
			if ( frame % 120 < 25 ) {
				ship.Thrust();
			}
			ship.Fire( PlayerShip::WEAPON_PRIMARY );
		}
		gameEngine.Update();
		screen->PlayFrame();
		++frame;
	}
	// Frames of the given level, then the level cleared as the last shot would clear it.
	void PlayLevel( int wanted, int frames ) {
		if ( GameStats.level != wanted ) {
			GameStats.level = wanted - 1;
			LevelCleared = 1;
			level = wanted;
			Frame();  // the level change
		}
		for ( int i = 0; i < frames; ++i ) {
			Frame();
		}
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
	int level = 1;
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
	const double processBefore = CpuSeconds( CLOCK_PROCESS_CPUTIME_ID );
	for ( auto _ : state ) {
		const double before = CpuSeconds( CLOCK_THREAD_CPUTIME_ID );
		run.Frame();
		cpu += CpuSeconds( CLOCK_THREAD_CPUTIME_ID ) - before;
	}
	const double process = CpuSeconds( CLOCK_PROCESS_CPUTIME_ID ) - processBefore;
	const double frames = static_cast<double>( state.iterations() );
	state.counters[ "fps" ] = benchmark::Counter( frames, benchmark::Counter::kIsRate );
	state.counters[ "cpu_ms" ] = frames > 0.0 ? cpu * 1000.0 / frames : 0.0;
	// every thread of the program, the driver's rasteriser threads with it: what a frame costs
	// the machine, whatever else shares its cores
	state.counters[ "all_cpu_ms" ] = frames > 0.0 ? process * 1000.0 / frames : 0.0;
	state.counters[ "level" ] = GameStats.level;
	run.Stop();
}

void BM_GamePlay( benchmark::State &state ) {
	RunGame( state, false );
}
// a fixed count of frames, so every run and every build plays the same stretch of the level
const int kFrames = 600;

BENCHMARK( BM_GamePlay )
	->ArgsProduct( { { 1024 }, { 768 }, { 1, 10, 20, 36 } } )
	->ArgsProduct( { { 1280 }, { 1024 }, { 1, 10, 20, 36 } } )
	->Iterations( kFrames )
	->Unit( benchmark::kMillisecond )
	->UseRealTime();

// A game from level 1 to level 10 on the display, each level played for a while and then
// cleared: its peak memory (resident set) is the figure.
void BM_GameToLevel10( benchmark::State &state ) {
	GameRun run;
	if ( const char *why = run.Start( 1024, 768, 1, false ) ) {
		state.SkipWithError( why );
		run.Stop();
		return;
	}
	for ( auto _ : state ) {
		for ( int level = 1; level <= 10; ++level ) {
			run.PlayLevel( level, 120 );
		}
	}
	rusage usage = {};
	getrusage( RUSAGE_SELF, &usage );
	state.counters[ "peak_rss_mb" ] = usage.ru_maxrss / 1024.0;
	run.Stop();
}
BENCHMARK( BM_GameToLevel10 )->Iterations( 1 )->Unit( benchmark::kMillisecond )->UseRealTime();

void BM_GameLogic( benchmark::State &state ) {
	RunGame( state, true );
}
BENCHMARK( BM_GameLogic )->Arg( 1 )->Arg( 20 )->Arg( 36 )->Iterations( kFrames )->Unit( benchmark::kMicrosecond );

}  // namespace

BENCHMARK_MAIN();
