// ForgeFont.h -- the forge's font builder: a TrueType face rendered into a .pft.
//
// A .pft is a zip of its own holding "metrics.txt" (the glyph table) and
// "atlas.png" (white glyphs whose alpha is the coverage); the engine's font
// loader documents the table. The builder renders the printable ASCII range
// 32..126 through FreeType at one pixel size and writes the same bytes on every
// run: entries in a fixed order with a fixed modification time.
#pragma once

#include <string>
#include <vector>

namespace forgefont {

// One glyph cell of the atlas: its top-left corner and its width. Every cell is
// the font's height tall; the cell's last column stays blank, so the pen moves
// width - 1 pixels at scale 1.
struct Cell {
	int code = 0;
	int x = 0;
	int y = 0;
	int width = 0;
};

// A rendered font before it is packed.
struct Rendered {
	std::string name;
	int height = 0;    // cell height in pixels (ascender + descender)
	int baseline = 0;  // rows from the cell top to the baseline
	int atlasWidth = 0;
	int atlasHeight = 0;
	std::vector<unsigned char> rgba;  // atlasWidth * atlasHeight * 4, rows top to bottom
	std::vector<Cell> cells;          // codes firstCode..lastCode in order
};

constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;

// Renders the face file at pixelSize into an atlas atlasWidth pixels wide.
// Answers false when the face cannot be opened or a glyph cannot be rendered.
// topGlyphs (null: none): the cells begin at the top of the tallest of these glyphs rather
// than at the face's ascender, so text made of them starts right where it is drawn; taller
// glyphs lose their tops. extraTop: blank rows added above, which lower the text.
bool RenderFace( const std::string &faceFile, int pixelSize, int atlasWidth, const char *name, Rendered &out,
                 const char *topGlyphs = nullptr, int extraTop = 0 );

// The metrics table of a rendered font, as the engine reads it.
std::string MetricsText( const Rendered &font );

// Writes the .pft zip: metrics.txt and atlas.png. Answers false on any write failure.
bool WritePft( const std::string &path, const Rendered &font );

}  // namespace forgefont
