// ScreenSupport.h -- what the screen and game-flow tests share: a working folder holding the
// forged game data, the real engine started headless as the game flow starts it (with fixed
// frame times), and scripted keys and mouse. Header-only: each test program compiles it
// against the game libraries it links.
#pragma once

#include "AppShell.h"
#include "BaseSupport.h"
#include "Config.h"
#include "Engine.h"
#include "EngineScene.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "Input.h"
#include "InputDevices.h"
#include "Keyboard.h"
#include "MessageBox.h"
#include "Random.h"
#include "SoundFx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace screens {

inline void QuietBox( const char *, const char * ) {}

// A working folder with data/ holding links to the forged archives and fonts. hscore.dat is
// written into this folder's own data/, never into the build's game folder.
class GameFolder {
public:
	explicit GameFolder( const char *tag ) : work( tag ) {
		namespace fs = std::filesystem;
		fs::create_directory( work.File( "data" ) );
		for ( const char *name : { "game.dat", "gamelow.dat", "Vent.pft", "Sworm.pft", "Arcade.pft" } ) {
			fs::create_symlink( fs::path( TRIVORN_GAME_DIR ) / "data" / name, work.File( std::string( "data/" ) + name ) );
		}
	}
	std::string File( const std::string &name ) const { return work.File( name ); }

private:
	WorkFolder work;
};

// The configuration of the tests' runs: a 1280 x 1024 screen, so virtual and pixel
// positions are the same; automatic launch on; no music.
inline void SetTestConfig( int width = 1280, int height = 1024 ) {
	DevConfig = DeviceConfig{};
	DevConfig.width = width;
	DevConfig.height = height;
	DevConfig.windowed = 1;
	DevConfig.hardwareTnL = 1;
	DevConfig.colour32 = 1;
	DevConfig.autoLaunch = 1;
	DevConfig.music = 0;
}

// Prepares a headless run: quiet boxes, no sound card, one tick a frame, a mouse device.
inline void PrepareHeadlessRun() {
	SetMessageBoxHook( QuietBox );
	setenv( "ALSOFT_DRIVERS", "null", 0 );
	PR_RenderState.windowed = 1;
	PR_SetHeadless( true );
	PR_SetFixedFrameTime( 1.0f );
	AppActive = 1;
	std::memset( KeyState, 0, sizeof KeyState );
	InputInjectReset();
	if ( !MouseDev ) {
		CreateMouse();
	}
	AcquireMouse( AppWindowHandle );
}

inline void ClearFrameScript();

inline void FinishHeadlessRun() {
	ClearFrameScript();
	InputInjectReset();
	ReleaseMouse();
	PR_SetFixedFrameTime( 0.0f );
	PR_SetHeadless( false );
	SetMessageBoxHook( nullptr );
}

// The game flow's start-up in short: engine, one-shot keys, the data archive, the sound bank.
inline void StartGameEngine( unsigned seed ) {
	PrepareHeadlessRun();
	trv::srand( seed );
	gameEngine.Start();
	gameEngine.keyboard->EnableLatch();
	DataArchiveName = ".\\data\\game.dat";
	PR_OpenLibrary( DataArchiveName );
	soundFx.Init();
	TwoPlayerGame = 0;
}

inline void StopGameEngine() {
	soundFx.Shutdown();
	PR_CloseLibrary();
	gameEngine.Shutdown();
	FinishHeadlessRun();
}

// Scripted input for the next poll.
inline void HoldKey( int scanCode, bool down ) {
	InputInjectKey( scanCode, down );
}

// Moves the pointer to a pixel point at the next poll.
inline void MoveMouseTo( int x, int y ) {
	InputInjectMouseMove( x - MouseState.x, y - MouseState.y );
}

inline void HoldMouseButtons( unsigned mask ) {
	InputInjectMouseButtons( mask );
}

// A script of input for the screens' own loops: called at the start of every engine frame
// step (GameEngine::Poll, so also Update) with the number of steps since it was set, before
// the devices are read. A script that runs past its limit quits the loop it is in, so that a
// test that goes wrong fails instead of hanging.
using FrameScriptFn = std::function<void( int step )>;

struct FrameScriptState {
	FrameScriptFn script;
	int steps = 0;
	int limit = 0;
};

inline FrameScriptState &FrameScript() {
	static FrameScriptState state;
	return state;
}

inline void RunFrameScript() {
	FrameScriptState &s = FrameScript();
	const int step = s.steps++;
	if ( s.limit > 0 && step >= s.limit ) {
		gameEngine.Quit();
		ADD_FAILURE() << "the script ran past " << s.limit << " frame steps";
		return;
	}
	if ( s.script ) {
		s.script( step );
	}
}

inline void SetFrameScript( FrameScriptFn script, int limit = 5000 ) {
	FrameScriptState &s = FrameScript();
	s.script = std::move( script );
	s.steps = 0;
	s.limit = limit;
	GameEngineSetFrameHook( s.script ? RunFrameScript : nullptr );
}

inline void ClearFrameScript() {
	SetFrameScript( nullptr, 0 );
}

}  // namespace screens
