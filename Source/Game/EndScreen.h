// EndScreen.h -- the statistics of the game just played, the records raised and saved, and
// the choice of another game with the same ship (single player only) or the title screen.
#pragma once

#include "Engine.h"
#include "MouseCursor.h"
#include "Overlay.h"
#include "RenderableText.h"
#include "ScreenSetup.h"
#include "TextButton.h"

// Results of EndScreen::Run.
enum {
	END_EXIT = 0,
	END_RESTART = 1
};

// The accuracy text: hits per primary shot in percent, a whole number with an exact half
// rounded up, and a percent sign ("0%" without shots).
void FormatAccuracy( int hits, int shotsFired, char *out, int size );

class EndScreen {
public:
	EndScreen();

	// Builds the texts from GameStats, raises the records and writes the high-score file.
	void Setup();
	// END_RESTART or END_EXIT.
	int Run();
	// The parts of Run, so that a scripted frame can be driven: before the first frame, and
	// one frame after GameEngine::Update. result holds what Run returns.
	void BeginRun();
	void RunFrame();
	// Frees all but the background and the cursor, which stay loaded for the next Setup.
	void Cleanup();

	PR_Camera *camera;
	Overlay background;
	MouseCursor cursor;
	PR_Font *fonts[ FONT_COUNT ];
	TextButton restartButton;
	TextButton exitButton;
	RenderableText texts[ 17 ];
	int result;
};
