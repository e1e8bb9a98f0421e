// KeyboardTest.cpp -- the latch, the first key down and the characters of the keys held.
#include "Keyboard.h"

#include "EngineCore.h"
#include "Input.h"
#include "KeyCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace {

class KeyboardTest : public ::testing::Test {
protected:
	void SetUp() override { std::memset( KeyState, 0, sizeof KeyState ); }
	// Shutdown gives back the latch table if a test enabled it. KeyState is a global, so keys left
	// down would leak into other tests.
	void TearDown() override {
		kb.Shutdown();
		std::memset( KeyState, 0, sizeof KeyState );
	}
	// Replaces the whole key table, so keys from an earlier call come up, and an empty list
	// releases everything. 0x80 is the bit that marks a key as down.
	static void Hold( std::initializer_list<int> keys ) {
		std::memset( KeyState, 0, sizeof KeyState );
		for ( int k : keys ) {
			KeyState[k] = 0x80;
		}
	}
	Keyboard kb;
};

}  // namespace

TEST_F( KeyboardTest, LatchReportsAHeldKeyOnceUntilItIsReleased ) {
	kb.EnableLatch();
	Hold( { KEY_SPACE } );
	int trueCount = 0;
	for ( int frame = 0; frame < 10; ++frame ) {
		// Update comes before the question, as in a real frame. It must not release the latch
		// while the key is still held.
		kb.Update();
		const bool first = kb.KeyPressed( KEY_SPACE );
		if ( frame == 0 ) {
			EXPECT_TRUE( first );
		}
		// Counts the frames that reported the key. A latch that let go too early would push the
		// total above 1.
		trueCount += first;
		EXPECT_FALSE( kb.KeyPressed( KEY_SPACE ) );  // a second caller in the same frame
	}
	EXPECT_EQ( trueCount, 1 );
	Hold( {} );
	// This update sees the key up and releases the latch, which allows the next press to be
	// reported.
	kb.Update();
	EXPECT_FALSE( kb.KeyPressed( KEY_SPACE ) );
	Hold( { KEY_SPACE } );
	kb.Update();
	EXPECT_TRUE( kb.KeyPressed( KEY_SPACE ) );
}

TEST_F( KeyboardTest, LatchIsReleasedOnlyByAFrameReadWithTheKeyUp ) {
	kb.EnableLatch();
	Hold( { KEY_A } );
	EXPECT_TRUE( kb.KeyPressed( KEY_A ) );
	Hold( {} );
	// Changing KeyState doesn't touch the latch. Only Update compares the two, and by then the key
	// is down again.
	Hold( { KEY_A } );  // up and down again between two updates: never seen
	kb.Update();
	EXPECT_FALSE( kb.KeyPressed( KEY_A ) );
}

TEST_F( KeyboardTest, WithoutLatchAKeyIsPressedWhileDown ) {
	Hold( { KEY_LEFT } );
	for ( int i = 0; i < 3; ++i ) {
		EXPECT_TRUE( kb.KeyPressed( KEY_LEFT ) );
	}
	EXPECT_FALSE( kb.KeyPressed( KEY_RIGHT ) );
}

TEST_F( KeyboardTest, EnableLatchTwiceKeepsTheTable ) {
	// Other blocks may already be held, so the test looks at the difference: one more after
	// EnableLatch, none more after the second call, and back to the start after Shutdown.
	const int before = PR_MemHeldCount();
	kb.EnableLatch();
	unsigned char *table = kb.latchTable;
	kb.EnableLatch();
	EXPECT_EQ( kb.latchTable, table );
	EXPECT_EQ( PR_MemHeldCount(), before + 1 );
	kb.Shutdown();
	EXPECT_EQ( PR_MemHeldCount(), before );
	EXPECT_EQ( kb.latchTable, nullptr );
	EXPECT_FALSE( kb.latchEnabled );
}

TEST_F( KeyboardTest, ScanCodeOutsideTheTableIsNeverPressed ) {
	// With every key marked down, a false result can only come from the range check. 255 is the
	// last valid code and 256 the first one refused.
	std::memset( KeyState, 0x80, sizeof KeyState );
	// The unlatched round has to come first, since the latch stays on once enabled.
	for ( bool latch : { false, true } ) {
		if ( latch ) {
			kb.EnableLatch();
		}
		for ( int code : { -1, -256, 256, 1000, 0x7fffffff } ) {
			EXPECT_FALSE( kb.KeyPressed( code ) ) << code;
		}
		EXPECT_TRUE( kb.KeyPressed( 255 ) );
	}
}

TEST_F( KeyboardTest, FirstKeyDownIsTheLowestScanCode ) {
	Hold( {} );
	EXPECT_EQ( Keyboard::FirstKeyDown(), -1 );
	// Escape is scan code 1 and lower than A, so it wins whatever order the keys are listed in.
	// With no key down the result is -1.
	Hold( { KEY_A, KEY_ESCAPE } );
	EXPECT_EQ( Keyboard::FirstKeyDown(), 1 );
	Hold( { KEY_DELETE } );
	EXPECT_EQ( Keyboard::FirstKeyDown(), 0xD3 );
}

TEST_F( KeyboardTest, KeyToAsciiTable ) {
	// Where two character keys are held, the row shows which wins: a digit beats a letter, and P
	// beats A. Shift changes digits, letters and most punctuation, but not the numeric pad or the
	// minus key, and KEY_CAPITAL counts as shift for a letter while it is down. Keys without a
	// character give -1.
	struct Case { std::initializer_list<int> keys; int ascii; } cases[] = {
		{ {}, -1 },
		{ { KEY_A }, 'a' },
		{ { KEY_A, KEY_LSHIFT }, 'A' },
		{ { KEY_A, KEY_RSHIFT }, 'A' },
		{ { KEY_A, KEY_CAPITAL }, 'A' },
		{ { KEY_NUMPAD5, KEY_LSHIFT }, '5' },
		{ { KEY_1, KEY_Q }, '1' },
		{ { KEY_MINUS, KEY_LSHIFT }, '-' },
		{ { KEY_SUBTRACT }, '-' },
		{ { KEY_ADD }, '+' },
		{ { KEY_TAB }, ' ' },
		{ { KEY_RETURN }, '\n' },
		{ { KEY_NUMPADENTER }, '\n' },
		{ { KEY_DIVIDE }, '/' },
		{ { KEY_MULTIPLY }, '*' },
		{ { KEY_SPACE, KEY_LSHIFT }, ' ' },
		{ { KEY_DECIMAL }, '.' },
		{ { KEY_NUMPAD7, KEY_NUMPAD0 }, '7' },
		{ { KEY_NUMPAD0 }, '0' },
		{ { KEY_0 }, '0' },
		{ { KEY_2, KEY_LSHIFT }, '@' },
		{ { KEY_6, KEY_RSHIFT }, '^' },
		{ { KEY_0, KEY_RSHIFT }, ')' },
		{ { KEY_P, KEY_A }, 'p' },  // the top letter row first
		{ { KEY_Z }, 'z' },
		{ { KEY_M, KEY_LSHIFT }, 'M' },
		{ { KEY_SEMICOLON, KEY_LSHIFT }, ':' },
		{ { KEY_GRAVE }, '\'' },
		{ { KEY_APOSTROPHE, KEY_LSHIFT }, '"' },
		{ { KEY_BACKSLASH, KEY_LSHIFT }, '|' },
		{ { KEY_LBRACKET, KEY_LSHIFT }, '{' },
		{ { KEY_RBRACKET }, ']' },
		{ { KEY_COMMA, KEY_LSHIFT }, '<' },
		{ { KEY_PERIOD }, '.' },
		{ { KEY_SLASH, KEY_LSHIFT }, '?' },
		{ { KEY_EQUALS, KEY_LSHIFT }, '+' },
		{ { KEY_EQUALS }, '=' },
		{ { KEY_F1, KEY_UP, KEY_LCONTROL, KEY_LMENU, KEY_LSHIFT }, -1 },
	};
	for ( const Case &c : cases ) {
		Hold( c.keys );
		// The first key is named in the failure message. The size check keeps the empty case from
		// reading an element that isn't there.
		EXPECT_EQ( Keyboard::KeyToAscii(), c.ascii ) << "first key " << ( c.keys.size() ? *c.keys.begin() : -1 );
	}
}
