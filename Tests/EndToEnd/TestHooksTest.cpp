// TestHooksTest.cpp -- the real program reads its test hooks (the report, the frame capture, the
// first frame's time) only in a test run, with TRIVORN_TEST set: a player's environment that
// happens to hold one of those names writes nothing.
#include "BaseSupport.h"
#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TestHooksTest : public e2e::EndToEndTest {};

}  // namespace

TEST_F( TestHooksTest, ReportFrameCaptureAndFirstFrameFileAreWrittenOnlyWithTrivornTestSet ) {
	for ( const bool testRun : { false, true } ) {
		SCOPED_TRACE( testRun ? "TRIVORN_TEST=1" : "TRIVORN_TEST empty" );
		e2e::Game game( "e2e-hooks" );
		game.WriteConfig( true, 320, 240 );
		const std::vector<std::string> files = { game.folder + "/report.txt", game.folder + "/frame.png",
		                                         game.folder + "/first" };
		ASSERT_TRUE( game.Start( { { "TRIVORN_TEST", testRun ? "1" : "", true },
		                           { "TRIVORN_NO_DIALOG", "1", true },
		                           game.FrameCapture(),
		                           { "TRIVORN_FIRST_FRAME_FILE", files[2], true } } ) );
		const std::string window = game.Window();
		ASSERT_FALSE( window.empty() ) << game.Output();
		// Up to 20 s for a test run's files; a run without the hooks is watched for 3 s.
		size_t written = 0;
		for ( int waited = 0; waited < ( testRun ? 20000 : 3000 ) && written < files.size(); waited += 100 ) {
			e2e::Sleep( 100 );
			written = 0;
			for ( const std::string &f : files ) {
				written += FileExists( f ) ? 1 : 0;
			}
		}
		EXPECT_EQ( written, testRun ? files.size() : 0u ) << game.Output();
		e2e::PressCloseButton( window );
		EXPECT_EQ( game.Wait(), 1 ) << game.Output();
	}
}
