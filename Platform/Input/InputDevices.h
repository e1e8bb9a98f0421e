// InputDevices.h -- mouse and keyboard devices on SDL2, in place of the system's input devices.
//
// Offers    an input context that the devices share (InputContextCreate/Release); a mouse
//           read as relative x, y and wheel movement since the last read with four button
//           bytes; a keyboard read as 256 key bytes indexed by the game's scan codes (0x80 =
//           down); per device: create, set format, set cooperation, acquire, unacquire, read,
//           release. Exclusive mouse cooperation is the full-screen kind; acquiring the mouse
//           grabs it (relative mode: the pointer is held in the window and hidden), unacquiring
//           lets it go.
// Results   INPUT_OK, INPUT_LOST (the window lost the focus since the last read: the state was
//           cleared and the device must be acquired again), INPUT_NOT_ACQUIRED, INPUT_FAILED.
// Does not  report key repeat, text input or more than four mouse buttons; the game builds
//           what it needs from the states.
// Tests     InputInject* drive the devices without a display: key bytes, mouse moves, wheel,
//           buttons, a lost focus; InputFailStep makes one set-up step fail once.
// Needs     the SDL events of Platform/System (AppWindow_local.h); works without a display.
#pragma once

struct AppWindow;
struct InputContext;
struct MouseDevice;
struct KeyboardDevice;

enum InputResult {
	INPUT_OK = 0,
	INPUT_LOST = 1,
	INPUT_NOT_ACQUIRED = 2,
	INPUT_FAILED = 3
};

// The mouse as read: movement since the last read and the buttons (non-zero = down:
// left, right, middle, fourth).
struct MouseReading {
	int dx, dy, wheel;
	unsigned char buttons[4];
};

// One wheel notch, in the units of MouseReading::wheel.
constexpr int kWheelNotch = 120;

// Context. Null on failure.
InputContext *InputContextCreate();
void InputContextRelease( InputContext *context );

// Mouse. Create: null on failure. Set* and Acquire: INPUT_OK or INPUT_FAILED.
MouseDevice *MouseDeviceCreate( InputContext *context );
int MouseDeviceSetFormat( MouseDevice *mouse );
int MouseDeviceSetCooperation( MouseDevice *mouse, AppWindow *window, bool exclusive );
int MouseDeviceAcquire( MouseDevice *mouse );
void MouseDeviceUnacquire( MouseDevice *mouse );
int MouseDeviceRead( MouseDevice *mouse, MouseReading *out );
void MouseDeviceRelease( MouseDevice *mouse );
bool MouseDeviceAcquired( MouseDevice *mouse );

// Keyboard. Create: null on failure. Set* and Acquire: INPUT_OK or INPUT_FAILED.
KeyboardDevice *KeyboardDeviceCreate( InputContext *context );
int KeyboardDeviceSetFormat( KeyboardDevice *keyboard );
int KeyboardDeviceSetCooperation( KeyboardDevice *keyboard, AppWindow *window );
int KeyboardDeviceAcquire( KeyboardDevice *keyboard );
void KeyboardDeviceUnacquire( KeyboardDevice *keyboard );
int KeyboardDeviceRead( KeyboardDevice *keyboard, unsigned char state[256] );
void KeyboardDeviceRelease( KeyboardDevice *keyboard );
bool KeyboardDeviceAcquired( KeyboardDevice *keyboard );

// The game's scan code of an SDL scancode (SDL_Scancode values, 0 .. kSdlScancodeCount-1);
// 0 where the game has no such key.
constexpr int kSdlScancodeCount = 512;
int ScanCodeFromSdl( int sdlScancode );

// ---------------------------------------------------------------------------------------------
// Tests

void InputInjectKey( int scanCode, bool down );
void InputInjectMouseMove( int dx, int dy );
void InputInjectMouseWheel( int notches );
// Buttons down as bits: 1 left, 2 right, 4 middle, 8 fourth.
void InputInjectMouseButtons( unsigned mask );
// The window lost the focus: every device is lost and cleared.
void InputInjectFocusLost();
// Clears every injected key, move and button.
void InputInjectReset();

enum InputStep {
	INPUT_STEP_NONE = 0,
	INPUT_STEP_CONTEXT,
	INPUT_STEP_DEVICE,
	INPUT_STEP_FORMAT,
	INPUT_STEP_COOPERATION,
	INPUT_STEP_ACQUIRE
};
// The next call of that step fails (once). INPUT_STEP_NONE clears it.
void InputFailStep( InputStep step );
