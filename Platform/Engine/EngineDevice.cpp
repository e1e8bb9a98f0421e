// EngineDevice.cpp -- the engine's start-up, video mode, viewports and frames (first cut: bookkeeping only).
#include "EngineCore.h"
#include "EngineScene.h"

PR_RenderStateInfo PR_RenderState = {};

namespace {
PR_DeviceSelectHookFn selectHook = nullptr;
bool headlessAsked = false;
unsigned int clearColour = 0xff000000u, foreground = 0xffffffffu, background = 0xff000000u;
int textMode = 0;
}  // namespace

void PR_SetDeviceSelectHook( PR_DeviceSelectHookFn hook ) { selectHook = hook; }
void PR_SetWindow( AppWindow * ) {}
void PR_SetStartPath( const char * ) {}
const char *PR_GetStartPath() { return ""; }
int PR_Initialize( int ) {
	int a = 0, b = 0, d = 0;
	if ( selectHook ) selectHook( &a, &b, &d );
	return 1;
}
int EnumDisplaymodes() { return 6; }
void PR_InitVirtual() {}
void PR_Shutdown() {}
void PR_SetHeadless( bool headless ) { headlessAsked = headless; PR_RenderState.headless = 1; }
bool PR_IsHeadless() { return true; }
int PR_SetMode( int width, int height, int ) {
	PR_RenderState.screenWidth = width;
	PR_RenderState.screenHeight = height;
	PR_RenderState.modeSet = 1;
	return 1;
}
void PR_SetActivePage( int page ) { PR_RenderState.activePage = page; }
void PR_SetTnLMode( int on ) { PR_RenderState.hardwareTnL = on; }
void PR_SetZBuffer( int on ) { PR_RenderState.zBuffer = on; }
unsigned int PR_MakeColor( int r, int g, int b ) {
	auto c = []( int v ) { return static_cast<unsigned int>( v < 0 ? 0 : v > 255 ? 255 : v ); };
	return 0xff000000u | ( c( r ) << 16 ) | ( c( g ) << 8 ) | c( b );
}
void PR_SetForegroundColor( unsigned int c ) { foreground = c; }
void PR_SetBackgroundColor( unsigned int c ) { background = c; }
unsigned int PR_GetForegroundColor() { return foreground; }
unsigned int PR_GetBackgroundColor() { return background; }
void PR_SetTextMode( int mode ) { textMode = mode; }
int PR_GetTextMode() { return textMode; }
void PR_OpenViewport( PR_Viewport *vp, int x1, int y1, int x2, int y2, int extra ) {
	if ( !vp ) return;
	*vp = PR_Viewport{ x1, y1, x2, y2, x2 - x1 + 1, y2 - y1 + 1, extra };
}
void PR_SetViewport( PR_Viewport *vp ) { if ( vp ) PR_RenderState.currentViewport = vp; }
void PR_ResizeViewport( PR_Viewport *vp, int x1, int y1, int x2, int y2 ) {
	if ( !vp ) return;
	int extra = vp->extra;
	PR_OpenViewport( vp, x1, y1, x2, y2, extra );
	PR_SetViewport( vp );
}
void PR_SetClearColor( unsigned int c ) { clearColour = c; }
unsigned int PR_GetClearColor() { return clearColour; }
void PR_ClearViewport( PR_Viewport *, int ) {}
void PR_BeginFrame() { PR_RenderState.frameOpen = 1; PR_ActiveLights.used = 0; }
void PR_FlushPolygons() {}
int PR_RenderFrame() { PR_RenderState.frameOpen = 0; return 1; }
int PR_Flip( int ) { PR_RenderState.frameCount++; return 1; }
void PR_SetVSync( int ) {}
void PR_ReleaseTextures() {}
int PR_ResetDevice( int width, int height ) {
	if ( width <= 0 || height <= 0 ) return 0;
	PR_RenderState.screenWidth = width;
	PR_RenderState.screenHeight = height;
	return 1;
}
void PR_SetDefaultRenderStates() {}
void PR_RestoreTextures() {}
int PR_SaveFrame( const char * ) { return 0; }
void PR_SetFrameCapture( int ) {}
unsigned int PR_ReadFramePixel( int, int ) { return 0; }
