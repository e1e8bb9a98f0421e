// MouseCursorTest.cpp -- the menu pointer: its size, the mouse bounds, where it is drawn, the pin.
#include "MouseCursor.h"
#include "AppShell.h"
#include "AppWindow.h"
#include "WidgetTestSupport.h"

#include <cstdio>

namespace {

// A 2 x 2 24-bit BMP, enough to stand for the pointer image.
bool WriteBmp( const std::string &path ) {
	const unsigned char file[] = {
		'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
		40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
		0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
		255, 255, 255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0,
	};
	FILE *f = std::fopen( path.c_str(), "wb" );
	if ( !f ) {
		return false;
	}
	const bool ok = std::fwrite( file, 1, sizeof( file ), f ) == sizeof( file );
	// The close comes first in the expression so that the file is closed even after a short write.
	// Its result counts too, because buffered bytes may fail to reach the disk until then.
	return std::fclose( f ) == 0 && ok;
}

// Answers 0 to every message; the tests need a window for its position, not for its behaviour.
intptr_t NoProc( AppWindow *, unsigned, uintptr_t, intptr_t ) {
	return 0;
}

// Adds an image file and a headless window at (300, 200) to the widget set-up. The pin checks are
// worked out from that window position, so changing it changes their numbers.
class MouseCursorTest : public WidgetTest {
protected:
	void SetUp() override {
		WidgetTest::SetUp();
		image = folder + "/Mouse.bmp";
		ASSERT_TRUE( WriteBmp( image ) );
		AppWindowDesc desc = {};
		desc.className = "TrivornEngClass";
		desc.title = "Trivorn";
		desc.x = 300;
		desc.y = 200;
		desc.width = 640;
		desc.height = 480;
		window = AppWindowCreateHeadless( desc, NoProc );
		AppWindowHandle = window;
	}
	void TearDown() override {
		// The global handle is cleared before the window goes, so that it does not point at a
		// destroyed window during the rest of the teardown.
		AppWindowHandle = nullptr;
		AppWindowDestroy( window );
		WidgetTest::TearDown();
	}

	static int CountMaterials() {
		int n = 0;
		for ( int i = 0; i < 64; i++ ) {
			n += PR_GetMaterial( i ) != nullptr;
		}
		return n;
	}

	std::string image;
	AppWindow *window = nullptr;
};

}  // namespace

// The size is the 15 x 30 pointer scaled from a 1280 x 1024 layout and truncated, and the bounds
// are the screen less that size. At 640 x 480, 7.5 gives 7 and 14.06 gives 14, so the limits are
// 633 and 466.
TEST_F( MouseCursorTest, PointerSizeAndBoundsFollowTheConfiguredScreen ) {
	const struct { int width, height, w, h, maxX, maxY; } cases[] = {
		{ 1280, 1024, 15, 30, 1265, 994 },
		{ 640, 480, 7, 14, 633, 466 },
		{ 1024, 768, 12, 22, 1012, 746 },
	};
	for ( const auto &c : cases ) {
		SetScreen( c.width, c.height );
		MouseCursor cursor;
		cursor.Init( image.c_str(), 15, 30, 75 );
		EXPECT_EQ( cursor.width, c.w ) << c.width;
		EXPECT_EQ( cursor.height, c.h ) << c.width;
		// The bounds take effect at the next poll.
		MouseState.x = 30000;
		MouseState.y = 30000;
		// 30000 lies beyond every screen in the table, so the poll has to pull the position back
		// to exactly the maximum.
		PollMouse();
		EXPECT_EQ( MouseState.minX, 0 );
		EXPECT_EQ( MouseState.minY, 0 );
		EXPECT_EQ( MouseState.x, c.maxX ) << c.width;
		EXPECT_EQ( MouseState.y, c.maxY ) << c.width;
		cursor.Free();
	}
}

TEST_F( MouseCursorTest, DrawnWithItsTopLeftCornerAtTheMouse ) {
	MouseCursor cursor;
	MouseState.x = 40;
	MouseState.y = 50;
	cursor.Init( image.c_str(), 15, 30, 75 );
	// Init already places the rectangle at the current mouse position: x1 is 40 and y2 is 50 + 30.
	EXPECT_EQ( cursor.x1, 40 );
	EXPECT_EQ( cursor.y2, 80 );
	// The pin lies 150 pixels right of and below the window's corner: 300 + 150 and 200 + 150.
	EXPECT_EQ( cursor.pinX, 450 );
	EXPECT_EQ( cursor.pinY, 350 );
	Mouse( 600, 700, 0 );
	NewFrame();
	cursor.Draw();
	const std::vector<const PR_DrawItem *> quads = Quads();
	ASSERT_EQ( quads.size(), 1u );
	EXPECT_EQ( quads[0]->rect[0], 600 );
	EXPECT_EQ( quads[0]->rect[1], 700 );
	EXPECT_EQ( quads[0]->rect[2], 615 );
	EXPECT_EQ( quads[0]->rect[3], 730 );
	EXPECT_FLOAT_EQ( quads[0]->depth, 75.0f );
	EXPECT_EQ( quads[0]->materialCopy.method, T_XTEXTURED );
	cursor.Free();
}

// A repeated Init keeps the texture, its user count, the material and the entity, but works out
// size and pin afresh. The pin offset is not scaled with the screen: 10 + 150 = 160 and 20 + 150 =
// 170.
TEST_F( MouseCursorTest, ASecondInitAddsNothingButTakesTheNewPlaces ) {
	MouseCursor cursor;
	cursor.Init( image.c_str(), 15, 30, 75 );
	const int materials = CountMaterials();
	const int texture = cursor.texture;
	const int users = PR_GetTextureUsers( texture );
	PR_Entity *entity = cursor.entity;

	SetScreen( 640, 480 );
	AppWindowDestroy( window );
	AppWindowDesc desc = {};
	desc.className = "TrivornEngClass";
	desc.x = 10;
	desc.y = 20;
	desc.width = 640;
	desc.height = 480;
	// The replacement goes into the same member so that TearDown destroys it, and the global
	// handle must be set before Init runs again.
	window = AppWindowCreateHeadless( desc, NoProc );
	AppWindowHandle = window;
	cursor.Init( image.c_str(), 15, 30, 75 );
	EXPECT_EQ( CountMaterials(), materials );
	EXPECT_EQ( cursor.texture, texture );
	EXPECT_EQ( PR_GetTextureUsers( texture ), users );
	EXPECT_EQ( cursor.entity, entity );
	EXPECT_EQ( cursor.width, 7 );
	EXPECT_EQ( cursor.pinX, 160 );
	EXPECT_EQ( cursor.pinY, 170 );
	cursor.Free();
}
