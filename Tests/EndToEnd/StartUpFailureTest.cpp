// StartUpFailureTest.cpp -- the real program meeting a machine or a folder it cannot run on:
// each ends with its message and exit code 1 instead of running on unseen, and leaves a mem.log
// that names nothing a normal shutdown would have freed; a screen size no window can have is
// logged and replaced.
#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class StartUpFailureTest : public e2e::EndToEndTest {};

std::string ReadAll( const std::string &path ) {
	std::ifstream in( path );
	return std::string( ( std::istreambuf_iterator<char>( in ) ), std::istreambuf_iterator<char>() );
}

}  // namespace

TEST_F( StartUpFailureTest, EachFailedStartEndsWithItsMessageAndExitCode1 ) {
	struct Case {
		const char *name;
		std::vector<e2e::EnvVar> env;
		bool removeArchive;
		const char *message;
		bool memLog;  // the engine had started: its mem.log must hold nothing
	};
	const Case cases[] = {
		{ "OpenGL below 3.3", { { "MESA_GL_VERSION_OVERRIDE", "3.0", true } }, false,
		  "Error Message: Unable to locate a Direct 3D video card.\nAt: Source\\EngineBase\\Render (", true },
		{ "no display", { { "DISPLAY", "", true }, { "WAYLAND_DISPLAY", "", true } }, false,
		  "No display to open a window on", false },
		{ "no data archive", {}, true, "Unable to open the data archive .\\data\\game.dat.", true },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.name );
		e2e::Game game( "e2e-startfail" );
		game.WriteConfig( true, 640, 480 );
		if ( c.removeArchive ) {
			fs::remove( fs::path( game.folder ) / "data" / "game.dat" );
		}
		ASSERT_TRUE( game.Start( c.env ) );
		EXPECT_EQ( game.Wait( 30000 ), 1 ) << game.Output();
		EXPECT_NE( game.Output().find( c.message ), std::string::npos ) << game.Output();
		if ( c.memLog ) {
			EXPECT_EQ( ReadAll( game.folder + "/mem.log" ), "Blocks still held: 0 (0 bytes)\n" );
		}
	}
}

TEST_F( StartUpFailureTest, ScreenSizeNoWindowCanHaveIsLoggedAndTheGameRunsAt640x480 ) {
	e2e::Game game( "e2e-badsize" );
	game.firstMatch = true;
	game.WriteConfig( true, 100000, 480 );
	ASSERT_TRUE( game.Start() );
	EXPECT_EQ( game.Report( "client" ), "client 640 480" ) << game.Output();
	EXPECT_NE( ReadAll( game.folder + "/error.log" ).find( "Device configuration holds a screen size that cannot make a window." ),
	           std::string::npos );
}
