// RenderableTextTest.cpp -- the text label: drawing state, pulse, typewriter, text changes.
#include "RenderableText.h"
#include "WidgetTestSupport.h"

#include <cmath>

namespace {

class RenderableTextTest : public WidgetTest {
protected:
	void TearDown() override {
		label.Free();
		WidgetTest::TearDown();
	}

	// Draws the label in a fresh frame and answers its glyph quads.
	std::vector<PR_DrawItem> DrawGlyphs() {
		NewFrame();
		label.Draw();
		std::vector<PR_DrawItem> out;
		for ( const PR_DrawItem *q : Quads() ) {
			out.push_back( *q );
		}
		return out;
	}

	RenderableText label;
};

}  // namespace

TEST_F( RenderableTextTest, DrawsWithItsWholeStateAtTheScaledPlace ) {
	SetScreen( 1024, 768 );
	label.Create( "AB", 1005, 1.25f, 4, 275, 15, 255, 255, 100, font );
	EXPECT_EQ( label.x, 220 );
	EXPECT_EQ( label.y, 11 );
	EXPECT_EQ( label.spacing, 3 );
	EXPECT_FLOAT_EQ( label.scale, 1.25f * 0.8f );
	// Another widget left other text state behind.
	PR_SetTextColor( 1, 2, 3 );
	PR_SetTextSpacing( 50 );
	PR_SetTextScale( 7.0f );
	PR_SetTextDepth( 1.0f );
	const std::vector<PR_DrawItem> glyphs = DrawGlyphs();
	ASSERT_EQ( glyphs.size(), 2u );
	EXPECT_EQ( glyphs[0].rect[0], 220 );
	EXPECT_EQ( glyphs[0].rect[1], 11 );
	EXPECT_EQ( glyphs[0].rect[3] - glyphs[0].rect[1], static_cast<int>( kFontHeight * 1.0f ) );
	// A is 31 wide: the pen moves trunc(30 x 1.0 + 3).
	EXPECT_EQ( glyphs[1].rect[0], 220 + 33 );
	EXPECT_EQ( glyphs[0].materialCopy.b, 100 );
	EXPECT_FLOAT_EQ( glyphs[1].depth, 1005.0f );

	label.SetColor( 10, 20, 30 );
	label.SetSize( 2.0f );
	const std::vector<PR_DrawItem> changed = DrawGlyphs();
	EXPECT_EQ( changed[0].materialCopy.r, 10 );
	EXPECT_EQ( changed[0].rect[3] - changed[0].rect[1], static_cast<int>( kFontHeight * 1.6f ) );
}

TEST_F( RenderableTextTest, PulseSwellsHalfASineAndEnds ) {
	label.Create( "0", 1005, 1.0f, 4, 0, 0, 255, 255, 255, font );
	label.StartPulse( 0.075f, 0.25f );
	int sineFrames = 0;
	float lastSine = 0.0f;
	while ( label.pulsing && sineFrames < 100 ) {
		label.Draw();
		sineFrames++;
		lastSine = std::sin( label.phase );
	}
	// 42 ticks: the last frame with the sine is just past pi and drawn a little smaller.
	EXPECT_EQ( sineFrames, 42 );
	EXPECT_GT( label.phase, 3.141592654f );
	EXPECT_LT( lastSine, 0.0f );
	EXPECT_EQ( DrawGlyphs()[0].rect[3] - DrawGlyphs()[0].rect[1], kFontHeight );

	// A start while a pulse runs neither restarts nor changes it.
	label.StartPulse( 0.1f, 0.5f );
	for ( int i = 0; i < 10; i++ ) {
		label.Draw();
	}
	const float phase = label.phase;
	label.StartPulse( 0.3f, 2.0f );
	EXPECT_FLOAT_EQ( label.phase, phase );
	EXPECT_FLOAT_EQ( label.speed, 0.1f );
	EXPECT_FLOAT_EQ( label.amplitude, 0.5f );
	const std::vector<PR_DrawItem> glyphs = DrawGlyphs();
	EXPECT_EQ( glyphs[0].rect[3] - glyphs[0].rect[1], static_cast<int>( kFontHeight * ( 1.0f + std::sin( label.phase ) * 0.5f ) ) );
}

TEST_F( RenderableTextTest, TypewriterRevealsOneCharacterPerInterval ) {
	label.Create( "AB", 800, 1.0f, 4, 0, 0, 255, 255, 255, font );
	label.StartTypewriter( 2.0f );
	EXPECT_STREQ( label.text, "" );
	// One tick per frame: nothing, nothing, "A", "A", "AB", "AB", then done.
	const char *shown[] = { "", "", "A", "A", "AB", "AB", "AB", "AB" };
	const bool result[] = { true, true, true, true, true, true, false, false };
	for ( int frame = 0; frame < 8; frame++ ) {
		EXPECT_EQ( label.UpdateTypewriter(), result[frame] ) << frame;
		EXPECT_STREQ( label.text, shown[frame] ) << frame;
		EXPECT_EQ( DrawGlyphs().size(), std::strlen( shown[frame] ) ) << frame;
	}
	// A second start changes nothing.
	label.StartTypewriter( 1.0f );
	EXPECT_STREQ( label.text, "AB" );
	EXPECT_FLOAT_EQ( label.interval, 2.0f );
}

TEST_F( RenderableTextTest, TypewriterEdgeCases ) {
	label.Create( "", 800, 1.0f, 4, 0, 0, 255, 255, 255, font );
	label.StartTypewriter( 2.0f );
	EXPECT_TRUE( label.UpdateTypewriter() );
	EXPECT_TRUE( label.UpdateTypewriter() );
	EXPECT_FALSE( label.UpdateTypewriter() );  // timer 3 > 2
	label.Free();

	// A long frame reveals one character, the rest waits in the timer.
	label.Create( "ABN", 800, 1.0f, 4, 0, 0, 255, 255, 255, font );
	label.StartTypewriter( 2.0f );
	FrameTime = 5.0f;
	label.UpdateTypewriter();
	EXPECT_STREQ( label.text, "A" );
	FrameTime = 0.0f;
	label.UpdateTypewriter();
	EXPECT_STREQ( label.text, "AB" );
	label.UpdateTypewriter();
	EXPECT_STREQ( label.text, "AB" );
	label.Free();

	// An interval below zero never moves the cut past the end of the text.
	label.Create( "A", 800, 1.0f, 4, 0, 0, 255, 255, 255, font );
	label.StartTypewriter( -1.0f );
	FrameTime = 1.0f;
	for ( int i = 0; i < 10; i++ ) {
		label.UpdateTypewriter();
	}
	EXPECT_STREQ( label.text, "A" );
	EXPECT_EQ( label.revealed, 2 );
	label.Free();

	// Off, the typewriter changes nothing and answers true.
	label.Create( "AB", 800, 1.0f, 4, 0, 0, 255, 255, 255, font );
	EXPECT_TRUE( label.UpdateTypewriter() );
	EXPECT_STREQ( label.text, "AB" );
}

TEST_F( RenderableTextTest, SetTextReplacesAndRestartsTheTypewriter ) {
	label.SetText( "ignored" );  // never created
	EXPECT_EQ( label.text, nullptr );
	label.Create( "AB", 800, 1.0f, 4, 0, 0, 255, 255, 255, font );
	label.StartTypewriter( 0.5f );
	label.UpdateTypewriter();
	label.UpdateTypewriter();
	EXPECT_STREQ( label.text, "AB" );
	label.SetText( "NBA" );
	EXPECT_STREQ( label.text, "" );
	EXPECT_EQ( label.length, 4 );
	label.UpdateTypewriter();
	EXPECT_STREQ( label.text, "N" );

	// Its own text, even cut short by the typewriter, comes back whole and restarts.
	label.SetText( label.text );
	EXPECT_STREQ( label.text, "" );
	for ( int i = 0; i < 4; i++ ) {
		label.UpdateTypewriter();
	}
	EXPECT_STREQ( label.text, "NBA" );
	label.SetText( nullptr );
	EXPECT_STREQ( label.text, "NBA" );
	EXPECT_EQ( HeldBlocks(), 1 );
}

TEST_F( RenderableTextTest, CreateKeepsTheFirstTextAndFreeClearsAll ) {
	label.Create( "AB", 800, 1.0f, 4, 10, 20, 1, 2, 3, font );
	label.Create( "NN", 75, 3.0f, 0, 0, 0, 9, 9, 9, font );
	EXPECT_STREQ( label.text, "AB" );
	EXPECT_EQ( label.depth, 800 );
	label.StartPulse( 0.1f, 0.1f );
	label.StartTypewriter( 1.0f );
	label.Free();
	EXPECT_EQ( HeldBlocks(), 0 );
	EXPECT_EQ( label.text, nullptr );
	EXPECT_EQ( label.font, nullptr );
	EXPECT_EQ( label.typewriter, 0 );
	EXPECT_EQ( label.pulsing, 0 );
	EXPECT_FLOAT_EQ( label.scale, 0.0f );
	label.Draw();
	EXPECT_TRUE( Quads().empty() );
	label.Free();
}
