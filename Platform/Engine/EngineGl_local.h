// EngineGl_local.h -- for Platform/Engine only: the OpenGL side of the engine (EngineRender.cpp).
//
// Every call is safe without a context (headless): it then does nothing and answers false.
#pragma once

#include "EngineScene.h"

#include <vector>

struct PR_ObjectData;

// A context is current and the renderer's programs and back buffer exist.
bool EngineGlReady();
// Builds the programs and a back buffer of width x height (call with the context current) for
// a window whose drawable is windowWidth x windowHeight.
bool EngineGlStart( int width, int height, int windowWidth, int windowHeight );
// Frees everything of OpenGL (call before the context goes); textures and objects keep
// their pixels and vertices and upload again with the next context.
void EngineGlStop();
// A new back-buffer size; its contents are lost.
bool EngineGlResize( int width, int height );
void EngineGlClear( const PR_Viewport &vp, int flags, unsigned int colour );
// Draws items in the order given.
void EngineGlDraw( const std::vector<const PR_DrawItem *> &items, const PR_LightList &lights );
// Finishes the frame for a window's drawable of that size (then the caller swaps): a frame drawn
// off-screen is scaled into it; the frames after a change of size are drawn straight into the
// window when it has the back buffer's size, off-screen when not.
void EngineGlPresent( int windowWidth, int windowHeight );
// PR_SetDirectDrawing: false draws every frame off-screen, whatever the window's size; true
// when the coming frames are drawn straight into the window.
bool EngineGlSetDirect( bool on );
// The back buffer's pixels (where the frame is drawn), RGBA8 rows top to bottom, alpha 255.
bool EngineGlReadBackBuffer( std::vector<unsigned char> &rgba, int &width, int &height );
void EngineGlSetFiltering( bool trilinear );
// PR_SetDrawBatching.
bool EngineGlSetBatching( bool on );  // answers the setting it replaces
// PR_SetShaderVariants.
bool EngineGlSetVariants( bool on );  // answers the setting it replaces
// PR_DecodedTextures.
int EngineGlDecodedTextures();
// PR_SetFlushEvery.
int EngineGlSetFlushEvery( int triangles );  // answers the setting it replaces
// Changes whenever the back buffer's contents may have changed (clear, draw, resize).
unsigned int EngineGlContentVersion();

void EngineGlDeleteTexture( unsigned int name );
// The top level of an uploaded texture as RGBA8 rows top to bottom; false without a context.
bool EngineGlReadTexture( unsigned int name, int width, int height, std::vector<unsigned char> &rgba );
void EngineGlDeleteObject( PR_ObjectData *data );
