// Input.h -- the mouse and keyboard as the game reads them: MouseState and KeyState.
#pragma once

#include <cstdint>

struct AppWindow;
struct InputContext;
struct MouseDevice;
struct KeyboardDevice;

struct MouseStateInfo {
	uint16_t buttons;      // 1 left, 2 right, 4 middle, added together
	int16_t x, y;          // pointer position in screen pixels, kept inside the bounds
	int32_t wheel;         // every wheel movement read so far
	int16_t prevX, prevY;  // before this frame's poll
	int32_t prevWheel;
	uint16_t prevButtons;
	int32_t maxX, minX, maxY, minY;  // bounds of x and y
};

extern MouseStateInfo MouseState;
// One byte per scan code, non-zero while the key is down; written once a frame by PumpFrame.
extern unsigned char KeyState[256];
// The keyboard device is acquired.
extern int KeyboardAcquired;

// The devices (null when not made).
extern InputContext *InputObject;
extern MouseDevice *MouseDev;
extern KeyboardDevice *KeyboardDev;

// 1 on success, 0 after a message box naming the step that failed.
int CreateMouse();
int CreateKeyboard();
// Bounds for x and y, used from the next PollMouse on.
void SetMouseBounds( int minX, int minY, int maxX, int maxY );
// One frame's mouse read into MouseState.
void PollMouse();
// Acquires the mouse while the application is active, else lets it go.
void AcquireMouse( AppWindow *window );
// Lets the keyboard and mouse go; releases the keyboard and the input context.
void ReleaseInput();
// The end of the program: releases the mouse device and, when still there, the context.
void ReleaseMouse();
