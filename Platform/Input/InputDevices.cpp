// InputDevices.cpp -- the input context, the mouse and the keyboard on SDL2's events.
//
// Replaces  the system's mouse and keyboard devices (InputDevices.h has the whole contract).
// Offers    devices whose state follows the SDL events of the window's pump, relative mouse
//           mode while the mouse is acquired, and the tests' injection.
// Does not  read joysticks, touch or text input.
// Needs     Platform/System's event listeners (AppWindow_local.h).
//
// The devices keep their state from the SDL events that the window's message pump hands
// over, so a read sees everything pumped before it. Tests inject the same changes.
#include "InputDevices.h"

#include "AppWindow_local.h"

#include <SDL.h>

#include <cstring>

// Turns window events into polled mouse and keyboard state. The first context hooks OnEvent into
// the window's pump and the last one released unhooks it; in between, OnEvent fills shared key and
// button tables and adds movement to the live mouse. A device needs its format set before it can
// be acquired, and a read combines the SDL tables with the injected ones. Losing the focus clears
// the tables and marks acquired devices lost, which their next read reports once before they must
// be acquired again.
struct InputContext {
	int unused;
};

struct MouseDevice {
	InputContext *context;
	AppWindow *window;
	bool formatSet;
	bool exclusive;
	bool acquired;
	// Set on focus loss while acquired stays true; the next read clears both, unless an acquire or
	// unacquire settles it first.
	bool lost;
	int dx, dy, wheel;
};

struct KeyboardDevice {
	InputContext *context;
	AppWindow *window;
	bool formatSet;
	bool acquired;
	bool lost;
};

static int contextCount;
static MouseDevice *liveMouse;         // the device the events go to
static KeyboardDevice *liveKeyboard;
static unsigned char sdlButtons[4];    // buttons as SDL reports them
// Kept apart from the SDL table so that neither source can release what the other holds down;
// reads OR the two.
static unsigned char injectedButtons[4];
static unsigned char sdlKeys[256];     // keys as SDL reports them, by the game's scan code
static unsigned char injectedKeys[256];
static InputStep failingStep = INPUT_STEP_NONE;

// Disarms the failure as it reports it, so one InputFailStep call spoils one step. Callers test
// their pointers first, so a call with a null device does not use it up.
static bool StepFails( InputStep step ) {
	if ( failingStep == step ) {
		failingStep = INPUT_STEP_NONE;
		return true;
	}
	return false;
}

void InputFailStep( InputStep step ) {
	failingStep = step;
}

// Focus gone: what was held is up now, and each device must be acquired again.
static void LoseFocus() {
	std::memset( sdlKeys, 0, sizeof sdlKeys );
	std::memset( sdlButtons, 0, sizeof sdlButtons );
	std::memset( injectedKeys, 0, sizeof injectedKeys );
	std::memset( injectedButtons, 0, sizeof injectedButtons );
	if ( liveMouse ) {
		liveMouse->dx = liveMouse->dy = liveMouse->wheel = 0;
		// A device that was not acquired is not marked lost, so its read answers
		// INPUT_NOT_ACQUIRED rather than INPUT_LOST.
		liveMouse->lost = liveMouse->acquired;
	}
	if ( liveKeyboard ) {
		liveKeyboard->lost = liveKeyboard->acquired;
	}
}

// The index is the button's place in MouseReading::buttons; -1 makes OnEvent drop further buttons.
static int ButtonIndex( Uint8 sdlButton ) {
	switch ( sdlButton ) {
	case SDL_BUTTON_LEFT: return 0;
	case SDL_BUTTON_RIGHT: return 1;
	case SDL_BUTTON_MIDDLE: return 2;
	case SDL_BUTTON_X1: return 3;
	default: return -1;
	}
}

static void OnEvent( const SDL_Event *e ) {
	switch ( e->type ) {
	case SDL_KEYDOWN:
	case SDL_KEYUP: {
		const int scan = ScanCodeFromSdl( e->key.keysym.scancode );
		if ( scan > 0 ) {
			// Recorded whether or not a keyboard is acquired, so a key already held at acquire
			// time reads as down at once. Repeated key-down events just store the same 0x80.
			sdlKeys[scan] = e->type == SDL_KEYDOWN ? 0x80 : 0;
		}
		break;
	}
	case SDL_MOUSEMOTION:
		// Movement counts only while acquired, unlike the button and key tables, which follow the
		// events regardless.
		if ( liveMouse && liveMouse->acquired ) {
			liveMouse->dx += e->motion.xrel;
			liveMouse->dy += e->motion.yrel;
		}
		break;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP: {
		const int i = ButtonIndex( e->button.button );
		if ( i >= 0 ) {
			sdlButtons[i] = e->type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
		}
		break;
	}
	case SDL_MOUSEWHEEL:
		if ( liveMouse && liveMouse->acquired ) {
			// A flipped wheel reports its direction reversed, so the sign is turned back: a
			// flipped y of -2 becomes 2 notches and adds 240.
			const int notches = e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y;
			liveMouse->wheel += notches * kWheelNotch;
		}
		break;
	case SDL_WINDOWEVENT:
		if ( e->window.event == SDL_WINDOWEVENT_FOCUS_LOST ) {
			LoseFocus();
		}
		break;
	default:
		break;
	}
}

// ---------------------------------------------------------------------------------------------
// Context

InputContext *InputContextCreate() {
	if ( StepFails( INPUT_STEP_CONTEXT ) ) {
		return nullptr;
	}
	// Counted only after the failure test, so a failed create needs no release. One listener
	// serves all contexts; a second would add each mouse movement twice.
	if ( contextCount++ == 0 ) {
		AppWindowAddEventListener( OnEvent );
	}
	return new InputContext{ 0 };
}

void InputContextRelease( InputContext *context ) {
	if ( !context ) {
		return;
	}
	delete context;
	if ( --contextCount == 0 ) {
		AppWindowRemoveEventListener( OnEvent );
	}
}

// ---------------------------------------------------------------------------------------------
// Mouse

static void SetGrab( MouseDevice *mouse, bool grab ) {
	// With no video or no SDL window there is nothing to grab; acquiring still succeeds, which
	// lets injected input work without a display.
	if ( !AppVideoStarted() || !AppWindowSdl( mouse->window ) ) {
		return;
	}
	if ( grab ) {
		if ( SDL_SetRelativeMouseMode( SDL_TRUE ) != 0 ) {
			// No raw motion on this display: hold the pointer by warping it instead.
			SDL_SetHint( SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1" );
			SDL_SetRelativeMouseMode( SDL_TRUE );
		}
	} else {
		SDL_SetRelativeMouseMode( SDL_FALSE );
	}
}

MouseDevice *MouseDeviceCreate( InputContext *context ) {
	if ( !context || StepFails( INPUT_STEP_DEVICE ) ) {
		return nullptr;
	}
	MouseDevice *mouse = new MouseDevice{};
	mouse->context = context;
	// The newest mouse takes over the events; an earlier one still exists but gathers no more
	// movement.
	liveMouse = mouse;
	return mouse;
}

int MouseDeviceSetFormat( MouseDevice *mouse ) {
	if ( !mouse || StepFails( INPUT_STEP_FORMAT ) ) {
		return INPUT_FAILED;
	}
	mouse->formatSet = true;
	return INPUT_OK;
}

int MouseDeviceSetCooperation( MouseDevice *mouse, AppWindow *window, bool exclusive ) {
	if ( !mouse || StepFails( INPUT_STEP_COOPERATION ) ) {
		return INPUT_FAILED;
	}
	mouse->window = window;
	mouse->exclusive = exclusive;
	return INPUT_OK;
}

int MouseDeviceAcquire( MouseDevice *mouse ) {
	if ( !mouse || !mouse->formatSet || StepFails( INPUT_STEP_ACQUIRE ) ) {
		return INPUT_FAILED;
	}
	// Movement from before the acquire is dropped, but acquiring again while already acquired
	// keeps what has not been read yet.
	if ( !mouse->acquired ) {
		mouse->dx = mouse->dy = mouse->wheel = 0;
	}
	mouse->acquired = true;
	mouse->lost = false;
	SetGrab( mouse, true );
	return INPUT_OK;
}

void MouseDeviceUnacquire( MouseDevice *mouse ) {
	if ( !mouse ) {
		return;
	}
	// Relative mode belongs to SDL as a whole, not to one device, so a mouse that holds no grab
	// must not switch it off.
	if ( mouse->acquired ) {
		SetGrab( mouse, false );
	}
	mouse->acquired = false;
	mouse->lost = false;
}

bool MouseDeviceAcquired( MouseDevice *mouse ) {
	return mouse && mouse->acquired;
}

int MouseDeviceRead( MouseDevice *mouse, MouseReading *out ) {
	if ( !mouse || !out ) {
		return INPUT_FAILED;
	}
	// Tested before acquired, which is still true after a focus loss. The loss is reported once,
	// with out left untouched; a further read gives INPUT_NOT_ACQUIRED.
	if ( mouse->lost ) {
		mouse->lost = false;
		mouse->acquired = false;
		return INPUT_LOST;
	}
	if ( !mouse->acquired ) {
		return INPUT_NOT_ACQUIRED;
	}
	out->dx = mouse->dx;
	out->dy = mouse->dy;
	out->wheel = mouse->wheel;
	for ( int i = 0; i < 4; ++i ) {
		// Down if either source holds it: 0x80 from SDL and 0 injected gives 0x80.
		out->buttons[i] = sdlButtons[i] | injectedButtons[i];
	}
	// Each movement is handed out once: moves of 3 and 4 between reads give dx 7, and a read
	// straight after gives 0. Buttons are states and stay.
	mouse->dx = mouse->dy = mouse->wheel = 0;
	return INPUT_OK;
}

void MouseDeviceRelease( MouseDevice *mouse ) {
	if ( !mouse ) {
		return;
	}
	// Must come before the delete, as it lets the pointer go if this mouse is still acquired.
	MouseDeviceUnacquire( mouse );
	// Keeps OnEvent from writing into freed memory; releasing an older mouse leaves a newer live
	// one in place.
	if ( liveMouse == mouse ) {
		liveMouse = nullptr;
	}
	delete mouse;
}

// ---------------------------------------------------------------------------------------------
// Keyboard

KeyboardDevice *KeyboardDeviceCreate( InputContext *context ) {
	if ( !context || StepFails( INPUT_STEP_DEVICE ) ) {
		return nullptr;
	}
	KeyboardDevice *keyboard = new KeyboardDevice{};
	keyboard->context = context;
	// As with the mouse, the last keyboard created is the one a focus loss marks.
	liveKeyboard = keyboard;
	return keyboard;
}

int KeyboardDeviceSetFormat( KeyboardDevice *keyboard ) {
	if ( !keyboard || StepFails( INPUT_STEP_FORMAT ) ) {
		return INPUT_FAILED;
	}
	keyboard->formatSet = true;
	return INPUT_OK;
}

int KeyboardDeviceSetCooperation( KeyboardDevice *keyboard, AppWindow *window ) {
	if ( !keyboard || StepFails( INPUT_STEP_COOPERATION ) ) {
		return INPUT_FAILED;
	}
	keyboard->window = window;
	return INPUT_OK;
}

int KeyboardDeviceAcquire( KeyboardDevice *keyboard ) {
	if ( !keyboard || !keyboard->formatSet || StepFails( INPUT_STEP_ACQUIRE ) ) {
		return INPUT_FAILED;
	}
	// No key bytes are cleared here; they already follow the events and are emptied by a focus
	// loss.
	keyboard->acquired = true;
	keyboard->lost = false;
	return INPUT_OK;
}

void KeyboardDeviceUnacquire( KeyboardDevice *keyboard ) {
	if ( keyboard ) {
		keyboard->acquired = false;
		keyboard->lost = false;
	}
}

bool KeyboardDeviceAcquired( KeyboardDevice *keyboard ) {
	return keyboard && keyboard->acquired;
}

int KeyboardDeviceRead( KeyboardDevice *keyboard, unsigned char state[256] ) {
	if ( !keyboard || !state ) {
		return INPUT_FAILED;
	}
	// Same order as in MouseDeviceRead: the loss is answered first and ends the acquisition, and
	// state is not written.
	if ( keyboard->lost ) {
		keyboard->lost = false;
		keyboard->acquired = false;
		return INPUT_LOST;
	}
	if ( !keyboard->acquired ) {
		return INPUT_NOT_ACQUIRED;
	}
	for ( int i = 0; i < 256; ++i ) {
		state[i] = sdlKeys[i] | injectedKeys[i];
	}
	return INPUT_OK;
}

void KeyboardDeviceRelease( KeyboardDevice *keyboard ) {
	if ( !keyboard ) {
		return;
	}
	if ( liveKeyboard == keyboard ) {
		liveKeyboard = nullptr;
	}
	delete keyboard;
}

// ---------------------------------------------------------------------------------------------
// Tests

void InputInjectKey( int scanCode, bool down ) {
	// Code 0 means no such key, so it is refused along with codes beyond the 256-byte table.
	if ( scanCode > 0 && scanCode < 256 ) {
		injectedKeys[scanCode] = down ? 0x80 : 0;
	}
}

void InputInjectMouseMove( int dx, int dy ) {
	if ( liveMouse && liveMouse->acquired ) {
		liveMouse->dx += dx;
		liveMouse->dy += dy;
	}
}

void InputInjectMouseWheel( int notches ) {
	if ( liveMouse && liveMouse->acquired ) {
		liveMouse->wheel += notches * kWheelNotch;
	}
}

void InputInjectMouseButtons( unsigned mask ) {
	for ( int i = 0; i < 4; ++i ) {
		// Sets all four buttons at once, so bits left out are released: mask 5 holds left and
		// middle and lets right and fourth go.
		injectedButtons[i] = ( mask >> i ) & 1u ? 0x80 : 0;
	}
}

void InputInjectFocusLost() {
	LoseFocus();
}

void InputInjectReset() {
	// Clears the injected tables and any unread movement, real or injected. SDL's own tables, the
	// acquired and lost flags and an armed failing step stay as they are.
	std::memset( injectedKeys, 0, sizeof injectedKeys );
	std::memset( injectedButtons, 0, sizeof injectedButtons );
	if ( liveMouse ) {
		liveMouse->dx = liveMouse->dy = liveMouse->wheel = 0;
	}
}
