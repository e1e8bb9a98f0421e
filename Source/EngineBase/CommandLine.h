// CommandLine.h -- the command line split into the program path and its arguments.
#pragma once

constexpr int kMaxArguments = 32;        // argv[0] included
constexpr int kCommandLineChars = 1022;  // a longer command line is cut

// Splits a copy of the command line (kept until the next call); the program path is
// argv[0] without its double quotes. A null command line gives argc 0 and the vector as it
// was. Returns the argument vector.
char **ParseCommandLine( const char *commandLine, int *argc );
