// GameScreen.h -- the in-game screen: camera, the local ship, the scene light, the backdrops,
// the fonts and the head-up display of one game, and the level loop that plays it.
//
// The game flow constructs it once; every game is Setup (ship type), Run, Cleanup, so the
// same object serves the next game.
#pragma once

#include "Backdrop.h"
#include "Engine.h"
#include "Overlay.h"
#include "PlayerShip.h"
#include "RenderableText.h"
#include "ScreenSetup.h"

#include <cstdint>

// The two-player game's abort question ("Abort Game?") is shown: Esc toggles it, N closes it,
// Y leaves the game. Play goes on behind it.
extern uint8_t AbortQuestion;

// Drawing modes of GameScreen::Render.
enum {
	RENDER_PLAY = 0,
	RENDER_ABORT_QUESTION = 1,
	RENDER_PAUSED = 2
};

// The texts of the head-up display, by their place in the screen's text table.
enum GameText {
	TEXT_TOTAL_LABEL, TEXT_TOTAL_SHADOW, TEXT_TOTAL,
	TEXT_SCORE_LABEL, TEXT_SCORE_SHADOW, TEXT_SCORE,
	TEXT_RESPAWNS_LABEL, TEXT_RESPAWNS_SHADOW, TEXT_RESPAWNS,
	TEXT_LEVEL_LABEL, TEXT_LEVEL_SHADOW, TEXT_LEVEL,
	TEXT_ABORT, TEXT_ABORT_ANSWERS, TEXT_BANNER,
	TEXT_CONNECTION_LOST, TEXT_CONNECTION_SECONDS, TEXT_DISCONNECTED,
	TEXT_OVERDRIVE_TIMER, TEXT_PHASE_TIMER, TEXT_PAUSED,
	TEXT_COUNT_SHIELD, TEXT_COUNT_PHASE, TEXT_COUNT_CELL, TEXT_COUNT_TORPEDO,
	GAME_TEXT_COUNT
};

// The four head-up panels.
enum {
	PANEL_SHIELD, PANEL_TORPEDO, PANEL_PHASE, PANEL_CELL, PANEL_COUNT
};

class GameScreen {
public:
	GameScreen();

	// Loads a game for a ship type (0 to 3) and builds level 1.
	void Setup( int shipType );
	// Frees what Setup loaded and the asteroid table; back to the constructed state.
	void Cleanup();
	// Builds the asteroid table of the level in GameStats.
	void SetupLevel();
	// Plays the game until it is over or abandoned; 0.
	int Run();
	// The parts of Run: before the first frame, one frame after GameEngine::Update (false:
	// the game is over), and after the last frame.
	void BeginPlay();
	bool PlayFrame();
	void EndPlay();
	// Draws one whole frame in a mode (RENDER_*).
	void Render( int mode );

	PR_Camera *camera;
	PlayerShip ship;
	PR_LightList sceneLights;
	Backdrop backdrops[ 5 ];
	int backdropIndex;
	PR_Font *fonts[ FONT_COUNT ];
	float bannerTimer;
	float bannerSize;          // the shrinking banner's size; -1 after set-up
	RenderableText texts[ GAME_TEXT_COUNT ];
	Overlay panels[ PANEL_COUNT ];
	// Scripted runs only: above 0, after this many ticks of play the copy that changes levels
	// (single player, or the host) breaks the first level's asteroids, one a frame. 0 in the game.
	float testLevelTicks;
	// Scripted runs only: above 0, the flying ship rams an asteroid without shields (and is lost)
	// once no more than this many breaks are left to clear the level (7 a large asteroid, 3 a
	// medium one, 1 a small one; 1: the level's last asteroid), and until then flies under a phase
	// shield. 0 in the game.
	float testRamBreaks;

	// Two-player game: this copy's game is over -- its countdown runs, or both ships are out (the
	// local one lost without a free launch and with less than a relaunch's price, the other one
	// neither alive nor about to launch).
	bool GameOver() const;

private:
	// The frame's steps of the level loop; each answers false when the frame ends there.
	bool RelaunchAndGameOver();
	// The game-over countdown: false once it has run out (the loop ends). Starting it can set
	// the score to -1, so that no relaunch can be bought afterwards.
	bool CountDownToGameOver( bool endScore );
	bool ChangeLevelIfCleared();
	void ReadPlayKeys();
	// Two-player game: the network step and its game-over rule, the thrust reports, the abort
	// question over running play, and the host's power-up spawning.
	bool NetworkStepAndGameOver();
	void ReportThrust();
	void StopThrustReport();
	void TwoPlayerAbortQuestion();
	void SpawnPowerUpsAsHost();
	bool TwoPlayerFrame();
	void DrawTwoPlayerState();
	void DrawConnectionWarning();
	bool AbortQuestionLoop( int drawMode );
	void PauseLoop();
	void UpdateWorld();
	void SpawnPowerUps();
	// Draws a head-up value, replacing and pulsing its text when it changed.
	void DrawValue( int text, int value, int shown, int *lastShown );
	void DrawTimer( int text, float timer );

	bool BothShipsOut() const;
	// A scripted ram (testRamBreaks).
	void TestRam();

	bool gameOverStarted;
	float gameOverCountdown;
	// Two-player game: the countdown was started by both ships being out (not only by the
	// partner's leaving).
	bool shipsOut;
	// Two-player game: Y was answered; the game ends once the partner's last word is in (or after
	// leaveTicks at most).
	bool leaving;
	float leaveTicks;
	bool fireReady;
	bool paused;
	float levelPlayedTicks;
};
