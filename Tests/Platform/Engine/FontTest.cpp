// FontTest.cpp -- .pft fonts: the metrics table, loading a real file, freeing.
#include "Engine.h"
#include "Font_local.h"
#include "FontTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Tests .pft fonts at two levels: the text table given straight to the parser, and whole zip
// archives loaded through the engine. The refusal cases spoil one line of this valid table at a
// time, so a wrongly accepted fault can be traced to its line. The file tests share a fixture that
// sets up the textures and a temporary folder; they write an archive there, load it and look at
// both the font and the texture it uses. A refused file must leave no texture in use.
const char kGoodTable[] =
	"pft 1\n"
	"# a comment line\n"
	"name Tiny\n"
	"height 10\n"
	"baseline 8\n"
	"range 65 70\n"
	"atlas atlas.png 64 16\n"
	"glyph 65 0 0 7\n"
	"glyph 66 8 0 5\n"
	"glyph 70 57 6 7\n";

// Passing data() and size() instead of a C string lets a table with a zero byte inside reach the
// parser whole.
bool Parse( const std::string &table, PR_Font &font, std::string &reason ) {
	std::string atlas;
	return FontParseMetrics( table.data(), table.size(), font, atlas, reason );
}

// The good table with one line replaced (or, with an empty replacement, removed).
std::string WithLine( const char *prefix, const char *replacement ) {
	std::string table = kGoodTable;
	// Takes the first match anywhere in the table, and prefix must occur in it: with no match, at
	// is npos and replace() throws std::out_of_range.
	const size_t at = table.find( prefix );
	const size_t end = table.find( '\n', at );
	// The + 1 removes the newline too, so a replacement has to bring its own and an empty one
	// leaves no blank line.
	table.replace( at, end - at + 1, replacement );
	return table;
}

}  // namespace

TEST( FontTest, MetricsTableGivesCellsRangeAndSizes ) {
	PR_Font font;
	std::string atlas, reason;
	ASSERT_TRUE( FontParseMetrics( kGoodTable, std::strlen( kGoodTable ), font, atlas, reason ) ) << reason;
	EXPECT_STREQ( font.name, "Tiny" );
	EXPECT_EQ( atlas, "atlas.png" );
	EXPECT_EQ( font.height, 10 );
	EXPECT_EQ( font.baseline, 8 );
	EXPECT_EQ( font.firstChar, 65 );
	EXPECT_EQ( font.lastChar, 70 );
	EXPECT_EQ( font.atlasWidth, 64 );
	EXPECT_EQ( font.atlasHeight, 16 );
	EXPECT_EQ( font.texture, -1 );
	EXPECT_EQ( font.glyphs['A'].width, 7 );
	EXPECT_EQ( font.glyphs['B'].x, 8 );
	// This cell ends exactly in the atlas's bottom right corner, 57 + 7 = 64 across and 6 + 10 =
	// 16 down, which is still allowed.
	EXPECT_EQ( font.glyphs['F'].y, 6 );
	EXPECT_EQ( font.glyphs['C'].width, 0 );  // in the range, but not in the font
	EXPECT_EQ( font.glyphs['Z'].width, 0 );
}

TEST( FontTest, MetricsTableFaultsAreRefused ) {
	struct Case { const char *prefix; const char *replacement; };
	// The edge cases miss by one pixel: glyph 65 at x 58 ends at 58 + 7 = 65 in an atlas 64 wide,
	// and at y 7 it ends at 7 + 10 = 17 in one 16 high.
	const Case cases[] = {
		{ "pft 1", "pft 2\n" },
		{ "pft 1", "" },
		{ "height", "height 0\n" },
		{ "height", "height 99999999999999\n" },
		{ "height", "height 12x\n" },
		{ "height", "height 17\n" },                    // taller than the atlas
		{ "height", "" },
		{ "baseline", "baseline 11\n" },                // below the cell
		{ "range", "range 70 65\n" },
		{ "range", "range 0 256\n" },
		{ "range", "range -1 40\n" },
		{ "range", "" },
		{ "atlas", "atlas atlas.png 0 16\n" },
		{ "atlas", "atlas atlas.png 64\n" },
		{ "atlas", "" },
		{ "glyph 65", "glyph 64 0 0 7\n" },             // outside the range
		{ "glyph 65", "glyph 65 58 0 7\n" },            // past the atlas's right edge
		{ "glyph 65", "glyph 65 0 7 7\n" },             // past its bottom
		{ "glyph 65", "glyph 65 -3 0 7\n" },
		{ "glyph 65", "glyph 65 0 0 0\n" },
		{ "glyph 65", "glyph 66 0 0 7\n" },             // B twice
		{ "glyph 65", "glyph 65 0 0\n" },
	};
	for ( const Case &c : cases ) {
		// Made anew for each case, or a reason left by an earlier refusal would satisfy the check
		// below.
		PR_Font font;
		std::string reason;
		EXPECT_FALSE( Parse( WithLine( c.prefix, c.replacement ), font, reason ) )
			<< "accepted with '" << c.prefix << "' -> '" << c.replacement << "'";
		EXPECT_FALSE( reason.empty() );
	}
	PR_Font font;
	std::string reason;
	EXPECT_FALSE( Parse( std::string( kGoodTable ) + "glyph 67 0 0 " + std::string( 300, '7' ) + "\n", font, reason ) );
	// The length is given because a string built from the literal alone would stop at the zero
	// byte and lose the height line.
	EXPECT_FALSE( Parse( std::string( "pft 1\n\0height 5\n", 17 ), font, reason ) );
	std::string atlas;
	EXPECT_FALSE( FontParseMetrics( nullptr, 0, font, atlas, reason ) );
}

namespace {

class FontFileTest : public ::testing::Test {
protected:
	void SetUp() override {
		PR_SetHeadless( true );
		PR_InitTextures( 64 );
		folder = MakeTempFolder( "font" );
		ASSERT_FALSE( folder.empty() );
	}
	void TearDown() override {
		PR_ShutdownTextures();
		RemoveFolder( folder );
	}
	std::string Path( const char *name ) const { return folder + "/" + name; }

	std::string folder;
};

// Cells sit one pixel apart in the generated atlas: A at 0, B at 10 + 1 = 11, i at 11 + 8 = 19, 24
// columns in all. Characters between them, such as C, are in the range but have no glyph.
const std::vector<TestGlyph> kGlyphs = { { 'A', 10 }, { 'B', 7 }, { 'i', 4 } };

}  // namespace

TEST_F( FontFileTest, LoadsGlyphsAndAtlasFromItsOwnZip ) {
	ASSERT_TRUE( WriteTestFont( Path( "Tiny.pft" ), 12, kGlyphs ) );
	std::string reason;
	PR_Font *font = FontLoadFile( Path( "Tiny.pft" ).c_str(), reason );
	ASSERT_NE( font, nullptr ) << reason;
	EXPECT_EQ( font->height, 12 );
	EXPECT_EQ( font->firstChar, 'A' );
	EXPECT_EQ( font->lastChar, 'i' );
	EXPECT_EQ( font->glyphs['A'].width, 10 );
	EXPECT_EQ( font->glyphs['B'].x, 11 );
	EXPECT_EQ( font->glyphs['C'].width, 0 );
	ASSERT_GE( font->texture, 0 );
	EXPECT_EQ( PR_GetTextureWidth( font->texture ), 11 + 8 + 5 );
	EXPECT_EQ( PR_GetTextureHeight( font->texture ), 12 );
	// A cell is solid white up to its blank last column.
	EXPECT_EQ( PR_GetTexturePixel( font->texture, 0, 0 ), 0xffffffffu );
	EXPECT_EQ( PR_GetTexturePixel( font->texture, 8, 11 ), 0xffffffffu );
	EXPECT_EQ( PR_GetTexturePixel( font->texture, 9, 5 ) >> 24, 0u );

	const int texture = font->texture;
	PR_FreeFont( font );
	EXPECT_EQ( PR_GetTextureUsers( texture ), 0 );
	PR_FreeFont( nullptr );
}

TEST_F( FontFileTest, EntriesAreFoundRegardlessOfCaseAndPathsAsGamePaths ) {
	std::string metrics, atlas;
	MakeTestFont( 8, kGlyphs, metrics, atlas );
	for ( size_t at; ( at = metrics.find( "atlas.tga" ) ) != std::string::npos; ) {
		metrics.replace( at, 9, "Glyphs.TGA" );
	}
	ASSERT_TRUE( WriteStoredZip( Path( "Mixed.PFT" ), { { "METRICS.TXT", metrics }, { "glyphs.tga", atlas } } ) );
	std::string reason;
	const std::string gamePath = folder + "\\mixed.pft";
	PR_Font *font = FontLoadFile( gamePath.c_str(), reason );
	ASSERT_NE( font, nullptr ) << reason;
	EXPECT_EQ( font->glyphs['i'].width, 4 );
	PR_FreeFont( font );
}

TEST_F( FontFileTest, BrokenFilesAreRefused ) {
	std::string metrics, atlas;
	MakeTestFont( 8, kGlyphs, metrics, atlas );
	std::string wrongSize = metrics;
	// Cells 8 high still fit in 9 rows, so only comparing the table with the real 24 x 8 image
	// shows the mismatch.
	wrongSize.replace( wrongSize.find( "atlas.tga 24 8" ), 14, "atlas.tga 24 9" );
	// An atlas whose header is far larger than its table says: refused from the header alone.
	std::string hugeAtlas = atlas;
	// A TGA header holds width in bytes 12 and 13 and height in 14 and 15, low byte first, so 00
	// 20 is 0x2000.
	hugeAtlas[12] = hugeAtlas[14] = '\x00';
	hugeAtlas[13] = hugeAtlas[15] = '\x20';  // 8192 x 8192
	std::string pngAtlas = metrics;  // a TGA named as a PNG
	pngAtlas.replace( pngAtlas.find( "atlas.tga" ), 9, "atlas.png" );
	struct Case { const char *file; std::vector<ZipEntryData> entries; };
	const Case cases[] = {
		{ "no-metrics.pft", { { "atlas.tga", atlas } } },
		{ "no-atlas.pft", { { "metrics.txt", metrics } } },
		{ "bad-atlas.pft", { { "metrics.txt", metrics }, { "atlas.tga", "not an image" } } },
		{ "wrong-size.pft", { { "metrics.txt", wrongSize }, { "atlas.tga", atlas } } },
		{ "bad-table.pft", { { "metrics.txt", "pft 7\n" }, { "atlas.tga", atlas } } },
		{ "huge-atlas.pft", { { "metrics.txt", metrics }, { "atlas.tga", hugeAtlas } } },
		{ "misnamed-atlas.pft", { { "metrics.txt", pngAtlas }, { "atlas.png", atlas } } },
	};
	for ( const Case &c : cases ) {
		ASSERT_TRUE( WriteStoredZip( Path( c.file ), c.entries ) );
		std::string reason;
		EXPECT_EQ( FontLoadFile( Path( c.file ).c_str(), reason ), nullptr ) << c.file;
		EXPECT_FALSE( reason.empty() ) << c.file;
		// The refusal has to come from an earlier check, not from a decoder that was handed the
		// image and failed.
		EXPECT_EQ( reason.find( "cannot decode" ), std::string::npos ) << c.file << ": " << reason;
	}
	FILE *f = std::fopen( Path( "plain.pft" ).c_str(), "wb" );
	ASSERT_NE( f, nullptr );
	std::fputs( "pft 1\nheight 8\n", f );
	std::fclose( f );
	std::string reason;
	EXPECT_EQ( FontLoadFile( Path( "plain.pft" ).c_str(), reason ), nullptr );
	EXPECT_EQ( FontLoadFile( Path( "missing.pft" ).c_str(), reason ), nullptr );
	EXPECT_EQ( FontLoadFile( nullptr, reason ), nullptr );
	// Nothing refused may keep a texture.
	for ( int i = 0; i < 64; i++ ) {
		// SetUp made 64 textures, so this loop covers the whole table.
		EXPECT_EQ( PR_GetTextureUsers( i ), 0 );
	}
}

TEST_F( FontFileTest, TwoLoadsOfOneFileKeepTheirOwnAtlas ) {
	ASSERT_TRUE( WriteTestFont( Path( "Tiny.pft" ), 12, kGlyphs ) );
	PR_Font *first = PR_LoadFont( Path( "Tiny.pft" ).c_str() );
	PR_Font *second = PR_LoadFont( Path( "Tiny.pft" ).c_str() );
	ASSERT_NE( first, nullptr );
	ASSERT_NE( second, nullptr );
	// If both fonts shared one texture, freeing the first could take away the pixels the second
	// still draws with.
	EXPECT_NE( first->texture, second->texture );
	PR_FreeFont( first );
	EXPECT_EQ( PR_GetTextureUsers( second->texture ), 1 );
	EXPECT_EQ( PR_GetTexturePixel( second->texture, 0, 0 ), 0xffffffffu );
	PR_FreeFont( second );
}

TEST_F( FontFileTest, AMissingFontEndsTheProgram ) {
	// In this style the child process runs the test binary afresh, SetUp included, instead of
	// going on from a fork of a process that may have other threads.
	GTEST_FLAG_SET( death_test_style, "threadsafe" );
	const std::string path = Path( "Vent.pft" );
	EXPECT_EXIT( PR_LoadFont( path.c_str() ), ::testing::ExitedWithCode( 1 ), "Unable to load font" );
}
