// ProgramEntry.cpp -- the program's entry: configuration, window, command line, start path,
// component start-up, the game's top level, and the tidy-up after it.
#include "AppShell.h"
#include "AppWindow.h"
#include "CommandLine.h"
#include "ComStartup.h"
#include "Config.h"
#include "EngineCore.h"
#include "GameEngine.h"
#include "Input.h"
#include "KeyCodes.h"
#include "ProgramCommandLine.h"
#include "Render.h"

#if __has_include( "GameFlow.h" )
#include "GameFlow.h"
#define TRV_HAVE_GAME_FLOW 1
#else
// Until the game's screens exist: start the engine, clear and flip frames until Escape,
// shut down.
static void PlainScreenLoop() {
	gameEngine.Start();
	while ( gameEngine.Update() ) {
		if ( KeyState[KEY_ESCAPE] ) {
			gameEngine.Quit();
		}
		Render *render = gameEngine.render;
		if ( render ) {
			render->Clear();
			render->BeginScene();
			render->EndScene();
			render->Flip();
		}
	}
	gameEngine.Shutdown();
}
#endif

static const int kShowNormal = 1;

int main( int argc, char **argv ) {
	SetProgramArguments( argc, argv );

	LoadDevConfig();
	if ( !CreateAppWindow( kShowNormal ) ) {
		return 0;
	}
	int argCount = 0;
	char **args = ParseCommandLine( GetProgramCommandLine(), &argCount );
	// The engine's start path is the program's own folder, from the real program path.
	PR_SetStartPath( argc > 0 && argv[0] ? argv[0] : "" );
	ComInitialize();

	// The game's top level: it returns when the player quits from the title screen.
#ifdef TRV_HAVE_GAME_FLOW
	GameFlow( argCount, args );
#else
	( void )args;
	PlainScreenLoop();
#endif

	ComUninitialize();
	ReleaseMouse();
	AppWindowDestroy( AppWindowHandle );
	AppWindowHandle = nullptr;
	return 0;
}
