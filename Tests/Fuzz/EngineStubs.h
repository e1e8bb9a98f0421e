// EngineStubs.h -- stand-ins for the engine's log, OpenGL side and file reading, for fuzz targets
// that build a reader's own sources without the rest of the engine. Include in one file only.
#pragma once

#include "EngineCore.h"
#include "EngineFiles.h"
#include "EngineFrame_local.h"
#include "EngineGl_local.h"

#include <string>
#include <utility>
#include <vector>

void PR_Log( const char *, ... ) {}
void EngineGlDeleteTexture( unsigned int ) {}
bool EngineGlReadTexture( unsigned int, int, int, std::vector<unsigned char> & ) {
	return false;
}
void EngineGlDeleteObject( PR_ObjectData * ) {}
void EngineQueueForgetObject( const PR_Object * ) {}

// What EngineReadFile serves: name -> bytes; a name not there is a missing file.
static std::vector<std::pair<std::string, std::vector<unsigned char>>> servedFiles;

bool EngineReadFile( const char *name, std::vector<unsigned char> &out ) {
	for ( const auto &f : servedFiles ) {
		if ( name && f.first == name ) {
			out = f.second;
			return true;
		}
	}
	return false;
}
