// CommandLineTest.cpp -- the command line split into the program path and arguments.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the parsed arguments into strings, so the results can be compared by value and do not
// depend on how long the parser's own storage lasts.
std::vector<std::string> Split( const char *line ) {
	// Starts at -1 so that a count the parser never wrote gives an empty list instead of a random
	// loop bound.
	int argc = -1;
	char **argv = ParseCommandLine( line, &argc );
	std::vector<std::string> out;
	for ( int i = 0; i < argc; ++i ) {
		out.push_back( argv[i] );
	}
	return out;
}

using Args = std::vector<std::string>;

}  // namespace

TEST( CommandLineTest, CasesOfTheCommandLine ) {
	// Unquoted, spaces inside the folder part belong to the program path, while a space after the
	// file name ends it. Repeated or trailing spaces add no empty arguments, a missing closing
	// quote is tolerated, and an empty line still yields one empty argument.
	struct Case { const char *line; Args args; } cases[] = {
		{ "\"C:\\Program Files\\Trivorn\\Trivorn.exe\" -a b", { "C:\\Program Files\\Trivorn\\Trivorn.exe", "-a", "b" } },
		{ "C:\\Program Files\\My Games\\Trivorn.exe", { "C:\\Program Files\\My Games\\Trivorn.exe" } },
		{ "C:\\Games\\Trivorn.exe one  two", { "C:\\Games\\Trivorn.exe", "one", "two" } },
		{ "\"C:\\Games\\Trivorn.exe\"", { "C:\\Games\\Trivorn.exe" } },
		{ "\"C:\\Games\\Trivorn.exe\" \"quoted", { "C:\\Games\\Trivorn.exe", "quoted" } },
		{ "\"\\work\\game\\trivorn\" -x", { "\\work\\game\\trivorn", "-x" } },
		{ "\"trivorn\" -x", { "trivorn", "-x" } },  // a quoted name without a folder keeps its text
		{ "trivorn", { "trivorn" } },
		{ "", { "" } },
		{ "C:\\T.exe   ", { "C:\\T.exe" } },
	};
	for ( const Case &c : cases ) {
		EXPECT_EQ( Split( c.line ), c.args ) << c.line;
	}
}

TEST( CommandLineTest, NullLineGivesNoArguments ) {
	// A null count pointer must be accepted; the call only has to return.
	ParseCommandLine( "C:\\T.exe a", nullptr );
	int argc = -1;
	char **argv = ParseCommandLine( nullptr, &argc );
	// Zero, not the initial -1, shows that the count is written even for a null line.
	EXPECT_EQ( argc, 0 );
	EXPECT_NE( argv, nullptr );
}

TEST( CommandLineTest, MoreThan31ArgumentsLeaveTheRestInTheLast ) {
	std::string line = "C:\\T.exe";
	for ( int i = 1; i <= 40; ++i ) {
		line += " a" + std::to_string( i );
	}
	const Args args = Split( line.c_str() );
	// The path plus 31 arguments: a1 to a30 are split normally, and the last entry keeps the
	// remaining text with its spaces.
	ASSERT_EQ( args.size(), 32u );
	EXPECT_EQ( args[1], "a1" );
	EXPECT_EQ( args[30], "a30" );
	EXPECT_EQ( args[31], "a31 a32 a33 a34 a35 a36 a37 a38 a39 a40" );
}

TEST( CommandLineTest, LongLineIsCutTo1022Characters ) {
	const std::string line = "C:\\T.exe " + std::string( 2000, 'x' );
	const Args args = Split( line.c_str() );
	ASSERT_EQ( args.size(), 2u );
	// The path and the space after it take 9 characters, so 1013 of the 2000 x's remain.
	EXPECT_EQ( args[1].size(), 1022u - 9u );
}
