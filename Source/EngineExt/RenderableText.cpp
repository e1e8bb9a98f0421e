// RenderableText.cpp -- the text label of every screen and of the head-up display.
#include "RenderableText.h"

#include "VirtualScreen.h"
#include "Engine.h"
#include "GameEngine.h"

#include <cmath>
#include <cstring>

namespace {

// Holds one line of text and draws it, optionally swelling or appearing character by character.
// The typewriter cuts the owned copy in place: a terminator sits at index revealed and the
// character it replaced waits in held, so Draw just prints the buffer. The reveal advances in
// UpdateTypewriter and the pulse in Draw, both by FrameTime, so each should run once per frame.
constexpr float kHalfTurn = 3.141592654f;

char *CopyText( const char *source, int &length ) {
	const size_t count = std::strlen( source );
	char *copy = static_cast<char *>( PR_MemAlloc( count + 1, "Source\\EngineExt\\RenderableText", __LINE__ ) );
	if ( copy ) {
		std::memcpy( copy, source, count + 1 );
		// The length counts the terminator: "GO" gives 3. A failed allocation leaves the caller's
		// value untouched.
		length = static_cast<int>( count ) + 1;
	}
	return copy;
}

}  // namespace

RenderableText::RenderableText() {
	Clear();
}

void RenderableText::Clear() {
	text = nullptr;
	length = 0;
	x = y = 0;
	depth = 0;
	scale = 0.0f;
	spacing = 0;
	r = g = b = 0.0f;
	scaleX = 0.0f;
	font = nullptr;
	typewriter = 0;
	interval = 0.0f;
	timer = 0.0f;
	held = 0;
	revealed = 0;
	pulsing = 0;
	phase = 0.0f;
	speed = 0.0f;
	amplitude = 0.0f;
}

void RenderableText::Create( const char *source, int depthIn, float size, int spacingIn, int xIn, int yIn,
                             int rIn, int gIn, int bIn, PR_Font *fontIn ) {
	if ( text || !source ) {
		return;
	}
	text = CopyText( source, length );
	if ( !text ) {
		return;
	}
	r = static_cast<float>( rIn );
	g = static_cast<float>( gIn );
	b = static_cast<float>( bIn );
	depth = depthIn;
	const float sx = VirtualScaleX();
	const float sy = VirtualScaleY();
	spacing = VirtualToPixels( spacingIn, sx );
	scale = size * sx;
	x = VirtualToPixels( xIn, sx );
	y = VirtualToPixels( yIn, sy );
	scaleX = sx;
	font = fontIn;
}

// The typewriter's start: nothing shows, the first character waits under the cut.
void RenderableText::HideAll() {
	revealed = 0;
	timer = 0.0f;
	// Needs a non-null text. An empty one works too: held is then the terminator itself.
	held = static_cast<unsigned char>( text[0] );
	text[0] = '\0';
}

void RenderableText::SetText( const char *source ) {
	if ( !font || !source ) {
		return;
	}
	// The label's own text may be cut short by the typewriter: make it whole before copying.
	if ( source == text && typewriter && revealed < length ) {
		text[revealed] = static_cast<char>( held );
	}
	int newLength = 0;
	char *copy = CopyText( source, newLength );
	if ( !copy ) {
		return;
	}
	// The old text goes only after the copy is made, since source may point into it.
	if ( text ) {
		PR_MemFree( text );
	}
	text = copy;
	length = newLength;
	if ( typewriter ) {
		HideAll();
	}
}

void RenderableText::SetColor( int rIn, int gIn, int bIn ) {
	r = static_cast<float>( rIn );
	g = static_cast<float>( gIn );
	b = static_cast<float>( bIn );
}

void RenderableText::SetSize( float size ) {
	scale = size * scaleX;
}

void RenderableText::StartPulse( float speedIn, float amplitudeIn ) {
	if ( pulsing ) {
		return;
	}
	pulsing = 1;
	phase = 0.0f;
	speed = speedIn;
	// Taken in final text scale units; unlike the size, it is not multiplied by scaleX.
	amplitude = amplitudeIn;
}

void RenderableText::StartTypewriter( float intervalIn ) {
	if ( typewriter || !text ) {
		return;
	}
	typewriter = 1;
	interval = intervalIn;
	HideAll();
}

bool RenderableText::UpdateTypewriter() {
	// This is the index of the terminator; revealed beyond it means the reveal is over.
	const int count = length - 1;
	if ( typewriter ) {
		if ( revealed > count ) {
			timer = 0.0f;
		} else {
			timer += FrameTime;
		}
		// The cut never moves past the terminator, even with an interval below zero.
		if ( timer > interval && revealed <= count ) {
			// Keeping the remainder holds the average pace: with interval 3, a timer of 3.5
			// reveals one character and leaves 0.5.
			timer -= interval;
			// Puts the waiting character back, then moves the cut one place on. "AB" has count 2:
			// two steps show A and B, and a third restores the terminator and takes revealed to 3,
			// which ends the reveal.
			text[revealed] = static_cast<char>( held );
			revealed++;
			if ( revealed <= count ) {
				held = static_cast<unsigned char>( text[revealed] );
				text[revealed] = '\0';
			}
		}
	}
	return revealed <= count;
}

void RenderableText::Draw() {
	if ( !text ) {
		return;
	}
	float drawn = scale;
	if ( pulsing ) {
		// The pulse lasts pi / speed ticks, about 31 at a speed of 0.1.
		phase += FrameTime * speed;
		if ( phase > kHalfTurn ) {
			pulsing = 0;  // this frame still uses the sine
		}
		drawn = scale + std::sin( phase ) * amplitude;
	}
	// These settings belong to the engine, not to the label, so all of them are set again before
	// each draw.
	PR_SetTextScale( drawn );
	PR_SetFont( font );
	PR_SetTextColor( static_cast<int>( r ), static_cast<int>( g ), static_cast<int>( b ) );
	PR_SetTextDepth( static_cast<float>( depth ) );
	PR_SetTextSpacing( spacing );
	PR_DrawText( x, y, text );
}

void RenderableText::Free() {
	if ( text ) {
		PR_MemFree( text );
	}
	Clear();
}
