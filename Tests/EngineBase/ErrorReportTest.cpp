// ErrorReportTest.cpp -- the fatal box's caption and text, error.log lines, ToWide.
#include "ErrorReport.h"

#include "BaseSupport.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The box as the player would see it, caption and text marked off, on standard error.
void PrintBox( const char *text, const char *caption ) {
	// EXPECT_EXIT matches its pattern against what the child process wrote to standard error, so
	// printing the box there makes its caption and text checkable.
	std::fprintf( stderr, "caption[%s] text[%s]\n", caption, text );
}

}  // namespace

TEST( ErrorReportTest, FatalErrorShowsCaptionAndThreeLineTextAndExitsWith1 ) {
	WorkFolder work( "fatal" );
	// The statement runs in a child process, so the hook set inside it needs no undoing here. The
	// pattern is a regular expression, which is why literal dots, brackets and backslashes are
	// escaped.
	EXPECT_EXIT(
		{
			SetMessageBoxHook( PrintBox );
			FatalError( "Unable to locate a Direct 3D video card.", "Source\\EngineBase\\Render", 57 );
		},
		::testing::ExitedWithCode( 1 ),
		"caption\\[Trivorn  v2\\.5b    Build: Jan 31 2002\\] text\\["
		"A fatal error has occured!\n"
		"Error Message: Unable to locate a Direct 3D video card\\.\n"
		"At: Source\\\\EngineBase\\\\Render \\(57\\)\\]" );
}

TEST( ErrorReportTest, FatalMessageIsDataNotAFormat ) {
	WorkFolder work( "fatalfmt" );
	// If either text were used as a format, %s and %n would reach for arguments that don't exist.
	// No hook is set, so the text also has to reach standard error by the default route.
	EXPECT_EXIT( FatalError( "100%s %n %d", "file%s", 3 ), ::testing::ExitedWithCode( 1 ),
	             "Error Message: 100%s %n %d\nAt: file%s \\(3\\)" );
}

TEST( ErrorReportTest, FatalTextIsCutTo199Characters ) {
	WorkFolder work( "fatallong" );
	const std::string longMessage( 400, 'm' );
	// The fixed 42 characters, then as many m as fit in 199.
	const std::string expected = "A fatal error has occured!\nError Message: " + std::string( 199 - 42, 'm' ) + "\n";
	// 199 - 42 leaves room for 157 letters. The line end after them in the pattern makes a 158th
	// letter fail the match.
	EXPECT_EXIT( FatalError( longMessage.c_str(), "x", 1 ), ::testing::ExitedWithCode( 1 ), expected );
}

TEST( ErrorReportTest, FatalErrorBeforeAnythingIsStartedDoesNotCrash ) {
	WorkFolder work( "fatalearly" );
	// Null texts come out as empty ones, which leaves two spaces between "At:" and the bracket.
	EXPECT_EXIT( FatalError( nullptr, nullptr, 0 ), ::testing::ExitedWithCode( 1 ), "Error Message: \nAt:  \\(0\\)" );
}

TEST( ErrorReportTest, LogErrorAppendsOneLinePerCall ) {
	WorkFolder work( "log" );
	// The existing line must survive, which shows that the log is appended to and not rewritten.
	WriteWholeFile( work.File( "error.log" ), "earlier\n" );
	LogError( "First %s", "Source\\EngineBase\\Config", 12 );
	LogError( "Second", "Model", 7 );
	EXPECT_EQ( ReadWholeFile( work.File( "error.log" ) ),
	           "earlier\n"
	           "Error: First %s   at Source\\EngineBase\\Config (12)\n"
	           "Error: Second   at Model (7)\n" );
}

TEST( ErrorReportTest, LogErrorOnAReadOnlyLogEndsWithTheFatalBox ) {
	if ( geteuid() == 0 ) {
		GTEST_SKIP() << "root writes read-only files";
	}
	WorkFolder work( "logro" );
	WriteWholeFile( work.File( "error.log" ), "" );
	// With the log unwritable, LogError falls back on the fatal box with the same message and
	// place, and the process exits with 1.
	chmod( work.File( "error.log" ).c_str(), 0444 );
	EXPECT_EXIT( LogError( "Cannot log", "Here", 5 ), ::testing::ExitedWithCode( 1 ),
	             "A fatal error has occured!\nError Message: Cannot log\nAt: Here \\(5\\)" );
}

TEST( ErrorReportTest, ToWideConvertsEveryByteAndTerminates ) {
	wchar_t out[16];
	// The filler makes cells that ToWide didn't write recognisable.
	std::wmemset( out, L'#', 16 );
	ToWide( out, "Host 1" );
	EXPECT_EQ( std::wstring( out ), L"Host 1" );
	ToWide( out, "" );
	EXPECT_EQ( out[0], L'\0' );
	EXPECT_EQ( out[1], L'o' );  // only the terminator was written
	// Byte 0x80 becomes 0x20ac, the euro sign of Windows-1252, so this is more than widening. 0xe9
	// must also not turn negative where char is signed.
	ToWide( out, "\xe9\x80" );
	EXPECT_EQ( out[0], 0xe9 );
	EXPECT_EQ( out[1], 0x20ac );
	EXPECT_EQ( out[2], L'\0' );

	std::wmemset( out, L'#', 16 );
	// A null on either side makes the call do nothing. Not even a terminator is written, so the
	// filler stays.
	ToWide( out, nullptr );
	ToWide( nullptr, "abc" );
	EXPECT_EQ( out[0], L'#' );
}
