// SystemServicesTest.cpp -- message boxes, the component start-up calls and the command line.
#include "ComStartup.h"
#include "MessageBox.h"
#include "ProgramCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Checks three small services through their visible results: the text a message box passes to its
// hook and to standard error, the codes returned by nested start-up calls, and the command line
// rebuilt from an argument array. The hook and the arguments are process-wide, so the tests that
// set them also reset them.
std::string lastBox;

void CatchBox( const char *text, const char *caption ) {
	lastBox = std::string( caption ) + "|" + text;
}

}  // namespace

TEST( MessageBoxTest, EveryBoxAlsoGoesToStandardError ) {
	SetMessageBoxHook( CatchBox );
	::testing::internal::CaptureStderr();
	ShowMessageBox( "Unable to Set Mouse Format", "Power Render 4.0", nullptr );
	const std::string err = ::testing::internal::GetCapturedStderr();
	SetMessageBoxHook( nullptr );
	EXPECT_EQ( lastBox, "Power Render 4.0|Unable to Set Mouse Format" );
	EXPECT_NE( err.find( "Power Render 4.0" ), std::string::npos );
	EXPECT_NE( err.find( "Unable to Set Mouse Format" ), std::string::npos );
}

TEST( MessageBoxTest, WithoutADialogTheBoxReturnsAtOnce ) {
	// Tests run with TRIVORN_TEST set: no dialog waits for a click.
	::testing::internal::CaptureStderr();
	ShowMessageBox( "text", "caption", nullptr );
	ShowMessageBox( nullptr, nullptr, nullptr );
	EXPECT_NE( ::testing::internal::GetCapturedStderr().find( "caption\ntext" ), std::string::npos );
}

TEST( ComStartupTest, TheGameThreadKeepsItsFirstModel ) {
	EXPECT_EQ( ComInitialize(), COM_OK );
	EXPECT_EQ( ComInitialize(), COM_OK );
	// The thread already runs the first model, so the other is refused; the refused call needs no
	// matching uninitialize.
	EXPECT_EQ( ComInitializeMultithreaded(), COM_CHANGED_MODE );
	int other = -1;
	// The model belongs to a thread, so a new one may choose differently.
	std::thread( [&other] { other = ComInitializeMultithreaded(); } ).join();
	EXPECT_EQ( other, COM_OK );
	ComUninitialize();
	ComUninitialize();
	EXPECT_EQ( ComInitializeMultithreaded(), COM_OK );
	ComUninitialize();  // one too many is harmless
}

TEST( ProgramCommandLineTest, ArgumentsBecomeOneLineWithTheQuotedPath ) {
	EXPECT_STREQ( GetProgramCommandLine(), "" );
	const char *argv[] = { "/home/me/My Games/trivorn", "-a", "two words", nullptr };
	SetProgramArguments( 3, argv );
	// Only the program path gets backslashes and unconditional quotes; later arguments are quoted
	// when they contain a space, so -a stays bare.
	EXPECT_STREQ( GetProgramCommandLine(), "\"\\home\\me\\My Games\\trivorn\" -a \"two words\"" );
	SetProgramArguments( 0, nullptr );
	EXPECT_STREQ( GetProgramCommandLine(), "" );
}
