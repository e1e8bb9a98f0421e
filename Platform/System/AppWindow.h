// AppWindow.h -- the application window, in place of the system's window class and window.
//
// The window is made on SDL2; its events reach the game as the window messages
// its window procedure handles. The full contract is written above the calls.
#pragma once

struct AppWindow;  // opaque to the game; Platform/ reaches the SDL window through AppWindow_local.h
