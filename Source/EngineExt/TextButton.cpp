// TextButton.cpp -- the menu item of the title, end and two-player screens.
#include "TextButton.h"

#include "VirtualScreen.h"
#include "Engine.h"
#include "GameEngine.h"
#include "Input.h"

#include <cmath>
#include <cstring>

namespace {

// Runs a menu item's hit test, colour fade and size pulse. Update compares the mouse with the
// pixel rectangle and leaves its findings in hovered and fade; Draw turns those into a colour and
// a scale, so Update belongs before Draw in a frame. A null text marks the button as empty, and
// Create fills only an empty one. Disabling stops the hit test and gives a plain grey text.
constexpr float kFullTurn = 6.2831853f;
constexpr int kGreyLevel = 164;  // a disabled button's colour

}  // namespace

TextButton::TextButton() {
	Reset();
}

void TextButton::Reset() {
	text = nullptr;
	font = nullptr;
	length = -1;
	depth = 0;
	scale = 1.0f;
	lowR = lowG = lowB = 0.0f;
	stepR = stepG = stepB = 0.0f;
	fadeSteps = 0;
	fade = 0.0f;
	top = left = bottom = right = 0;
	textX = textY = 0;
	spacing = 0;
	hovered = 0;
	pulseOn = 0;
	phase = 0.0f;
	speed = 0.0f;
	amplitude = 0.0f;
	disabled = 0;
}

void TextButton::Create( const char *label, int depthIn, float size, int fadeStepsIn, int spacingIn,
                         int lowRIn, int lowGIn, int lowBIn, int highR, int highG, int highB,
                         int leftIn, int topIn, int rightIn, int bottomIn, int textXIn, int textYIn,
                         PR_Font *fontIn ) {
	if ( text || !label ) {
		return;
	}
	const size_t count = std::strlen( label );
	text = static_cast<char *>( PR_MemAlloc( count + 1, "Source\\EngineExt\\TextButton", __LINE__ ) );
	if ( !text ) {
		return;
	}
	std::memcpy( text, label, count + 1 );
	length = static_cast<int>( count ) + 1;

	lowR = static_cast<float>( lowRIn );
	lowG = static_cast<float>( lowGIn );
	lowB = static_cast<float>( lowBIn );
	// With no fade steps the whole change is one step: Update then switches the colour at once
	// instead of dividing by zero.
	const float steps = fadeStepsIn > 0 ? static_cast<float>( fadeStepsIn ) : 1.0f;
	// From low 100 to high 200 in 20 steps, the change is 5 per tick, so a fade of 10 draws 150.
	stepR = static_cast<float>( highR - lowRIn ) / steps;
	stepG = static_cast<float>( highG - lowGIn ) / steps;
	stepB = static_cast<float>( highB - lowBIn ) / steps;
	depth = depthIn;
	// Kept as given, even at zero or below, because Update picks the instant colour switch by it.
	fadeSteps = fadeStepsIn;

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
	font = fontIn;
}

void TextButton::EnablePulse( float speedIn, float amplitudeIn ) {
	pulseOn = 1;
	phase = 0.0f;
	speed = speedIn;
	// Scaled like the text size, so the swell keeps its proportion: 0.2 becomes 0.1 on a screen
	// 640 wide.
	amplitude = amplitudeIn * VirtualScaleX();
}

int TextButton::Update() {
	// Leaves hovered and fade as they were, so the fade goes on from the same point after Enable.
	if ( disabled ) {
		return -1;
	}
	// An empty button has no rectangle to be inside of.
	if ( !text ) {
		hovered = 0;
		return -1;
	}
	const int x = MouseState.x;
	const int y = MouseState.y;
	if ( left <= x && x <= right && top <= y && y <= bottom ) {
		if ( fadeSteps > 0 ) {
			fade += FrameTime;
			// Stopping at fadeSteps keeps the colour from running past the high one.
			if ( fade > static_cast<float>( fadeSteps ) ) {
				fade = static_cast<float>( fadeSteps );
			}
		} else {
			// The steps then hold the whole difference, so a fade of 1 gives the high colour.
			fade = 1.0f;
		}
		hovered = 1;
		const int buttons = MouseState.buttons;
		// Only a change of the value counts, so a held button reports once, and one pressed
		// outside and dragged in reports nothing. Going from 0 to 1 returns 1, on to 3 returns 3,
		// and back to 1 returns 1 again.
		if ( buttons >= 1 && buttons <= 3 && buttons != MouseState.prevButtons ) {
			return buttons;
		}
		return -1;
	}
	hovered = 0;
	// Fades back from wherever the colour had got to, at the same pace.
	fade -= FrameTime;
	if ( fade < 0.0f || fadeSteps <= 0 ) {
		fade = 0.0f;
	}
	return -1;
}

void TextButton::Draw() {
	if ( !text ) {
		return;
	}
	PR_SetFont( font );
	if ( disabled ) {
		PR_SetTextColor( kGreyLevel, kGreyLevel, kGreyLevel );
		PR_SetTextDepth( static_cast<float>( depth ) );
		PR_SetTextScale( scale );
		PR_SetTextSpacing( spacing );
		PR_DrawText( textX, textY, text );
		return;
	}
	PR_SetTextColor( static_cast<int>( lowR + stepR * fade ), static_cast<int>( lowG + stepG * fade ),
	                 static_cast<int>( lowB + stepB * fade ) );
	PR_SetTextDepth( static_cast<float>( depth ) );

	// Once started, a pulse runs to the end of its cycle even after the pointer has left.
	float drawn = scale;
	// The cast makes a phase below one radian count as rest, so without hovering a pulse runs on
	// only from 1 upwards. Near the end, 5.9 plus 0.5 wraps to about 0.12, and the next frame
	// draws the plain size.
	if ( ( hovered && pulseOn ) || static_cast<int>( phase ) != 0 ) {
		phase += FrameTime * speed;
		if ( phase > kFullTurn ) {
			phase -= kFullTurn;
		}
		drawn = scale + std::sin( phase ) * amplitude;
	}
	PR_SetTextScale( drawn );
	PR_SetTextSpacing( spacing );
	PR_DrawText( textX, textY, text );
}

void TextButton::Disable() {
	disabled = 1;
}

void TextButton::Enable() {
	disabled = 0;
}

void TextButton::Free() {
	// Reset only forgets the pointer, so the text has to be released first.
	if ( text ) {
		PR_MemFree( text );
	}
	Reset();
}
