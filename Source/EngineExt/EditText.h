// EditText.h -- a one-line entry field for digits and the full stop (a host's address).
//
// Overwrite typing with a caret, key repeat, the arrow keys, Backspace and Delete. A left
// click inside gives it the focus; a click outside, Return, keypad Enter or being disabled
// takes the focus away. Positions and sizes are given on the virtual 1280 x 1024 screen.
#pragma once

struct PR_Font;
struct PR_Object;
struct PR_Entity;

class EditText {
public:
	EditText();

	// Fills an uncreated field (nothing when a buffer exists, or for a capacity below 2, which
	// would leave no room for a character and its terminator). The text holds at most
	// capacity - 1 characters.
	void Create( int capacity, int depth, float size, int spacing, int left, int top, int right,
	             int bottom, int textX, int textY, PR_Font *font );
	// Once per frame: focus, typing, caret keys.
	void Update();
	// Once per frame: the text, and the caret while focused.
	void Draw();
	// Releases the buffer and the caret; back to the constructed state.
	void Free();

	PR_Font *font;
	char *buffer;        // capacity bytes (tracked allocation); the owner reads the text here
	int capacity;
	int cursor;          // 0 .. capacity - 2 after every update
	float repeatTimer;   // ticks; -1 = not running
	int top, left, bottom, right;  // hit rectangle, pixels, inclusive
	int textX, textY;
	int focused;
	int depth;
	float scale;
	int spacing;
	int lastChar;        // -2 = none
	int lastKey;         // the scan code that typed lastChar; -2 = none
	int caretInset;      // pixels kept free above and below the caret
	unsigned char disabled;  // set and cleared by the owner
	PR_Object *caretQuad;
	PR_Entity *caretEntity;
	int caretMaterial;

private:
	void Clear();
	void TypeAtCursor( int c );
	void RemoveAtCursor();
};
