// Tests of the game statistics and the high-score file hscore.dat.
#include "GameStats.h"

#include "BaseSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs each test in a fresh working folder holding data/.
class GameStatsTest : public ::testing::Test {
protected:
	void SetUp() override {
		folder = MakeTempFolder( "gamestats" );
		ASSERT_TRUE( getcwd( previous, sizeof( previous ) ) );
		ASSERT_EQ( chdir( folder.c_str() ), 0 );
		ASSERT_EQ( mkdir( "data", 0755 ), 0 );
	}
	void TearDown() override {
		ASSERT_EQ( chdir( previous ), 0 );
		RemoveFolder( folder );
	}
	static void WriteFile( const std::vector<unsigned char> &bytes ) {
		FILE *f = std::fopen( "data/hscore.dat", "wb" );
		ASSERT_TRUE( f );
		if ( !bytes.empty() ) {
			std::fwrite( bytes.data(), 1, bytes.size(), f );
		}
		std::fclose( f );
	}
	static std::vector<unsigned char> ReadFile() {
		std::vector<unsigned char> bytes;
		FILE *f = std::fopen( "data/hscore.dat", "rb" );
		if ( f ) {
			int c;
			while ( ( c = std::fgetc( f ) ) != EOF ) {
				bytes.push_back( static_cast<unsigned char>( c ) );
			}
			std::fclose( f );
		}
		return bytes;
	}
	// The names in a folder, sorted.
	static std::vector<std::string> FolderEntries( const char *path ) {
		std::vector<std::string> names;
		if ( DIR *d = opendir( path ) ) {
			while ( dirent *e = readdir( d ) ) {
				const std::string name = e->d_name;
				if ( name != "." && name != ".." ) {
					names.push_back( name );
				}
			}
			closedir( d );
		}
		std::sort( names.begin(), names.end() );
		return names;
	}
	std::string folder;
	char previous[ 4096 ];
};

GameStatsRecord WithBests( int score, int total, int level ) {
	GameStatsRecord s;
	s.bestScore = score;
	s.bestTotalScore = total;
	s.bestLevel = level;
	return s;
}

TEST_F( GameStatsTest, StartsAtZero ) {
	const GameStatsRecord s;
	EXPECT_EQ( s.bestScore, 0 );
	EXPECT_EQ( s.yourBestLevel, 0 );
	EXPECT_EQ( s.score, 0 );
	EXPECT_EQ( s.hudCounts[ 3 ], 0 );
	EXPECT_EQ( sizeof( GameStatsRecord ), 26u * 4u );
}

TEST_F( GameStatsTest, FileIsTwelveLittleEndianBytesAndReadsBack ) {
	const GameStatsRecord saved = WithBests( 0x01020304, -2, 36 );
	saved.SaveHighScores();
	const std::vector<unsigned char> expected = { 4, 3, 2, 1, 0xfe, 0xff, 0xff, 0xff, 36, 0, 0, 0 };
	EXPECT_EQ( ReadFile(), expected );
	GameStatsRecord loaded;
	loaded.LoadHighScores();
	EXPECT_EQ( loaded.bestScore, 0x01020304 );
	EXPECT_EQ( loaded.bestTotalScore, -2 );
	EXPECT_EQ( loaded.bestLevel, 36 );
	EXPECT_EQ( loaded.yourBestScore, 0 );  // session bests never come from the file
	// Saving again replaces the file, keeps its mode and leaves nothing else beside it.
	ASSERT_EQ( chmod( "data/hscore.dat", 0640 ), 0 );
	WithBests( 7, 8, 9 ).SaveHighScores();
	EXPECT_EQ( ReadFile().size(), 12u );
	struct stat st;
	ASSERT_EQ( stat( "data/hscore.dat", &st ), 0 );
	EXPECT_EQ( st.st_mode & 0777, 0640u );
	EXPECT_EQ( FolderEntries( "data" ), std::vector<std::string>{ "hscore.dat" } );
}

// Two copies of the game in one folder: each read the file when its title opened, then they end
// their games in turn. Neither may lose a best the other saved.
TEST_F( GameStatsTest, TwoGamesInOneFolderSavingInTurnKeepTheHigherBests ) {
	WithBests( 100, 200, 3 ).SaveHighScores();
	GameStatsRecord first, second;
	first.LoadHighScores();
	second.LoadHighScores();

	first.gameBestScore = 900;  // a better score, a worse total
	first.totalScore = 150;
	first.level = 2;
	first.RaiseBests();

	second.gameBestScore = 400;  // a worse score, better total and level
	second.totalScore = 5000;
	second.level = 7;
	second.RaiseBests();
	EXPECT_EQ( second.bestScore, 900 );
	EXPECT_EQ( second.bestTotalScore, 5000 );
	EXPECT_EQ( second.bestLevel, 7 );
	EXPECT_EQ( second.yourBestScore, 400 );  // the session bests are this copy's own

	first.ResetForGame();
	first.RaiseBests();  // a poor second game of the first copy
	GameStatsRecord loaded;
	loaded.LoadHighScores();
	EXPECT_EQ( loaded.bestScore, 900 );
	EXPECT_EQ( loaded.bestTotalScore, 5000 );
	EXPECT_EQ( loaded.bestLevel, 7 );
	EXPECT_EQ( FolderEntries( "data" ), std::vector<std::string>{ "hscore.dat" } );
}

// Write protection is read from the file's mode, so this holds when run as root as well.
TEST_F( GameStatsTest, WriteProtectedFileStaysAsItIs ) {
	WithBests( 1, 2, 3 ).SaveHighScores();
	ASSERT_EQ( chmod( "data/hscore.dat", 0444 ), 0 );
	GameStatsRecord s = WithBests( 1, 2, 3 );
	s.gameBestScore = 5000;
	s.totalScore = 6000;
	s.level = 9;
	s.RaiseBests();
	EXPECT_EQ( s.bestScore, 5000 );  // raised in memory all the same
	const std::vector<unsigned char> expected = { 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0 };
	EXPECT_EQ( ReadFile(), expected );
	struct stat st;
	ASSERT_EQ( stat( "data/hscore.dat", &st ), 0 );
	EXPECT_EQ( st.st_mode & 0777, 0444u );
	EXPECT_EQ( FolderEntries( "data" ), std::vector<std::string>{ "hscore.dat" } );
	chmod( "data/hscore.dat", 0644 );
}

TEST_F( GameStatsTest, MissingShortOrLongFiles ) {
	struct Case {
		const char *name;
		std::vector<unsigned char> bytes;
		bool write;
		int expectScore, expectTotal, expectLevel;
	};
	const Case cases[] = {
		{ "missing", {}, false, 11, 22, 33 },
		{ "empty", {}, true, 11, 22, 33 },
		{ "11 bytes", { 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0 }, true, 11, 22, 33 },
		{ "12 bytes", { 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0 }, true, 1, 2, 3 },
		{ "16 bytes", { 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 9, 9, 9, 9 }, true, 5, 6, 7 },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.name );
		std::remove( "data/hscore.dat" );
		if ( c.write ) {
			WriteFile( c.bytes );
		}
		GameStatsRecord s = WithBests( 11, 22, 33 );
		s.LoadHighScores();
		EXPECT_EQ( s.bestScore, c.expectScore );
		EXPECT_EQ( s.bestTotalScore, c.expectTotal );
		EXPECT_EQ( s.bestLevel, c.expectLevel );
	}
}

TEST_F( GameStatsTest, SaveWithoutDataFolderWritesNothingAndKeepsGoing ) {
	ASSERT_EQ( rmdir( "data" ), 0 );
	WithBests( 1, 2, 3 ).SaveHighScores();
	EXPECT_NE( access( "data", F_OK ), 0 );
	ASSERT_EQ( mkdir( "data", 0755 ), 0 );
}

TEST_F( GameStatsTest, RaiseBestsEachOnItsOwnAndWritesTheFile ) {
	struct Case {
		const char *name;
		int fileScore, fileTotal, fileLevel;  // all-time bests before
		int gameBest, score, total, level;     // the game that ended
		int bestScore, bestTotal, bestLevel;   // all-time bests after
	};
	const Case cases[] = {
		{ "first game, no bests", 0, 0, 0, 150, 150, 150, 2, 150, 150, 2 },
		{ "peak kept after the score fell", 0, 0, 0, 1200, -1, 1700, 4, 1200, 1700, 4 },
		{ "higher total only", 5000, 3000, 9, 400, 400, 3100, 3, 5000, 3100, 9 },
		{ "negative best stays until beaten", -50, -50, -50, -60, -60, -40, -70, -50, -40, -50 },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.name );
		GameStatsRecord s = WithBests( c.fileScore, c.fileTotal, c.fileLevel );
		s.SaveHighScores();  // the file holds the bests the title read
		s.yourBestScore = 300;
		s.gameBestScore = c.gameBest;
		s.score = c.score;
		s.totalScore = c.total;
		s.level = c.level;
		s.RaiseBests();
		EXPECT_EQ( s.bestScore, c.bestScore );
		EXPECT_EQ( s.bestTotalScore, c.bestTotal );
		EXPECT_EQ( s.bestLevel, c.bestLevel );
		EXPECT_EQ( s.yourBestScore, c.gameBest > 300 ? c.gameBest : 300 );
		EXPECT_EQ( s.yourBestTotalScore, c.total > 0 ? c.total : 0 );
		GameStatsRecord loaded;
		loaded.LoadHighScores();
		EXPECT_EQ( loaded.bestScore, c.bestScore );
		EXPECT_EQ( loaded.bestTotalScore, c.bestTotal );
		EXPECT_EQ( loaded.bestLevel, c.bestLevel );
	}
}

TEST_F( GameStatsTest, ResetForGameLeavesTheBests ) {
	GameStatsRecord s = WithBests( 1, 2, 3 );
	s.yourBestLevel = 4;
	s.score = 99;
	s.level = 7;
	s.respawnsUsed = 5;
	s.hits = 8;
	s.spawnThreshold[ 1 ] = 1000;
	s.ResetForGame();
	EXPECT_EQ( s.bestScore, 1 );
	EXPECT_EQ( s.yourBestLevel, 4 );
	EXPECT_EQ( s.score, 0 );
	EXPECT_EQ( s.level, 1 );
	EXPECT_EQ( s.respawnsUsed, 1 );
	EXPECT_EQ( s.hits, 0 );
	EXPECT_EQ( s.spawnThreshold[ 1 ], 0 );
	EXPECT_EQ( s.hudScore, -1 );
	EXPECT_EQ( s.hudCounts[ 3 ], -1 );
}

}  // namespace

namespace {

// The bests saved by a copy of this process whose data/ is a full file system of its own: a
// 4 KiB tmpfs, filled, in a mount namespace that goes with the copy. 0 when saved that way; 2
// when this machine allows no such namespace.
int SaveOnAFullDisk() {
	const pid_t pid = fork();
	if ( pid == 0 ) {
		if ( unshare( CLONE_NEWNS ) != 0 || mount( "none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr ) != 0 ||
		     mount( "tmpfs", "data", "tmpfs", 0, "size=4k" ) != 0 ) {
			_exit( 2 );
		}
		if ( FILE *fill = std::fopen( "data/fill", "wb" ) ) {
			const char block[512] = {};
			while ( std::fwrite( block, 1, sizeof( block ), fill ) == sizeof( block ) && std::fflush( fill ) == 0 ) {
			}
			std::fclose( fill );
		}
		GameStatsRecord s;
		s.bestScore = 1;
		s.SaveHighScores();
		_exit( 0 );
	}
	int status = 0;
	return pid > 0 && waitpid( pid, &status, 0 ) == pid && WIFEXITED( status ) ? WEXITSTATUS( status ) : 1;
}

}  // namespace

// A save that does not happen leaves the old file as it was, and says so in error.log: which
// file, and why.
TEST_F( GameStatsTest, ASaveThatFailsSaysWhyInErrorLog ) {
	const struct {
		const char *name;
		const char *why;
	} cases[] = {
		{ "full disk", "No space left on device" },
		{ "write-protected", "the file is write-protected or not a plain file" },
		{ "no data folder", "No such file or directory" },
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( c.name );
		std::remove( "error.log" );
		const std::string name = c.name;
		if ( name == "full disk" ) {
			const int result = SaveOnAFullDisk();
			if ( result == 2 ) {
				std::printf( "no mount namespace here: the full disk is not tried\n" );
				continue;
			}
			ASSERT_EQ( result, 0 );
		} else if ( name == "write-protected" ) {
			WithBests( 1, 2, 3 ).SaveHighScores();
			ASSERT_EQ( chmod( "data/hscore.dat", 0444 ), 0 );
			WithBests( 4, 5, 6 ).SaveHighScores();
			chmod( "data/hscore.dat", 0644 );
			EXPECT_EQ( ReadFile(), ( std::vector<unsigned char>{ 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0 } ) );
			std::remove( "data/hscore.dat" );
		} else {
			ASSERT_EQ( rmdir( "data" ), 0 );
			WithBests( 1, 2, 3 ).SaveHighScores();
			ASSERT_EQ( mkdir( "data", 0755 ), 0 );
		}
		const std::string log = ReadWholeFile( "error.log" );
		EXPECT_EQ( log.rfind( std::string( "Error: The bests could not be written to .\\data\\hscore.dat: " ) + c.why + "   at ", 0 ), 0u ) << log;
		EXPECT_EQ( std::count( log.begin(), log.end(), '\n' ), 1 ) << log;
	}
	EXPECT_EQ( FolderEntries( "data" ), std::vector<std::string>{} );
}
