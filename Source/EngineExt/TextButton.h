// TextButton.h -- a menu item: a line of text with a hit rectangle that fades, pulses and clicks.
//
// While the pointer is inside the rectangle the text's colour fades from its low to its high
// colour (over fade steps ticks) and its size may pulse; Update reports the buttons value of
// the frame on which the mouse buttons change while the pointer is inside. Positions and
// sizes are given on the virtual 1280 x 1024 screen.
#pragma once

struct PR_Font;

class TextButton {
public:
	TextButton();

	// The empty state; frees nothing.
	void Reset();
	// Fills an empty button (nothing when it holds a text already). Colours 0..255, positions
	// on the virtual screen, size a text scale before the screen factor.
	void Create( const char *text, int depth, float size, int fadeSteps, int spacing,
	             int lowR, int lowG, int lowB, int highR, int highG, int highB,
	             int left, int top, int right, int bottom, int textX, int textY, PR_Font *font );
	// The size swells by amplitude (scaled to the screen width) along a sine while hovered.
	void EnablePulse( float speed, float amplitude );
	// Once per frame: 1, 2 or 3 (the mouse buttons value) on a click, else -1.
	int Update();
	// Draws the text (nothing when empty); the pulse advances here.
	void Draw();
	void Disable();
	void Enable();
	// Releases the text and resets.
	void Free();

	char *text;              // owned copy (tracked allocation); null = empty
	PR_Font *font;           // the screen's
	int length;              // characters + 1; -1 when empty
	int depth;
	float scale;             // size x the screen's horizontal factor
	float lowR, lowG, lowB;
	float stepR, stepG, stepB;  // (high - low) / fade steps: colour change per tick of fade
	int fadeSteps;
	float fade;              // 0 .. fadeSteps
	int top, left, bottom, right;  // hit rectangle, pixels, inclusive
	int textX, textY;
	int spacing;
	unsigned char hovered;
	unsigned char pulseOn;
	float phase;             // radians
	float speed;             // radians per tick
	float amplitude;         // scale units at the peak
	unsigned char disabled;
};
