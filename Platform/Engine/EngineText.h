// EngineText.h -- the engine's fonts and screen text.
//
// Replaces  the old engine's bitmap fonts and its screen text; here a font is a glyph atlas
//           texture and every glyph is drawn as one screen quad through the draw queue.
// Offers    PR_LoadFont / PR_FreeFont (.pft font files), the global text state (PR_SetFont,
//           PR_SetTextScale, PR_SetTextSpacing, PR_SetTextDepth, PR_SetTextColor),
//           PR_GetCharWidth and PR_DrawText.
// Text      drawn top-left anchored at (x, y) in pixels of the current viewport. Each character
//           of the font is one screen quad trunc(width x scale) by trunc(height x scale) pixels
//           at the text depth, tinted by the text colour; the pen then moves
//           trunc((width - 1) x scale + spacing) pixels. A character the font lacks is skipped
//           and the pen stays. The state in force is copied into the queue when text is drawn,
//           so changing it afterwards does not change text already drawn.
// Headless  fonts load and text is queued as usual; nothing is drawn.
// Does not  kern, wrap, break lines at '\n', or draw outside a frame's queue.
// Needs     libzip and SDL2_image (the .pft and its atlas), the scene's textures and screen quads.
//
// The .pft file is a ZIP archive of its own, read directly and never through the open data
// archive (the game closes that one around its font loads). It holds two entries, found
// regardless of case:
//
//   metrics.txt  the glyph table, text lines; '#' starts a comment line:
//                  pft 1                        first line: format and version
//                  name Vent                    the font's name (at most 31 characters)
//                  height 67                    cell height in pixels (1..1024)
//                  baseline 53                  rows from a cell's top to the baseline
//                  range 32 126                 first and last character code (0..255)
//                  atlas atlas.png 1024 512     the image entry and its size in pixels
//                  glyph 65 0 134 44            code, the cell's left and top in the atlas, width
//                A glyph line per character; a code in the range without one is not in the
//                font. Every cell lies inside the atlas. The last column of a cell is blank:
//                the pen moves width - 1 at scale 1. Any fault in the table refuses the file.
//   atlas.png    the atlas (.png, .tga or .bmp by its name's ending): white glyphs whose alpha
//                is their coverage, so the text colour tints them; top row first.
#pragma once

// ---------------------------------------------------------------------------------------------
// Records

enum {
	PR_FONT_NAME_SIZE = 32,  // 31 characters and the terminator
	PR_FONT_CODES = 256
};

// One character's cell in the atlas; width 0: the font has no such character.
struct PR_FontGlyph {
	short x, y;       // top-left corner, pixels
	short width;      // pixels; the cell is the font's height tall
};

struct PR_Font {
	char name[PR_FONT_NAME_SIZE];
	int firstChar, lastChar;  // the character range
	int height;               // cell height, pixels
	int baseline;             // rows from the cell top to the baseline
	int texture;              // the atlas texture (its own, freed with the font)
	int atlasWidth, atlasHeight;
	PR_FontGlyph glyphs[PR_FONT_CODES];  // indexed by character code (0..255)
};

// ---------------------------------------------------------------------------------------------
// Fonts

// Loads a .pft font file (a game path such as ".\data\Vent.pft", opened as its own archive).
// A file that is missing or not a valid font is fatal (PR_FatalError): the game cannot draw
// its screens without it. The font and its atlas texture belong to the caller until
// PR_FreeFont.
PR_Font *PR_LoadFont( const char *path );
// Frees the font and its atlas texture; null is ignored. When it is the current font, no font
// is current afterwards (PR_DrawText then draws nothing).
void PR_FreeFont( PR_Font *font );

// ---------------------------------------------------------------------------------------------
// Text state (global; set it all before each piece of text)

void PR_SetFont( PR_Font *font );          // null: no font, nothing is drawn
void PR_SetTextScale( float scale );       // 1.0 at start-up
void PR_SetTextSpacing( int pixels );      // extra pixels after each character; 0 at start-up
void PR_SetTextDepth( float depth );       // distance from the camera; 1.0 at start-up
void PR_SetTextColor( int r, int g, int b );  // 0..255 each (clamped); white at start-up

// (width - 1) + spacing of the character's glyph in the current font, unscaled, in pixels; 0
// when there is no font or the font lacks the character. The code is taken as a byte.
int PR_GetCharWidth( int c );

// Draws the text with the current state, its top-left corner at (x, y); see Text above.
// Nothing for a null text or with no font.
void PR_DrawText( int x, int y, const char *text );
