// TextDraw.cpp -- the engine's text state and screen text, in place of the old engine's text calls.
//
// Offers   PR_SetFont, PR_SetTextScale, PR_SetTextSpacing, PR_SetTextDepth, PR_SetTextColor,
//          PR_GetCharWidth, PR_DrawText (EngineText.h).
// Each glyph is one tinted screen quad of the font's atlas (EngineDrawScreenQuadUV); the queue
// copies depth, tint and texture rectangle, so the state may change right after a draw.
// Does not draw outside an open frame: the queue takes nothing then.
// Needs    EngineScene_local.h.
#include "EngineText.h"
#include "EngineScene_local.h"
#include "Font_local.h"

namespace {

struct TextState {
	PR_Font *font = nullptr;
	float scale = 1.0f;
	int spacing = 0;
	float depth = 1.0f;
	unsigned char r = 255, g = 255, b = 255;
};

TextState state;

unsigned char ClampColour( int v ) {
	return static_cast<unsigned char>( v < 0 ? 0 : ( v > 255 ? 255 : v ) );
}

// The glyph of a character code, or null when the font lacks it.
const PR_FontGlyph *FindGlyph( const PR_Font *font, unsigned char code ) {
	if ( !font || code < font->firstChar || code > font->lastChar ) {
		return nullptr;
	}
	const PR_FontGlyph &g = font->glyphs[code];
	return g.width > 0 ? &g : nullptr;
}

}  // namespace

void FontForget( const PR_Font *font ) {
	if ( state.font == font ) {
		state.font = nullptr;
	}
}

void PR_SetFont( PR_Font *font ) {
	state.font = font;
}

void PR_SetTextScale( float scale ) {
	state.scale = scale;
}

void PR_SetTextSpacing( int pixels ) {
	state.spacing = pixels;
}

void PR_SetTextDepth( float depth ) {
	state.depth = depth;
}

void PR_SetTextColor( int r, int g, int b ) {
	state.r = ClampColour( r );
	state.g = ClampColour( g );
	state.b = ClampColour( b );
}

int PR_GetCharWidth( int c ) {
	const PR_FontGlyph *g = FindGlyph( state.font, static_cast<unsigned char>( c & 0xff ) );
	return g ? g->width - 1 + state.spacing : 0;
}

void PR_DrawText( int x, int y, const char *text ) {
	const PR_Font *font = state.font;
	if ( !font || !text ) {
		return;
	}
	const float invW = 1.0f / static_cast<float>( font->atlasWidth );
	const float invH = 1.0f / static_cast<float>( font->atlasHeight );
	const int quadHeight = static_cast<int>( static_cast<float>( font->height ) * state.scale );
	int pen = x;
	for ( const char *p = text; *p; p++ ) {
		const PR_FontGlyph *g = FindGlyph( font, static_cast<unsigned char>( *p ) );
		if ( !g ) {
			continue;
		}
		const int quadWidth = static_cast<int>( static_cast<float>( g->width ) * state.scale );
		if ( quadWidth > 0 && quadHeight > 0 ) {
			EngineDrawScreenQuadUV( font->texture, pen, y, pen + quadWidth, y + quadHeight, state.depth,
			                        g->x * invW, g->y * invH, ( g->x + g->width ) * invW,
			                        ( g->y + font->height ) * invH, state.r, state.g, state.b, 255 );
		}
		pen += static_cast<int>( static_cast<float>( g->width - 1 ) * state.scale + static_cast<float>( state.spacing ) );
	}
}
