// GameEngine.cpp -- start-up and shutdown in their fixed order, and the per-frame step.
#include "GameEngine.h"

#include "AppShell.h"
#include "EngineCore.h"
#include "ErrorReport.h"
#include "Keyboard.h"
#include "ObjectManager.h"
#include "Render.h"

#include "AppWindow.h"
#include "Input.h"
#include "TestHooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>


GameEngine gameEngine;
float FrameTime;

static const int kTimerTicksPerSecond = 60;

// Scripted runs (the end-to-end tests) can watch the program from outside: every
// kReportEvery frames it writes what it sees to TRIVORN_TEST_REPORT and the last presented
// frame to TRIVORN_FRAME_CAPTURE (a PNG).
static const int kReportEvery = 10;
static std::string reportPath;
static std::string capturePath;
static unsigned int polls;
static GameEngineFrameHookFn frameHook;
static GameEngineReportHookFn reportHook;
static GameEngineReleaseHookFn releaseHook;

void GameEngineSetReleaseHook( GameEngineReleaseHookFn hook ) {
	releaseHook = hook;
}

void GameEngineSetReportHook( GameEngineReportHookFn hook ) {
	reportHook = hook;
}

void GameEngineSetFrameHook( GameEngineFrameHookFn hook ) {
	frameHook = hook;
}

static void WriteTestReport() {
	if ( !capturePath.empty() ) {
		PR_SaveFrame( capturePath.c_str() );
	}
	if ( reportPath.empty() ) {
		return;
	}
	const std::string temp = reportPath + ".tmp";
	FILE *f = std::fopen( temp.c_str(), "w" );
	if ( !f ) {
		return;
	}
	std::fprintf( f, "frames %u\n", polls );
	const PR_Viewport *vp = PR_RenderState.currentViewport;
	if ( vp ) {
		std::fprintf( f, "viewport %d %d %d %d\n", vp->x1, vp->y1, vp->x2, vp->y2 );
	}
	std::fprintf( f, "screen %d %d\n", PR_RenderState.screenWidth, PR_RenderState.screenHeight );
	AppRect client;
	AppWindowClientRect( AppWindowHandle, &client );
	std::fprintf( f, "client %d %d\n", client.right, client.bottom );
	std::fprintf( f, "visible %d\n", AppWindowIsVisible( AppWindowHandle ) ? 1 : 0 );
	std::fprintf( f, "keys" );
	for ( int i = 0; i < 256; ++i ) {
		if ( KeyState[i] ) {
			std::fprintf( f, " %d", i );
		}
	}
	std::fprintf( f, "\nmouse %d %d %d\n", MouseState.x, MouseState.y, MouseState.buttons );
	if ( reportHook ) {
		reportHook( f );
	}
	std::fclose( f );
	std::rename( temp.c_str(), reportPath.c_str() );
}

namespace {

// A fatal error after start-up: what Shutdown frees is freed all the same.
void ReleaseForFatal() {
	if ( GameEngineReleaseHookFn release = releaseHook ) {
		releaseHook = nullptr;  // once, even when the release itself ends in a fatal error
		release();
	}
	gameEngine.Shutdown();
}

}  // namespace

GameEngine::GameEngine() : running( false ), render( nullptr ), keyboard( nullptr ), objectManager( nullptr ), networkMan( nullptr ) {}

void GameEngine::Start() {
	std::remove( "mem.log" );
	std::remove( "pr.log" );

	render = new Render;
	keyboard = new Keyboard;
	objectManager = new ObjectManager;
	PR_SetFatalRelease( ReleaseForFatal );
	PR_SetLoadFailureReport( LogLoadFailure );

	render->Init();
	// A keyboard that could not be made has shown its box; the game runs without keys.
	keyboard->Init();
	PR_InitTimer( kTimerTicksPerSecond );
	running = true;

	const char *report = TestHook( "TRIVORN_TEST_REPORT" );
	const char *capture = TestHook( "TRIVORN_FRAME_CAPTURE" );
	reportPath = report ? report : "";
	capturePath = capture ? capture : "";
	if ( !capturePath.empty() ) {
		PR_SetFrameCapture( 1 );
	}
}

void GameEngine::Shutdown() {
	PR_SetFatalRelease( nullptr );
	PR_SetLoadFailureReport( nullptr );
	if ( objectManager ) {
		objectManager->Clear();
		delete objectManager;
	}
	if ( keyboard ) {
		keyboard->Shutdown();
		delete keyboard;
	}
	if ( render ) {
		render->Shutdown();
		delete render;
	}
	// A session still open goes after the renderer.
	StopNetwork();
	render = nullptr;
	keyboard = nullptr;
	objectManager = nullptr;
	running = false;
}

void GameEngine::Poll() {
	if ( frameHook ) {
		frameHook();
	}
	PumpFrame();
	if ( keyboard ) {
		keyboard->Update();
	}
	FrameTime = PR_GetTimer();
	if ( ( !reportPath.empty() || !capturePath.empty() ) && ++polls % kReportEvery == 0 ) {
		WriteTestReport();
	}
}

bool GameEngine::Update() {
	Poll();
	return running;
}

void GameEngine::Quit() {
	running = false;
}

void GameEngine::Resume() {
	running = true;
}
