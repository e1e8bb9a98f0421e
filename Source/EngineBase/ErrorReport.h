// ErrorReport.h -- the fatal error box and error.log.
#pragma once

#include <cwchar>

// Ends the program: the engine is shut down, a box captioned with the product, version and
// build date shows the message and the reporting source position, exit code 1. The message
// is shown as it is (never used as a format).
[[noreturn]] void FatalError( const char *message, const char *sourceFile, int line );

// Appends "Error: <message>   at <source file> (<line>)" to error.log in the working folder;
// when the file cannot be opened, the same as FatalError.
void LogError( const char *message, const char *sourceFile, int line );

// The engine's word on a file it could not use (PR_SetLoadFailureReport): one error.log line
// "Cannot use <file>: <reason>", through LogError.
void LogLoadFailure( const char *file, const char *reason );

// The text in the game's single-byte code page as wide characters, terminated; the
// destination holds strlen( source ) + 1 characters. Null pointers: nothing is written.
void ToWide( wchar_t *destination, const char *source );
