// AppWindow_local.h -- for Platform/ only: the SDL window behind an AppWindow.
#pragma once

#include "AppWindow.h"

struct SDL_Window;

// The SDL window of w; null for a null w.
SDL_Window *AppWindowSdl( AppWindow *w );
