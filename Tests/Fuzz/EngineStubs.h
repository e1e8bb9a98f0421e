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

const char kEngineNoSuchFile[] = "there is no such file";

bool EngineReadFile( const char *name, std::vector<unsigned char> &out, std::string *why ) {
	for ( const auto &f : servedFiles ) {
		if ( name && f.first == name ) {
			out = f.second;
			return true;
		}
	}
	if ( why ) {
		*why = kEngineNoSuchFile;
	}
	return false;
}

// A loader's word on a file it could not use: it must always say why.
void EngineReportLoadFailure( const char *file, const char *reason ) {
	if ( !file || !reason || !*reason ) {
		__builtin_trap();
	}
}
