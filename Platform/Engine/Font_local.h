// Font_local.h -- for Platform/Engine only: the steps of a font load, for the loader and its tests.
#pragma once

#include "EngineText.h"

#include <cstddef>
#include <string>

// Reads a metrics table into font (glyphs, range, sizes; the texture is left at -1) and the
// atlas entry's name. False, with a short reason, for any fault: unknown version, a value out
// of its bounds, a glyph outside the range or the atlas, a glyph given twice, a missing line.
bool FontParseMetrics( const char *text, size_t size, PR_Font &font, std::string &atlasEntry,
                       std::string &reason );

// Loads a .pft file like PR_LoadFont, but answers null (with the reason) instead of ending the
// program.
PR_Font *FontLoadFile( const char *path, std::string &reason );

// The text state lets go of a font that is being freed (TextDraw.cpp).
void FontForget( const PR_Font *font );
