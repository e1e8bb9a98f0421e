// Paths.h -- the game's file names on a Linux file system.
//
// Offers   ResolveGamePath: a game path such as ".\data\dev.cfg" -> a path that
//          the C library can open. Backslashes become '/', a relative path is
//          taken against the working folder, and every component is found
//          regardless of case when the exact spelling does not exist.
//          CaseInsensitiveEqual for the same comparison elsewhere (archives).
// A component that exists in no spelling is kept as written, so a file that is
// about to be created gets the name the game gave it.
#pragma once

#include <string>

std::string ResolveGamePath( const char *gamePath );
bool CaseInsensitiveEqual( const char *a, const char *b );
