// CommandLine.cpp -- splitting the command line in place, as the program has always done.
#include "CommandLine.h"

#include <cstring>

static char commandCopy[1024];
static char *argumentVector[kMaxArguments];

char **ParseCommandLine( const char *commandLine, int *argc ) {
	if ( !commandLine ) {
		if ( argc ) {
			*argc = 0;
		}
		return argumentVector;
	}
	size_t length = std::strlen( commandLine );
	if ( length > static_cast<size_t>( kCommandLineChars ) ) {
		length = kCommandLineChars;
	}
	std::memcpy( commandCopy, commandLine, length );
	commandCopy[length] = '\0';
	char *const end = commandCopy + length;

	// The program path starts past any run of double quotes. This is taken before the walk
	// below turns quotes into terminators, so a quoted path without a folder keeps its text.
	char *programPath = commandCopy;
	while ( *programPath == '"' ) {
		++programPath;
	}

	// From the last backslash, so that blanks in the folder names do not split the path.
	char *p = end;
	while ( p > commandCopy && *p != '\\' ) {
		--p;
	}
	if ( p < programPath ) {
		p = programPath;
	}
	while ( p < end && *p != ' ' ) {
		if ( *p == '"' ) {
			*p = '\0';
		}
		++p;
	}
	if ( p < end && *p == ' ' ) {
		*p++ = '\0';
		if ( *p == '"' ) {
			*p++ = '\0';
		}
	}

	int count = 0;
	argumentVector[count++] = programPath;
	while ( count < kMaxArguments ) {
		while ( *p == ' ' ) {
			++p;
		}
		if ( p >= end ) {
			break;
		}
		while ( *p == '"' ) {
			++p;
		}
		if ( p >= end ) {
			break;
		}
		argumentVector[count++] = p;
		if ( count == kMaxArguments ) {
			break;  // the last one keeps the rest of the line, blanks and all
		}
		while ( p < end && *p != ' ' && *p != '\0' ) {
			++p;
		}
		if ( p < end && *p == ' ' ) {
			*p++ = '\0';
			if ( *p == '"' ) {
				*p++ = '\0';
			}
		} else if ( p < end ) {
			++p;
		}
	}
	if ( argc ) {
		*argc = count;
	}
	return argumentVector;
}
