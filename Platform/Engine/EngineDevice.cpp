// EngineDevice.cpp -- the engine's start-up, video mode, viewports and frames, in place of the old engine's Direct3D device.
//
// Offers   the calls of EngineCore.h from PR_SetWindow to PR_Flip, the windowed device reset and
//          frame capture. The OpenGL context is made on the application's SDL window by the
//          first PR_SetMode; when no application window was given at all (tests, benchmarks)
//          the engine opens a window of its own of the mode's size. Full screen is SDL's desktop full
//          screen (placed on the screen's bounds first, for a display without a window manager);
//          the game's back buffer keeps the mode's size in full screen and in a window of any size,
//          and each flip scales it to the window with black bars where the shapes differ.
// Headless with no display, or when asked: every call keeps its bookkeeping and draws nothing.
//          A display that offers no OpenGL 3.3 core context makes EnumDisplaymodes answer 0 (no
//          usable device); only the engine's own window (tests, benchmarks) then runs headless.
// Needs    SDL2, the SDL window behind an AppWindow (Platform/System), stb_image_write.
#include "EngineCore.h"
#include "EngineFrame_local.h"
#include "EngineGl_local.h"
#include "EngineScene.h"

#include "AppWindow_local.h"
#include "MessageBox.h"
#include "TestHooks.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The window service may be missing from a program (engine tests link without it).
#pragma weak AppWindowSdl

namespace {

PR_RenderStateInfo DefaultRenderState() {
	PR_RenderStateInfo s = {};
	s.zBuffer = 1;
	return s;
}

}  // namespace

PR_RenderStateInfo PR_RenderState = DefaultRenderState();

namespace {

const char kMemoryLog[] = "mem.log";

PR_DeviceSelectHookFn selectHook = nullptr;
AppWindow *appWindow = nullptr;
SDL_Window *window = nullptr;   // the window drawn into
bool ownWindow = false;         // made by the engine itself
SDL_GLContext context = nullptr;
bool videoStarted = false;
bool headlessAsked = false;
bool started = false;           // PR_Initialize ran since the last shutdown
int vsync = 1;
bool captureFrames = false;
std::vector<unsigned char> lastFrame;
int lastFrameWidth = 0, lastFrameHeight = 0;
std::string startPath;
int adapters[3] = { 0, 0, 0 };

unsigned int clearColour = 0xff000000u;
unsigned int foreground = 0xffffffffu;
unsigned int background = 0xff000000u;
int textMode = 0;

bool HaveDisplay() {
	const char *x = std::getenv( "DISPLAY" );
	const char *wayland = std::getenv( "WAYLAND_DISPLAY" );
	return ( x && *x ) || ( wayland && *wayland );
}

int ClampInt( int v, int lo, int hi ) {
	return v < lo ? lo : ( v > hi ? hi : v );
}

void GoHeadless( const char *why ) {
	if ( why ) {
		std::fprintf( stderr, "engine: %s; running without drawing\n", why );
		PR_Log( "Headless: %s", why );
	}
	PR_RenderState.headless = 1;
}

void SetGlAttributes() {
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 3 );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 3 );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE );
	SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
	// 24 bits of depth, as the off-screen buffer has: drivers offer it with 8 bits of stencil
	// (asked without stencil, Mesa's software driver gives a 32-bit depth buffer)
	SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 24 );
	SDL_GL_SetAttribute( SDL_GL_STENCIL_SIZE, 8 );
}

// The SDL window to draw into: the application's, or one of our own. Null: none.
SDL_Window *FindWindow( int width, int height ) {
	if ( appWindow ) {
		// an application window without an SDL window (a headless test window) means headless
		return AppWindowSdl ? AppWindowSdl( appWindow ) : nullptr;
	}
	if ( !videoStarted && SDL_InitSubSystem( SDL_INIT_VIDEO ) != 0 ) {
		return nullptr;
	}
	videoStarted = true;
	SetGlAttributes();
	SDL_Window *w = SDL_CreateWindow( "Trivorn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
	                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN );
	ownWindow = w != nullptr;
	return w;
}

void DropContext() {
	EngineGlStop();
	if ( context ) {
		SDL_GL_DeleteContext( context );
		context = nullptr;
	}
	if ( window ) {
		if ( ownWindow ) {
			SDL_DestroyWindow( window );
		} else if ( SDL_GetWindowFlags( window ) & SDL_WINDOW_FULLSCREEN ) {
			SDL_SetWindowFullscreen( window, 0 );
		}
	}
	window = nullptr;
	ownWindow = false;
	// SDL's video stays started until the program ends: quitting it unloads the GL driver,
	// whose allocations then look like leaks to the sanitizers
}

// Full screen: the window covers its whole screen. A window manager is asked for its full-screen
// state; a bare X server has none to ask, so the window is first placed on the screen's bounds
// itself (SDL would otherwise take the screen's size for a window that kept its own).
void CoverScreen( SDL_Window *w ) {
	SDL_Rect bounds;
	const int display = SDL_GetWindowDisplayIndex( w );
	if ( SDL_GetDisplayBounds( display >= 0 ? display : 0, &bounds ) == 0 && bounds.w > 0 && bounds.h > 0 ) {
		SDL_SetWindowPosition( w, bounds.x, bounds.y );
		SDL_SetWindowSize( w, bounds.w, bounds.h );
	}
	SDL_SetWindowFullscreen( w, SDL_WINDOW_FULLSCREEN_DESKTOP );
}

// An OpenGL 3.3 core context on w, current; null when the driver refuses one or offers less.
SDL_GLContext MakeContext( SDL_Window *w ) {
	SetGlAttributes();
	SDL_GLContext made = SDL_GL_CreateContext( w );
	if ( !made ) {
		std::fprintf( stderr, "engine: no OpenGL 3.3 context: %s\n", SDL_GetError() );
		return nullptr;
	}
	SDL_GL_MakeCurrent( w, made );
	if ( epoxy_gl_version() < 33 ) {
		std::fprintf( stderr, "engine: OpenGL 3.3 is needed, found %d.%d\n", epoxy_gl_version() / 10, epoxy_gl_version() % 10 );
		SDL_GL_MakeCurrent( w, nullptr );
		SDL_GL_DeleteContext( made );
		return nullptr;
	}
	return made;
}

// Whether OpenGL 3.3 can draw where the game will draw. The application's window keeps the
// context made here for PR_SetMode; without one a hidden window of our own is tried and closed.
bool ProbeDrawing() {
	if ( context ) {
		return true;
	}
	if ( appWindow ) {
		SDL_Window *w = AppWindowSdl ? AppWindowSdl( appWindow ) : nullptr;
		if ( !w ) {
			return true;  // a headless test window: nothing is drawn into it
		}
		if ( !( SDL_GetWindowFlags( w ) & SDL_WINDOW_OPENGL ) ) {
			std::fprintf( stderr, "engine: the display offers no OpenGL window\n" );
			return false;
		}
		context = MakeContext( w );
		if ( context ) {
			window = w;
		}
		return context != nullptr;
	}
	if ( !videoStarted && SDL_InitSubSystem( SDL_INIT_VIDEO ) != 0 ) {
		std::fprintf( stderr, "engine: no video: %s\n", SDL_GetError() );
		return false;
	}
	videoStarted = true;
	SetGlAttributes();
	SDL_Window *probe = SDL_CreateWindow( "Trivorn", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );
	if ( !probe ) {
		std::fprintf( stderr, "engine: no OpenGL window: %s\n", SDL_GetError() );
		return false;
	}
	SDL_GLContext made = MakeContext( probe );
	if ( made ) {
		SDL_GL_MakeCurrent( probe, nullptr );
		SDL_GL_DeleteContext( made );
	}
	SDL_DestroyWindow( probe );
	return made != nullptr;
}

// Makes the context (unless the probe left one) and the back buffer; false leaves everything
// released.
bool StartDrawing( int width, int height ) {
	window = FindWindow( width, height );
	if ( !window ) {
		return false;
	}
	if ( !PR_RenderState.windowed && !ownWindow ) {
		// the engine's own window (tests, benchmarks) always stays a window
		CoverScreen( window );
	}
	if ( !context ) {
		context = MakeContext( window );
	}
	if ( !context ) {
		DropContext();
		return false;
	}
	SDL_GL_MakeCurrent( window, context );
	SDL_GL_SetSwapInterval( vsync );
	int dw = 0, dh = 0;
	SDL_GL_GetDrawableSize( window, &dw, &dh );
	if ( !EngineGlStart( width, height, dw, dh ) ) {
		DropContext();
		return false;
	}
	EngineGlSetFiltering( PR_RenderState.options[PR_OPTION_TRILINEAR] != 0 );
	return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

void PR_SetDeviceSelectHook( PR_DeviceSelectHookFn hook ) {
	selectHook = hook;
}

void PR_SetWindow( AppWindow *w ) {
	appWindow = w;
}

void PR_SetStartPath( const char *programPath ) {
	startPath.clear();
	if ( !programPath ) {
		return;
	}
	const std::string path = programPath;
	const size_t slash = path.find_last_of( "/\\" );
	startPath = slash == std::string::npos ? std::string( "./" ) : path.substr( 0, slash + 1 );
}

AppWindow *EngineAppWindow() {
	return appWindow;
}

const char *PR_GetStartPath() {
	return startPath.c_str();
}

int PR_Initialize( int polygonCapacity ) {
	(void)polygonCapacity;  // the queue grows as needed
	started = true;
	if ( !HaveDisplay() ) {
		PR_RenderState.headless = 1;
	}
	if ( selectHook ) {
		selectHook( &adapters[0], &adapters[1], &adapters[2] );
	}
	PR_Log( "Engine started (adapters %d %d, device %d)", adapters[0], adapters[1], adapters[2] );
	return 1;
}

int EnumDisplaymodes() {
	// headless still answers a usable device so that the game runs its logic
	if ( PR_IsHeadless() || !HaveDisplay() ) {
		return 6;
	}
	return ProbeDrawing() ? 6 : 0;
}

void PR_InitVirtual() {
}

void PR_Shutdown() {
	DropContext();
	EngineQueueClear();
	lastFrame.clear();
	lastFrameWidth = lastFrameHeight = 0;
	if ( started ) {
		PR_MemReport( kMemoryLog );
		PR_Log( "Engine shut down" );
	}
	started = false;
	const unsigned char windowed = PR_RenderState.windowed;
	unsigned char options[4];
	for ( int i = 0; i < 4; i++ ) {
		options[i] = PR_RenderState.options[i];
	}
	PR_RenderState = DefaultRenderState();
	// what the application wrote before start-up survives a restart of the engine
	PR_RenderState.windowed = windowed;
	for ( int i = 0; i < 4; i++ ) {
		PR_RenderState.options[i] = options[i];
	}
	PR_RenderState.headless = headlessAsked ? 1 : 0;
}

void PR_SetHeadless( bool headless ) {
	headlessAsked = headless;
	if ( headless ) {
		DropContext();
		PR_RenderState.headless = 1;
	} else if ( !context ) {
		PR_RenderState.headless = 0;
	}
}

bool PR_IsHeadless() {
	return PR_RenderState.headless != 0 || headlessAsked;
}

// ---------------------------------------------------------------------------------------------
// Video mode and pages

int PR_SetMode( int width, int height, int refresh ) {
	(void)refresh;
	if ( width <= 0 || height <= 0 ) {
		return 0;
	}
	if ( headlessAsked || !HaveDisplay() ) {
		PR_RenderState.headless = 1;
	}
	// The back buffer has the mode's size in a window of any size and on a screen of any size:
	// each flip scales it to the window's drawable (EngineGlPresent).
	const int w = width, h = height;
	if ( !PR_RenderState.headless ) {
		if ( !EngineGlReady() && !StartDrawing( width, height ) ) {
			if ( appWindow && AppWindowSdl && AppWindowSdl( appWindow ) ) {
				return 0;  // the game's own window cannot be drawn into: the mode failed
			}
			GoHeadless( "OpenGL 3.3 could not start" );
		} else if ( context && !EngineGlResize( w, h ) ) {
			return 0;
		}
	}
	PR_RenderState.screenWidth = w;
	PR_RenderState.screenHeight = h;
	PR_RenderState.modeSet = 1;
	PR_Log( "Mode %dx%d%s", w, h, PR_RenderState.headless ? " (headless)" : "" );
	return 1;
}

void PR_SetActivePage( int page ) {
	PR_RenderState.activePage = page;
}

void PR_SetTnLMode( int on ) {
	PR_RenderState.hardwareTnL = on ? 1 : 0;
}

void PR_SetZBuffer( int on ) {
	PR_RenderState.zBuffer = on ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Colours and the 2D layer

unsigned int PR_MakeColor( int r, int g, int b ) {
	const unsigned int cr = static_cast<unsigned int>( ClampInt( r, 0, 255 ) );
	const unsigned int cg = static_cast<unsigned int>( ClampInt( g, 0, 255 ) );
	const unsigned int cb = static_cast<unsigned int>( ClampInt( b, 0, 255 ) );
	return 0xff000000u | cr << 16 | cg << 8 | cb;
}

void PR_SetForegroundColor( unsigned int colour ) {
	foreground = colour;
}

void PR_SetBackgroundColor( unsigned int colour ) {
	background = colour;
}

unsigned int PR_GetForegroundColor() {
	return foreground;
}

unsigned int PR_GetBackgroundColor() {
	return background;
}

void PR_SetTextMode( int mode ) {
	textMode = mode;
}

int PR_GetTextMode() {
	return textMode;
}

// ---------------------------------------------------------------------------------------------
// Viewports and frames

void PR_OpenViewport( PR_Viewport *vp, int x1, int y1, int x2, int y2, int extra ) {
	if ( !vp ) {
		return;
	}
	if ( x2 < x1 ) {
		const int t = x1;
		x1 = x2;
		x2 = t;
	}
	if ( y2 < y1 ) {
		const int t = y1;
		y1 = y2;
		y2 = t;
	}
	if ( PR_RenderState.screenWidth > 0 && PR_RenderState.screenHeight > 0 ) {
		x1 = ClampInt( x1, 0, PR_RenderState.screenWidth - 1 );
		x2 = ClampInt( x2, 0, PR_RenderState.screenWidth - 1 );
		y1 = ClampInt( y1, 0, PR_RenderState.screenHeight - 1 );
		y2 = ClampInt( y2, 0, PR_RenderState.screenHeight - 1 );
	}
	vp->x1 = x1;
	vp->y1 = y1;
	vp->x2 = x2;
	vp->y2 = y2;
	vp->width = x2 - x1 + 1;
	vp->height = y2 - y1 + 1;
	vp->extra = extra;
}

void PR_SetViewport( PR_Viewport *vp ) {
	if ( vp ) {
		PR_RenderState.currentViewport = vp;
	}
}

void PR_ResizeViewport( PR_Viewport *vp, int x1, int y1, int x2, int y2 ) {
	if ( !vp ) {
		return;
	}
	PR_OpenViewport( vp, x1, y1, x2, y2, vp->extra );
	PR_SetViewport( vp );
}

void PR_SetClearColor( unsigned int colour ) {
	clearColour = colour;
}

unsigned int PR_GetClearColor() {
	return clearColour;
}

void PR_ClearViewport( PR_Viewport *vp, int flags ) {
	if ( vp ) {
		EngineGlClear( *vp, flags, clearColour );
	}
}

void PR_BeginFrame() {
	EngineQueueClear();
	PR_ActiveLights.used = 0;
	PR_RenderState.frameOpen = 1;
}

void PR_FlushPolygons() {
	EngineQueueFlush();
}

int PR_RenderFrame() {
	EngineQueueFlush();
	PR_RenderState.frameOpen = 0;
	return 1;
}

namespace {

uint64_t lastFlip = 0;  // performance-counter time of the last paced flip

// With vertical sync asked for, a display that does not pace the swap (a virtual display, a
// driver that ignores the swap interval) would let a waiting screen run as fast as it can:
// such frames are held to the display's refresh rate (60 Hz when it is not known). A display
// that paces the swap already spends the frame's time in it, and nothing is added.
void PaceFrame() {
	int refresh = 0;
	const int display = SDL_GetWindowDisplayIndex( window );
	SDL_DisplayMode mode;
	if ( SDL_GetCurrentDisplayMode( display < 0 ? 0 : display, &mode ) == 0 ) {
		refresh = mode.refresh_rate;
	}
	if ( refresh <= 0 || refresh > 1000 ) {
		refresh = 60;
	}
	const uint64_t frequency = SDL_GetPerformanceFrequency();
	const uint64_t period = frequency / static_cast<uint64_t>( refresh );
	const uint64_t now = SDL_GetPerformanceCounter();
	const uint64_t target = lastFlip + period;
	if ( lastFlip != 0 && now + period / 10 < target ) {
		std::this_thread::sleep_for( std::chrono::nanoseconds( ( target - now ) * 1000000000ull / frequency ) );
		lastFlip = target;
	} else {
		lastFlip = now;
	}
}

// With TRIVORN_FIRST_FRAME_FILE set in a test run, the wall-clock time of the first presented frame (seconds
// since the epoch) goes into that file: the start-up benchmark's measure.
void MarkFirstFrame() {
	static bool marked = false;
	const char *path = marked ? nullptr : TestHook( "TRIVORN_FIRST_FRAME_FILE" );
	marked = true;
	if ( path && *path ) {
		const double now = std::chrono::duration<double>( std::chrono::system_clock::now().time_since_epoch() ).count();
		if ( FILE *f = std::fopen( path, "w" ) ) {
			std::fprintf( f, "%.6f\n", now );
			std::fclose( f );
		}
	}
}

}  // namespace

int PR_Flip( int flags ) {
	(void)flags;
	if ( EngineGlReady() && window ) {
		if ( captureFrames ) {
			EngineGlReadBackBuffer( lastFrame, lastFrameWidth, lastFrameHeight );
		}
		int dw = 0, dh = 0;
		SDL_GL_GetDrawableSize( window, &dw, &dh );
		EngineGlPresent( dw, dh );
		SDL_GL_SwapWindow( window );
		MarkFirstFrame();
		if ( vsync ) {
			PaceFrame();
		}
	}
	PR_RenderState.frameCount++;
	return 1;
}

void PR_PrepareEntity( PR_Entity *entity ) {
	if ( !entity || PR_RenderState.frameOpen || !EngineGlReady() ) {
		return;
	}
	// drawn into one corner pixel of the back buffer, which every frame clears before it draws
	PR_Viewport corner = {};
	PR_OpenViewport( &corner, 0, 0, 0, 0, 0 );
	PR_Viewport *current = PR_RenderState.currentViewport;
	PR_RenderState.currentViewport = &corner;
	EngineQueueClear();
	PR_RenderEntity( entity );
	// item by item: a part the camera does not see now (most faces of a backdrop) is drawn and
	// uploaded all the same, so that no later frame has to
	const bool batching = EngineGlSetBatching( false );
	EngineQueueFlush();
	EngineGlSetBatching( batching );
	PR_RenderState.currentViewport = current;
}

int PR_SetDirectDrawing( int on ) {
	return EngineGlSetDirect( on != 0 ) ? 1 : 0;
}

void PR_SetVSync( int on ) {
	vsync = on ? 1 : 0;
	if ( context ) {
		SDL_GL_SetSwapInterval( vsync );
	}
}

// ---------------------------------------------------------------------------------------------
// Device reset

void PR_ReleaseTextures() {
}

int PR_ResetDevice( int width, int height ) {
	if ( width <= 0 || height <= 0 ) {
		return 0;
	}
	if ( EngineGlReady() && !EngineGlResize( width, height ) ) {
		return 0;
	}
	PR_RenderState.screenWidth = width;
	PR_RenderState.screenHeight = height;
	return 1;
}

void PR_SetDefaultRenderStates() {
	EngineGlSetFiltering( PR_RenderState.options[PR_OPTION_TRILINEAR] != 0 );
	PR_RenderState.zBuffer = 1;
}

void PR_RestoreTextures() {
}

// ---------------------------------------------------------------------------------------------
// Frame capture

namespace {

// The back buffer as last read, kept until it changes: tests read many single pixels.
std::vector<unsigned char> readBack;
int readBackWidth = 0, readBackHeight = 0;
unsigned int readBackVersion = 0;

bool CapturedFrame( const std::vector<unsigned char> *&pixels, int &width, int &height ) {
	if ( captureFrames && !lastFrame.empty() ) {
		pixels = &lastFrame;
		width = lastFrameWidth;
		height = lastFrameHeight;
		return true;
	}
	if ( !EngineGlReady() ) {
		return false;
	}
	if ( readBack.empty() || readBackVersion != EngineGlContentVersion() ) {
		if ( !EngineGlReadBackBuffer( readBack, readBackWidth, readBackHeight ) ) {
			readBack.clear();
			return false;
		}
		readBackVersion = EngineGlContentVersion();
	}
	pixels = &readBack;
	width = readBackWidth;
	height = readBackHeight;
	return true;
}

}  // namespace

int PR_SaveFrame( const char *pngPath ) {
	const std::vector<unsigned char> *pixels = nullptr;
	int w = 0, h = 0;
	if ( !pngPath || !CapturedFrame( pixels, w, h ) || w <= 0 || h <= 0 ) {
		return 0;
	}
	return stbi_write_png( pngPath, w, h, 4, pixels->data(), w * 4 ) ? 1 : 0;
}

void PR_SetFrameCapture( int on ) {
	captureFrames = on != 0;
	if ( !captureFrames ) {
		lastFrame.clear();
	}
}

unsigned int PR_ReadFramePixel( int x, int y ) {
	const std::vector<unsigned char> *pixels = nullptr;
	int w = 0, h = 0;
	if ( !CapturedFrame( pixels, w, h ) || x < 0 || y < 0 || x >= w || y >= h ) {
		return 0;
	}
	const unsigned char *p = &( *pixels )[( static_cast<size_t>( y ) * w + x ) * 4];
	return 0xff000000u | static_cast<unsigned int>( p[0] ) << 16 | static_cast<unsigned int>( p[1] ) << 8 | p[2];
}
