// ForgeFonts.cpp -- the game's three fonts, rendered from Debian's free faces.
//
// Vent carries titles, buttons and messages, Sworm the labels and the entry
// field, Arcade the numbers. Pixel sizes are chosen so that at text scale 1 on
// the 1280 x 1024 screen "Multiplayer" fits its button, "Current Score:" ends
// before its number and fifteen characters of an address fit their field.
#include "Forge.h"
#include "ForgeFont.h"

#include <cstdio>

namespace {

struct FontRow {
	const char *file;   // in the data folder
	const char *name;   // the name in its metrics table
	const char *face;   // the TrueType face it is rendered from
	int pixelSize;
	int atlasWidth;
	const char *topGlyphs;  // the cells begin at the tallest one's top (see below); null: the ascender
	int extraTop;           // blank rows above the ascender (see below)
};

const FontRow kFonts[] = {
	{ "Vent.pft", "Vent", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 56, 1024, nullptr, 0 },
	// The numbers (Arcade) are placed a little lower than their Sworm labels: 10 virtual pixels
	// in the head-up display (at 0.9 of the labels' size) and on the end screen, level with
	// them on the title. Arcade shows only numbers and the version text, so its empty ascent
	// is cut off, and Sworm's text sits 4 rows lower in its cells: the numbers then sit close
	// to their labels' baseline on all three screens (head-up display nearest).
	{ "Sworm.pft", "Sworm", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 34, 512, nullptr, 4 },
	{ "Arcade.pft", "Arcade", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", 40, 512, "0123456789%-.vb", 0 },
};

}  // namespace

bool ForgeFonts( const std::string &dataDir ) {
	for ( const FontRow &row : kFonts ) {
		forgefont::Rendered font;
		if ( !forgefont::RenderFace( row.face, row.pixelSize, row.atlasWidth, row.name, font, row.topGlyphs, row.extraTop ) ) {
			return false;
		}
		if ( !forgefont::WritePft( dataDir + "/" + row.file, font ) ) {
			std::fprintf( stderr, "assetforge: writing %s failed\n", row.file );
			return false;
		}
	}
	return true;
}
