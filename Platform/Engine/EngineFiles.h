// EngineFiles.h -- for Platform/ only: how every engine service reads a file.
//
// While an archive is open (PR_OpenLibrary) a read is served from it, the entry
// found regardless of case (the whole name first, then its last component, so
// ".\data\ship0.pro" and "Ship0.pro" find the entry "Ship0.pro"); with none open
// the name is a game path on disk (ResolveGamePath). Answers false when the file
// is not there or cannot be read.
#pragma once

#include <string>
#include <vector>

bool EngineReadFile( const char *name, std::vector<unsigned char> &out );

// The archive side of EngineReadFile (EngineArchive.cpp).
bool EngineArchiveIsOpen();
bool EngineArchiveRead( const char *name, std::vector<unsigned char> &out );
