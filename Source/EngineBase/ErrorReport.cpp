// ErrorReport.cpp -- the fatal error box, error.log and the wide-character conversion.
#include "ErrorReport.h"

#include "EngineCore.h"

#include <cstdio>

static const char kProductName[] = "Trivorn";
static const int kVersionMajor = 2;
static const int kVersionMinor = 5;
static const char kVersionLetter = 'b';
static const char kBuildDate[] = "Jan 31 2002";
static const size_t kCaptionBytes = 52;
static const size_t kTextBytes = 200;  // a longer text is cut to 199 characters
static const char kSourceFile[] = "Source\\EngineBase\\ErrorReport";

void FatalError( const char *message, const char *sourceFile, int line ) {
	char caption[kCaptionBytes];
	char text[kTextBytes];
	std::snprintf( caption, sizeof caption, "%s  v%d.%d%c    Build: %s", kProductName, kVersionMajor, kVersionMinor,
	               kVersionLetter, kBuildDate );
	std::snprintf( text, sizeof text, "A fatal error has occured!\nError Message: %s\nAt: %s (%d)", message ? message : "",
	               sourceFile ? sourceFile : "", line );
	PR_FatalError( text, caption );
}

void LogError( const char *message, const char *sourceFile, int line ) {
	FILE *f = std::fopen( "error.log", "a+" );
	if ( !f ) {
		FatalError( message, sourceFile, line );
	}
	std::fprintf( f, "Error: %s   at %s (%d)\n", message ? message : "", sourceFile ? sourceFile : "", line );
	std::fclose( f );
}

void LogLoadFailure( const char *file, const char *reason ) {
	char message[kTextBytes];
	std::snprintf( message, sizeof message, "Cannot use %s: %s", file ? file : "", reason ? reason : "" );
	LogError( message, kSourceFile, __LINE__ );
}

// The single-byte code page of the game's texts: Latin-1, with the printable characters
// of 0x80..0x9F that the Western code page puts there (0 where it has none).
static const wchar_t kHighCodes[32] = {
	0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
	0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void ToWide( wchar_t *destination, const char *source ) {
	if ( !destination || !source ) {
		return;
	}
	size_t i = 0;
	for ( ; source[i]; ++i ) {
		const unsigned char c = static_cast<unsigned char>( source[i] );
		destination[i] = ( c >= 0x80 && c < 0xA0 ) ? kHighCodes[c - 0x80] : static_cast<wchar_t>( c );
	}
	destination[i] = L'\0';
}
