// MultiplayerScreen.h -- the screen between the title's Multiplayer and a two-player game:
// host a game and wait for the second player, or type the host's address and join.
//
// The game flow constructs it once; every visit is Init (game screen, ship type), Run, Free.
// The address typed last is kept for the next visit while the program runs.
#pragma once

#include "EditText.h"
#include "Engine.h"
#include "MouseCursor.h"
#include "Overlay.h"
#include "RenderableText.h"
#include "ScreenSetup.h"
#include "TextButton.h"

class GameScreen;

// Results of MultiplayerScreen::Run.
enum {
	MULTIPLAYER_CANCELLED = 0,   // Cancel before Host Game or Join Game
	MULTIPLAYER_GAVE_UP = 1,     // Cancel after Host Game or Join Game (also after a failure)
	MULTIPLAYER_CONNECTED = 2    // the two copies are connected
};

// What the screen's buttons allow (a local of Run, kept here for scripted frames).
enum {
	MULTIPLAYER_FIELD_EMPTY = 0,
	MULTIPLAYER_FIELD_TEXT = 1,
	MULTIPLAYER_CHOSEN = 2
};

// The address field's text when the screen last ended: at most 15 characters.
extern char LastJoinAddress[ 16 ];

class MultiplayerScreen {
public:
	MultiplayerScreen();

	// Loads the screen for the game screen the two-player game will run in; the ship type
	// goes into that screen's ship at once, since the other copy is told it while joining.
	void Init( GameScreen *game, int shipType );
	// Runs until Cancel or a connection: MULTIPLAYER_*.
	int Run();
	// The parts of Run, so that a scripted frame can be driven: before the first frame, one
	// frame after GameEngine::Update, and after the last frame. result holds what Run returns.
	void BeginRun();
	void RunFrame();
	void EndRun();
	// Frees all but the background and the cursor, which stay loaded for the next visit.
	void Free();

	PR_Camera *camera;
	Overlay background;
	MouseCursor cursor;
	PR_Font *fonts[ FONT_COUNT ];  // Vent and Sworm only
	TextButton cancelButton;
	TextButton joinButton;
	TextButton hostButton;
	RenderableText statusLabel;
	RenderableText statusLine;
	RenderableText addressLabel;
	EditText addressField;
	GameScreen *game;
	int uiState;   // MULTIPLAYER_FIELD_EMPTY, _FIELD_TEXT or _CHOSEN
	int result;

private:
	void Draw();
};
