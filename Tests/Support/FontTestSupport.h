// FontTestSupport.h -- test fonts written as real .pft files.
//
// A test font has one row of cells in a TGA atlas: each cell is solid white (alpha 255)
// except its last column, which stays clear, so a drawn glyph is a filled block of a known
// size. Tests of the text calls and of the text widgets load it with PR_LoadFont.
#pragma once

#include <string>
#include <vector>

struct TestGlyph {
	int code;
	int width;  // cell width in pixels; the pen moves width - 1 at scale 1
};

struct ZipEntryData {
	std::string name;
	std::string bytes;
};

// A ZIP file of stored (uncompressed) entries. False when the file cannot be written.
bool WriteStoredZip( const std::string &path, const std::vector<ZipEntryData> &entries );

// An uncompressed 32-bit top-to-bottom TGA of width x height from RGBA8 rows.
std::string MakeTga( int width, int height, const std::vector<unsigned char> &rgba );

// The metrics table and atlas of a test font of cell height height with these glyphs.
void MakeTestFont( int height, const std::vector<TestGlyph> &glyphs, std::string &metrics, std::string &atlasTga );

// Writes a test font file at path. The character range runs from the lowest to the highest
// code given.
bool WriteTestFont( const std::string &path, int height, const std::vector<TestGlyph> &glyphs );
