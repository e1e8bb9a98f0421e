// EngineObject_local.h -- for Platform/Engine only: the geometry behind a PR_Object.
#pragma once

#include "EngineScene.h"

#include <vector>

struct EngineVertex {
	float position[3];
	float normal[3];
	float uv[2];  // image coordinates: v = 0 is the top row
};

// Indices first .. first + count - 1 (three per triangle) drawn with one material.
struct EngineGroup {
	int material;
	int first;
	int count;
	float low[3];     // the box round the group's corners, in the object's frame
	float high[3];
};

struct PR_ObjectData {
	std::vector<EngineVertex> vertices;  // each distinct corner once
	std::vector<unsigned int> indices;   // three per triangle, in group order
	std::vector<EngineGroup> groups;
	unsigned int vertexArray = 0;        // OpenGL names, 0 until first drawn
	unsigned int vertexBuffer = 0;
	unsigned int indexBuffer = 0;
	bool quad = false;
	int closed = 0;                      // a closed surface with every face wound alike, so its
	                                     // back faces are never seen and need not be drawn:
	                                     // 1 wound as its normals face, -1 wound against them
	float halfWidth = 0.0f;              // a quad's half sizes along x and z
	float halfDepth = 0.0f;
};
