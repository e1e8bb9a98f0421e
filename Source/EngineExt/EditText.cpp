// EditText.cpp -- the two-player screen's address field.
#include "EditText.h"

#include "VirtualScreen.h"
#include "Engine.h"
#include "GameEngine.h"
#include "Input.h"
#include "Keyboard.h"

#include <cstring>

namespace {

// Scan codes of the keys the field reads.
constexpr int kKeyReturn = 0x1C;
constexpr int kKeyPadEnter = 0x9C;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
constexpr int kKeyBackspace = 0x0E;
constexpr int kKeyDelete = 0xD3;
constexpr int kKeyDecimal = 0x53;   // keypad full stop
constexpr int kKeyPeriod = 0x34;

constexpr float kRepeatTicks = 15.0f;
constexpr int kCaretInset = 6;        // virtual pixels above and below the caret
constexpr float kEndCaretWidth = 25.0f;
constexpr int kCaretAlpha = 175;
constexpr int kGrey = 100;

// The keypad digits 0..9 and the digit row 0..9.
const int kPadDigit[10] = { 0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49 };
const int kRowDigit[10] = { 0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A };

// The key that types c: the first key, in the order Keyboard::KeyToAscii tests them, that is
// down and gives c. The lowest key that is down (Keyboard::FirstKeyDown) may be another one
// (a held Escape, a keypad digit under a digit-row key), and a repeat must follow the key
// that typed the character. -2 when none is down.
int KeyTyping( int c ) {
	if ( c == '.' ) {
		if ( KeyState[kKeyDecimal] ) {
			return kKeyDecimal;
		}
		return KeyState[kKeyPeriod] ? kKeyPeriod : -2;
	}
	if ( c >= '0' && c <= '9' ) {
		const int d = c - '0';
		if ( KeyState[kPadDigit[d]] ) {
			return kPadDigit[d];
		}
		return KeyState[kRowDigit[d]] ? kRowDigit[d] : -2;
	}
	return -2;
}

// The key that typed c, or the lowest key down when none of c's keys is (not expected: c came
// from the keys that are down).
int TypingKey( int c ) {
	const int key = KeyTyping( c );
	return key >= 0 ? key : Keyboard::FirstKeyDown();
}

bool IsFieldCharacter( int c ) {
	return ( c >= '0' && c <= '9' ) || c == '.';
}

}  // namespace

EditText::EditText() {
	Clear();
}

void EditText::Clear() {
	font = nullptr;
	buffer = nullptr;
	capacity = 0;
	cursor = 0;
	repeatTimer = -1.0f;
	top = left = bottom = right = 0;
	textX = textY = 0;
	focused = 0;
	depth = 0;
	scale = 1.0f;
	spacing = 0;
	lastChar = 0;
	lastKey = 0;
	caretInset = 0;
	disabled = 0;
	caretQuad = nullptr;
	caretEntity = nullptr;
	caretMaterial = 0;
}

void EditText::Create( int capacityIn, int depthIn, float size, int spacingIn, int leftIn, int topIn,
                       int rightIn, int bottomIn, int textXIn, int textYIn, PR_Font *fontIn ) {
	if ( buffer || capacityIn < 2 ) {
		return;
	}
	buffer = static_cast<char *>( PR_MemAlloc( static_cast<size_t>( capacityIn ), "Source\\EngineExt\\EditText", __LINE__ ) );
	if ( !buffer ) {
		return;
	}
	std::memset( buffer, 0, static_cast<size_t>( capacityIn ) );
	capacity = capacityIn;

	const float sx = VirtualScaleX();
	const float sy = VirtualScaleY();
	spacing = VirtualToPixels( spacingIn, sx );
	scale = size * sx;
	top = VirtualToPixels( topIn, sy );
	left = VirtualToPixels( leftIn, sx );
	bottom = VirtualToPixels( bottomIn, sy );
	right = VirtualToPixels( rightIn, sx );
	textX = VirtualToPixels( textXIn, sx );
	textY = VirtualToPixels( textYIn, sy );
	caretInset = static_cast<int>( static_cast<double>( sy ) * kCaretInset );
	depth = depthIn;
	font = fontIn;

	cursor = 0;
	repeatTimer = -1.0f;
	focused = 0;
	lastChar = -2;
	lastKey = -2;

	// The caret: a translucent white block.
	PR_Material m = {};
	m.texture = -1;
	PR_SetMaterialMethod( &m, T_TRANSLUCENT_TEXTURED );
	PR_SetMaterialColor( &m, 255, 255, 255 );
	PR_SetMaterialFlags( &m, 0 );
	PR_SetMaterialAlpha( &m, kCaretAlpha );
	PR_SetMaterialName( &m, "CursorWhite" );
	PR_SetMaterialTexture( &m, PR_LoadTexture( "white.jpg" ) );
	caretMaterial = PR_AddMaterial( &m );
	caretQuad = PR_CreateQuadObject( caretMaterial );
	caretEntity = PR_CreateEntity( caretQuad, "CursorWhite" );
}

void EditText::TypeAtCursor( int c ) {
	buffer[cursor] = static_cast<char>( c );
	cursor++;
}

// Closes the gap at the cursor: every byte from there takes the one after it.
void EditText::RemoveAtCursor() {
	for ( int i = cursor; i <= capacity - 2; i++ ) {
		buffer[i] = buffer[i + 1];
	}
	buffer[capacity - 1] = '\0';
}

void EditText::Update() {
	if ( !buffer ) {
		return;
	}
	if ( disabled ) {
		focused = 0;
		return;
	}
	if ( MouseState.buttons == 1 && MouseState.prevButtons == 0 ) {
		const int x = MouseState.x;
		const int y = MouseState.y;
		focused = ( left <= x && x <= right && top <= y && y <= bottom ) ? 1 : 0;
	}
	Keyboard *keys = gameEngine.keyboard;
	if ( keys && ( keys->KeyPressed( kKeyReturn ) || keys->KeyPressed( kKeyPadEnter ) ) ) {
		focused = 0;
	}
	if ( repeatTimer >= 0.0f ) {
		repeatTimer -= FrameTime;
	}
	if ( focused ) {
		if ( lastKey >= 0 && lastKey <= 255 && KeyState[lastKey] == 0 ) {
			repeatTimer = -1.0f;
		}
		const int c = Keyboard::KeyToAscii();
		if ( IsFieldCharacter( c ) ) {
			if ( c != lastChar ) {
				TypeAtCursor( c );
				lastChar = c;
				lastKey = TypingKey( c );
				repeatTimer = kRepeatTicks;
			} else if ( repeatTimer < 0.0f ) {
				TypeAtCursor( c );
				lastKey = TypingKey( c );
				repeatTimer = kRepeatTicks;
			}
		}
		if ( keys && keys->KeyPressed( kKeyLeft ) ) {
			if ( cursor > 0 ) {
				cursor--;
			}
		}
		if ( keys && keys->KeyPressed( kKeyRight ) ) {
			if ( buffer[cursor] != '\0' ) {
				cursor++;
			}
		}
		if ( keys && keys->KeyPressed( kKeyBackspace ) ) {
			if ( cursor > 0 ) {
				cursor--;
				RemoveAtCursor();
			}
		}
		if ( keys && keys->KeyPressed( kKeyDelete ) ) {
			if ( buffer[cursor] != '\0' ) {
				RemoveAtCursor();
			}
		}
	}
	if ( cursor < 0 ) {
		cursor = 0;
	}
	if ( cursor >= capacity - 1 ) {
		cursor = capacity - 2;
	}
}

void EditText::Draw() {
	if ( !buffer ) {
		return;
	}
	PR_SetFont( font );
	if ( disabled ) {
		PR_SetTextColor( kGrey, kGrey, kGrey );
	} else {
		PR_SetTextColor( 255, 255, 255 );
	}
	PR_SetTextDepth( static_cast<float>( depth ) );
	PR_SetTextScale( scale );
	PR_SetTextSpacing( spacing );
	PR_DrawText( textX, textY, buffer );

	if ( !focused || disabled ) {
		return;
	}
	// Without spacing PR_GetCharWidth is the glyph's width less one, so this walk follows the
	// pen of PR_DrawText.
	PR_SetTextSpacing( 0 );
	int x = textX;
	for ( int i = 0; i < cursor && buffer[i]; i++ ) {
		x = static_cast<int>( static_cast<float>( x ) + static_cast<float>( PR_GetCharWidth( buffer[i] ) ) * scale ) + spacing;
	}
	int width;
	if ( buffer[cursor] == '\0' ) {
		width = static_cast<int>( scale * kEndCaretWidth );
	} else {
		width = static_cast<int>( static_cast<float>( PR_GetCharWidth( buffer[cursor] ) ) * scale );
	}
	if ( caretEntity ) {
		PR_DrawScreenQuad( caretEntity, x, top + caretInset, x + width, bottom - caretInset, static_cast<float>( depth ) );
	}
}

void EditText::Free() {
	if ( buffer ) {
		PR_MemFree( buffer );
	}
	if ( caretQuad ) {
		if ( caretEntity ) {
			PR_DeleteEntity( caretEntity );
		}
		PR_DeleteObject( caretQuad );
		PR_DeleteMaterial( caretMaterial );
	}
	Clear();
}
