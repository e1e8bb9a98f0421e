// Overlay: loaded once, scaled from the virtual screen, drawn as a screen quad, freed to empty.
#include "Overlay.h"

#include "Config.h"
#include "Engine.h"
#include "EngineFixtures.h"
#include "EngineFolderSupport.h"

#include <gtest/gtest.h>

namespace {

// Sets a 1024 x 768 screen, which against the 1280 x 1024 layout gives the factors 0.8 and 0.75,
// and writes the two images the tests load. The 8 x 4 size of back.png is relied on by the bounds
// and width checks below.
class OverlayTest : public EngineFolderTest {
protected:
	OverlayTest() : EngineFolderTest( "overlay", 16, true ) {}
	void SetUp() override {
		EngineFolderTest::SetUp();
		if ( HasFatalFailure() ) {
			return;
		}
		DevConfig.width = 1024;
		DevConfig.height = 768;
		ASSERT_TRUE( fixtures::WriteFile( "back.png", fixtures::MakeSolidPng( 8, 4, 9, 9, 9 ) ) );
		ASSERT_TRUE( fixtures::WriteFile( "icon.pcx", fixtures::MakePcx( 4, 4 ) ) );
	}
};

// Checks the state shared by a new overlay and a freed one: ids are -1, pointers null and depth 1.
// Joining the coordinates with | gives 0 only when all four are 0.
void ExpectEmpty( const Overlay &o ) {
	EXPECT_EQ( -1, o.texture );
	EXPECT_EQ( -1, o.material );
	EXPECT_EQ( nullptr, o.quad );
	EXPECT_EQ( nullptr, o.entity );
	EXPECT_EQ( 1, o.depth );
	EXPECT_EQ( 0, o.x1 | o.y1 | o.x2 | o.y2 );
}

TEST_F( OverlayTest, EmptyAndFreedAreTheSame ) {
	Overlay o;
	ExpectEmpty( o );
	o.Free();
	ExpectEmpty( o );
	PR_BeginFrame();
	o.Draw();
	EXPECT_EQ( 0, PR_QueuedCount() );
	o.Load( "icon.pcx", "PanelIcon", T_XTRANSLUCENT_TEXTURED, 225, 10, 630, 85, 705, 1001 );
	// The id has to be saved here because Free sets the member back to -1, and the user count is
	// asked for afterwards.
	const int texture = o.texture;
	o.Free();
	ExpectEmpty( o );
	EXPECT_EQ( 0, PR_GetTextureUsers( texture ) );
	PR_RenderFrame();
}

// Edges are scaled one by one and truncated, not rounded: 630 x 0.75 = 472.5 gives 472, and 705 x
// 0.75 = 528.75 gives 528.
TEST_F( OverlayTest, LoadScalesTheRectangleAndKeepsTheDepth ) {
	Overlay o;
	o.Load( "icon.pcx", "PanelIcon", T_XTRANSLUCENT_TEXTURED, 225, 10, 630, 85, 705, 1001 );
	EXPECT_FLOAT_EQ( 0.8f, o.scaleX );
	EXPECT_FLOAT_EQ( 0.75f, o.scaleY );
	EXPECT_EQ( 8, o.x1 );
	EXPECT_EQ( 472, o.y1 );
	EXPECT_EQ( 68, o.x2 );
	EXPECT_EQ( 528, o.y2 );
	EXPECT_EQ( 1001, o.depth );
	const PR_Material *m = PR_GetMaterial( o.material );
	ASSERT_NE( nullptr, m );
	EXPECT_EQ( T_XTRANSLUCENT_TEXTURED, m->method );
	EXPECT_EQ( 225, m->alpha );
	EXPECT_EQ( 255, m->r );
	EXPECT_STREQ( "PanelIcon", m->name );
	EXPECT_EQ( o.texture, m->texture );
	EXPECT_STREQ( "Overlay", o.entity->name );
	// loaded once: a second Load changes nothing, not even the rectangle
	o.Load( "back.png", "Other", T_TEXTURED, 255, 0, 0, 1280, 1024, 1000 );
	EXPECT_EQ( 8, o.x1 );
	EXPECT_EQ( 1001, o.depth );
	EXPECT_EQ( T_XTRANSLUCENT_TEXTURED, PR_GetMaterial( o.material )->method );
	o.Free();
}

// The full layout rectangle should cover the screen exactly. At 1152 the float factor falls just
// short of 0.9, so 1280 times it truncates to 1151 and the last column is left out; the table
// records that result.
TEST_F( OverlayTest, FullScreenAtEachResolution ) {
	const struct {
		int w, h, wantX2, wantY2;
	} cases[] = {
		{ 640, 480, 640, 480 }, { 800, 600, 800, 600 }, { 1024, 768, 1024, 768 },
		{ 1280, 1024, 1280, 1024 }, { 1600, 1200, 1600, 1200 },
		{ 1152, 864, 1151, 864 },  // 1152 / 1280 is 0.89999998 as a float
	};
	for ( const auto &c : cases ) {
		DevConfig.width = c.w;
		DevConfig.height = c.h;
		Overlay o;
		o.Load( "back.png", "Back", T_TEXTURED, 255, 0, 0, 1280, 1024, 1000 );
		EXPECT_EQ( 0, o.x1 );
		EXPECT_EQ( 0, o.y1 );
		EXPECT_EQ( c.wantX2, o.x2 ) << c.w;
		EXPECT_EQ( c.wantY2, o.y2 ) << c.h;
		o.SetRect( 3, 4, 50, 60 );  // pixels, unscaled
		EXPECT_EQ( 50, o.x2 );
		EXPECT_EQ( 60, o.y2 );
		o.Free();
	}
}

// File names that differ in case share one texture with two users, while material and quad belong
// to each overlay. That is why the two can have different rectangles and depths.
TEST_F( OverlayTest, SharedTextureOwnMaterialsAndDrawnAsScreenQuad ) {
	Overlay a, b;
	a.Load( "back.png", "Back", T_TEXTURED, 255, 0, 0, 1280, 1024, 1000 );
	b.Load( "BACK.PNG", "Back", T_TEXTURED, 255, 100, 100, 200, 200, 75 );
	EXPECT_EQ( a.texture, b.texture );
	EXPECT_NE( a.material, b.material );
	EXPECT_NE( a.quad, b.quad );
	EXPECT_EQ( 2, PR_GetTextureUsers( a.texture ) );
	// the quad is two texture sizes big
	EXPECT_FLOAT_EQ( 8.0f, a.quad->boundsMax.x );
	PR_BeginFrame();
	a.Draw();
	ASSERT_EQ( 1, PR_QueuedCount() );
	// The queued item carries the rectangle in screen pixels, 1024 x 768, and the depth as given
	// to Load, unscaled.
	const PR_DrawItem *item = PR_QueuedItem( 0 );
	EXPECT_EQ( 1, item->screenQuad );
	EXPECT_EQ( 1024, item->rect[2] );
	EXPECT_EQ( 768, item->rect[3] );
	EXPECT_FLOAT_EQ( 1000.0f, item->depth );
	EXPECT_EQ( a.material, item->material );
	PR_RenderFrame();
	// Freeing b must give up one use and no more: the count goes from 2 to 1 and the texture's
	// width can still be read.
	b.Free();  // a's texture stays
	EXPECT_EQ( 1, PR_GetTextureUsers( a.texture ) );
	EXPECT_EQ( 8, PR_GetTextureWidth( a.texture ) );
	a.Free();
}

// The load is expected to end the process with code 1, so it runs in a death test's child process.
TEST_F( OverlayTest, MissingTextureIsFatal ) {
	Overlay o;
	EXPECT_EXIT( o.Load( "nothere.pcx", "X", T_TEXTURED, 255, 0, 0, 10, 10, 1000 ), ::testing::ExitedWithCode( 1 ),
	             "Unable to load Texture." );
}

}  // namespace
