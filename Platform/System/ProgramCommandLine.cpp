// ProgramCommandLine.cpp -- one command-line text built from main's arguments.
//
// Replaces  the system's call that hands a program its whole command line.
// Offers    SetProgramArguments, GetProgramCommandLine (ProgramCommandLine.h).
// Needs     nothing.
#include "ProgramCommandLine.h"

#include <string>

static std::string commandLine;

void SetProgramArguments( int argc, const char *const *argv ) {
	commandLine.clear();
	if ( argc <= 0 || !argv || !argv[0] ) {
		return;
	}
	std::string path = argv[0];
	for ( char &c : path ) {
		if ( c == '/' ) {
			c = '\\';
		}
	}
	commandLine = "\"" + path + "\"";
	for ( int i = 1; i < argc && argv[i]; ++i ) {
		const std::string arg = argv[i];
		commandLine += ' ';
		if ( arg.find( ' ' ) != std::string::npos ) {
			commandLine += "\"" + arg + "\"";
		} else {
			commandLine += arg;
		}
	}
}

const char *GetProgramCommandLine() {
	return commandLine.c_str();
}
