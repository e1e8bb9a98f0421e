// TextTest.cpp -- the text state and PR_DrawText, checked against what the draw queue holds.
#include "Engine.h"
#include "FontTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks text layout by reading the draw queue, so no window or pixels are needed. The fixture
// goes headless, opens a 640 by 480 viewport, writes a three-glyph font to a temporary folder,
// loads it and begins a frame. The text state (font, scale, spacing, depth, colour) is global to
// the engine, so SetUp puts it back to known values before each test. Tests then call PR_DrawText
// and compare the rectangles, texture coordinates and materials that Quads() gathers from the
// queue.
constexpr int kHeight = 12;
const std::vector<TestGlyph> kGlyphs = { { 'A', 10 }, { 'B', 7 }, { 'i', 4 } };

class TextTest : public ::testing::Test {
protected:
	void SetUp() override {
		PR_SetHeadless( true );
		PR_InitTextures( 64 );
		PR_OpenViewport( &viewport, 0, 0, 639, 479, 0 );
		PR_SetViewport( &viewport );
		folder = MakeTempFolder( "text" );
		ASSERT_TRUE( WriteTestFont( folder + "/Tiny.pft", kHeight, kGlyphs ) );
		font = PR_LoadFont( ( folder + "/Tiny.pft" ).c_str() );
		ASSERT_NE( font, nullptr );
		PR_SetFont( font );
		PR_SetTextScale( 1.0f );
		PR_SetTextSpacing( 0 );
		PR_SetTextDepth( 800.0f );
		PR_SetTextColor( 255, 255, 255 );
		PR_BeginFrame();
	}
	void TearDown() override {
		// Ends the frame begun in SetUp while the font still exists, because the queued quads
		// refer to its texture.
		PR_RenderFrame();
		PR_FreeFont( font );
		PR_ShutdownTextures();
		RemoveFolder( folder );
	}

	// The screen quads queued since the frame began.
	std::vector<const PR_DrawItem *> Quads() const {
		std::vector<const PR_DrawItem *> out;
		for ( int i = 0; i < PR_QueuedCount(); i++ ) {
			const PR_DrawItem *item = PR_QueuedItem( i );
			// The queue holds draw items of other kinds too; screenQuad picks out the flat ones
			// that text makes.
			if ( item && item->screenQuad ) {
				out.push_back( item );
			}
		}
		return out;
	}

	PR_Viewport viewport = {};
	std::string folder;
	PR_Font *font = nullptr;
};

}  // namespace

TEST_F( TextTest, PenMovesByTruncatedScaledWidthPlusSpacingAndSkipsUnknownCharacters ) {
	PR_SetTextScale( 1.5f );
	PR_SetTextSpacing( 3 );
	PR_DrawText( 5, 9, "A?B\x80iA" );
	const std::vector<const PR_DrawItem *> quads = Quads();
	ASSERT_EQ( quads.size(), 4u );  // '?' and 0x80 are not in the font
	// A: 10 wide -> quad 15, pen + trunc(9 x 1.5 + 3) = 16; B: 7 -> 10, + trunc(6 x 1.5 + 3) = 12;
	// i: 4 -> 6, + trunc(3 x 1.5 + 3) = 7.
	const int left[] = { 5, 21, 33, 40 };
	const int right[] = { 20, 31, 39, 55 };
	for ( size_t i = 0; i < quads.size(); i++ ) {
		EXPECT_EQ( quads[i]->rect[0], left[i] ) << i;
		EXPECT_EQ( quads[i]->rect[2], right[i] ) << i;
		EXPECT_EQ( quads[i]->rect[1], 9 );
		EXPECT_EQ( quads[i]->rect[3], 9 + 18 );  // trunc(12 x 1.5)
	}
}

TEST_F( TextTest, CharWidthWalkFollowsThePenAtEveryScale ) {
	const struct { float scale; int spacing; } cases[] = {
		{ 1.0f, 0 }, { 1.5f, 3 }, { 0.8f, 4 }, { 0.75f, 2 }, { 2.0f, 0 }, { 1.2f, 1 },
	};
	const char text[] = "AiBBiA";
	for ( const auto &c : cases ) {
		// A new frame empties the queue, so each case finds just its own six quads.
		PR_BeginFrame();
		PR_SetTextScale( c.scale );
		PR_SetTextSpacing( c.spacing );
		PR_DrawText( 100, 0, text );
		const std::vector<const PR_DrawItem *> quads = Quads();
		ASSERT_EQ( quads.size(), 6u );
		// The entry field's caret walk: spacing 0 for the width, then spacing after each.
		PR_SetTextSpacing( 0 );
		int x = 100;
		for ( size_t i = 0; i < quads.size(); i++ ) {
			EXPECT_EQ( quads[i]->rect[0], x ) << "scale " << c.scale << " character " << i;
			// The cast comes before the spacing is added, yet it lands where the pen does. For A
			// at scale 0.8 with spacing 4, 100 + 7.2 is cut to 107 and 4 more gives 111, while the
			// pen moves by trunc(11.2) = 11, also to 111.
			x = static_cast<int>( static_cast<float>( x ) + static_cast<float>( PR_GetCharWidth( text[i] ) ) * c.scale ) + c.spacing;
		}
	}
}

TEST_F( TextTest, CharWidthIsGlyphWidthLessOnePlusSpacing ) {
	EXPECT_EQ( PR_GetCharWidth( 'A' ), 9 );
	EXPECT_EQ( PR_GetCharWidth( 'i' ), 3 );
	PR_SetTextSpacing( 4 );
	PR_SetTextScale( 3.0f );  // unscaled
	// 7 - 1 + 4 = 10; the scale of 3 plays no part, so callers must apply it themselves.
	EXPECT_EQ( PR_GetCharWidth( 'B' ), 10 );
	// A character without a glyph gives 0, not the spacing of 4.
	EXPECT_EQ( PR_GetCharWidth( 'C' ), 0 );
	EXPECT_EQ( PR_GetCharWidth( '\xc1' ), 0 );  // a byte above 127, never a negative index
	// Just the low byte counts: 65 + 256 = 321, whose low byte is 65 again.
	EXPECT_EQ( PR_GetCharWidth( 'A' + 256 ), PR_GetCharWidth( 'A' ) );
	PR_SetFont( nullptr );
	EXPECT_EQ( PR_GetCharWidth( 'A' ), 0 );
}

TEST_F( TextTest, StateIsCapturedWhenTextIsDrawn ) {
	PR_SetTextColor( 255, 0, 0 );
	PR_SetTextDepth( 800.0f );
	PR_DrawText( 0, 0, "A" );
	PR_SetTextColor( 0, 0, 300 );  // clamped to 255
	PR_SetTextDepth( 75.0f );
	PR_DrawText( 0, 20, "B" );
	// Set after both draws, so neither queued quad may show it.
	PR_SetTextColor( 9, 9, 9 );
	const std::vector<const PR_DrawItem *> quads = Quads();
	ASSERT_EQ( quads.size(), 2u );
	EXPECT_EQ( quads[0]->materialCopy.r, 255 );
	EXPECT_EQ( quads[0]->materialCopy.g, 0 );
	EXPECT_EQ( quads[0]->materialCopy.b, 0 );
	EXPECT_FLOAT_EQ( quads[0]->depth, 800.0f );
	EXPECT_EQ( quads[1]->materialCopy.r, 0 );
	EXPECT_EQ( quads[1]->materialCopy.b, 255 );
	EXPECT_FLOAT_EQ( quads[1]->depth, 75.0f );
	for ( const PR_DrawItem *q : quads ) {
		EXPECT_EQ( q->materialCopy.texture, font->texture );
		EXPECT_EQ( q->materialCopy.alpha, 255 );
	}
	// B's cell: x 11..18 of a 24-wide atlas, the whole 12 rows.
	EXPECT_FLOAT_EQ( quads[1]->uv[0], 11.0f / 24.0f );
	EXPECT_FLOAT_EQ( quads[1]->uv[1], 0.0f );
	EXPECT_FLOAT_EQ( quads[1]->uv[2], 18.0f / 24.0f );
	EXPECT_FLOAT_EQ( quads[1]->uv[3], 1.0f );
}

TEST_F( TextTest, NothingIsDrawnWithoutFontOrText ) {
	PR_DrawText( 0, 0, nullptr );
	PR_DrawText( 0, 0, "" );
	PR_SetFont( nullptr );
	PR_DrawText( 0, 0, "AB" );
	EXPECT_TRUE( Quads().empty() );
}

TEST_F( TextTest, FreeingTheCurrentFontLeavesNoFontCurrent ) {
	PR_Font *other = PR_LoadFont( ( folder + "/Tiny.pft" ).c_str() );
	PR_SetFont( other );
	// The fixture's own font is still loaded but does not become current again, so drawing and
	// measuring act as with no font.
	PR_FreeFont( other );
	PR_DrawText( 0, 0, "AB" );
	EXPECT_TRUE( Quads().empty() );
	EXPECT_EQ( PR_GetCharWidth( 'A' ), 0 );
}
