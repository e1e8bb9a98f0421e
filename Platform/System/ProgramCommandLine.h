// ProgramCommandLine.h -- the program's command line as one text, in place of the system's.
//
// Offers    SetProgramArguments (main hands over its argc/argv once), GetProgramCommandLine:
//           the program path in double quotes with its '/' written as '\', then each argument
//           after one blank (an argument holding a blank is put in double quotes), as the game
//           expects to split it.
// Does not  escape double quotes inside arguments (the game's split has no escapes either).
#pragma once

void SetProgramArguments( int argc, const char *const *argv );
// The command line; an empty text before SetProgramArguments.
const char *GetProgramCommandLine();
