// EngineCore.h -- the engine's start-up, video modes, viewports, frames, timer, tracked memory, log and fatal error.
//
// Replaces  the old engine's device start-up on Direct3D: here the engine draws with OpenGL 3.3
//           core (libepoxy) into the SDL window of Platform/System.
// Offers    start-up and shutdown (PR_SetWindow, PR_SetStartPath, PR_Initialize with the
//           application's device-selection hook, EnumDisplaymodes, PR_InitVirtual, PR_Shutdown);
//           the video mode and pages (PR_SetMode, PR_SetActivePage, PR_SetTnLMode, PR_SetZBuffer);
//           colours and the 2D layer's text mode; viewports and frames (PR_OpenViewport,
//           PR_SetViewport, PR_ResizeViewport, PR_SetClearColor, PR_ClearViewport, PR_BeginFrame,
//           PR_FlushPolygons, PR_RenderFrame, PR_Flip); the device reset of a windowed resize
//           (PR_ReleaseTextures, PR_ResetDevice, PR_SetDefaultRenderStates, PR_RestoreTextures);
//           the timer (60 ticks a second); tracked memory with a leak report in mem.log; the log
//           pr.log (off unless switched on); PR_FatalError; and for tests and benchmarks:
//           headless running, a fixed frame time, vertical sync off, frame capture to PNG.
// Headless  with no display (no window or no OpenGL), or after PR_SetHeadless( true ), every call
//           works and keeps its bookkeeping but nothing is drawn and no OpenGL call is made.
// Does not  honour the refresh rate of PR_SetMode, pick display formats, or drive two adapters;
//           the adapter and device numbers of the hook are kept and otherwise ignored.
// Needs     SDL2 and an SDL window made with SDL_WINDOW_OPENGL (Platform/System AppWindow).
#pragma once

#include <cstddef>

struct AppWindow;

// ---------------------------------------------------------------------------------------------
// Records

// A pixel rectangle, right and bottom exclusive.
struct PR_Rect {
	int left, top, right, bottom;
};

// A viewport: a pixel rectangle of the back buffer with inclusive corners (x1, y1) - (x2, y2).
struct PR_Viewport {
	int x1, y1, x2, y2;
	int width, height;  // x2 - x1 + 1 and y2 - y1 + 1; 0 while the viewport was never opened
	int extra;          // the extra value given to PR_OpenViewport; kept, not used
};

// Indices of the four option bytes that the device-selection hook fills.
enum {
	PR_OPTION_COLOUR32 = 0,   // 32-bit colour (our back buffer is always 32-bit)
	PR_OPTION_RESERVED = 1,   // read by nothing
	PR_OPTION_TRILINEAR = 2,  // trilinear filtering of textures (PR_SetDefaultRenderStates)
	PR_OPTION_TRIPLE = 3      // read by nothing
};

// The engine's global render state. The application writes windowed, options, the two
// presentation rectangles and the screen size; the rest is the engine's and may be read.
struct PR_RenderStateInfo {
	unsigned char windowed;      // 1: the game runs in a window (set before PR_SetMode)
	unsigned char options[4];    // option bytes, see PR_OPTION_*
	int screenWidth;             // size of the back buffer, pixels
	int screenHeight;
	PR_Rect sourceRect;          // windowed present: source and destination (the client area)
	PR_Rect destRect;
	PR_Viewport *currentViewport;  // the viewport drawn into; null before PR_SetViewport
	int hardwareTnL;             // PR_SetTnLMode
	int zBuffer;                 // PR_SetZBuffer: 1 depth test on (the default), 0 off
	int activePage;              // PR_SetActivePage
	int modeSet;                 // 1 after a PR_SetMode that succeeded
	int headless;                // 1 while nothing is drawn
	int frameOpen;               // 1 between PR_BeginFrame and PR_RenderFrame
	unsigned int frameCount;     // frames presented by PR_Flip
};

extern PR_RenderStateInfo PR_RenderState;

// The application's device-selection routine: gets the first adapter, the second adapter and
// the device index; it also fills the option bytes and shows the window.
typedef void ( *PR_DeviceSelectHookFn )( int *firstAdapter, int *secondAdapter, int *device );

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

// The hook PR_Initialize calls once. Set it before PR_Initialize.
void PR_SetDeviceSelectHook( PR_DeviceSelectHookFn hook );
// The application window to draw into (null: none, the engine runs headless).
void PR_SetWindow( AppWindow *window );
// The program's path (argv[0]); the engine keeps its folder as the start path.
void PR_SetStartPath( const char *programPath );
const char *PR_GetStartPath();
// Starts the engine: per-frame polygon capacity (a hint). Calls the device-selection hook
// once. Returns 1.
int PR_Initialize( int polygonCapacity );
// The kind of device found: 6 for a usable device (also when headless, so the game runs).
int EnumDisplaymodes();
// Installs the drawing procedures of the device found by EnumDisplaymodes. Nothing else.
void PR_InitVirtual();
// Releases the device, leaves full screen, frees the frame arrays, writes mem.log. Safe
// before start-up and when called twice.
void PR_Shutdown();

// Runs headless from now on (call before PR_SetMode); false lets a display be used again.
// The engine is headless by itself when there is no window or OpenGL cannot start.
void PR_SetHeadless( bool headless );
bool PR_IsHeadless();

// ---------------------------------------------------------------------------------------------
// Video mode and pages

// Sets the video mode. The back buffer takes the window's size (windowed: its client area;
// full screen: the window, which is made full screen at its size); the refresh value is not
// used. Creates the OpenGL context on the first call. Returns 1 on success (always when
// headless: the size is then width x height).
int PR_SetMode( int width, int height, int refresh );
// 1: draw into the back buffer (the only page there is).
void PR_SetActivePage( int page );
// Hardware transform and lighting on (1) or off (0); kept in PR_RenderState.hardwareTnL.
void PR_SetTnLMode( int on );
// Depth test on (1) or off (0) for what is drawn from now on (the queue keeps the setting of
// each item).
void PR_SetZBuffer( int on );

// ---------------------------------------------------------------------------------------------
// Colours and the 2D layer

// A packed colour 0xffRRGGBB from components 0..255 (clamped).
unsigned int PR_MakeColor( int r, int g, int b );
void PR_SetForegroundColor( unsigned int colour );
void PR_SetBackgroundColor( unsigned int colour );
unsigned int PR_GetForegroundColor();
unsigned int PR_GetBackgroundColor();
// 0: the 2D layer's text is drawn without a background; 1: with one.
void PR_SetTextMode( int mode );
int PR_GetTextMode();

// ---------------------------------------------------------------------------------------------
// Viewports and frames

// Flags of PR_ClearViewport.
enum {
	PR_CLEAR_DEPTH = 1,
	PR_CLEAR_COLOR = 2
};

// Opens a viewport with inclusive corners; extra is kept. Corners are put in order and kept
// inside the back buffer when one exists.
void PR_OpenViewport( PR_Viewport *vp, int x1, int y1, int x2, int y2, int extra );
// Makes vp the current viewport (null is ignored).
void PR_SetViewport( PR_Viewport *vp );
// Changes the corners of vp and makes it the current viewport.
void PR_ResizeViewport( PR_Viewport *vp, int x1, int y1, int x2, int y2 );
void PR_SetClearColor( unsigned int colour );
unsigned int PR_GetClearColor();
// Clears vp's rectangle: colour to the clear colour (PR_CLEAR_COLOR), depth to 1.0
// (PR_CLEAR_DEPTH).
void PR_ClearViewport( PR_Viewport *vp, int flags );
// Opens the frame: empties the draw queue and the active lights.
void PR_BeginFrame();
// Draws everything queued so far; the frame stays open.
void PR_FlushPolygons();
// Draws what is still queued and ends the frame. Returns 1.
int PR_RenderFrame();
// Presents the back buffer (with vertical sync unless switched off). Returns 1.
int PR_Flip( int flags );
// 1: present with vertical sync (the default); 0: as fast as possible (tests, benchmarks).
void PR_SetVSync( int on );
// Between frames: puts the entity's model and textures on the graphics card now, so that the
// frame that first shows it takes no longer than any other (its first draw would otherwise
// upload them). Nothing within a frame, for null, or without drawing.
struct PR_Entity;
void PR_PrepareEntity( PR_Entity *entity );

// ---------------------------------------------------------------------------------------------
// Device reset for a windowed resize, in this order: PR_ReleaseTextures, PR_ResetDevice,
// PR_SetDefaultRenderStates, PR_RestoreTextures. Textures and render states stay valid
// throughout; the first and the last only keep the bookkeeping of the old sequence.

void PR_ReleaseTextures();
// The back buffer becomes width x height (also PR_RenderState.screenWidth/Height).
// Returns 1 (0 for a zero or negative size, which changes nothing).
int PR_ResetDevice( int width, int height );
// Blending, depth test and texture filtering as the option bytes ask.
void PR_SetDefaultRenderStates();
void PR_RestoreTextures();

// ---------------------------------------------------------------------------------------------
// Frame capture (tests)

// Writes a frame as a PNG: the last presented one when capture is on (PR_SetFrameCapture),
// else the back buffer as it stands (after PR_RenderFrame, before PR_Flip). Returns 1 on
// success, 0 when headless, nothing was drawn, or the file cannot be written.
int PR_SaveFrame( const char *pngPath );
// 1: PR_Flip keeps a copy of each presented frame for PR_SaveFrame.
void PR_SetFrameCapture( int on );
// 1 (the default): like items next to one another in the drawing order go out as one draw,
// back faces of closed opaque models are skipped and state is set only when it changes;
// 0: every item is drawn on its own with all its state (the plain path tests compare with).
void PR_SetDrawBatching( int on );
// 1 (the default): each item is drawn with a shader made for its method, texture, alpha test
// and lighting, and a compressed texture that frames draw is drawn from its texels as the
// driver decodes them (kept so while in use); 0: with the one general shader that reads all of
// that at each pixel, and compressed textures as they are (the path tests compare with).
void PR_SetShaderVariants( int on );
// How many compressed textures frames now draw from their decoded texels (see
// PR_SetShaderVariants).
int PR_DecodedTextures();
// The drawing is flushed to the driver each time that many triangles have gone out since the
// last flush (0: only by the swap). The default is 1500 on a software rasteriser (its threads
// then shade one part of a frame while the next is sent), 0 on a graphics card; frames are
// drawn alike either way. Answers the setting it replaces.
int PR_SetFlushEvery( int triangles );
// 1 (the default): while the window's drawable has the screen's size, frames are drawn straight
// into the window; 0: always into an off-screen buffer scaled into the window at each flip.
// Answers 1 when the coming frames are drawn straight into the window.
int PR_SetDirectDrawing( int on );
// 1 (the default): a DXT1/3/5 .dds texture is kept compressed on the card where the driver can;
// 0: it is uploaded decoded (textures loaded from then on).
void PR_SetTextureCompression( int on );
// Reads one pixel of the frame PR_SaveFrame would write (x, y from the top left) as
// 0xffRRGGBB; 0 when there is none.
unsigned int PR_ReadFramePixel( int x, int y );

// ---------------------------------------------------------------------------------------------
// Timer

// Starts the timer with the given ticks per second (the game uses 60).
void PR_InitTimer( int ticksPerSecond );
// Ticks elapsed since the previous call (since PR_InitTimer the first time), as a float,
// from a monotonic clock; waits until the value is above 0. With a fixed frame time set it
// returns that value at once.
float PR_GetTimer();
// Tests: every PR_GetTimer returns ticks (above 0); 0 returns to the clock.
void PR_SetFixedFrameTime( float ticks );

// ---------------------------------------------------------------------------------------------
// Tracked memory

// Allocates bytes (zero-filled) owned by a source file and line; null when bytes is 0 or
// memory runs out.
void *PR_MemAlloc( size_t bytes, const char *ownerFile, int ownerLine );
// Frees a block of PR_MemAlloc; null is ignored.
void PR_MemFree( void *block );
// Blocks still held, and their bytes.
int PR_MemHeldCount();
size_t PR_MemHeldBytes();
// Writes the list of blocks still held (owner file, line, size) to path. Returns 1 on
// success. PR_Shutdown writes it to mem.log in the working folder.
int PR_MemReport( const char *path );

// ---------------------------------------------------------------------------------------------
// Log and fatal error

// Logging on (1) or off (0, the default). The log is pr.log in the working folder.
void PR_SetLogging( int on );
// A time-stamped line in pr.log (printf format) while logging is on.
void PR_Log( const char *format, ... ) __attribute__( ( format( printf, 1, 2 ) ) );
// Ends the program: the release routine (below), PR_Shutdown, a message box with the text and
// caption (on stderr when no box can be shown), exit code 1.
[[noreturn]] void PR_FatalError( const char *text, const char *caption );
// A routine of the application that PR_FatalError runs once before PR_Shutdown, to release what
// a normal shutdown would, so that mem.log names only real leaks; null: none.
typedef void ( *PR_FatalReleaseFn )();
void PR_SetFatalRelease( PR_FatalReleaseFn release );
// A routine of the application told of each file a loader of the engine (a texture, a model, a
// sound) could not use: the name it was given and why, in words; null: none. The loaders'
// results are as before; the same line goes to the log.
typedef void ( *PR_LoadFailureFn )( const char *file, const char *reason );
void PR_SetLoadFailureReport( PR_LoadFailureFn report );
// The routine that shows PR_FatalError's box (Platform/System registers one); null: stderr.
typedef void ( *PR_MessageBoxFn )( const char *text, const char *caption );
void PR_SetFatalMessageBox( PR_MessageBoxFn show );
