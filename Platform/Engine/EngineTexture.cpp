// EngineTexture.cpp -- textures (first cut: no loading yet).
#include "EngineScene.h"
void PR_InitTextures( int ) {}
void PR_ShutdownTextures() {}
int PR_LoadTexture( const char * ) { return -1; }
void PR_FreeTexture( int ) {}
void PR_SetTextureFormat( int ) {}
void PR_SetTextureStage( int ) {}
int PR_GetTextureWidth( int ) { return 0; }
int PR_GetTextureHeight( int ) { return 0; }
int PR_GetTextureUsers( int ) { return 0; }
unsigned int PR_GetTexturePixel( int, int, int ) { return 0; }
#include "EngineScene_local.h"
int EngineCreateTextureRGBA( const char *, int, int, const unsigned char * ) { return -1; }
