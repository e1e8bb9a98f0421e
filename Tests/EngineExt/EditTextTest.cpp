// EditTextTest.cpp -- the address field: focus, typing, repeat, caret keys, caret drawing.
#include "EditText.h"
#include "KeyCodes.h"
#include "WidgetTestSupport.h"

namespace {

constexpr int kKey1 = 0x02, kKey2 = 0x03, kKey5 = 0x06, kKey0 = 0x0B;
constexpr int kPad1 = 0x4F, kPadDot = 0x53, kPeriod = 0x34;
constexpr int kEscape = 0x01, kShift = 0x2A, kKeyA = 0x1E;
constexpr int kReturn = 0x1C, kPadEnter = 0x9C;
constexpr int kLeft = 0xCB, kRight = 0xCD, kBack = 0x0E, kDelete = 0xD3;

class EditTextTest : public WidgetTest {
protected:
	void SetUp() override {
		WidgetTest::SetUp();
		baseMaterials = CountMaterials();
	}
	void TearDown() override {
		field.Free();
		WidgetTest::TearDown();
	}

	// The two-player screen's field.
	void MakeField( int capacity = 16 ) {
		field.Create( capacity, 800, 1.0f, 4, 10, 288, 496, 345, 75, 294, font );
	}

	// A left click inside the field gives it the focus.
	void Focus() {
		Mouse( field.left + 1, field.top + 1, 0 );
		Frame( {} );
		Mouse( field.left + 1, field.top + 1, 1 );
		Frame( {} );
		Mouse( field.left + 1, field.top + 1, 0 );
		ASSERT_EQ( field.focused, 1 );
	}

	// One frame with these keys down.
	void Frame( std::initializer_list<int> down ) {
		Keys( down );
		field.Update();
	}

	// Presses and releases a key (two frames).
	void Tap( int key ) {
		Frame( { key } );
		Frame( {} );
	}

	static int CountMaterials() {
		int n = 0;
		for ( int i = 0; i < 64; i++ ) {
			n += PR_GetMaterial( i ) != nullptr;
		}
		return n;
	}

	EditText field;
	int baseMaterials = 0;
};

}  // namespace

TEST_F( EditTextTest, FocusFollowsClicksReturnEnterAndDisabling ) {
	MakeField();
	Mouse( 600, 300, 0 );
	Frame( {} );
	Mouse( 600, 300, 1 );  // outside
	Frame( {} );
	EXPECT_EQ( field.focused, 0 );
	Mouse( 10, 288, 1 );   // moved onto the corner while held: no new click
	Frame( {} );
	EXPECT_EQ( field.focused, 0 );
	Mouse( 10, 288, 0 );
	Frame( {} );
	Mouse( 10, 288, 1 );   // the corner counts as inside
	Frame( {} );
	EXPECT_EQ( field.focused, 1 );
	Mouse( 496, 345, 0 );
	Frame( {} );
	Mouse( 496, 345, 3 );  // right with it: not the left alone
	Frame( {} );
	EXPECT_EQ( field.focused, 1 );

	// Return takes the focus, and a digit in the same frame is not typed.
	Frame( { kReturn, kKey1 } );
	EXPECT_EQ( field.focused, 0 );
	EXPECT_STREQ( field.buffer, "" );
	Frame( {} );
	Focus();
	Frame( { kPadEnter } );
	EXPECT_EQ( field.focused, 0 );
	Frame( {} );

	Focus();
	field.disabled = 1;
	Frame( {} );
	EXPECT_EQ( field.focused, 0 );
	Mouse( 100, 300, 1 );
	Frame( {} );
	EXPECT_EQ( field.focused, 0 );
}

TEST_F( EditTextTest, TypesDigitsAndStopsOnlyAndOverwritesAtTheCaret ) {
	MakeField();
	Tap( kKey1 );  // not focused: nothing
	EXPECT_STREQ( field.buffer, "" );
	Focus();
	Tap( kKey1 );
	Tap( kPadDot );
	Tap( kKey2 );
	Tap( kKeyA );                 // letters are ignored
	Frame( { kShift, kKey5 } );   // '%'
	Frame( {} );
	Tap( kPeriod );
	Tap( kPad1 );
	EXPECT_STREQ( field.buffer, "1.2.1" );
	EXPECT_EQ( field.cursor, 5 );

	Tap( kLeft );
	Tap( kLeft );
	Tap( kKey0 );                 // overwrites the '.' under the caret
	EXPECT_STREQ( field.buffer, "1.201" );
	EXPECT_EQ( field.cursor, 4 );
	Tap( kRight );
	Tap( kRight );                // at the end it stays
	EXPECT_EQ( field.cursor, 5 );
	Tap( kBack );
	EXPECT_STREQ( field.buffer, "1.20" );
	EXPECT_EQ( field.cursor, 4 );
	for ( int i = 0; i < 6; i++ ) {
		Tap( kLeft );
	}
	EXPECT_EQ( field.cursor, 0 );
	Tap( kBack );                 // nothing before the caret
	EXPECT_STREQ( field.buffer, "1.20" );
	Tap( kDelete );
	EXPECT_STREQ( field.buffer, ".20" );
	EXPECT_EQ( field.cursor, 0 );
}

TEST_F( EditTextTest, LeftAndDeleteTogetherAtTheStart ) {
	MakeField();
	Focus();
	Tap( kKey1 );
	Tap( kKey2 );
	Tap( kLeft );
	Tap( kLeft );
	Frame( { kLeft, kDelete } );
	EXPECT_EQ( field.cursor, 0 );
	EXPECT_STREQ( field.buffer, "2" );
}

TEST_F( EditTextTest, AFullFieldOverwritesItsLastCharacter ) {
	MakeField( 16 );
	Focus();
	const int keys[] = { kKey1, kKey2 };
	for ( int i = 0; i < 17; i++ ) {
		Tap( keys[i % 2] );
		EXPECT_EQ( field.buffer[15], '\0' );
		EXPECT_LE( field.cursor, 14 );
	}
	EXPECT_STREQ( field.buffer, "121212121212121" );
	Tap( kKey5 );
	EXPECT_STREQ( field.buffer, "121212121212125" );
	EXPECT_EQ( field.cursor, 14 );
	Tap( kDelete );
	EXPECT_STREQ( field.buffer, "12121212121212" );
}

TEST_F( EditTextTest, AHeldKeyRepeatsEvery16FramesAndAReleaseTypesAgainAtOnce ) {
	MakeField();
	Focus();
	Frame( { kKey1 } );
	EXPECT_STREQ( field.buffer, "1" );
	for ( int frame = 1; frame <= 15; frame++ ) {
		Frame( { kKey1 } );
	}
	EXPECT_STREQ( field.buffer, "1" );
	Frame( { kKey1 } );  // the 16th frame after the first copy
	EXPECT_STREQ( field.buffer, "11" );
	for ( int frame = 1; frame <= 16; frame++ ) {
		Frame( { kKey1 } );
	}
	EXPECT_STREQ( field.buffer, "111" );

	// "1", "1" typed quickly: the key comes up between them.
	Frame( {} );
	Frame( { kKey1 } );
	EXPECT_STREQ( field.buffer, "1111" );
	// Another character types at once.
	Frame( { kKey2 } );
	EXPECT_STREQ( field.buffer, "11112" );
}

TEST_F( EditTextTest, RepeatFollowsTheKeyThatTyped ) {
	MakeField();
	Focus();
	// Escape is held throughout; it is the lowest key down, but it did not type.
	Frame( { kEscape, kKey1 } );
	Frame( { kEscape } );
	Frame( { kEscape, kKey1 } );
	EXPECT_STREQ( field.buffer, "11" );
	// Held on, the repeat still comes from the '1' key alone.
	for ( int frame = 1; frame <= 16; frame++ ) {
		Frame( { kEscape, kKey1 } );
	}
	EXPECT_STREQ( field.buffer, "111" );
}

TEST_F( EditTextTest, DrawsTheTextAndACaretThatFollowsThePen ) {
	SetScreen( 1024, 768 );
	MakeField();
	Focus();
	Tap( kKey1 );
	Tap( kPadDot );
	Tap( kKey2 );
	Tap( kLeft );
	NewFrame();
	field.Draw();
	std::vector<const PR_DrawItem *> quads = Quads();
	ASSERT_EQ( quads.size(), 4u );  // three glyphs, then the caret
	const float scale = 0.8f;
	EXPECT_EQ( quads[0]->rect[0], 60 );   // trunc(75 x 0.8)
	EXPECT_EQ( quads[0]->rect[1], 220 );  // trunc(294 x 0.75)
	EXPECT_EQ( quads[0]->materialCopy.r, 255 );
	const PR_DrawItem *caret = quads[3];
	// '1' is 11 wide and '.' 6: the pen moves trunc(10 x 0.8) + 3, then trunc(5 x 0.8) + 3.
	EXPECT_EQ( caret->rect[0], quads[2]->rect[0] );
	EXPECT_EQ( caret->rect[0], 60 + 8 + 3 + 4 + 3 );
	EXPECT_EQ( caret->rect[2] - caret->rect[0], static_cast<int>( 20 * scale ) );  // over the '2'
	EXPECT_EQ( caret->rect[1], 216 + 4 );  // top trunc(288 x 0.75) + inset trunc(6 x 0.75)
	EXPECT_EQ( caret->rect[3], 258 - 4 );
	EXPECT_FLOAT_EQ( caret->depth, 800.0f );
	EXPECT_EQ( caret->materialCopy.alpha, 175 );

	Tap( kRight );  // at the end the caret is trunc(25 x scale) wide
	NewFrame();
	field.Draw();
	quads = Quads();
	ASSERT_EQ( quads.size(), 4u );
	EXPECT_EQ( quads[3]->rect[2] - quads[3]->rect[0], 20 );

	field.disabled = 1;
	field.focused = 1;
	NewFrame();
	field.Draw();
	quads = Quads();
	ASSERT_EQ( quads.size(), 3u );  // no caret
	EXPECT_EQ( quads[0]->materialCopy.r, 100 );
	EXPECT_EQ( quads[0]->materialCopy.g, 100 );
	EXPECT_EQ( quads[0]->materialCopy.b, 100 );
}

TEST_F( EditTextTest, CapacityBelowTwoIsRefusedAndFreeReleasesEverything ) {
	for ( int capacity : { -5, 0, 1 } ) {
		field.Create( capacity, 800, 1.0f, 4, 10, 288, 496, 345, 75, 294, font );
		EXPECT_EQ( field.buffer, nullptr ) << capacity;
		field.Update();
		field.Draw();
	}
	EXPECT_EQ( HeldBlocks(), 0 );
	EXPECT_EQ( CountMaterials(), baseMaterials );

	MakeField( 2 );
	ASSERT_NE( field.buffer, nullptr );
	Focus();
	Tap( kKey1 );
	Tap( kKey2 );
	EXPECT_STREQ( field.buffer, "2" );
	EXPECT_EQ( field.cursor, 0 );
	field.Free();

	MakeField();
	MakeField( 4 );  // a second Create keeps the first buffer
	EXPECT_EQ( field.capacity, 16 );
	EXPECT_EQ( CountMaterials(), baseMaterials + 1 );
	EXPECT_EQ( HeldBlocks(), 1 );
	field.Free();
	EXPECT_EQ( HeldBlocks(), 0 );
	EXPECT_EQ( CountMaterials(), baseMaterials );
	EXPECT_EQ( field.buffer, nullptr );
	EXPECT_FLOAT_EQ( field.repeatTimer, -1.0f );
	EXPECT_FLOAT_EQ( field.scale, 1.0f );
	field.Free();
}
