// ConfigTest.cpp -- dev.cfg read from real files in a folder of the test's own.
#include "Config.h"

#include "AppShell.h"
#include "AppWindow.h"
#include "BaseSupport.h"
#include "EngineCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// Value-initialising the struct zeroes every field the helper doesn't take, so a record built here
// asks for windowed 0, hardwareTnL 0, autoLaunch 0 and an empty music folder unless the test sets
// them afterwards.
DeviceConfig Record( int resolution, int width, int height ) {
	DeviceConfig c{};
	c.resolution = resolution;
	c.width = width;
	c.height = height;
	return c;
}

// The string is built from a pointer and a length, because an encoded record is full of zero bytes
// and a plain C string conversion would stop at the first one.
std::string Bytes( const DeviceConfig &c ) {
	unsigned char b[kDevConfigSize];
	EncodeDevConfig( c, b );
	return std::string( reinterpret_cast<const char *>( b ), sizeof b );
}

class ConfigTest : public ::testing::Test {
protected:
	// DevConfig and PR_RenderState are globals that outlive a test, so both are put back here. The
	// data folder has to exist before WriteConfig can place dev.cfg in it.
	void SetUp() override {
		std::filesystem::create_directories( work.File( "data" ) );
		DevConfig = DeviceConfig{};
		PR_RenderState.windowed = 0;
	}
	void WriteConfig( const std::string &bytes ) { WriteWholeFile( work.File( "data/dev.cfg" ), bytes ); }
	std::string Log() { return ReadWholeFile( work.File( "error.log" ) ); }

	WorkFolder work{ "config" };
};

// The text stops at the opening bracket, before the source line number, so the tests keep matching
// when code in Config moves.
const char kCorruptLine[] = "Error: Device configuration appears to be corrupt.   at Source\\EngineBase\\Config (";

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" is found twice in "aaa".
int Count( const std::string &text, const std::string &what ) {
	int n = 0;
	for ( size_t at = text.find( what ); at != std::string::npos; at = text.find( what, at + 1 ) ) {
		++n;
	}
	return n;
}

}  // namespace

TEST( DevConfigLayoutTest, FieldsSitAtTheirOffsetsLittleEndian ) {
	DeviceConfig c{};
	// Each byte of this value is different, so the checks on b[0] and b[3] tell little-endian
	// order from any other.
	c.resolution = 0x04030201;
	c.windowed = 1;
	c.width = 1024;
	c.music = -1;
	std::strcpy( c.musicFolder, "C:\\mp3" );
	c.autoLaunch = 0x11223344;
	c.lowDetail = 7;
	unsigned char b[kDevConfigSize];
	EncodeDevConfig( c, b );
	EXPECT_EQ( b[0], 0x01 );
	EXPECT_EQ( b[3], 0x04 );
	EXPECT_EQ( b[32], 1 );
	// 1024 is 0x0400, so the low byte at offset 40 is 0 and the next one is 4.
	EXPECT_EQ( b[40], 0x00 );
	EXPECT_EQ( b[41], 0x04 );
	EXPECT_EQ( b[48], 0xff );
	EXPECT_EQ( b[51], 0xff );
	// The folder text starts at 52 and the next field at 564, which leaves 512 bytes for it.
	EXPECT_EQ( std::string( reinterpret_cast<char *>( b + 52 ) ), "C:\\mp3" );
	EXPECT_EQ( b[564], 0x44 );
	EXPECT_EQ( b[567], 0x11 );
	EXPECT_EQ( b[568], 7 );
	// The comparison covers the whole struct, so both copies start zeroed. The bytes after the
	// folder's terminator must survive the round trip as well.
	DeviceConfig back{};
	DecodeDevConfig( b, &back );
	EXPECT_EQ( 0, std::memcmp( &back, &c, sizeof c ) );
}

TEST_F( ConfigTest, MissingFileGivesTheDefaultsSilently ) {
	// These three start at the opposite of their defaults, so the test fails if a missing file
	// merely leaves DevConfig alone.
	DevConfig.windowed = 1;
	DevConfig.hardwareTnL = 0;
	DevConfig.autoLaunch = 0;
	LoadDevConfig();
	EXPECT_EQ( DevConfig.windowed, 0 );
	EXPECT_EQ( PR_RenderState.windowed, 0 );
	EXPECT_EQ( DevConfig.width, 640 );
	EXPECT_EQ( DevConfig.height, 480 );
	EXPECT_EQ( DevConfig.colour32, 0 );
	EXPECT_EQ( DevConfig.device, 0 );
	EXPECT_EQ( DevConfig.hardwareTnL, 1 );
	EXPECT_EQ( DevConfig.music, 0 );
	EXPECT_EQ( DevConfig.autoLaunch, 1 );
	EXPECT_EQ( DevConfig.lowDetail, 0 );
	EXPECT_FALSE( FileExists( work.File( "error.log" ) ) );
}

TEST_F( ConfigTest, ResolutionPicksTheSizeElseWidthAndHeightAreUsed ) {
	// Values 0 to 4 each select a fixed size and override the stored 123 by 456. Values outside
	// that range, negative ones included, fall back to the stored pair, and the resolution field
	// itself is kept as read.
	struct Case { int resolution, width, height; } cases[] = {
		{ 0, 640, 480 }, { 1, 800, 600 }, { 2, 1024, 768 }, { 3, 1280, 1024 }, { 4, 1600, 1200 },
		{ 5, 123, 456 }, { 7, 123, 456 }, { -1, 123, 456 }, { 1000, 123, 456 },
	};
	for ( const Case &c : cases ) {
		WriteConfig( Bytes( Record( c.resolution, 123, 456 ) ) );
		LoadDevConfig();
		EXPECT_EQ( DevConfig.width, c.width ) << "resolution " << c.resolution;
		EXPECT_EQ( DevConfig.height, c.height ) << "resolution " << c.resolution;
		EXPECT_EQ( DevConfig.resolution, c.resolution );
		EXPECT_TRUE( FileExists( work.File( "data/dev.cfg" ) ) );  // never deleted nor written
	}
	EXPECT_FALSE( FileExists( work.File( "error.log" ) ) );
}

TEST_F( ConfigTest, WholeRecordIsTakenAsReadAndSetsTheWindowedFlag ) {
	// The stored 1 by 1 must lose to resolution 3, which gives the width of 1280 checked at the
	// end.
	DeviceConfig c = Record( 3, 1, 1 );
	c.adapter = 1;
	c.secondAdapter = 2;
	c.device = 1;
	c.colour32 = 0x100;  // only the low byte counts for the option bytes
	// The low byte of 0x201 is 1, so the renderer's flag becomes 1 while DevConfig keeps the full
	// 0x201.
	c.windowed = 0x201;
	c.hardwareTnL = 0;
	c.music = 1;
	std::strcpy( c.musicFolder, "/music" );
	c.autoLaunch = 0;
	c.lowDetail = 1;
	WriteConfig( Bytes( c ) );
	LoadDevConfig();
	EXPECT_EQ( DevConfig.adapter, 1 );
	EXPECT_EQ( DevConfig.secondAdapter, 2 );
	EXPECT_EQ( DevConfig.device, 1 );
	EXPECT_EQ( DevConfig.windowed, 0x201 );
	EXPECT_EQ( PR_RenderState.windowed, 1 );
	EXPECT_EQ( DevConfig.hardwareTnL, 0 );
	EXPECT_EQ( DevConfig.music, 1 );
	EXPECT_STREQ( DevConfig.musicFolder, "/music" );
	EXPECT_EQ( DevConfig.autoLaunch, 0 );
	EXPECT_EQ( DevConfig.lowDetail, 1 );
	EXPECT_EQ( DevConfig.width, 1280 );
}

TEST_F( ConfigTest, LongerFileUsesItsFirst572Bytes ) {
	// The file is 672 bytes long. lowDetail is the last field, at offset 568, so it would show
	// 0x7f bytes if the tail were read into the record.
	WriteConfig( Bytes( Record( 2, 0, 0 ) ) + std::string( 100, '\x7f' ) );
	LoadDevConfig();
	EXPECT_EQ( DevConfig.width, 1024 );
	EXPECT_EQ( DevConfig.lowDetail, 0 );
	EXPECT_FALSE( FileExists( work.File( "error.log" ) ) );
}

TEST_F( ConfigTest, ShortFileIsLoggedOnceDeletedAndGivesDefaults ) {
	// Resolution 9 has no fixed size and the stored size is 0 by 0, so the 640 by 480 expected
	// below can only come from the defaults.
	DeviceConfig c = Record( 9, 0, 0 );
	c.windowed = 1;
	c.hardwareTnL = 0;
	std::strcpy( c.musicFolder, "/music/here" );
	// 100 bytes reach past offset 52 into the music folder. The path and its terminator take 12
	// bytes, up to offset 63, so the short read delivers them whole.
	WriteConfig( Bytes( c ).substr( 0, 100 ) );
	LoadDevConfig();
	EXPECT_EQ( Count( Log(), kCorruptLine ), 1 );
	EXPECT_FALSE( FileExists( work.File( "data/dev.cfg" ) ) );
	EXPECT_EQ( DevConfig.resolution, 0 );
	EXPECT_EQ( DevConfig.windowed, 0 );
	EXPECT_EQ( DevConfig.hardwareTnL, 1 );
	EXPECT_EQ( DevConfig.width, 640 );
	EXPECT_EQ( DevConfig.height, 480 );
	EXPECT_STREQ( DevConfig.musicFolder, "/music/here" );  // what the short read put there stays

	// The next start finds no file and logs nothing more.
	LoadDevConfig();
	EXPECT_EQ( Count( Log(), kCorruptLine ), 1 );
	EXPECT_EQ( DevConfig.width, 640 );
}

TEST_F( ConfigTest, ShortFileThatCannotBeDeletedIsTriedTwice ) {
	// The test depends on a delete being refused, and folder permissions don't stop root.
	if ( geteuid() == 0 ) {
		GTEST_SKIP() << "root deletes from a write-protected folder";
	}
	WriteConfig( std::string( 10, '\0' ) );
	// Deleting a file needs write permission on its folder, not on the file. Mode 0555 therefore
	// still lets dev.cfg be read but keeps it from being removed.
	chmod( work.File( "data" ).c_str(), 0555 );
	LoadDevConfig();
	// Write permission returns before the checks, so the folder's contents can be deleted again
	// whatever the checks find.
	chmod( work.File( "data" ).c_str(), 0755 );
	// The undeleted file is met again on the second try and logged again. Loading then settles for
	// the defaults instead of trying forever.
	EXPECT_EQ( Count( Log(), kCorruptLine ), 2 );
	EXPECT_EQ( DevConfig.width, 640 );
	EXPECT_EQ( DevConfig.autoLaunch, 1 );
}

TEST_F( ConfigTest, ReadOnlyFileIsStillRead ) {
	WriteConfig( Bytes( Record( 1, 0, 0 ) ) );
	chmod( work.File( "data/dev.cfg" ).c_str(), 0444 );
	LoadDevConfig();
	EXPECT_EQ( DevConfig.width, 800 );
	EXPECT_FALSE( FileExists( work.File( "error.log" ) ) );
}

TEST_F( ConfigTest, FileIsFoundRegardlessOfCase ) {
	// SetUp made a lower-case folder, which has to go so that only the differently cased path is
	// left to find.
	std::filesystem::remove_all( work.File( "data" ) );
	std::filesystem::create_directories( work.File( "Data" ) );
	WriteWholeFile( work.File( "Data/DEV.CFG" ), Bytes( Record( 2, 0, 0 ) ) );
	LoadDevConfig();
	EXPECT_EQ( DevConfig.width, 1024 );
}

TEST_F( ConfigTest, SizeThatCannotMakeAWindowIsLoggedAndReplaced ) {
	// Resolution 8 has no fixed size, so these stored sides are what gets judged. The cases cover
	// zero, negative and overlong sides, one past the limit on both (16385), and the extremes of
	// int, where careless arithmetic could overflow.
	struct Case { int width, height; } cases[] = {
		{ 0, 480 }, { 640, 0 }, { -5, 300 }, { 300, -1 }, { 100000, 480 }, { 640, 100000 },
		{ 16385, 16385 }, { INT32_MAX, INT32_MIN }, { INT32_MIN, INT32_MAX },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( std::to_string( c.width ) + "x" + std::to_string( c.height ) );
		// Removing the log for each case means the message found below was written by this very
		// load.
		std::filesystem::remove( work.File( "error.log" ) );
		WriteConfig( Bytes( Record( 8, c.width, c.height ) ) );
		LoadDevConfig();
		EXPECT_EQ( DevConfig.width, 640 );
		EXPECT_EQ( DevConfig.height, 480 );
		EXPECT_NE( Log().find( "Error: Device configuration holds a screen size that cannot make a window." ), std::string::npos );
	}
	// The largest sides still taken as stored.
	std::filesystem::remove( work.File( "error.log" ) );
	// 16384 is the longest side accepted and 1 the shortest. Both are kept and nothing is logged.
	WriteConfig( Bytes( Record( 8, 16384, 1 ) ) );
	LoadDevConfig();
	EXPECT_EQ( DevConfig.width, 16384 );
	EXPECT_EQ( DevConfig.height, 1 );
	EXPECT_EQ( Log(), "" );
}

TEST_F( ConfigTest, MusicFolderIsAlwaysTerminated ) {
	DeviceConfig c = Record( 0, 0, 0 );
	// All 512 bytes are filled, leaving no terminator in the file. The load has to give up the
	// last character for one, hence a length of 511.
	std::memset( c.musicFolder, 'x', sizeof c.musicFolder );
	WriteConfig( Bytes( c ) );
	LoadDevConfig();
	EXPECT_EQ( std::strlen( DevConfig.musicFolder ), 511u );
}

TEST_F( ConfigTest, DeviceSelectHookHandsOverIndicesAndOptionsAndShowsTheWindow ) {
	DevConfig = DeviceConfig{};
	// The three indices differ from one another, so handing two of them over in the wrong order
	// would show.
	DevConfig.adapter = 3;
	DevConfig.secondAdapter = 4;
	DevConfig.device = 1;
	// Options are cut to their low byte: 0x101 arrives as 1 in options[0], and 0x300 below arrives
	// as 0 in options[3].
	DevConfig.colour32 = 0x101;
	DevConfig.reservedOption = 2;
	DevConfig.trilinear = 1;
	DevConfig.tripleBuffer = 0x300;
	AppWindowDesc desc{};
	desc.title = "Trivorn";
	desc.width = 320;
	desc.height = 200;
	// The hook shows the window held in this global, so the window must exist, still hidden,
	// before the hook is called.
	AppWindowHandle = AppWindowCreateHeadless( desc, WindowProc );
	ASSERT_FALSE( AppWindowIsVisible( AppWindowHandle ) );

	// -1 matches none of the expected indices, so an out-parameter left unwritten is noticed.
	int first = -1, second = -1, device = -1;
	DeviceSelectHook( &first, &second, &device );
	EXPECT_EQ( first, 3 );
	EXPECT_EQ( second, 4 );
	EXPECT_EQ( device, 1 );
	EXPECT_EQ( PR_RenderState.options[0], 1 );
	EXPECT_EQ( PR_RenderState.options[1], 2 );
	EXPECT_EQ( PR_RenderState.options[2], 1 );
	EXPECT_EQ( PR_RenderState.options[3], 0 );
	EXPECT_TRUE( AppWindowIsVisible( AppWindowHandle ) );
	EXPECT_TRUE( AppWindowIsActive( AppWindowHandle ) );

	DeviceSelectHook( nullptr, nullptr, nullptr );  // null out-pointers are skipped
	// The handle is cleared along with the window, so later tests don't find a handle to a
	// destroyed one.
	AppWindowDestroy( AppWindowHandle );
	AppWindowHandle = nullptr;
}
