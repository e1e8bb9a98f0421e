// TextButtonTest.cpp -- the menu button: click rule, fade, pulse, disabled state, scaling.
#include "TextButton.h"
#include "WidgetTestSupport.h"

#include <cmath>

namespace {

// Holds one button that starts empty; a test calls MakeNewGame when it needs a filled one. The
// button is freed before the base teardown.
class TextButtonTest : public WidgetTest {
protected:
	// The title screen's "New Game": white fading to yellow over 30 ticks.
	void MakeNewGame( int fadeSteps = 30 ) {
		// The colours run from (255, 255, 255) to (255, 255, 100), so blue is the one channel that
		// shows the fade. The click area is (840, 140) to (1210, 200), and the text starts at
		// (850, 130), above that area's top edge.
		button.Create( "New", 800, 1.0f, fadeSteps, 4, 255, 255, 255, 255, 255, 100, 840, 140, 1210, 200, 850, 130, font );
	}
	void TearDown() override {
		button.Free();
		WidgetTest::TearDown();
	}

	// Draws the button in a fresh frame and answers its first glyph quad.
	PR_DrawItem DrawFirstGlyph() {
		// Drawing also moves a running pulse on by a tick, so each call of this helper counts as a
		// frame in the pulse tests.
		NewFrame();
		button.Draw();
		const std::vector<const PR_DrawItem *> quads = Quads();
		EXPECT_FALSE( quads.empty() );
		// Returns a copy, and a blank item when nothing was drawn, so a failed expectation does
		// not go on to index an empty list.
		return quads.empty() ? PR_DrawItem{} : *quads[0];
	}

	TextButton button;
};

constexpr int kInX = 900, kInY = 170;
constexpr int kOutX = 100, kOutY = 100;

}  // namespace

// Update answers the buttons now down, 1 for left, 2 for right and 3 for both, on a frame where
// they changed with the pointer inside, and -1 otherwise. Letting go of the right button while the
// left stays down is such a change too, so it answers 1 again.
TEST_F( TextButtonTest, ClicksOnlyOnTheFrameTheButtonsChangeInside ) {
	MakeNewGame();
	struct Frame { int x, y, buttons, result; };
	const struct { const char *name; std::vector<Frame> frames; } cases[] = {
		{ "press inside, hold, release",
		  { { kInX, kInY, 0, -1 }, { kInX, kInY, 1, 1 }, { kInX, kInY, 1, -1 }, { kInX, kInY, 1, -1 }, { kInX, kInY, 0, -1 } } },
		{ "pressed outside, then moved in while held",
		  { { kOutX, kOutY, 0, -1 }, { kOutX, kOutY, 1, -1 }, { kInX, kInY, 1, -1 }, { kInX, kInY, 1, -1 } } },
		{ "left held, right pressed and released",
		  { { kInX, kInY, 1, 1 }, { kInX, kInY, 3, 3 }, { kInX, kInY, 3, -1 }, { kInX, kInY, 1, 1 } } },
		{ "right alone", { { kInX, kInY, 0, -1 }, { kInX, kInY, 2, 2 }, { kInX, kInY, 0, -1 } } },
		{ "middle is no click", { { kInX, kInY, 0, -1 }, { kInX, kInY, 4, -1 } } },
		{ "edges are inside", { { 840, 140, 0, -1 }, { 840, 140, 1, 1 }, { 1210, 200, 0, -1 }, { 1210, 200, 1, 1 } } },
		{ "one past the edges is outside",
		  { { 839, 170, 0, -1 }, { 839, 170, 1, -1 }, { 1211, 170, 0, -1 }, { 1211, 170, 1, -1 }, { 900, 201, 0, -1 }, { 900, 201, 1, -1 } } },
	};
	for ( const auto &c : cases ) {
		// Some cases end with a button held. The released polls clear that, so that a case
		// starting with a press, such as the third, sees a change.
		Mouse( kOutX, kOutY, 0 );
		Mouse( kOutX, kOutY, 0 );
		button.Update();
		for ( size_t i = 0; i < c.frames.size(); i++ ) {
			const Frame &f = c.frames[i];
			Mouse( f.x, f.y, f.buttons );
			EXPECT_EQ( button.Update(), f.result ) << c.name << ", frame " << i;
		}
	}
}

// While disabled, Update answers -1 and freezes fade, phase and hover. The pointer leaves in that
// time, yet hovered stays 1.
TEST_F( TextButtonTest, DisabledIsDeafGreyAndKeepsItsState ) {
	MakeNewGame();
	button.EnablePulse( 0.1f, 0.1f );
	Mouse( kInX, kInY, 0 );
	// Ten hovered frames move fade and phase away from zero, so the later comparison would notice
	// a reset.
	for ( int i = 0; i < 10; i++ ) {
		button.Update();
		button.Draw();
	}
	const float fade = button.fade;
	const float phase = button.phase;
	button.Disable();
	Mouse( kInX, kInY, 1 );
	EXPECT_EQ( button.Update(), -1 );
	Mouse( kOutX, kOutY, 0 );
	EXPECT_EQ( button.Update(), -1 );
	const PR_DrawItem glyph = DrawFirstGlyph();
	EXPECT_EQ( glyph.materialCopy.r, 164 );
	EXPECT_EQ( glyph.materialCopy.g, 164 );
	EXPECT_EQ( glyph.materialCopy.b, 164 );
	EXPECT_EQ( glyph.rect[3] - glyph.rect[1], kFontHeight );  // base size, no pulse
	EXPECT_FLOAT_EQ( button.fade, fade );
	EXPECT_FLOAT_EQ( button.phase, phase );
	EXPECT_EQ( button.hovered, 1 );
	button.Enable();
	Mouse( kInX, kInY, 0 );
	Mouse( kInX, kInY, 1 );
	EXPECT_EQ( button.Update(), 1 );
}

// The fade counts ticks from 0 to 30 and the colour is worked out from it. At tick 15 blue is 255
// - 77.5 = 177.5, drawn as 177; at tick 30 it is 100.
TEST_F( TextButtonTest, FadesToTheHighColourAndBackWithinItsBounds ) {
	MakeNewGame();
	Mouse( kInX, kInY, 0 );
	for ( int frame = 1; frame <= 30; frame++ ) {
		button.Update();
		const PR_DrawItem glyph = DrawFirstGlyph();
		// blue falls by 155 / 30 per tick, truncated
		EXPECT_EQ( glyph.materialCopy.b, static_cast<int>( 255.0f + ( -155.0f / 30.0f ) * frame ) ) << frame;
		EXPECT_EQ( glyph.materialCopy.r, 255 );
	}
	EXPECT_EQ( DrawFirstGlyph().materialCopy.b, 100 );
	FrameTime = 500.0f;  // a long frame cannot push past the high colour
	button.Update();
	EXPECT_FLOAT_EQ( button.fade, 30.0f );
	FrameTime = 1.0f;
	Mouse( kOutX, kOutY, 0 );
	for ( int frame = 1; frame <= 30; frame++ ) {
		button.Update();
	}
	EXPECT_EQ( DrawFirstGlyph().materialCopy.b, 255 );
	// The same long frame at the other end: the counter has to stop at 0 and not go below it.
	FrameTime = 500.0f;
	button.Update();
	EXPECT_FLOAT_EQ( button.fade, 0.0f );
}

// With no fade steps, dividing 155 by the step count would give an infinite step, so stepB is
// checked to be finite. A quarter of a tick is then enough to change the colour fully in either
// direction.
TEST_F( TextButtonTest, ZeroFadeStepsSwitchesColourAtOnce ) {
	MakeNewGame( 0 );
	EXPECT_TRUE( std::isfinite( button.stepB ) );
	Mouse( kInX, kInY, 0 );
	FrameTime = 0.25f;
	button.Update();
	PR_DrawItem glyph = DrawFirstGlyph();
	EXPECT_EQ( glyph.materialCopy.b, 100 );
	Mouse( kOutX, kOutY, 0 );
	button.Update();
	glyph = DrawFirstGlyph();
	EXPECT_EQ( glyph.materialCopy.b, 255 );
}

TEST_F( TextButtonTest, PulseRunsItsCycleToTheEndAfterThePointerLeaves ) {
	MakeNewGame();
	button.EnablePulse( 0.1f, 0.1f );
	Mouse( kInX, kInY, 0 );
	// One Update sets the hover; from here Draw alone advances the pulse.
	button.Update();
	// A full cycle at 0.1 a tick takes 63 ticks; the phase stays within one turn.
	int wraps = 0;
	float previous = 0.0f;
	for ( int tick = 1; tick <= 126; tick++ ) {
		const PR_DrawItem glyph = DrawFirstGlyph();
		EXPECT_GE( button.phase, 0.0f );
		EXPECT_LE( button.phase, 6.2831853f );
		EXPECT_EQ( glyph.rect[3] - glyph.rect[1],
		           static_cast<int>( kFontHeight * ( 1.0f + std::sin( button.phase ) * 0.1f ) ) );
		// A phase lower than the last one marks a wrap. 62 x 0.1 = 6.2 is still below a full turn
		// of 6.2832 and 63 x 0.1 = 6.3 is past it, hence ticks 63 and 126.
		if ( button.phase < previous ) {
			wraps++;
			EXPECT_TRUE( tick == 63 || tick == 126 ) << tick;
		}
		previous = button.phase;
	}
	EXPECT_EQ( wraps, 2 );

	// Leave at phase 2.0: the pulse goes on to the end of its cycle, then stops below 1.0.
	while ( std::fabs( button.phase - 2.0f ) > 0.05f ) {
		button.Draw();
	}
	Mouse( kOutX, kOutY, 0 );
	button.Update();
	int frames = 0;
	// The integer part of the phase is 0 only below 1.0, which is where a pulse without hover
	// stops. From about 2.0 that takes more than 40 draws, through the wrap; the limit of 100
	// keeps a broken pulse from looping forever.
	while ( static_cast<int>( button.phase ) != 0 && frames < 100 ) {
		button.Draw();
		frames++;
	}
	EXPECT_GT( frames, 30 );
	EXPECT_LT( button.phase, 1.0f );
	const float stopped = button.phase;
	// Two further draws must show the base size and leave the phase where it stopped.
	EXPECT_EQ( DrawFirstGlyph().rect[3] - DrawFirstGlyph().rect[1], kFontHeight );
	EXPECT_FLOAT_EQ( button.phase, stopped );
}

// After five draws the phase is about 0.5, whose integer part is already 0. Leaving now therefore
// counts as the end of the cycle: the size drops at once and the phase is kept.
TEST_F( TextButtonTest, LeavingEarlyInThePulseDropsToBaseSizeAtOnce ) {
	MakeNewGame();
	button.EnablePulse( 0.1f, 0.1f );
	Mouse( kInX, kInY, 0 );
	button.Update();
	for ( int i = 0; i < 5; i++ ) {
		button.Draw();
	}
	const float phase = button.phase;
	ASSERT_LT( phase, 1.0f );
	Mouse( kOutX, kOutY, 0 );
	button.Update();
	EXPECT_EQ( DrawFirstGlyph().rect[3] - DrawFirstGlyph().rect[1], kFontHeight );
	EXPECT_FLOAT_EQ( button.phase, phase );
}

// Horizontal values, spacing, text scale and pulse amplitude use 0.8, and vertical ones use 0.75.
// Pixels are truncated: 130 x 0.75 = 97.5 gives 97, and a spacing of 4 x 0.8 = 3.2 gives 3.
TEST_F( TextButtonTest, ScalesToTheConfiguredScreen ) {
	SetScreen( 1024, 768 );
	MakeNewGame();
	button.EnablePulse( 0.1f, 0.1f );
	EXPECT_EQ( button.left, 672 );
	EXPECT_EQ( button.top, 105 );
	EXPECT_EQ( button.right, 968 );
	EXPECT_EQ( button.bottom, 150 );
	EXPECT_EQ( button.textX, 680 );
	EXPECT_EQ( button.textY, 97 );
	EXPECT_EQ( button.spacing, 3 );
	EXPECT_FLOAT_EQ( button.scale, 0.8f );
	EXPECT_FLOAT_EQ( button.amplitude, 0.1f * 0.8f );
	const PR_DrawItem glyph = DrawFirstGlyph();
	EXPECT_EQ( glyph.rect[0], 680 );
	EXPECT_EQ( glyph.rect[1], 97 );
	EXPECT_FLOAT_EQ( glyph.depth, 800.0f );
}

// The button has no text at first, so even a press at (0, 0) answers -1 and nothing is drawn.
TEST_F( TextButtonTest, EmptyButtonNeverClicksAndFreeReleasesTheText ) {
	Mouse( 0, 0, 0 );
	Mouse( 0, 0, 1 );
	EXPECT_EQ( button.Update(), -1 );
	button.Draw();
	EXPECT_TRUE( Quads().empty() );

	MakeNewGame();
	// The length counts the terminating zero: three letters and one more.
	EXPECT_EQ( button.length, 4 );
	EXPECT_EQ( HeldBlocks(), 1 );
	// A Create on a filled button is ignored, so the first text and depth stay and no second block
	// is held.
	button.Create( "Other", 75, 2.0f, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 0, 0, font );
	EXPECT_STREQ( button.text, "New" );
	EXPECT_EQ( button.depth, 800 );
	button.Free();
	EXPECT_EQ( HeldBlocks(), 0 );
	EXPECT_EQ( button.text, nullptr );
	EXPECT_EQ( button.length, -1 );
	EXPECT_FLOAT_EQ( button.scale, 1.0f );
	// Freeing an already empty button must be harmless, since TearDown frees it once more.
	button.Free();
}
