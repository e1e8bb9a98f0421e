// Overlay.h -- a textured rectangle in screen space: backgrounds, head-up icons, the pointer.
//
// The rectangle is given on the virtual 1280 x 1024 screen (VirtualScreen.h) and drawn at a
// distance from the camera, depth-tested against the scene.
#pragma once

struct PR_Object;
struct PR_Entity;

class Overlay {
public:
	Overlay();

	// Loads the texture and makes the material, quad and entity; only when nothing is loaded
	// yet (a loaded overlay is left as it is). x1..y2 virtual, depth unscaled. Failures end
	// the program.
	void Load( const char *textureFile, const char *materialName, int method, int alpha,
	           int x1, int y1, int x2, int y2, int depth );
	// Draws the quad at its rectangle and depth; nothing when not loaded.
	void Draw();
	// The pixel rectangle as given, not scaled.
	void SetRect( int x1, int y1, int x2, int y2 );
	// Back to empty; harmless when empty.
	void Free();

	int texture;
	int material;
	float scaleX, scaleY;
	PR_Object *quad;
	PR_Entity *entity;
	int x1, y1, x2, y2;
	int depth;
};
