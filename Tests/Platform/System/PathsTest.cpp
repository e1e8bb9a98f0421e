// PathsTest.cpp -- game paths resolved on a case-sensitive file system.
#include "Paths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <unistd.h>

// Builds a temporary folder holding Data/Music and Data/Game.DAT and makes it the working folder,
// so relative game paths in the wrong case have exactly one real target. The cases then compare
// the resolved spelling with the one on disk.
class PathsTest : public ::testing::Test {
protected:
	void SetUp() override {
		dir = MakeTempFolder( "paths" );
		ASSERT_FALSE( dir.empty() );
		old = std::filesystem::current_path();
		std::filesystem::create_directories( dir + "/Data/Music" );
		std::ofstream( dir + "/Data/Game.DAT" ) << "x";
		std::filesystem::current_path( dir );
	}
	void TearDown() override {
		// Leaves the folder before deleting it, so the process is never left in a removed working
		// folder.
		std::filesystem::current_path( old );
		RemoveFolder( dir );
	}
	std::string dir;
	std::filesystem::path old;
};

TEST_F( PathsTest, BackslashesAndCaseAreResolved ) {
	struct Case { const char *game; const char *real; } cases[] = {
		{ ".\\data\\game.dat", "Data/Game.DAT" },
		{ "DATA\\GAME.dat", "Data/Game.DAT" },
		{ ".\\data\\music\\", "Data/Music" },
		{ ".\\data\\hscore.dat", "Data/hscore.dat" },  // not there yet: kept as written
		{ "nothing\\here.txt", "nothing/here.txt" },
	};
	for ( const Case &c : cases ) {
		// The streamed path names the failing row.
		EXPECT_EQ( ResolveGamePath( c.game ), c.real ) << c.game;
	}
}

TEST_F( PathsTest, AbsolutePathsStayAbsolute ) {
	EXPECT_EQ( ResolveGamePath( ( dir + "/data/game.dat" ).c_str() ), dir + "/Data/Game.DAT" );
}

TEST( PathsCompare, CaseInsensitiveEqual ) {
	EXPECT_TRUE( CaseInsensitiveEqual( "Ship0.pro", "ship0.PRO" ) );
	EXPECT_FALSE( CaseInsensitiveEqual( "Ship0.pro", "ship1.pro" ) );
}
