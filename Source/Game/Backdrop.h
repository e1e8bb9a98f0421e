// Backdrop.h -- the slowly turning background model under the play field, and the colour it
// gives the scene's light while it is shown.
#pragma once

#include "Model.h"

struct PR_LightList;

class Backdrop {
public:
	Backdrop();

	// Stores the spin (degrees per tick about each axis) and the colour (0..255 each), loads the
	// model and turns it once by (0, 0, 90).
	void Load( const char *fileName, float spinX, float spinY, float spinZ, int r, int g, int b );
	// Turns by spin x frame time, then draws. Called once per drawn frame, also while paused.
	void Draw();
	// Light index of list takes the backdrop's colour.
	void TintLight( PR_LightList *list, int index );
	void Release();

	Model model;
	float spin[ 3 ];
	float colour[ 3 ];
};

// Which of the five backdrops a level shows: 0 up to level 4, then one more every five levels,
// and from level 25 on one drawn at random at each level change.
int BackdropIndexForLevel( int level );
