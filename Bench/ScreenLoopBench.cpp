// ScreenLoopBench.cpp -- the empty screen loop (poll, clear, begin, end, flip) on a real
// window at 640x480, 1024x768 and 1280x1024, and the engine's own work per frame without drawing.
// Vertical sync is off, so the figures are what the machine can do, not the display's rate.
#include "AppShell.h"
#include "AppWindow.h"
#include "Config.h"
#include "EngineCore.h"
#include "GameEngine.h"
#include "Input.h"
#include "Render.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The engine writes its logs into the working folder: keep them out of the source tree.
void IntoScratchFolder() {
	static bool done = false;
	if ( !done ) {
		const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trivorn-bench";
		std::filesystem::create_directories( dir );
		std::filesystem::current_path( dir );
		done = true;
	}
}

void Configure( int width, int height ) {
	DevConfig = DeviceConfig{};
	DevConfig.resolution = 7;
	DevConfig.windowed = 1;
	DevConfig.hardwareTnL = 1;
	DevConfig.width = width;
	DevConfig.height = height;
	PR_RenderState.windowed = 1;
}

void OneFrame() {
	gameEngine.Update();
	Render *render = gameEngine.render;
	render->Clear();
	render->BeginScene();
	render->EndScene();
	render->Flip();
}

void BM_ScreenLoop( benchmark::State &state ) {
	IntoScratchFolder();
	const char *display = std::getenv( "DISPLAY" );
	if ( !display || !*display ) {
		state.SkipWithError( "no display" );
		return;
	}
	Configure( static_cast<int>( state.range( 0 ) ), static_cast<int>( state.range( 1 ) ) );
	PR_SetHeadless( false );
	if ( !CreateAppWindow( 1 ) ) {
		state.SkipWithError( "no window" );
		return;
	}
	gameEngine.Start();
	PR_SetVSync( 0 );
	if ( PR_IsHeadless() ) {
		state.SkipWithError( "no OpenGL" );
	} else {
		for ( int i = 0; i < 10; ++i ) {
			OneFrame();  // the driver's first frames compile its shaders
		}
		for ( auto _ : state ) {
			OneFrame();
		}
		state.counters["fps"] = benchmark::Counter( static_cast<double>( state.iterations() ), benchmark::Counter::kIsRate );
	}
	gameEngine.Shutdown();
	ReleaseMouse();
	AppWindowDestroy( AppWindowHandle );
	AppWindowHandle = nullptr;
}
BENCHMARK( BM_ScreenLoop )->Args( { 640, 480 } )->Args( { 1024, 768 } )->Args( { 1280, 1024 } )->Unit( benchmark::kMillisecond )->UseRealTime();

// The engine's own work of a frame: input, messages, timer and the frame calls, nothing drawn.
void BM_ScreenLoopHeadless( benchmark::State &state ) {
	IntoScratchFolder();
	Configure( 1280, 1024 );
	PR_SetHeadless( true );
	gameEngine.Start();
	PR_SetFixedFrameTime( 1.0f );
	for ( auto _ : state ) {
		OneFrame();
	}
	PR_SetFixedFrameTime( 0.0f );
	gameEngine.Shutdown();
	PR_SetHeadless( false );
}
BENCHMARK( BM_ScreenLoopHeadless )->Unit( benchmark::kMicrosecond );

}  // namespace

BENCHMARK_MAIN();
