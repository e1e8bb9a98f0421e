// GameEngine.h -- the one application object: starts and stops the engine layer, owns the
// renderer, the keyboard, the model cache and the network session, and carries the running
// flag on which every screen loops; and FrameTime, the length of the last frame.
#pragma once

#include <cstdio>

class Render;
class Keyboard;
class ObjectManager;
class NetworkMan;

class GameEngine {
public:
	GameEngine();

	void Start();
	void Shutdown();
	// One frame's input and time step.
	void Poll();
	// The same step, then the running flag.
	bool Update();
	void Quit();
	void Resume();

	// The two-player session: created and started, stopped and deleted.
	void StartNetwork();
	void StopNetwork();

	bool running;
	Render *render;
	Keyboard *keyboard;
	ObjectManager *objectManager;
	NetworkMan *networkMan;
};

extern GameEngine gameEngine;

// Tests: called at the start of every GameEngine::Poll (before PumpFrame reads the
// devices), so a test can change the injected input between frames; null: none.
typedef void ( *GameEngineFrameHookFn )();
void GameEngineSetFrameHook( GameEngineFrameHookFn hook );

// Scripted runs: called while the test report (TRIVORN_TEST_REPORT) is written, after the
// engine's own lines, to add lines of the game's own; null: none.
typedef void ( *GameEngineReportHookFn )( FILE *report );
void GameEngineSetReportHook( GameEngineReportHookFn hook );

// A fatal error after GameEngine::Start: called once, before the engine object is shut down,
// to free what the game's own normal end frees (its screens, sounds and music), so that
// mem.log names only real leaks; null: none.
typedef void ( *GameEngineReleaseHookFn )();
void GameEngineSetReleaseHook( GameEngineReleaseHookFn hook );

// Ticks (1/60 s) between the two latest calls of GameEngine::Poll or GameEngine::Update.
extern float FrameTime;
