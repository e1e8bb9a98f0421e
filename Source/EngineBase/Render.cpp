// Render.cpp -- engine start-up, the video mode, the viewport, and each frame's sequence.
#include "Render.h"

#include "AppShell.h"
#include "AppWindow.h"
#include "Config.h"
#include "EngineScene.h"
#include "ErrorReport.h"

// Starts and stops the graphics engine and wraps its calls for viewport, clearing and frames. Init
// sets up the device, video mode, texture and material tables and viewport in turn; the viewport
// methods and Clear then work on the viewport it opened. Shutdown releases the tables before the
// engine itself and resets the stored state.
static const char kRenderSource[] = "Source\\EngineBase\\Render";
static const int kPolygonCapacity = 20000;
static const int kDirect3DDevice = 6;  // EnumDisplaymodes: a usable device
static const int kTextureSlots = 5000;
static const int kMaterialSlots = 5000;
static const int kViewportExtra = 8;
static const int kFirstRefresh = 60;
static const int kSecondRefresh = 50;

Render::Render() : clearColour( 0 ), clientWidth( 0 ), clientHeight( 0 ), viewport{} {}

void Render::Init() {
	clearColour = 0;
	clientWidth = clientHeight = 0;
	viewport = PR_Viewport{};

	PR_SetDeviceSelectHook( DeviceSelectHook );
	PR_Initialize( kPolygonCapacity );
	if ( EnumDisplaymodes() != kDirect3DDevice ) {
		FatalError( "Unable to locate a Direct 3D video card.", kRenderSource, __LINE__ );
	}
	PR_InitVirtual();

	clearColour = PR_MakeColor( 0, 0, 0 );
	const unsigned int white = PR_MakeColor( 255, 255, 255 );
	PR_SetForegroundColor( white );
	PR_SetBackgroundColor( white );
	PR_SetTextMode( 0 );

	// The second refresh rate, 50, is tried only when 60 is refused; the error is raised only when
	// both fail.
	if ( PR_SetMode( DevConfig.width, DevConfig.height, kFirstRefresh ) != 1 &&
	     PR_SetMode( DevConfig.width, DevConfig.height, kSecondRefresh ) != 1 ) {
		FatalError( "Unable to set the video mode.\nTry lowering the resolution.", kRenderSource, __LINE__ );
	}

	PR_InitTextures( kTextureSlots );
	PR_InitMaterials( kMaterialSlots );

	// The corners are inclusive, so a width of 640 runs from 0 to 639.
	PR_OpenViewport( &viewport, 0, 0, DevConfig.width - 1, DevConfig.height - 1, kViewportExtra );
	PR_SetViewport( &viewport );
	PR_SetActivePage( 1 );

	if ( DevConfig.hardwareTnL ) {
		PR_SetTnLMode( 1 );
	}

	if ( AppWindowExists( AppWindowHandle ) ) {
		AppRect client;
		AppWindowClientRect( AppWindowHandle, &client );
		clientWidth = client.right;
		clientHeight = client.bottom;
	} else {
		// No window (a headless run): the client area is the configured screen.
		clientWidth = DevConfig.width;
		clientHeight = DevConfig.height;
	}
}

void Render::Shutdown() {
	PR_ShutdownTextures();
	PR_ShutdownMaterials();
	PR_Shutdown();
	clearColour = 0;
	clientWidth = clientHeight = 0;
	viewport = PR_Viewport{};
}

void Render::ResetViewport() {
	// A window's client area can differ from the configured size, so windowed mode uses the size
	// stored by Init; a later change of the window's size is not picked up here.
	if ( DevConfig.windowed ) {
		PR_ResizeViewport( &viewport, 0, 0, clientWidth - 1, clientHeight - 1 );
	} else {
		PR_ResizeViewport( &viewport, 0, 0, DevConfig.width - 1, DevConfig.height - 1 );
	}
}

void Render::SetViewport( int x1, int y1, int x2, int y2 ) {
	PR_ResizeViewport( &viewport, x1, y1, x2, y2 );
}

void Render::Clear() {
	// The colour is passed on at each call, so a new value in the public clearColour takes effect
	// at the next Clear.
	PR_SetClearColor( clearColour );
	PR_ClearViewport( &viewport, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
}

void Render::BeginScene() {
	PR_BeginFrame();
}

void Render::EndScene() {
	PR_RenderFrame();
}

void Render::Flip() {
	PR_Flip( 0 );
}

bool Render::UsesHardwareTnL() {
	return DevConfig.hardwareTnL != 0;
}
