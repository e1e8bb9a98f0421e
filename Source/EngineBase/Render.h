// Render.h -- the game's renderer: engine start-up and the frame sequence of every screen.
#pragma once

#include "EngineCore.h"

class Render {
public:
	Render();

	// Engine start-up, device, video mode, tables and the full-screen viewport (failures
	// are fatal).
	void Init();
	void Shutdown();
	void ResetViewport();
	void SetViewport( int x1, int y1, int x2, int y2 );  // inclusive corners
	void Clear();
	void BeginScene();
	void EndScene();
	void Flip();
	bool UsesHardwareTnL();

	unsigned int clearColour;
	int clientWidth;   // the window's client size at the end of Init
	int clientHeight;
	PR_Viewport viewport;
};
