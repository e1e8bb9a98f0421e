// EngineObject.cpp -- objects (first cut: no loading yet).
#include "EngineScene.h"
PR_Object *PR_LoadPRO( const char *, int ) { return nullptr; }
PR_Object *PR_CreateQuadObject( int ) { return nullptr; }
void PR_DeleteObject( PR_Object * ) {}
