// EngineQueue.cpp -- the draw queue (first cut: nothing queued yet).
#include "EngineScene.h"
void PR_RenderEntity( PR_Entity * ) {}
void PR_DrawScreenQuad( PR_Entity *, int, int, int, int, float ) {}
void PR_DrawScreenQuadUV( PR_Entity *, int, int, int, int, float, float, float, float, float ) {}
int PR_QueuedCount() { return 0; }
const PR_DrawItem *PR_QueuedItem( int ) { return nullptr; }
int PR_DrawnThisFrame() { return 0; }
#include "EngineScene_local.h"
void EngineDrawScreenQuadUV( int, int, int, int, int, float, float, float, float, float, unsigned char, unsigned char, unsigned char, unsigned char ) {}
