// MouseCursor.h -- the pointer of the menu screens: an overlay drawn at the mouse position.
//
// The system's pointer is hidden and held at one point inside the window while a menu runs;
// the game draws its own pointer image with its top-left corner (the hot spot) at MouseState.
#pragma once

#include "Overlay.h"

class MouseCursor : public Overlay {
public:
	MouseCursor();

	// At each set-up of the owning screen: hides the system pointer, loads the overlay once,
	// sizes the pointer (width, height on the virtual screen), bounds the mouse so that the
	// whole image stays on the screen, and takes the pin point from the window's place.
	void Init( const char *textureFile, int width, int height, int depth );
	// Once per frame, after the screen's other widgets.
	void Draw();

	int width, height;  // pixels; -1 until initialised
	int pinX, pinY;     // screen point where the system pointer is held
};
