// AppShell.cpp -- the application window, its window procedure and the per-frame pump.
#include "AppShell.h"

#include "AppWindow.h"
#include "Config.h"
#include "EngineCore.h"
#include "EngineScene.h"
#include "GameEngine.h"
#include "Input.h"
#include "InputDevices.h"
#include "PeerSession.h"

#include <cstring>

AppWindow *AppWindowHandle;
int AppActive;

static const char kClassName[] = "TrivornEngClass";
static const char kWindowTitle[] = "Trivorn";
static const int kIconResource = 666;
// How long the pump sleeps between looks while the game stands still.
static const int kIdleWaitMs = 10;
// How long a closed window waits for the two-player partner to be told before the process ends.
static const unsigned int kTellPartnerMs = 1000;

int CreateAppWindow( int ) {
	if ( !AppWindowRegisterClass( kClassName, WindowProc, kIconResource ) ) {
		return 0;
	}
	// The shell reads the mode through the engine's flag, so window and engine always agree.
	const bool windowed = PR_RenderState.windowed != 0;
	AppWindowDesc desc{};
	desc.className = kClassName;
	desc.title = kWindowTitle;
	desc.width = DevConfig.width;
	desc.height = DevConfig.height;
	// Centred by the configured size, dividing towards zero, in both modes.
	desc.x = ( AppScreenWidth() - DevConfig.width ) / 2;
	desc.y = ( AppScreenHeight() - DevConfig.height ) / 2;
	desc.fullScreen = !windowed;
	desc.visible = false;
	AppWindowHandle = AppWindowCreate( desc );
	if ( !AppWindowHandle ) {
		return 0;
	}
	PR_SetWindow( AppWindowHandle );
	if ( !CreateMouse() ) {
		AppWindowDestroy( AppWindowHandle );
		AppWindowHandle = nullptr;
		PR_SetWindow( nullptr );
		return 0;
	}
	AppWindowBringToTop( AppWindowHandle );
	AppWindowSetFocus( AppWindowHandle );
	// A windowed start stays hidden until the engine's start-up has chosen the device.
	AppWindowShow( AppWindowHandle, !windowed );
	AppWindowUpdate( AppWindowHandle );
	AppActive = 1;
	AcquireMouse( AppWindowHandle );
	return 1;
}

// The keyboard follows activation and the menu and move/size loops: acquired whenever a
// device exists.
static void AcquireKeyboard() {
	if ( KeyboardDev ) {
		KeyboardAcquired = KeyboardDeviceAcquire( KeyboardDev ) == INPUT_OK ? 1 : 0;
	} else {
		KeyboardAcquired = 0;
	}
}

static void FollowActive( AppWindow *window ) {
	if ( MouseDev ) {
		AcquireMouse( window );
	}
}

intptr_t WindowProc( AppWindow *window, unsigned message, uintptr_t wParam, intptr_t lParam ) {
	const bool windowed = PR_RenderState.windowed != 0;
	switch ( message ) {
	case APPMSG_ACTIVATE: {
		const unsigned state = static_cast<unsigned>( wParam & 0xffffu );
		const bool minimised = ( wParam >> 16 ) != 0;
		// The game keeps running while another window is active.
		AppActive = 1;
		FollowActive( window );
		if ( ( state == APPACT_ACTIVE || state == APPACT_CLICKACTIVE ) && !minimised ) {
			AcquireKeyboard();
			AppWindowSetForeground( window );
		}
		return 0;
	}
	case APPMSG_PAINT:
		// Nothing is drawn here; the screens draw every frame.
		return 1;
	case APPMSG_CLOSE:
		AppWindowDestroy( window );
		ReleaseInput();
		// The partner of a two-player game is told that this copy is gone (the session's
		// disconnect, after what was sent before), a short while at most, so that its game ends
		// now instead of waiting for the silence.
		gameEngine.StopNetwork();
		PeerFinishClosing( kTellPartnerMs );
		// Whatever screen runs, the program ends here; the system leaves full screen and
		// lets the mouse go first.
		AppExitProcess( 1 );
	case APPMSG_DESTROY:
		AppPostQuitMessage( 0 );
		return AppWindowDefaultProc( window, message, wParam, lParam );
	case APPMSG_SIZE:
	case APPMSG_DISPLAYCHANGE:
		if ( windowed ) {
			AppRect client;
			AppWindowClientRect( window, &client );
			const PR_Rect r{ client.left, client.top, client.right, client.bottom };
			PR_RenderState.sourceRect = r;
			PR_RenderState.destRect = r;
			OnWindowResize( client.right, client.bottom );
		}
		return AppWindowDefaultProc( window, message, wParam, lParam );
	case APPMSG_SETCURSOR:
		if ( !windowed ) {
			AppSetPointerShape( false );
		}
		return AppWindowDefaultProc( window, message, wParam, lParam );
	case APPMSG_SYSCOMMAND: {
		intptr_t result;
		if ( ( wParam & 0xfff0u ) == APPSC_SCREENSAVE ) {
			// The screen saver must not start during a game.
			result = reinterpret_cast<intptr_t>( window );
		} else {
			result = AppWindowDefaultProc( window, message, wParam, lParam );
		}
		if ( AppWindowExists( window ) ) {
			FollowActive( window );
			AcquireKeyboard();
		}
		return result;
	}
	case APPMSG_ENTERMENULOOP:
	case APPMSG_ENTERSIZEMOVE:
		AppActive = 0;
		if ( MouseDev ) {
			MouseDeviceUnacquire( MouseDev );
		}
		AcquireKeyboard();
		return AppWindowDefaultProc( window, message, wParam, lParam );
	case APPMSG_EXITMENULOOP:
	case APPMSG_EXITSIZEMOVE:
		AppActive = AppWindowIsActive( window ) ? 1 : 0;
		AppWindowPost( window, APPMSG_USER, 0, 0 );
		return AppWindowDefaultProc( window, message, wParam, lParam );
	case APPMSG_USER:
		FollowActive( window );
		AcquireKeyboard();
		return AppWindowDefaultProc( window, message, wParam, lParam );
	default:
		return AppWindowDefaultProc( window, message, wParam, lParam );
	}
}

void OnWindowResize( int width, int height ) {
	// The picture keeps the configured size in a client area of any size: each flip scales the
	// whole frame, the 3D world and the 2D layer alike, into the client area with black bars
	// where the shapes differ (the engine's present reads the new size itself). So the screen
	// size, the viewport, the back buffer and the camera's aspect stay as they are, and with
	// them the widgets' pixel places, the title's ship views and the pointer's limits.
	(void)width;
	(void)height;
}

void PumpFrame() {
	PollMouse();
	if ( KeyboardDev ) {
		unsigned char state[256];
		const int result = KeyboardDeviceRead( KeyboardDev, state );
		if ( result == INPUT_OK ) {
			std::memcpy( KeyState, state, sizeof KeyState );
		} else if ( result == INPUT_LOST ) {
			// Keys held when the focus went were let go meanwhile: none stays down.
			std::memset( KeyState, 0, sizeof KeyState );
			KeyboardAcquired = 0;
			if ( KeyboardDeviceAcquire( KeyboardDev ) == INPUT_OK ) {
				KeyboardAcquired = 1;
			}
		}
	}
	// While a menu or move/size loop holds the window the game stands still here.
	for ( ;; ) {
		AppWindowPumpMessages();
		if ( AppActive || !AppWindowExists( AppWindowHandle ) ) {
			break;
		}
		AppWindowWaitMessage( kIdleWaitMs );
	}
}
