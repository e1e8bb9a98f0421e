// Keyboard.cpp -- one-shot key presses and the characters of the keys held.
#include "Keyboard.h"

#include "EngineCore.h"
#include "Input.h"
#include "KeyCodes.h"

#include <cstring>

// Answers questions about the keys in KeyState, which is filled elsewhere once a frame. With the
// latch on, KeyPressed marks a key as reported and Update removes the mark once the key is seen
// up, so Update has to run after each new reading. FirstKeyDown and KeyToAscii look at KeyState
// directly and neither use nor change the latch.
static const char kKeyboardSource[] = "Source\\EngineBase\\Keyboard";
static const int kScanCodes = 256;

Keyboard::Keyboard() : latchEnabled( false ), latchTable( nullptr ) {}

int Keyboard::Init() {
	// Expects a new or shut-down object, since the table pointer is reset here without being
	// freed.
	latchEnabled = false;
	latchTable = nullptr;
	return CreateKeyboard();
}

void Keyboard::Shutdown() {
	ReleaseInput();
	if ( latchTable ) {
		PR_MemFree( latchTable );
	}
	latchEnabled = false;
	latchTable = nullptr;
}

void Keyboard::EnableLatch() {
	// A repeated call keeps the existing table, so keys already reported stay reported.
	if ( !latchTable ) {
		latchTable = static_cast<unsigned char *>( PR_MemAlloc( kScanCodes, kKeyboardSource, __LINE__ ) );
		if ( latchTable ) {
			std::memset( latchTable, 0, kScanCodes );
		}
	}
	// Without a table the latch stays off and KeyPressed falls back to plain key state.
	latchEnabled = latchTable != nullptr;
}

void Keyboard::Update() {
	if ( !latchEnabled || !latchTable ) {
		return;
	}
	for ( int i = 0; i < kScanCodes; ++i ) {
		// Only keys that are up lose their mark. A key released and pressed again between two
		// readings still counts as the same press.
		if ( latchTable[i] && !KeyState[i] ) {
			latchTable[i] = 0;
		}
	}
}

bool Keyboard::KeyPressed( int scanCode ) {
	if ( scanCode < 0 || scanCode >= kScanCodes ) {
		return false;
	}
	if ( latchEnabled && latchTable ) {
		if ( !latchTable[scanCode] && KeyState[scanCode] ) {
			// Asking uses up the press: a second caller in the same frame gets false. Down in
			// frames 1 and 2, up in 3, down in 4 gives true, false, false, true.
			latchTable[scanCode] = 1;
			return true;
		}
		return false;
	}
	return KeyState[scanCode] != 0;
}

int Keyboard::FirstKeyDown() {
	for ( int i = 0; i < kScanCodes; ++i ) {
		if ( KeyState[i] ) {
			return i;
		}
	}
	return -1;
}

namespace {

// One entry of the character list: up to two keys, the plain and the shifted character.
struct AsciiKey {
	int key;
	// Tested before it is used as an index, so 0 never looks up KeyState[0].
	int otherKey;  // 0: none
	int plain;
	int shifted;
};

// Tested in this order; the first key that is down gives the character.
const AsciiKey kAsciiKeys[] = {
	{ KEY_MINUS, KEY_SUBTRACT, '-', '-' },
	{ KEY_ADD, 0, '+', '+' },
	{ KEY_TAB, 0, ' ', ' ' },
	{ KEY_RETURN, KEY_NUMPADENTER, '\n', '\n' },
	{ KEY_DIVIDE, 0, '/', '/' },
	{ KEY_MULTIPLY, 0, '*', '*' },
	{ KEY_SPACE, 0, ' ', ' ' },
	{ KEY_DECIMAL, 0, '.', '.' },
	{ KEY_NUMPAD7, 0, '7', '7' }, { KEY_NUMPAD8, 0, '8', '8' }, { KEY_NUMPAD9, 0, '9', '9' },
	{ KEY_NUMPAD4, 0, '4', '4' }, { KEY_NUMPAD5, 0, '5', '5' }, { KEY_NUMPAD6, 0, '6', '6' },
	{ KEY_NUMPAD1, 0, '1', '1' }, { KEY_NUMPAD2, 0, '2', '2' }, { KEY_NUMPAD3, 0, '3', '3' },
	{ KEY_NUMPAD0, 0, '0', '0' },
	{ KEY_1, 0, '1', '!' }, { KEY_2, 0, '2', '@' }, { KEY_3, 0, '3', '#' }, { KEY_4, 0, '4', '$' },
	{ KEY_5, 0, '5', '%' }, { KEY_6, 0, '6', '^' }, { KEY_7, 0, '7', '&' }, { KEY_8, 0, '8', '*' },
	{ KEY_9, 0, '9', '(' }, { KEY_0, 0, '0', ')' },
	{ KEY_Q, 0, 'q', 'Q' }, { KEY_W, 0, 'w', 'W' }, { KEY_E, 0, 'e', 'E' }, { KEY_R, 0, 'r', 'R' },
	{ KEY_T, 0, 't', 'T' }, { KEY_Y, 0, 'y', 'Y' }, { KEY_U, 0, 'u', 'U' }, { KEY_I, 0, 'i', 'I' },
	{ KEY_O, 0, 'o', 'O' }, { KEY_P, 0, 'p', 'P' },
	{ KEY_A, 0, 'a', 'A' }, { KEY_S, 0, 's', 'S' }, { KEY_D, 0, 'd', 'D' }, { KEY_F, 0, 'f', 'F' },
	{ KEY_G, 0, 'g', 'G' }, { KEY_H, 0, 'h', 'H' }, { KEY_J, 0, 'j', 'J' }, { KEY_K, 0, 'k', 'K' },
	{ KEY_L, 0, 'l', 'L' },
	{ KEY_Z, 0, 'z', 'Z' }, { KEY_X, 0, 'x', 'X' }, { KEY_C, 0, 'c', 'C' }, { KEY_V, 0, 'v', 'V' },
	{ KEY_B, 0, 'b', 'B' }, { KEY_N, 0, 'n', 'N' }, { KEY_M, 0, 'm', 'M' },
	{ KEY_SEMICOLON, 0, ';', ':' },
	{ KEY_APOSTROPHE, KEY_GRAVE, '\'', '"' },
	{ KEY_BACKSLASH, 0, '\\', '|' },
	{ KEY_LBRACKET, 0, '[', '{' },
	{ KEY_RBRACKET, 0, ']', '}' },
	{ KEY_COMMA, 0, ',', '<' },
	{ KEY_PERIOD, 0, '.', '>' },
	{ KEY_SLASH, 0, '/', '?' },
	{ KEY_EQUALS, 0, '=', '+' },
};

}  // namespace

int Keyboard::KeyToAscii() {
	// The Caps Lock key held counts as shift, not its toggle state.
	const bool shifted = KeyState[KEY_LSHIFT] || KeyState[KEY_RSHIFT] || KeyState[KEY_CAPITAL];
	// A held key gives its character on every call. With minus and A both down the result is '-',
	// as its entry comes first; shift alone gives -1.
	for ( const AsciiKey &k : kAsciiKeys ) {
		if ( KeyState[k.key] || ( k.otherKey && KeyState[k.otherKey] ) ) {
			return shifted ? k.shifted : k.plain;
		}
	}
	return -1;
}
