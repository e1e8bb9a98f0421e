// MessageBox.cpp -- SDL2's message box, or standard error where no box can be shown.
//
// Replaces  the system's modal message box.
// Offers    ShowMessageBox and the tests' hook (MessageBox.h).
// Does not  offer buttons other than OK or report which was pressed (the game asks nothing).
// Needs     SDL2; a display only for the box itself.
#include "MessageBox.h"

#include "AppWindow_local.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

static MessageBoxHook boxHook;

void SetMessageBoxHook( MessageBoxHook hook ) {
	boxHook = hook;
}

// A box would wait for a click that nobody gives in tests and scripted runs.
static bool MayShowDialog() {
	const char *test = std::getenv( "TRIVORN_TEST" );
	const char *noDialog = std::getenv( "TRIVORN_NO_DIALOG" );
	const char *display = std::getenv( "DISPLAY" );
	const char *wayland = std::getenv( "WAYLAND_DISPLAY" );
	if ( ( test && *test ) || ( noDialog && *noDialog ) ) {
		return false;
	}
	return ( display && *display ) || ( wayland && *wayland );
}

void ShowMessageBox( const char *text, const char *caption, AppWindow *owner ) {
	const char *t = text ? text : "";
	const char *c = caption ? caption : "";
	std::fprintf( stderr, "%s\n%s\n", c, t );
	std::fflush( stderr );
	if ( boxHook ) {
		boxHook( t, c );
		return;
	}
	if ( !MayShowDialog() ) {
		return;
	}
	SDL_ShowSimpleMessageBox( SDL_MESSAGEBOX_ERROR, c, t, AppWindowSdl( owner ) );
}
