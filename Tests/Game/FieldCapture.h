// FieldCapture.h -- the field as the game screen shows it, for the tests that look at its
// pixels under a display: a window, the forged data archive open with the model cache, the
// game's camera 1400 above the field and its scene light.
#pragma once

#include "CaptureSupport.h"
#include "Engine.h"
#include "GameEngine.h"
#include "ObjectManager.h"

class FieldCapture {
public:
	FieldCapture( const char *tag, int width, int height ) : window( tag, width, height ) {}
	~FieldCapture() { Close(); }
	FieldCapture( const FieldCapture & ) = delete;
	FieldCapture &operator=( const FieldCapture & ) = delete;

	// False when the test was skipped or failed (see capture::Window::Open).
	bool Open() {
		if ( !window.Open() ) {
			return false;
		}
		PR_OpenLibrary( TRIVORN_GAME_DIR "/data/game.dat" );
		gameEngine.objectManager = &cache;
		camera = capture::OpenFieldCamera( window.width, window.height );
		capture::OpenSceneLight( scene );
		return true;
	}

	// The models of the cache and the engine go; what uses them is released before.
	void Close() {
		if ( !camera ) {
			return;
		}
		cache.Clear();
		gameEngine.objectManager = nullptr;
		capture::CloseSceneLight( scene );
		PR_FreeCamera( camera );
		camera = nullptr;
		PR_CloseLibrary();
		window.Close();
	}

	// A frame begun on black with the scene light on.
	void BeginFrame() { capture::BeginSceneFrame( window.viewport, scene ); }

	capture::Window window;
	ObjectManager cache;
	PR_Camera *camera = nullptr;
	PR_LightList scene = {};
};
