// AppWindow.h -- the application window, in place of the system's window class and window.
//
// Replaces  the window class, the window and its message queue.
// Offers    a window class (name, window procedure, icon), the window (title, size, full
//           screen as a borderless always-on-top window or a framed one, shown or hidden),
//           its client and screen rectangles, activation, the message queue (pump, post,
//           send, default processing), the mouse pointer (show, hide, pin), the primary
//           screen's size, and ending the process.
// Messages  SDL's window events become the messages below, each sent to the class's window
//           procedure: focus gained/lost -> APPMSG_ACTIVATE; exposed -> APPMSG_PAINT; the close
//           button -> APPMSG_CLOSE; a changed size -> APPMSG_SIZE; display changes ->
//           APPMSG_DISPLAYCHANGE; the pointer entering the window -> APPMSG_SETCURSOR;
//           minimise, maximise, restore -> APPMSG_SYSCOMMAND; a moved window ->
//           APPMSG_ENTERSIZEMOVE then APPMSG_EXITSIZEMOVE (X11 tells of a move only once it
//           is done, so the loop is over when we hear of it); posted messages (APPMSG_USER)
//           in the order posted.
// Does not  have menus, dialogs or child windows; X11 has no modal move/size loop, so the
//           program keeps running while the window manager moves the window.
// Headless  AppWindowCreateHeadless makes a window without a display: every call works on
//           its bookkeeping, nothing is shown; tests feed its procedure with AppWindowSend.
// Needs     SDL2 video (started by AppWindowRegisterClass). Platform/ reaches the SDL window
//           through AppWindow_local.h.
#pragma once

#include <cstdint>

struct AppWindow;  // opaque to the game

struct AppRect {
	int left, top, right, bottom;  // right and bottom exclusive
};

// Messages of the window procedure.
enum : unsigned {
	APPMSG_ACTIVATE = 0x0006,       // wParam low word: APPACT_*, high word non-zero: minimised
	APPMSG_PAINT = 0x000F,
	APPMSG_CLOSE = 0x0010,
	APPMSG_DESTROY = 0x0002,
	APPMSG_SIZE = 0x0005,           // lParam: width in the low 16 bits, height in the high 16
	APPMSG_DISPLAYCHANGE = 0x007E,
	APPMSG_SETCURSOR = 0x0020,
	APPMSG_SYSCOMMAND = 0x0112,     // wParam: APPSC_*
	APPMSG_ENTERMENULOOP = 0x0211,
	APPMSG_EXITMENULOOP = 0x0212,
	APPMSG_ENTERSIZEMOVE = 0x0231,
	APPMSG_EXITSIZEMOVE = 0x0232,
	APPMSG_USER = 0x0400
};

// APPMSG_ACTIVATE states.
enum : unsigned {
	APPACT_INACTIVE = 0,
	APPACT_ACTIVE = 1,
	APPACT_CLICKACTIVE = 2
};

// APPMSG_SYSCOMMAND commands.
enum : unsigned {
	APPSC_MINIMIZE = 0xF020,
	APPSC_MAXIMIZE = 0xF030,
	APPSC_CLOSE = 0xF060,
	APPSC_RESTORE = 0xF120,
	APPSC_SCREENSAVE = 0xF140
};

typedef intptr_t ( *AppWindowProc )( AppWindow *window, unsigned message, uintptr_t wParam, intptr_t lParam );

// Window class: name (the X11 window class), procedure, icon number (the built-in icon
// is used for every number). Starts SDL video. Returns 1, 0 when there is no display (SDL's
// off-screen drivers count as none unless SDL_VIDEODRIVER names them).
int AppWindowRegisterClass( const char *className, AppWindowProc proc, int iconId );

struct AppWindowDesc {
	const char *className;  // a registered class
	const char *title;
	int x, y;               // screen position of the client area
	int width, height;      // client size
	bool fullScreen;        // borderless, always on top
	bool visible;           // shown at once
};

// The window; null on failure (no such class, or the window cannot be made).
AppWindow *AppWindowCreate( const AppWindowDesc &desc );
// A window without a display, for tests and headless runs; its procedure is proc.
AppWindow *AppWindowCreateHeadless( const AppWindowDesc &desc, AppWindowProc proc );
// Sends APPMSG_DESTROY to the procedure, then destroys the window. Null is ignored.
void AppWindowDestroy( AppWindow *w );
// True while w is a window that has not been destroyed.
bool AppWindowExists( AppWindow *w );

void AppWindowShow( AppWindow *w, bool show );
bool AppWindowIsVisible( AppWindow *w );
void AppWindowBringToTop( AppWindow *w );
void AppWindowSetFocus( AppWindow *w );        // keyboard focus to w (and it becomes the active window)
void AppWindowSetForeground( AppWindow *w );   // raise and activate
bool AppWindowIsActive( AppWindow *w );        // w is the active window
bool AppWindowIsFullScreen( AppWindow *w );
void AppWindowLeaveFullScreen( AppWindow *w );
// Sends APPMSG_PAINT when the window is shown.
void AppWindowUpdate( AppWindow *w );

// Client rectangle: (0, 0, width, height). Window rectangle: the client area on the screen.
void AppWindowClientRect( AppWindow *w, AppRect *out );
void AppWindowScreenRect( AppWindow *w, AppRect *out );
// Tests: the client size of a headless window changes as a window manager would change it,
// with APPMSG_SIZE posted.
void AppWindowResizeForTest( AppWindow *w, int width, int height );
// Tests: activation of a headless window changes, with APPMSG_ACTIVATE posted.
void AppWindowActivateForTest( AppWindow *w, bool active );

// Message queue.
intptr_t AppWindowSend( AppWindow *w, unsigned message, uintptr_t wParam, intptr_t lParam );
void AppWindowPost( AppWindow *w, unsigned message, uintptr_t wParam, intptr_t lParam );
// What the system does with a message the procedure passes on (APPMSG_CLOSE destroys
// the window; APPSC_CLOSE posts APPMSG_CLOSE; the rest does nothing and answers 0).
intptr_t AppWindowDefaultProc( AppWindow *w, unsigned message, uintptr_t wParam, intptr_t lParam );
// Takes every waiting event and posted message and dispatches it. Returns how many.
int AppWindowPumpMessages();
// Waits up to ms milliseconds for an event (the queue stays filled).
void AppWindowWaitMessage( int ms );
// The quit request of the message queue; nothing reads it here.
void AppPostQuitMessage( int code );

// Mouse pointer.
void AppShowPointer( bool show );           // the pointer of the system shown or hidden
void AppSetPointerShape( bool arrow );      // false: no pointer shape over the window
void AppSetPointerPosition( int x, int y ); // screen coordinates

// Primary screen size (the desktop mode), 640x480 without a display.
int AppScreenWidth();
int AppScreenHeight();

// Ends the process with code: every window first leaves full screen and drops its mouse
// grab, standard output and error are flushed. Does not return.
[[noreturn]] void AppExitProcess( int code );
