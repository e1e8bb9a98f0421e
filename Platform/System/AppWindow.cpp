// AppWindow.cpp -- the application window on SDL2, and its messages.
//
// Replaces  the system's window class, window and message queue.
// Offers    what AppWindow.h and AppWindow_local.h declare: SDL window events become window
//           messages sent to the class's procedure; posted messages wait in our own queue.
// Does not  know the game: the procedure it calls is the game's (a function pointer).
// Needs     SDL2 video, started by AppWindowRegisterClass.
#include "AppWindow_local.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unistd.h>
#include <vector>

struct AppWindow {
	SDL_Window *sdl = nullptr;
	Uint32 sdlId = 0;
	AppWindowProc proc = nullptr;
	bool headless = false;
	bool visible = false;
	bool fullScreen = false;
	bool active = false;
	int x = 0, y = 0;
	int width = 0, height = 0;
};

struct WindowClass {
	std::string name;
	AppWindowProc proc;
};

struct PostedMessage {
	AppWindow *window;
	unsigned message;
	uintptr_t wParam;
	intptr_t lParam;
};

static std::vector<WindowClass> classes;
static std::vector<AppWindow *> windows;
static std::deque<PostedMessage> posted;
static std::vector<AppEventListener> listeners;
static bool videoStarted;
static int pointerShowCount;     // shown while 0 or more, as the system counts it
static bool pointerShape = true;

// ---------------------------------------------------------------------------------------------
// The icon: a small ship on a dark field, drawn from code (there is no resource file).

static const int kIconSize = 32;

static SDL_Surface *MakeIcon() {
	SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat( 0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_ARGB8888 );
	if ( !s ) {
		return nullptr;
	}
	Uint32 *px = static_cast<Uint32 *>( s->pixels );
	const int pitch = s->pitch / 4;
	for ( int y = 0; y < kIconSize; ++y ) {
		for ( int x = 0; x < kIconSize; ++x ) {
			Uint32 c = 0xff101830u;
			// The hull: a triangle nose up, from the top centre to the bottom corners.
			const int half = ( y * 13 ) / kIconSize;
			if ( y >= 3 && y < 28 && x >= 16 - half && x <= 15 + half ) {
				c = 0xffd8e0f0u;
			}
			// The engine glow under the hull.
			if ( y >= 28 && y < 31 && x >= 12 && x < 20 ) {
				c = 0xffff9020u;
			}
			px[y * pitch + x] = c;
		}
	}
	return s;
}

// ---------------------------------------------------------------------------------------------
// Classes and windows

int AppWindowRegisterClass( const char *className, AppWindowProc proc, int ) {
	if ( !className || !*className || !proc ) {
		return 0;
	}
	if ( !videoStarted ) {
		// X11 takes the window class from this variable when the window is made.
		setenv( "SDL_VIDEO_X11_WMCLASS", className, 1 );
		SDL_SetHint( "SDL_VIDEO_X11_WMCLASS", className );
		// Ctrl+C and kill end the program as usual instead of becoming a quit event.
		SDL_SetHint( SDL_HINT_NO_SIGNAL_HANDLERS, "1" );
		// Another window taking the focus must not minimise a full-screen game.
		SDL_SetHint( SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0" );
		if ( SDL_InitSubSystem( SDL_INIT_VIDEO ) != 0 ) {
			std::fprintf( stderr, "No display to open a window on: %s\n", SDL_GetError() );
			return 0;
		}
		// Without a display SDL falls back to drawing into memory; a game nobody can see or
		// close must not start. Asking for such a driver by name (SDL_VIDEODRIVER) still works.
		const char *driver = SDL_GetCurrentVideoDriver();
		const char *asked = std::getenv( "SDL_VIDEODRIVER" );
		if ( driver && ( std::strcmp( driver, "offscreen" ) == 0 || std::strcmp( driver, "dummy" ) == 0 ) &&
		     !( asked && std::strcmp( asked, driver ) == 0 ) ) {
			SDL_QuitSubSystem( SDL_INIT_VIDEO );
			std::fprintf( stderr, "No display to open a window on.\n" );
			return 0;
		}
		videoStarted = true;
	}
	for ( WindowClass &c : classes ) {
		if ( c.name == className ) {
			c.proc = proc;
			return 1;
		}
	}
	classes.push_back( { className, proc } );
	return 1;
}

bool AppVideoStarted() {
	return videoStarted;
}

static AppWindowProc FindClassProc( const char *className ) {
	if ( !className ) {
		return nullptr;
	}
	for ( const WindowClass &c : classes ) {
		if ( c.name == className ) {
			return c.proc;
		}
	}
	return nullptr;
}

AppWindow *AppWindowCreate( const AppWindowDesc &desc ) {
	AppWindowProc proc = FindClassProc( desc.className );
	if ( !proc || !videoStarted || desc.width <= 0 || desc.height <= 0 ) {
		return nullptr;
	}
	// The pixel format of an X11 window is fixed when it is made, so the engine's
	// OpenGL context wishes are stated here.
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 3 );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 3 );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE );
	SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
	SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 24 );
	SDL_GL_SetAttribute( SDL_GL_RED_SIZE, 8 );
	SDL_GL_SetAttribute( SDL_GL_GREEN_SIZE, 8 );
	SDL_GL_SetAttribute( SDL_GL_BLUE_SIZE, 8 );
	SDL_GL_SetAttribute( SDL_GL_STENCIL_SIZE, 0 );

	Uint32 flags = SDL_WINDOW_OPENGL | ( desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN );
	if ( desc.fullScreen ) {
		flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
	} else {
		flags |= SDL_WINDOW_RESIZABLE;
	}
	SDL_Window *sdl = SDL_CreateWindow( desc.title ? desc.title : "", desc.x, desc.y, desc.width, desc.height, flags );
	if ( !sdl ) {
		// A display without OpenGL still gets its window; the engine then finds no usable device.
		sdl = SDL_CreateWindow( desc.title ? desc.title : "", desc.x, desc.y, desc.width, desc.height, flags & ~SDL_WINDOW_OPENGL );
	}
	if ( !sdl ) {
		return nullptr;
	}
	if ( SDL_Surface *icon = MakeIcon() ) {
		SDL_SetWindowIcon( sdl, icon );
		SDL_FreeSurface( icon );
	}
	AppWindow *w = new AppWindow;
	w->sdl = sdl;
	w->sdlId = SDL_GetWindowID( sdl );
	w->proc = proc;
	w->visible = desc.visible;
	w->fullScreen = desc.fullScreen;
	w->x = desc.x;
	w->y = desc.y;
	w->width = desc.width;
	w->height = desc.height;
	windows.push_back( w );
	return w;
}

AppWindow *AppWindowCreateHeadless( const AppWindowDesc &desc, AppWindowProc proc ) {
	AppWindow *w = new AppWindow;
	w->headless = true;
	w->proc = proc ? proc : FindClassProc( desc.className );
	w->visible = desc.visible;
	w->fullScreen = desc.fullScreen;
	w->x = desc.x;
	w->y = desc.y;
	w->width = desc.width > 0 ? desc.width : 0;
	w->height = desc.height > 0 ? desc.height : 0;
	windows.push_back( w );
	return w;
}

bool AppWindowExists( AppWindow *w ) {
	return w && std::find( windows.begin(), windows.end(), w ) != windows.end();
}

void AppWindowDestroy( AppWindow *w ) {
	if ( !AppWindowExists( w ) ) {
		return;
	}
	AppWindowSend( w, APPMSG_DESTROY, 0, 0 );
	windows.erase( std::find( windows.begin(), windows.end(), w ) );
	posted.erase( std::remove_if( posted.begin(), posted.end(), [w]( const PostedMessage &m ) { return m.window == w; } ),
	              posted.end() );
	if ( w->sdl ) {
		SDL_DestroyWindow( w->sdl );
	}
	delete w;
}

SDL_Window *AppWindowSdl( AppWindow *w ) {
	return AppWindowExists( w ) ? w->sdl : nullptr;
}

void AppWindowShow( AppWindow *w, bool show ) {
	if ( !AppWindowExists( w ) ) {
		return;
	}
	w->visible = show;
	if ( w->sdl ) {
		if ( show ) {
			SDL_ShowWindow( w->sdl );
		} else {
			SDL_HideWindow( w->sdl );
		}
	}
}

bool AppWindowIsVisible( AppWindow *w ) {
	if ( !AppWindowExists( w ) ) {
		return false;
	}
	if ( w->sdl ) {
		return ( SDL_GetWindowFlags( w->sdl ) & SDL_WINDOW_SHOWN ) != 0;
	}
	return w->visible;
}

void AppWindowBringToTop( AppWindow *w ) {
	if ( AppWindowExists( w ) && w->sdl && AppWindowIsVisible( w ) ) {
		SDL_RaiseWindow( w->sdl );
	}
}

void AppWindowSetFocus( AppWindow *w ) {
	if ( !AppWindowExists( w ) ) {
		return;
	}
	if ( w->headless ) {
		w->active = w->visible;
		return;
	}
	if ( AppWindowIsVisible( w ) ) {
		SDL_SetWindowInputFocus( w->sdl );
	}
}

void AppWindowSetForeground( AppWindow *w ) {
	AppWindowBringToTop( w );
}

bool AppWindowIsActive( AppWindow *w ) {
	if ( !AppWindowExists( w ) ) {
		return false;
	}
	if ( w->headless ) {
		return w->active;
	}
	return SDL_GetKeyboardFocus() == w->sdl;
}

bool AppWindowIsFullScreen( AppWindow *w ) {
	return AppWindowExists( w ) && w->fullScreen;
}

void AppWindowLeaveFullScreen( AppWindow *w ) {
	if ( AppWindowExists( w ) && w->sdl && ( SDL_GetWindowFlags( w->sdl ) & SDL_WINDOW_FULLSCREEN ) ) {
		SDL_SetWindowFullscreen( w->sdl, 0 );
	}
}

void AppWindowUpdate( AppWindow *w ) {
	if ( AppWindowIsVisible( w ) ) {
		AppWindowSend( w, APPMSG_PAINT, 0, 0 );
	}
}

void AppWindowClientRect( AppWindow *w, AppRect *out ) {
	if ( !out ) {
		return;
	}
	*out = AppRect{ 0, 0, 0, 0 };
	if ( !AppWindowExists( w ) ) {
		return;
	}
	int width = w->width, height = w->height;
	if ( w->sdl ) {
		SDL_GetWindowSize( w->sdl, &width, &height );
	}
	out->right = width;
	out->bottom = height;
}

void AppWindowScreenRect( AppWindow *w, AppRect *out ) {
	if ( !out ) {
		return;
	}
	*out = AppRect{ 0, 0, 0, 0 };
	if ( !AppWindowExists( w ) ) {
		return;
	}
	int x = w->x, y = w->y, width = w->width, height = w->height;
	if ( w->sdl ) {
		SDL_GetWindowPosition( w->sdl, &x, &y );
		SDL_GetWindowSize( w->sdl, &width, &height );
	}
	*out = AppRect{ x, y, x + width, y + height };
}

static intptr_t PackSize( int width, int height ) {
	return static_cast<intptr_t>( ( static_cast<unsigned>( height ) & 0xffffu ) << 16 | ( static_cast<unsigned>( width ) & 0xffffu ) );
}

void AppWindowResizeForTest( AppWindow *w, int width, int height ) {
	if ( !AppWindowExists( w ) ) {
		return;
	}
	if ( w->sdl ) {
		SDL_SetWindowSize( w->sdl, width, height );
		return;  // SDL reports the new size as an event
	}
	w->width = width > 0 ? width : 0;
	w->height = height > 0 ? height : 0;
	AppWindowPost( w, APPMSG_SIZE, 0, PackSize( w->width, w->height ) );
}

void AppWindowActivateForTest( AppWindow *w, bool active ) {
	if ( !AppWindowExists( w ) ) {
		return;
	}
	if ( w->headless ) {
		w->active = active;
	}
	AppWindowPost( w, APPMSG_ACTIVATE, active ? APPACT_ACTIVE : APPACT_INACTIVE, 0 );
}

// ---------------------------------------------------------------------------------------------
// Messages

intptr_t AppWindowSend( AppWindow *w, unsigned message, uintptr_t wParam, intptr_t lParam ) {
	if ( !AppWindowExists( w ) ) {
		return 0;
	}
	if ( w->proc ) {
		return w->proc( w, message, wParam, lParam );
	}
	return AppWindowDefaultProc( w, message, wParam, lParam );
}

void AppWindowPost( AppWindow *w, unsigned message, uintptr_t wParam, intptr_t lParam ) {
	if ( AppWindowExists( w ) ) {
		posted.push_back( { w, message, wParam, lParam } );
	}
}

intptr_t AppWindowDefaultProc( AppWindow *w, unsigned message, uintptr_t wParam, intptr_t ) {
	switch ( message ) {
	case APPMSG_CLOSE:
		AppWindowDestroy( w );
		return 0;
	case APPMSG_SYSCOMMAND:
		if ( ( wParam & 0xfff0u ) == APPSC_CLOSE ) {
			AppWindowPost( w, APPMSG_CLOSE, 0, 0 );
		}
		return 0;
	default:
		return 0;
	}
}

void AppPostQuitMessage( int ) {}

static AppWindow *FindSdlWindow( Uint32 id ) {
	for ( AppWindow *w : windows ) {
		if ( w->sdl && w->sdlId == id ) {
			return w;
		}
	}
	return nullptr;
}

static void TranslateWindowEvent( const SDL_WindowEvent &e ) {
	AppWindow *w = FindSdlWindow( e.windowID );
	if ( !w ) {
		return;
	}
	switch ( e.event ) {
	case SDL_WINDOWEVENT_FOCUS_GAINED:
		w->active = true;
		AppWindowSend( w, APPMSG_ACTIVATE, APPACT_ACTIVE, 0 );
		break;
	case SDL_WINDOWEVENT_FOCUS_LOST:
		w->active = false;
		AppWindowSend( w, APPMSG_ACTIVATE, APPACT_INACTIVE, 0 );
		break;
	case SDL_WINDOWEVENT_EXPOSED:
		AppWindowSend( w, APPMSG_PAINT, 0, 0 );
		break;
	case SDL_WINDOWEVENT_CLOSE:
		AppWindowSend( w, APPMSG_CLOSE, 0, 0 );
		break;
	case SDL_WINDOWEVENT_SIZE_CHANGED:
		w->width = e.data1;
		w->height = e.data2;
		AppWindowSend( w, APPMSG_SIZE, 0, PackSize( e.data1, e.data2 ) );
		break;
	case SDL_WINDOWEVENT_MOVED:
		w->x = e.data1;
		w->y = e.data2;
		// Only a window the user can drag: a framed one that has the focus.
		if ( !w->fullScreen && w->visible && AppWindowIsActive( w ) ) {
			AppWindowSend( w, APPMSG_ENTERSIZEMOVE, 0, 0 );
			if ( AppWindowExists( w ) ) {
				AppWindowSend( w, APPMSG_EXITSIZEMOVE, 0, 0 );
			}
		}
		break;
	case SDL_WINDOWEVENT_ENTER:
		AppWindowSend( w, APPMSG_SETCURSOR, 0, 0 );
		break;
	case SDL_WINDOWEVENT_MINIMIZED:
		AppWindowSend( w, APPMSG_SYSCOMMAND, APPSC_MINIMIZE, 0 );
		break;
	case SDL_WINDOWEVENT_MAXIMIZED:
		AppWindowSend( w, APPMSG_SYSCOMMAND, APPSC_MAXIMIZE, 0 );
		break;
	case SDL_WINDOWEVENT_RESTORED:
		AppWindowSend( w, APPMSG_SYSCOMMAND, APPSC_RESTORE, 0 );
		break;
	case SDL_WINDOWEVENT_DISPLAY_CHANGED:
		AppWindowSend( w, APPMSG_DISPLAYCHANGE, 0, 0 );
		break;
	case SDL_WINDOWEVENT_SHOWN:
		w->visible = true;
		break;
	case SDL_WINDOWEVENT_HIDDEN:
		w->visible = false;
		break;
	default:
		break;
	}
}

int AppWindowPumpMessages() {
	int count = 0;
	if ( videoStarted ) {
		SDL_Event e;
		while ( SDL_PollEvent( &e ) ) {
			++count;
			// A listener may remove itself; walk a copy.
			const std::vector<AppEventListener> now = listeners;
			for ( AppEventListener l : now ) {
				l( &e );
			}
			if ( e.type == SDL_WINDOWEVENT ) {
				TranslateWindowEvent( e.window );
			} else if ( e.type == SDL_DISPLAYEVENT ) {
				const std::vector<AppWindow *> now2 = windows;
				for ( AppWindow *w : now2 ) {
					AppWindowSend( w, APPMSG_DISPLAYCHANGE, 0, 0 );
				}
			}
		}
	}
	while ( !posted.empty() ) {
		const PostedMessage m = posted.front();
		posted.pop_front();
		++count;
		AppWindowSend( m.window, m.message, m.wParam, m.lParam );
	}
	return count;
}

void AppWindowWaitMessage( int ms ) {
	if ( !posted.empty() ) {
		return;
	}
	if ( videoStarted ) {
		SDL_WaitEventTimeout( nullptr, ms );
	} else {
		SDL_Delay( static_cast<Uint32>( ms ) );
	}
}

void AppWindowAddEventListener( AppEventListener listener ) {
	if ( !listener || std::find( listeners.begin(), listeners.end(), listener ) != listeners.end() ) {
		return;
	}
	if ( listeners.size() < 8 ) {
		listeners.push_back( listener );
	}
}

void AppWindowRemoveEventListener( AppEventListener listener ) {
	listeners.erase( std::remove( listeners.begin(), listeners.end(), listener ), listeners.end() );
}

// ---------------------------------------------------------------------------------------------
// Pointer, screen, process

static void ApplyPointer() {
	if ( videoStarted ) {
		SDL_ShowCursor( ( pointerShowCount >= 0 && pointerShape ) ? SDL_ENABLE : SDL_DISABLE );
	}
}

void AppShowPointer( bool show ) {
	pointerShowCount += show ? 1 : -1;
	ApplyPointer();
}

void AppSetPointerShape( bool arrow ) {
	pointerShape = arrow;
	ApplyPointer();
}

void AppSetPointerPosition( int x, int y ) {
	// While the mouse is grabbed SDL holds the pointer itself; a warp would only fight it.
	if ( videoStarted && !SDL_GetRelativeMouseMode() ) {
		SDL_WarpMouseGlobal( x, y );
	}
}

int AppScreenWidth() {
	SDL_DisplayMode mode;
	if ( videoStarted && SDL_GetDesktopDisplayMode( 0, &mode ) == 0 ) {
		return mode.w;
	}
	return 640;
}

int AppScreenHeight() {
	SDL_DisplayMode mode;
	if ( videoStarted && SDL_GetDesktopDisplayMode( 0, &mode ) == 0 ) {
		return mode.h;
	}
	return 480;
}

void AppExitProcess( int code ) {
	if ( videoStarted ) {
		SDL_SetRelativeMouseMode( SDL_FALSE );
		for ( AppWindow *w : windows ) {
			if ( w->sdl ) {
				SDL_SetWindowGrab( w->sdl, SDL_FALSE );
				AppWindowLeaveFullScreen( w );
			}
		}
		SDL_ShowCursor( SDL_ENABLE );
		// Let the display server take the requests before the connection goes.
		SDL_PumpEvents();
	}
	std::fflush( nullptr );
	_exit( code );
}
