// ForgeLayoutTest.cpp -- the forged screens and fonts against the places the game draws its
// texts at (the 1280 x 1024 layout, where a virtual pixel is a pixel of the backgrounds):
// values of seven digits inside their panels, the end screen's divider clear of the accuracy,
// "PowerUps Used" readable on its plate, and numbers on about the baseline of their labels.
#include "Engine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

std::string GameData( const char *name ) {
	return std::string( TRIVORN_GAME_DIR ) + "/data/" + name;
}

// Width of a text as PR_DrawText's pen moves at that scale and spacing.
int TextWidth( const PR_Font *font, const char *text, float scale, int spacing ) {
	int width = 0;
	for ( const char *p = text; *p; p++ ) {
		width += static_cast<int>( ( font->glyphs[static_cast<unsigned char>( *p )].width - 1 ) * scale + spacing );
	}
	return width;
}

struct Rgb {
	int r, g, b;
};

Rgb Pixel( int texture, int x, int y ) {
	const unsigned int p = PR_GetTexturePixel( texture, x, y );
	return Rgb{ static_cast<int>( ( p >> 16 ) & 255 ), static_cast<int>( ( p >> 8 ) & 255 ), static_cast<int>( p & 255 ) };
}

// The glowing border of a title panel (cyan) or an end-screen panel (amber); stars are white
// and the nebulae are dark (no channel above 110), so neither counts.
bool CyanBorder( Rgb p ) {
	return p.b > 110 && p.b - p.r > 60;
}

bool AmberBorder( Rgb p ) {
	return p.r > 110 && p.r - p.b > 60;
}

// How many border pixels lie in the rectangle (right and bottom excluded).
int BorderPixels( int texture, int x1, int y1, int x2, int y2, bool ( *border )( Rgb ) ) {
	int n = 0;
	for ( int y = y1; y < y2; y++ ) {
		for ( int x = x1; x < x2; x++ ) {
			n += border( Pixel( texture, x, y ) ) ? 1 : 0;
		}
	}
	return n;
}

// Relative luminance of an sRGB colour (0..255 each), as contrast ratios use it.
double Luminance( double r, double g, double b ) {
	auto lin = []( double c ) {
		c /= 255.0;
		return c <= 0.03928 ? c / 12.92 : std::pow( ( c + 0.055 ) / 1.055, 2.4 );
	};
	return 0.2126 * lin( r ) + 0.7152 * lin( g ) + 0.0722 * lin( b );
}

class ForgeLayoutTest : public ::testing::Test {
protected:
	void SetUp() override {
		PR_SetHeadless( true );
		PR_InitTextures( 64 );
		vent = PR_LoadFont( GameData( "Vent.pft" ).c_str() );
		sworm = PR_LoadFont( GameData( "Sworm.pft" ).c_str() );
		arcade = PR_LoadFont( GameData( "Arcade.pft" ).c_str() );
		ASSERT_EQ( PR_OpenLibrary( GameData( "game.dat" ).c_str() ), 1 );
		title = PR_LoadTexture( "Title.dds" );
		end = PR_LoadTexture( "End.dds" );
		ASSERT_GE( title, 0 );
		ASSERT_GE( end, 0 );
		ASSERT_EQ( PR_GetTextureWidth( title ), 1280 );
		ASSERT_EQ( PR_GetTextureWidth( end ), 1280 );
	}
	void TearDown() override {
		PR_CloseLibrary();
		for ( PR_Font *f : { vent, sworm, arcade } ) {
			PR_FreeFont( f );
		}
		PR_ShutdownTextures();
	}
	PR_Font *vent = nullptr, *sworm = nullptr, *arcade = nullptr;
	int title = -1, end = -1;
};

}  // namespace

TEST_F( ForgeLayoutTest, TitleBestsOfSevenDigitsStayInsideTheirPanel ) {
	const float scale = 0.75f;
	const int width = TextWidth( arcade, "8888888", scale, 4 );
	const int height = static_cast<int>( arcade->height * scale );
	for ( int x : { 250, 725 } ) {            // "All-Time Best", "Your Best"
		for ( int y : { 300, 350, 400 } ) {   // score, total score, level
			SCOPED_TRACE( testing::Message() << x << ", " << y );
			EXPECT_EQ( BorderPixels( title, x, y, x + width + 4, y + height, CyanBorder ), 0 ) << "a border crosses the value";
		}
		// the panel closes to the right of the values, before the screen's edge
		EXPECT_GT( BorderPixels( title, x + width + 4, 360, 1280, 361, CyanBorder ), 0 ) << x;
	}
	// and the buttons keep their own panel: Multiplayer's text and Quit's are inside it
	EXPECT_EQ( BorderPixels( title, 810, 222, 810 + TextWidth( vent, "Multiplayer", 1.0f, 4 ), 275, CyanBorder ), 0 );
	EXPECT_EQ( BorderPixels( title, 945, 292, 945 + TextWidth( vent, "Quit", 1.0f, 4 ), 280 + vent->baseline + 4, CyanBorder ), 0 );
}

TEST_F( ForgeLayoutTest, EndDividerRunsBelowTheAccuracyAndPowerUpsUsedReads ) {
	// the accuracy at (800, 565), size 1: its digits end at the baseline
	const int width = TextWidth( arcade, "100%", 1.0f, 4 );
	const int bottom = 565 + arcade->baseline + 2;
	EXPECT_EQ( BorderPixels( end, 800, 565, 800 + width, bottom, AmberBorder ), 0 ) << "the divider crosses the accuracy";
	// the divider is there, below the value and above "PowerUps Used"
	const int headerTop = 620 + vent->baseline - static_cast<int>( vent->baseline * 0.75f );
	EXPECT_GT( BorderPixels( end, 800, bottom, 801, headerTop, AmberBorder ), 0 );

	// "PowerUps Used" in (50, 50, 155) at (400, 620) with Vent: its background contrasts
	const int textWidth = TextWidth( vent, "PowerUps Used", 1.0f, 4 );
	double r = 0, g = 0, b = 0;
	int n = 0;
	for ( int y = headerTop; y < 620 + vent->baseline; y += 2 ) {
		for ( int x = 400; x < 400 + textWidth; x += 2 ) {
			const Rgb p = Pixel( end, x, y );
			r += p.r;
			g += p.g;
			b += p.b;
			n++;
		}
	}
	const double back = Luminance( r / n, g / n, b / n ), text = Luminance( 50, 50, 155 );
	const double contrast = ( std::max( back, text ) + 0.05 ) / ( std::min( back, text ) + 0.05 );
	EXPECT_GE( contrast, 4.5 ) << "background " << r / n << " " << g / n << " " << b / n;
}

// Each number against its label: the label's baseline and the number's, on the 1280 x 1024
// screen, as the game places and sizes them.
TEST_F( ForgeLayoutTest, NumbersSitNearTheBaselineOfTheirLabels ) {
	const struct {
		const char *where;
		int labelY;
		float labelSize;
		int valueY;
		float valueSize;
		int most;  // virtual pixels the two baselines may differ by
	} pairs[] = {
		{ "head-up display, top row", 5, 1.0f, 15, 0.9f, 2 },
		{ "head-up display, second row", 55, 1.0f, 65, 0.9f, 2 },
		{ "title bests", 300, 0.75f, 300, 0.75f, 5 },
		{ "end screen", 215, 1.0f, 225, 1.0f, 5 },
	};
	for ( const auto &p : pairs ) {
		const float label = p.labelY + sworm->baseline * p.labelSize;
		const float value = p.valueY + arcade->baseline * p.valueSize;
		EXPECT_LE( std::fabs( label - value ), p.most ) << p.where << ": label " << label << ", value " << value;
	}
}
