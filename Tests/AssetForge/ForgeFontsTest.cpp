// ForgeFontsTest.cpp -- the three forged fonts: complete, distinct, sized for the screens'
// layouts, and the same bytes on every run.
#include "Engine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char *const kFonts[] = { "Vent.pft", "Sworm.pft", "Arcade.pft" };

std::string GameFont( const char *name ) {
	return std::string( TRIVORN_GAME_DIR ) + "/data/" + name;
}

std::string ReadAll( const std::string &path ) {
	std::ifstream in( path, std::ios::binary );
	return std::string( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
}

// Width of a text at scale 1 with the given spacing, as PR_DrawText's pen moves.
int TextWidth( const PR_Font *font, const char *text, int spacing ) {
	int width = 0;
	for ( const char *p = text; *p; p++ ) {
		width += font->glyphs[static_cast<unsigned char>( *p )].width - 1 + spacing;
	}
	return width;
}

class ForgeFontsTest : public ::testing::Test {
protected:
	void SetUp() override {
		PR_SetHeadless( true );
		PR_InitTextures( 64 );
		for ( int i = 0; i < 3; i++ ) {
			fonts[i] = PR_LoadFont( GameFont( kFonts[i] ).c_str() );
		}
	}
	void TearDown() override {
		for ( PR_Font *f : fonts ) {
			PR_FreeFont( f );
		}
		PR_ShutdownTextures();
	}
	PR_Font *fonts[3] = {};
};

}  // namespace

TEST_F( ForgeFontsTest, EveryPrintableCharacterHasAnInkedGlyph ) {
	for ( int i = 0; i < 3; i++ ) {
		const PR_Font *font = fonts[i];
		ASSERT_NE( font, nullptr );
		EXPECT_EQ( font->firstChar, 32 ) << kFonts[i];
		EXPECT_EQ( font->lastChar, 126 ) << kFonts[i];
		for ( int c = 32; c <= 126; c++ ) {
			const PR_FontGlyph &g = font->glyphs[c];
			ASSERT_GT( g.width, 1 ) << kFonts[i] << " " << c;
			int inked = 0, lastColumnInk = 0;
			for ( int y = 0; y < font->height; y++ ) {
				for ( int x = 0; x < g.width; x++ ) {
					const unsigned int p = PR_GetTexturePixel( font->texture, g.x + x, g.y + y );
					if ( ( p >> 24 ) > 128 ) {
						inked++;
						lastColumnInk += ( x == g.width - 1 );
					}
					EXPECT_EQ( p & 0xffffffu, 0xffffffu );  // white, so the text colour tints it
				}
			}
			EXPECT_EQ( lastColumnInk, 0 ) << kFonts[i] << " " << c;
			if ( c == ' ' ) {
				EXPECT_EQ( inked, 0 );
			} else {
				EXPECT_GT( inked, 0 ) << kFonts[i] << " " << static_cast<char>( c );
			}
		}
	}
}

TEST_F( ForgeFontsTest, FacesAreDistinctAndFitTheScreens ) {
	const PR_Font *vent = fonts[0];
	const PR_Font *sworm = fonts[1];
	const PR_Font *arcade = fonts[2];
	ASSERT_TRUE( vent && sworm && arcade );
	EXPECT_STREQ( vent->name, "Vent" );
	EXPECT_STREQ( sworm->name, "Sworm" );
	EXPECT_STREQ( arcade->name, "Arcade" );
	// Numbers line up: every digit of Arcade is one width.
	for ( int c = '1'; c <= '9'; c++ ) {
		EXPECT_EQ( arcade->glyphs[c].width, arcade->glyphs['0'].width );
	}
	EXPECT_NE( sworm->glyphs['i'].width, sworm->glyphs['m'].width );
	EXPECT_NE( vent->height, sworm->height );
	// On the 1280 x 1024 screen at size 1 with spacing 4: the widest title button fits its hit
	// rectangle, the longest head-up label ends before its number, an address fits its field,
	// and two label rows 50 apart do not overlap.
	EXPECT_LE( TextWidth( vent, "Multiplayer", 4 ), 1260 - 810 );
	EXPECT_LE( static_cast<int>( TextWidth( vent, "Game Disconnected!", 0 ) * 1.7f ) + 18 * 4, 1280 - 75 );
	EXPECT_LE( TextWidth( sworm, "Current Score:", 4 ), 1050 - 730 );
	EXPECT_LE( TextWidth( sworm, "Connection Lost:", 4 ), 1200 - 850 );
	EXPECT_LE( TextWidth( sworm, "255.255.255.255", 4 ), 496 - 75 );
	EXPECT_LE( sworm->height, 50 );
	EXPECT_LE( vent->height, 80 );
	EXPECT_GE( vent->height, 50 );
}

TEST( ForgeFontsRunTest, TheForgeWritesTheSameBytesEveryRun ) {
	const std::string folder = MakeTempFolder( "forgefonts" );
	ASSERT_FALSE( folder.empty() );
	const std::string command = std::string( "TZ=Pacific/Kiritimati \"" ) + TRIVORN_BINARY_DIR +
	                            "/Tools/AssetForge/assetforge\" \"" + folder + "\" > /dev/null 2>&1";
	ASSERT_EQ( std::system( command.c_str() ), 0 );
	for ( const char *name : kFonts ) {
		const std::string made = ReadAll( folder + "/" + name );
		EXPECT_FALSE( made.empty() ) << name;
		EXPECT_TRUE( made == ReadAll( GameFont( name ) ) ) << name << " differs between runs";
	}
	RemoveFolder( folder );
}
