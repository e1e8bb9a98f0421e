// EngineArchive.cpp -- archives (first cut: no archive support yet).
#include "EngineScene.h"
int PR_OpenLibrary( const char * ) { return 1; }
void PR_CloseLibrary() {}
const char *PR_GetLibraryName() { return nullptr; }
