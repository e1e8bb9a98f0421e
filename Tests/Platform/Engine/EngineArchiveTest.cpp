// Archives: reads come from the open archive regardless of case, one archive at a time, from
// disk when none is open; a missing archive ends the program.
#include "Engine.h"
#include "EngineFiles.h"
#include "EngineFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

std::string Text( const std::vector<unsigned char> &b ) {
	return std::string( b.begin(), b.end() );
}

class EngineArchiveTest : public ::testing::Test {
protected:
	void SetUp() override {
		folder = MakeTempFolder( "archive" );
		ASSERT_FALSE( folder.empty() );
		ASSERT_EQ( 0, chdir( folder.c_str() ) );
		ASSERT_EQ( 0, mkdir( "data", 0755 ) );
		ASSERT_TRUE( fixtures::WriteZip( "data/one.dat", { { "Ship0.pro", fixtures::FromText( "first" ) },
		                                                   { "gfx/Panel.PCX", fixtures::FromText( "panel" ) } } ) );
		ASSERT_TRUE( fixtures::WriteZip( "data/two.dat", { { "other.txt", fixtures::FromText( "second" ) } } ) );
		ASSERT_TRUE( fixtures::WriteFile( "loose.txt", fixtures::FromText( "disk" ) ) );
	}
	void TearDown() override {
		PR_CloseLibrary();
		ASSERT_EQ( 0, chdir( "/" ) );
		RemoveFolder( folder );
	}
	std::string folder;
};

TEST_F( EngineArchiveTest, EntriesFoundRegardlessOfCaseAndFolder ) {
	ASSERT_EQ( 1, PR_OpenLibrary( ".\\data\\ONE.dat" ) );
	std::vector<unsigned char> out;
	const struct {
		const char *name;
		const char *expected;
	} cases[] = {
		{ "Ship0.pro", "first" },
		{ "ship0.PRO", "first" },
		{ ".\\data\\SHIP0.pro", "first" },  // a game path finds the entry by its last part
		{ "gfx/panel.pcx", "panel" },
		{ "panel.pcx", "panel" },
	};
	for ( const auto &c : cases ) {
		ASSERT_TRUE( EngineReadFile( c.name, out ) ) << c.name;
		EXPECT_EQ( c.expected, Text( out ) ) << c.name;
	}
	EXPECT_FALSE( EngineReadFile( "missing.pro", out ) );
	EXPECT_TRUE( out.empty() );
	// while an archive is open, loose files on disk are not served
	EXPECT_FALSE( EngineReadFile( "loose.txt", out ) );
}

TEST_F( EngineArchiveTest, OneArchiveAtATimeAndDiskWhenClosed ) {
	std::vector<unsigned char> out;
	PR_OpenLibrary( ".\\data\\one.dat" );
	PR_OpenLibrary( ".\\data\\two.dat" );  // replaces the first
	EXPECT_TRUE( EngineReadFile( "other.txt", out ) );
	EXPECT_EQ( "second", Text( out ) );
	EXPECT_FALSE( EngineReadFile( "Ship0.pro", out ) );
	EXPECT_STREQ( ".\\data\\two.dat", PR_GetLibraryName() );
	PR_CloseLibrary();
	EXPECT_EQ( nullptr, PR_GetLibraryName() );
	ASSERT_TRUE( EngineReadFile( "LOOSE.TXT", out ) );
	EXPECT_EQ( "disk", Text( out ) );
	PR_CloseLibrary();  // twice is harmless
}

TEST_F( EngineArchiveTest, MissingOrBrokenArchiveIsFatal ) {
	ASSERT_TRUE( fixtures::WriteFile( "data/broken.dat", fixtures::FromText( "not a zip at all" ) ) );
	EXPECT_EXIT( PR_OpenLibrary( ".\\data\\nothere.dat" ), ::testing::ExitedWithCode( 1 ), "nothere.dat" );
	EXPECT_EXIT( PR_OpenLibrary( ".\\data\\broken.dat" ), ::testing::ExitedWithCode( 1 ), "broken.dat" );
}

}  // namespace
