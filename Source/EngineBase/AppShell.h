// AppShell.h -- the application window, its window procedure and the per-frame pump.
#pragma once

#include <cstdint>

struct AppWindow;

// The one application window (also handed to the engine); null before CreateAppWindow.
extern AppWindow *AppWindowHandle;
// The game may run: 0 while the window is in a menu or move/size loop.
extern int AppActive;

// Registers the class, creates the window as DevConfig says, creates and acquires the mouse.
// 1 on success, 0 on failure (after the mouse's message box when that failed).
int CreateAppWindow( int showCommand );
intptr_t WindowProc( AppWindow *window, unsigned message, uintptr_t wParam, intptr_t lParam );
// A new client size changes nothing of the game's screen: the engine scales the picture of the
// configured size into the client area, with black bars where the shapes differ.
void OnWindowResize( int width, int height );
// Once a frame: the mouse, the keyboard, then every waiting message (held while the window
// is in a menu or move/size loop).
void PumpFrame();
