// RenderableText.h -- a text label: one line in one colour, size and depth, with a pulse and a
// typewriter reveal.
//
// The pulse swells the size once along half a sine wave; the typewriter shows one more
// character every interval ticks. Positions and sizes are given on the virtual 1280 x 1024
// screen.
#pragma once

struct PR_Font;

class RenderableText {
public:
	RenderableText();

	// Fills a label that holds no text (nothing otherwise).
	void Create( const char *text, int depth, float size, int spacing, int x, int y,
	             int r, int g, int b, PR_Font *font );
	// Replaces the text of a created label; the typewriter, when on, starts again. A null
	// text changes nothing; the label's own text may be passed.
	void SetText( const char *text );
	void SetColor( int r, int g, int b );
	// scale = size x the horizontal factor taken at creation.
	void SetSize( float size );
	// Nothing while a pulse runs.
	void StartPulse( float speed, float amplitude );
	// Nothing when the typewriter is on already or no text is held.
	void StartTypewriter( float interval );
	// Once per frame: reveals at most one more character; true until one interval after the
	// last character has been revealed.
	bool UpdateTypewriter();
	// Draws the label (nothing when it holds no text); the pulse advances here.
	void Draw();
	// Releases the text; every field zero again.
	void Free();

	char *text;        // owned copy (tracked allocation); cut short in place by the typewriter
	int length;        // characters + 1
	int x, y;          // pixels
	int depth;
	float scale;
	int spacing;       // pixels
	float r, g, b;
	float scaleX;      // the horizontal factor taken at creation
	PR_Font *font;     // the screen's; null = not created
	unsigned char typewriter;
	float interval;    // ticks per character
	float timer;
	unsigned char held;  // the character under the cut
	int revealed;        // index of the first hidden character
	unsigned char pulsing;
	float phase;
	float speed;
	float amplitude;

private:
	void Clear();
	void HideAll();
};
