// EngineFiles.h -- for Platform/ only: how every engine service reads a file.
//
// While an archive is open (PR_OpenLibrary) a read is served from it, the entry
// found regardless of case (the whole name first, then its last component, so
// ".\data\ship0.pro" and "Ship0.pro" find the entry "Ship0.pro"); with none open
// the name is a game path on disk (ResolveGamePath). Answers false when the file
// is not there, cannot be read or is larger than kEngineMaxFileBytes, with the reason
// in words in why when it is given.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most one file may cost: sixteen times the game's largest (a 3.75 MiB screen
// background). An archive member whose headers claim more is not read at all.
constexpr size_t kEngineMaxFileBytes = size_t( 64 ) << 20;

bool EngineReadFile( const char *name, std::vector<unsigned char> &out, std::string *why = nullptr );
// The reason a read gives for a file that is not there.
extern const char kEngineNoSuchFile[];

// The archive side of EngineReadFile (EngineArchive.cpp).
bool EngineArchiveIsOpen();
bool EngineArchiveRead( const char *name, std::vector<unsigned char> &out, std::string *why = nullptr );
// The bytes the last archive read held for its member at the most, refused or not.
size_t EngineArchiveLastReadBytes();

// A loader's failure to use a file: to the log, and to the application's routine
// (PR_SetLoadFailureReport, EngineLog.cpp).
void EngineReportLoadFailure( const char *file, const char *reason );
