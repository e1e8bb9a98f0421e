// WidgetScreenTest.cpp -- a menu screen of the text widgets in a real window under Xvfb: texts
// in the three fonts, a button that fades and pulses while hovered and clicks, the pointer,
// and an entry field that takes digits and dots. The last frame is kept as widgets.png in
// the test's temporary folder while it runs (set TRIVORN_KEEP_FRAME=<path> to keep a copy).
#include "CaptureSupport.h"
#include "EditText.h"
#include "MouseCursor.h"
#include "RenderableText.h"
#include "TextButton.h"
#include "WidgetTestSupport.h"

#include <cstdlib>
#include <fstream>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr unsigned int kBackground = 0xff101830u;

std::string DataFile( const char *name ) {
	return std::string( TRIVORN_GAME_DIR ) + "/data/" + name;
}

bool Exists( const std::string &path ) {
	return std::ifstream( path ).good();
}

// Pixels of exactly this colour within the rectangle.
int CountColour( unsigned int colour, int x1, int y1, int x2, int y2 ) {
	int n = 0;
	for ( int y = y1; y < y2; y++ ) {
		for ( int x = x1; x < x2; x++ ) {
			n += PR_ReadFramePixel( x, y ) == colour;
		}
	}
	return n;
}

// Pixels that are not the background within the rectangle.
int CountDrawn( int x1, int y1, int x2, int y2 ) {
	int n = 0;
	for ( int y = y1; y < y2; y++ ) {
		for ( int x = x1; x < x2; x++ ) {
			n += PR_ReadFramePixel( x, y ) != kBackground;
		}
	}
	return n;
}

}  // namespace

TEST( WidgetScreenTest, TextsButtonPointerAndFieldOnAMenuScreen ) {
	if ( !HaveDisplay() ) {
		GTEST_SKIP() << "no display";
	}
	if ( !Exists( DataFile( "Vent.pft" ) ) || !Exists( DataFile( "game.dat" ) ) ) {
		GTEST_SKIP() << "the forged assets are not built";
	}
	capture::Window window( "widgetscreen", kWidth, kHeight );
	if ( !window.Open( 1000, 5000 ) ) {
		return;
	}
	DevConfig.width = kWidth;
	DevConfig.height = kHeight;
	PR_Viewport &viewport = window.viewport;
	PR_Camera *camera = PR_AllocCamera();
	PR_InitCamera( camera );
	camera->aspect = static_cast<float>( kWidth ) / kHeight;
	PR_SetCamera( camera );
	PR_SetClearColor( kBackground );

	Keyboard keyboard;
	keyboard.EnableLatch();
	gameEngine.keyboard = &keyboard;
	MouseState = MouseStateInfo{};
	std::memset( KeyState, 0, sizeof( KeyState ) );
	FrameTime = 1.0f;

	// Fonts come from their own files with no archive open; the pointer and the caret's
	// texture come from the data archive.
	PR_Font *vent = PR_LoadFont( DataFile( "Vent.pft" ).c_str() );
	PR_Font *sworm = PR_LoadFont( DataFile( "Sworm.pft" ).c_str() );
	PR_Font *arcade = PR_LoadFont( DataFile( "Arcade.pft" ).c_str() );
	PR_OpenLibrary( DataFile( "game.dat" ).c_str() );

	RenderableText title, label, number;
	title.Create( "Trivorn", 800, 1.5f, 4, 40, 40, 255, 255, 255, vent );
	label.Create( "IP Address", 800, 1.0f, 4, 40, 200, 255, 255, 100, sworm );
	number.Create( "0123456789", 800, 1.0f, 4, 40, 500, 0, 255, 0, arcade );
	TextButton button;
	button.Create( "New Game", 800, 1.0f, 30, 4, 255, 255, 255, 255, 255, 100, 840, 140, 1210, 200, 850, 130, vent );
	button.EnablePulse( 0.1f, 0.1f );
	EditText field;
	field.Create( 16, 800, 1.0f, 4, 10, 288, 496, 345, 75, 294, sworm );
	MouseCursor cursor;
	cursor.Init( "Mouse.dds", 15, 30, 75 );

	auto frame = [&]( int x, int y, int buttons, std::initializer_list<int> keys ) {
		MouseState.prevButtons = MouseState.buttons;
		MouseState.x = static_cast<int16_t>( x );
		MouseState.y = static_cast<int16_t>( y );
		MouseState.buttons = static_cast<uint16_t>( buttons );
		std::memset( KeyState, 0, sizeof( KeyState ) );
		for ( int k : keys ) {
			KeyState[k] = 0x80;
		}
		keyboard.Update();
		const int clicked = button.Update();
		field.Update();
		PR_BeginFrame();
		PR_ClearViewport( &viewport, PR_CLEAR_COLOR | PR_CLEAR_DEPTH );
		title.Draw();
		label.Draw();
		number.Draw();
		button.Draw();
		field.Draw();
		cursor.Draw();
		PR_RenderFrame();
		PR_Flip( 0 );
		return clicked;
	};

	// Hover over the button for its whole fade; the pulse runs meanwhile.
	int clicks = 0;
	for ( int i = 0; i < 40; i++ ) {
		clicks += frame( 700, 120, 0, {} ) == 1;
	}
	EXPECT_EQ( clicks, 0 );
	EXPECT_NE( button.phase, 0.0f );
	EXPECT_EQ( frame( 700, 120, 1, {} ), 1 );
	frame( 700, 120, 0, {} );

	// Click into the field and type an address with the digit row and the full stop.
	frame( 100, 230, 1, {} );
	frame( 100, 230, 0, {} );
	const int keys[] = { 0x02, 0x0B, 0x34, 0x0B, 0x34, 0x0B, 0x34, 0x02 };
	for ( int k : keys ) {
		frame( 100, 230, 0, { k } );
		frame( 100, 230, 0, {} );
	}
	EXPECT_STREQ( field.buffer, "10.0.0.1" );
	frame( 300, 400, 0, {} );

	// The last frame: the hovered button was left, so it fades back over 30 frames; draw it
	// hovered again so its text shows the high colour.
	for ( int i = 0; i < 40; i++ ) {
		frame( 300, 400, 0, {} );
	}
	for ( int i = 0; i < 35; i++ ) {
		frame( 675, 140, 0, {} );
	}
	EXPECT_EQ( button.hovered, 1 );

	EXPECT_EQ( PR_SaveFrame( ( window.folder + "/widgets.png" ).c_str() ), 1 );
	if ( const char *keep = std::getenv( "TRIVORN_KEEP_FRAME" ) ) {
		PR_SaveFrame( keep );
	}
	// Title (Vent, white), label (Sworm, yellow), numbers (Arcade, green), the button in its
	// high colour, the typed digits in white, and the pointer at (675, 140).
	EXPECT_GT( CountColour( 0xffffffffu, 32, 30, 400, 110 ), 200 );
	EXPECT_GT( CountColour( 0xffffff64u, 32, 150, 300, 200 ), 100 );
	EXPECT_GT( CountColour( 0xff00ff00u, 32, 375, 500, 430 ), 200 );
	EXPECT_GT( CountColour( 0xffffff64u, 680, 97, 1000, 160 ), 200 );
	EXPECT_GT( CountColour( 0xffffffffu, 60, 220, 300, 258 ), 50 );
	EXPECT_GT( CountDrawn( 676, 141, 686, 161 ), 30 );
	EXPECT_EQ( CountDrawn( 690, 500, 1000, 740 ), 0 );

	cursor.Free();
	field.Free();
	button.Free();
	title.Free();
	label.Free();
	number.Free();
	PR_CloseLibrary();
	PR_FreeFont( vent );
	PR_FreeFont( sworm );
	PR_FreeFont( arcade );
	PR_FreeCamera( camera );
	gameEngine.keyboard = nullptr;
	keyboard.Shutdown();
}
