// ProgramEntry.cpp -- the program's entry: configuration, window, command line, start path,
// component start-up, the game's top level, and the tidy-up after it.
#include "AppShell.h"
#include "AppWindow.h"
#include "CommandLine.h"
#include "ComStartup.h"
#include "Config.h"
#include "EngineCore.h"
#include "GameFlow.h"
#include "Input.h"
#include "ProgramCommandLine.h"

static const int kShowNormal = 1;

int main( int argc, char **argv ) {
	SetProgramArguments( argc, argv );

	LoadDevConfig();
	if ( !CreateAppWindow( kShowNormal ) ) {
		// No display or no window: the reason is on standard error; the run failed.
		return 1;
	}
	int argCount = 0;
	char **args = ParseCommandLine( GetProgramCommandLine(), &argCount );
	// The engine's start path is the program's own folder, from the real program path.
	PR_SetStartPath( argc > 0 && argv[0] ? argv[0] : "" );
	ComInitialize();

	// The game's top level: it returns when the player quits from the title screen.
	GameFlow( argCount, args );

	ComUninitialize();
	ReleaseMouse();
	AppWindowDestroy( AppWindowHandle );
	AppWindowHandle = nullptr;
	return 0;
}
