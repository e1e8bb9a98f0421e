// Input.cpp -- the mouse and keyboard devices, and MouseState as the game reads it.
#include "Input.h"

#include "AppShell.h"
#include "EngineCore.h"
#include "InputDevices.h"
#include "MessageBox.h"

#include <cstring>

// Creates the mouse and keyboard devices on one shared input context, turns mouse readings into a
// bounded pointer position, and lets the devices go again. CreateMouse and CreateKeyboard each
// make the context if it is not there yet, so either can run first. PollMouse then adds each
// reading to MouseState. Teardown has two parts: ReleaseInput drops the keyboard and the context
// but keeps the mouse device, which ReleaseMouse frees.
MouseStateInfo MouseState;
unsigned char KeyState[256];
int KeyboardAcquired;
InputContext *InputObject;
MouseDevice *MouseDev;
KeyboardDevice *KeyboardDev;

static const char kInputCaption[] = "Power Render 4.0";

// The pointer starts at the centre of a 640x480 screen until the cursor sets real bounds.
static const int kStartX = 320;
static const int kStartY = 240;
static const int kStartMaxX = 639;
static const int kStartMaxY = 479;

// Returns 0 so that a creation step can show its box and leave in one statement.
static int Fail( const char *text ) {
	ShowMessageBox( text, kInputCaption, nullptr );
	return 0;
}

int CreateMouse() {
	if ( !InputObject ) {
		InputObject = InputContextCreate();
		if ( !InputObject ) {
			return Fail( "Unable to Create DirectInput Object" );
		}
	}
	MouseDev = MouseDeviceCreate( InputObject );
	if ( !MouseDev ) {
		return Fail( "Unable to Create DirectInput Mouse Device" );
	}
	if ( MouseDeviceSetFormat( MouseDev ) != INPUT_OK ) {
		return Fail( "Unable to Set Mouse Format" );
	}
	// Full screen holds the mouse for the game alone; a window shares it.
	const bool exclusive = PR_RenderState.windowed == 0;
	if ( MouseDeviceSetCooperation( MouseDev, AppWindowHandle, exclusive ) != INPUT_OK ) {
		return Fail( "Unable to Set Cooperative Level Mouse" );
	}
	// Clears wheel and buttons too; setting prevX and prevY equal to x and y keeps the first frame
	// from showing a jump.
	MouseState = MouseStateInfo{};
	MouseState.x = MouseState.prevX = kStartX;
	MouseState.y = MouseState.prevY = kStartY;
	MouseState.minX = 0;
	MouseState.maxX = kStartMaxX;
	MouseState.minY = 0;
	MouseState.maxY = kStartMaxY;
	return 1;
}

int CreateKeyboard() {
	if ( !InputObject ) {
		InputObject = InputContextCreate();
		if ( !InputObject ) {
			return Fail( "Unable to Create DirectInput Object" );
		}
	}
	KeyboardDev = KeyboardDeviceCreate( InputObject );
	if ( !KeyboardDev ) {
		return Fail( "Unable to Create DirectInput Keyboard Device" );
	}
	if ( KeyboardDeviceSetFormat( KeyboardDev ) != INPUT_OK ) {
		return Fail( "Unable to Set Keyboard Format" );
	}
	if ( KeyboardDeviceSetCooperation( KeyboardDev, AppWindowHandle ) != INPUT_OK ) {
		return Fail( "Unable to Set Keyboard Cooperative Level Keyboard" );
	}
	// A failed acquire does not fail the creation: the flag stays 0 and the result is still 1.
	KeyboardAcquired = KeyboardDeviceAcquire( KeyboardDev ) == INPUT_OK ? 1 : 0;
	return 1;
}

void SetMouseBounds( int minX, int minY, int maxX, int maxY ) {
	MouseState.minX = minX;
	MouseState.minY = minY;
	MouseState.maxX = maxX;
	MouseState.maxY = maxY;
}

// The clamp is done in 32 bits, so a long move or a far bound never wraps the 16-bit field.
static int16_t Clamp16( int v, int lo, int hi ) {
	if ( v < lo ) {
		v = lo;
	}
	if ( v > hi ) {
		v = hi;
	}
	// Checked after the bounds, so the field's range wins: with a bound of 40000, a position of
	// 50000 ends as 32767.
	if ( v < -32768 ) {
		v = -32768;
	}
	if ( v > 32767 ) {
		v = 32767;
	}
	return static_cast<int16_t>( v );
}

void PollMouse() {
	// Saved before the read, so callers can compare this frame with the last one.
	MouseState.prevX = MouseState.x;
	MouseState.prevY = MouseState.y;
	MouseState.prevWheel = MouseState.wheel;
	MouseState.prevButtons = MouseState.buttons;
	int x = MouseState.x;
	int y = MouseState.y;
	if ( AppActive && MouseDev ) {
		MouseReading r;
		if ( MouseDeviceRead( MouseDev, &r ) == INPUT_OK ) {
			x += r.dx;
			y += r.dy;
			// Added as unsigned because the total is never reset and signed overflow would be
			// undefined.
			MouseState.wheel = static_cast<int32_t>( static_cast<uint32_t>( MouseState.wheel ) + static_cast<uint32_t>( r.wheel ) );
			// Left and middle held together give 1 + 4 = 5.
			MouseState.buttons = static_cast<uint16_t>( ( r.buttons[0] ? 1 : 0 ) + ( r.buttons[1] ? 2 : 0 ) + ( r.buttons[2] ? 4 : 0 ) );
		}
	}
	// Runs even without a reading, so narrowed bounds pull in a resting pointer. With maxX 639, x
	// 630 and dx 20 give 650, stored as 639.
	MouseState.x = Clamp16( x, MouseState.minX, MouseState.maxX );
	MouseState.y = Clamp16( y, MouseState.minY, MouseState.maxY );
}

void AcquireMouse( AppWindow * ) {
	if ( !MouseDev ) {
		return;
	}
	// The window argument is ignored; AppActive decides, so it must be up to date before the call.
	if ( AppActive ) {
		MouseDeviceAcquire( MouseDev );
	} else {
		MouseDeviceUnacquire( MouseDev );
	}
}

void ReleaseInput() {
	if ( KeyboardAcquired ) {
		KeyboardDeviceUnacquire( KeyboardDev );
		KeyboardAcquired = 0;
	}
	if ( MouseDev ) {
		MouseDeviceUnacquire( MouseDev );
	}
	if ( KeyboardDev ) {
		KeyboardDeviceRelease( KeyboardDev );
		KeyboardDev = nullptr;
	}
	if ( InputObject ) {
		InputContextRelease( InputObject );
		// Cleared so that ReleaseMouse does not release the context a second time.
		InputObject = nullptr;
	}
}

void ReleaseMouse() {
	if ( MouseDev ) {
		MouseDeviceRelease( MouseDev );
		MouseDev = nullptr;
	}
	if ( InputObject ) {
		InputContextRelease( InputObject );
		InputObject = nullptr;
	}
}
