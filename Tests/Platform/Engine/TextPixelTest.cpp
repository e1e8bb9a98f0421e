// TextPixelTest.cpp -- a line of text drawn in a real window under Xvfb: its glyphs show in the
// text colour where the font has ink, and the background shows through elsewhere.
#include "CaptureSupport.h"
#include "Engine.h"
#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

}  // namespace

TEST( TextPixelTest, GlyphsShowInTheTextColourOverTheBackground ) {
	// pixels are read from the back buffer as it stands, before the frame is presented
	capture::Window window( "textpixels", kWidth, kHeight );
	if ( !window.Open( 1000, 64, false ) ) {
		return;
	}
	const std::string folder = window.folder;
	ASSERT_TRUE( WriteTestFont( folder + "/Blocks.pft", 10, { { 'A', 9 }, { 'B', 5 } } ) );
	PR_Viewport &viewport = window.viewport;
	PR_Camera *camera = PR_AllocCamera();
	PR_InitCamera( camera );
	camera->aspect = static_cast<float>( kWidth ) / kHeight;
	PR_SetCamera( camera );

	PR_Font *font = PR_LoadFont( ( folder + "/Blocks.pft" ).c_str() );
	PR_SetClearColor( PR_MakeColor( 0, 0, 40 ) );
	PR_BeginFrame();
	PR_ClearViewport( &viewport, PR_CLEAR_COLOR | PR_CLEAR_DEPTH );
	PR_SetFont( font );
	PR_SetTextScale( 2.0f );
	PR_SetTextSpacing( 4 );
	PR_SetTextDepth( 800.0f );
	PR_SetTextColor( 255, 200, 0 );
	PR_DrawText( 20, 30, "AB?A" );
	PR_RenderFrame();

	// Cells at scale 2: A covers x 20..35 inked (its blank column is 36..37), pen + 16 + 4 = 40;
	// B covers 40..47 inked, pen + 8 + 4 = 52; '?' is skipped; A again at 52..67. Rows 30..49.
	const unsigned int text = 0xffffc800u;
	const unsigned int back = 0xff000028u;
	const struct { int x, y; unsigned int colour; } probes[] = {
		{ 22, 32, text }, { 34, 48, text }, { 42, 40, text }, { 46, 31, text }, { 54, 35, text }, { 66, 47, text },
		{ 10, 40, back }, { 38, 40, back }, { 49, 40, back }, { 70, 40, back }, { 30, 25, back }, { 30, 53, back },
	};
	for ( const auto &p : probes ) {
		EXPECT_EQ( PR_ReadFramePixel( p.x, p.y ), p.colour ) << "at " << p.x << ", " << p.y;
	}
	PR_Flip( 0 );

	PR_FreeFont( font );
	PR_FreeCamera( camera );
}
