// TitleScreen.h -- the first screen: the four ships to choose from, the buttons New Game,
// Multiplayer and Quit, the chosen ship's description and the best scores.
#pragma once

#include "Engine.h"
#include "Model.h"
#include "MouseCursor.h"
#include "Overlay.h"
#include "RenderableText.h"
#include "ScreenSetup.h"
#include "TextButton.h"

// Results of TitleScreen::Run.
enum {
	TITLE_QUIT = 0,
	TITLE_NEW_GAME = 1,
	TITLE_MULTIPLAYER = 2
};

struct ShipRect {
	int x1, y1, x2, y2;
};

class TitleScreen {
public:
	TitleScreen();

	void Setup();
	// Runs until a button ends the screen: TITLE_QUIT, TITLE_NEW_GAME or TITLE_MULTIPLAYER.
	// chosenShip keeps the ship picked.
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
	int chosenShip;  // 0 Goliath, 1 Nebula, 2 Vengeance, 3 Flash; -1 none
	TextButton newGameButton;
	TextButton multiplayerButton;
	TextButton quitButton;
	ShipRect shipRects[ 4 ];      // pixels; pick area and viewport of each ship's view
	Model shipModels[ 4 ];        // drawn for the chosen ship
	Model idleShipModels[ 4 ];    // drawn for the others
	PR_LightList lights;
	RenderableText shipName;
	RenderableText descriptionLines[ 7 ];
	RenderableText scoreTexts[ 15 ];
	int result;

private:
	// The ship pick: a left button held since the previous frame over a ship's view.
	void PickShip();
	void Draw();
};
