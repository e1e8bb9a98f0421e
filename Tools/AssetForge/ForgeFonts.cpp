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
};

const FontRow kFonts[] = {
	{ "Vent.pft", "Vent", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 56, 1024 },
	{ "Sworm.pft", "Sworm", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 34, 512 },
	{ "Arcade.pft", "Arcade", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", 40, 512 },
};

}  // namespace

bool ForgeFonts( const std::string &dataDir ) {
	for ( const FontRow &row : kFonts ) {
		forgefont::Rendered font;
		if ( !forgefont::RenderFace( row.face, row.pixelSize, row.atlasWidth, row.name, font ) ) {
			return false;
		}
		if ( !forgefont::WritePft( dataDir + "/" + row.file, font ) ) {
			std::fprintf( stderr, "assetforge: writing %s failed\n", row.file );
			return false;
		}
	}
	return true;
}
