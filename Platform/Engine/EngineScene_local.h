// EngineScene_local.h -- for Platform/Engine only: scene services that the engine's own text and
// particle code use and the game never sees.
//
// Offers   a texture made from pixels (a font atlas), and a screen quad drawn with one texture
//          rectangle and a tint but no entity or material (a glyph).
#pragma once

#include "EngineScene.h"

// A texture from RGBA8 pixels, rows top to bottom, shared by name like PR_LoadTexture (a name
// loaded before returns its index and counts one more user). -1 on failure. Works headless.
int EngineCreateTextureRGBA( const char *name, int width, int height, const unsigned char *rgba );

// Queues a screen quad like PR_DrawScreenQuadUV with texture and tint instead of an entity:
// texture colour x tint, alpha = texture alpha x a / 255, alpha-tested and blended in the
// translucent pass. texture -1 draws the tint alone.
void EngineDrawScreenQuadUV( int texture, int x1, int y1, int x2, int y2, float depth,
                             float u1, float v1, float u2, float v2,
                             unsigned char r, unsigned char g, unsigned char b, unsigned char a );
