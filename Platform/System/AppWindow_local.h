// AppWindow_local.h -- for Platform/ only: the SDL window behind an AppWindow, and the
// SDL events the pump hands to other Platform services (the input devices).
#pragma once

#include "AppWindow.h"

struct SDL_Window;
union SDL_Event;

// The SDL window of w; null for a null or headless w.
SDL_Window *AppWindowSdl( AppWindow *w );

// Called by AppWindowPumpMessages with every SDL event before it is turned into a message.
typedef void ( *AppEventListener )( const SDL_Event *event );
// Adds a listener (at most 8; the same one twice is kept once).
void AppWindowAddEventListener( AppEventListener listener );
void AppWindowRemoveEventListener( AppEventListener listener );
// True when SDL video has been started by AppWindowRegisterClass.
bool AppVideoStarted();
