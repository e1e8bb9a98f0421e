// GameStats.cpp -- the game statistics and the high-score file.
#include "GameStats.h"

#include "ErrorReport.h"
#include "Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

GameStatsRecord GameStats;

const char *const HighScoreFile = ".\\data\\hscore.dat";

namespace {

const int kHighScoreBytes = 12;

// One error.log line for a save that did not happen; the game goes on with the bests in memory.
void NotSaved( const char *why ) {
	char message[ 160 ];
	std::snprintf( message, sizeof( message ), "The bests could not be written to %s: %s", HighScoreFile, why );
	LogError( message, "Source\\Game\\GameStats", __LINE__ );
}

void PutI32( unsigned char *out, int32_t value ) {
	const uint32_t u = static_cast<uint32_t>( value );
	out[ 0 ] = static_cast<unsigned char>( u );
	out[ 1 ] = static_cast<unsigned char>( u >> 8 );
	out[ 2 ] = static_cast<unsigned char>( u >> 16 );
	out[ 3 ] = static_cast<unsigned char>( u >> 24 );
}

int32_t GetI32( const unsigned char *in ) {
	const uint32_t u = static_cast<uint32_t>( in[ 0 ] ) | ( static_cast<uint32_t>( in[ 1 ] ) << 8 ) |
	                   ( static_cast<uint32_t>( in[ 2 ] ) << 16 ) | ( static_cast<uint32_t>( in[ 3 ] ) << 24 );
	return static_cast<int32_t>( u );
}

void RaiseTo( int32_t &best, int32_t value ) {
	if ( value > best ) {
		best = value;
	}
}

}  // namespace

void GameStatsRecord::ResetForGame() {
	score = 0;
	spawnThreshold[ 0 ] = 0;
	spawnThreshold[ 1 ] = 0;
	gameBestScore = 0;
	totalScore = 0;
	level = 1;
	shotsFired = 0;
	hits = 0;
	respawnsUsed = 1;
	torpedoesFired = 0;
	powerCellsUsed = 0;
	phaseShieldsUsed = 0;
	hudScore = -1;
	hudTotalScore = -1;
	hudRespawns = -1;
	hudLevel = -1;
	for ( int i = 0; i < 4; i++ ) {
		hudCounts[ i ] = -1;
	}
}

namespace {

// The three all-time bests of hscore.dat; false when the file is missing or short.
bool ReadHighScores( int32_t &score, int32_t &total, int32_t &level ) {
	const std::string path = ResolveGamePath( HighScoreFile );
	FILE *file = std::fopen( path.c_str(), "rb" );
	if ( !file ) {
		return false;
	}
	unsigned char bytes[ kHighScoreBytes ];
	const size_t got = std::fread( bytes, 1, sizeof( bytes ), file );
	std::fclose( file );
	if ( got < sizeof( bytes ) ) {
		return false;
	}
	score = GetI32( bytes );
	total = GetI32( bytes + 4 );
	level = GetI32( bytes + 8 );
	return true;
}

}  // namespace

void GameStatsRecord::LoadHighScores() {
	int32_t score = 0, total = 0, level = 0;
	if ( ReadHighScores( score, total, level ) ) {
		bestScore = score;
		bestTotalScore = total;
		bestLevel = level;
	}
}

void GameStatsRecord::MergeHighScores() {
	int32_t score = 0, total = 0, level = 0;
	if ( ReadHighScores( score, total, level ) ) {
		RaiseTo( bestScore, score );
		RaiseTo( bestTotalScore, total );
		RaiseTo( bestLevel, level );
	}
}

void GameStatsRecord::SaveHighScores() const {
	unsigned char bytes[ kHighScoreBytes ];
	PutI32( bytes, bestScore );
	PutI32( bytes + 4, bestTotalScore );
	PutI32( bytes + 8, bestLevel );

	const std::string path = ResolveGamePath( HighScoreFile );
	// A write-protected file stays as it is: opening it for writing would fail for its owner,
	// so the rename must not replace it either (checked by its mode, which holds for root too).
	mode_t mode = 0644;
	struct stat old;
	if ( stat( path.c_str(), &old ) == 0 ) {
		if ( !S_ISREG( old.st_mode ) || ( old.st_mode & ( S_IWUSR | S_IWGRP | S_IWOTH ) ) == 0 ||
		     access( path.c_str(), W_OK ) != 0 ) {
			NotSaved( "the file is write-protected or not a plain file" );
			return;
		}
		mode = old.st_mode & 07777;
	} else {
		const mode_t mask = umask( 0 );
		umask( mask );
		mode &= ~mask;
	}
	// A name of this process's own, so two games in one folder never write into each other's.
	std::string temp = path + ".XXXXXX";
	const int fd = mkstemp( &temp[ 0 ] );
	if ( fd < 0 ) {
		NotSaved( std::strerror( errno ) );
		return;
	}
	int failure = fchmod( fd, mode ) == 0 ? 0 : errno;
	errno = 0;
	if ( !failure && write( fd, bytes, sizeof( bytes ) ) != static_cast<ssize_t>( sizeof( bytes ) ) ) {
		failure = errno ? errno : ENOSPC;  // a short write: the disk is full
	}
	if ( !failure && fsync( fd ) != 0 ) {  // on the disk before the name points at it
		failure = errno;
	}
	if ( close( fd ) != 0 && !failure ) {
		failure = errno;
	}
	if ( !failure && std::rename( temp.c_str(), path.c_str() ) != 0 ) {
		failure = errno;
	}
	if ( failure ) {
		std::remove( temp.c_str() );  // the old file stays as it was
		NotSaved( std::strerror( failure ) );
	}
}

void GameStatsRecord::RaiseBests() {
	// Another game in the same folder may have saved higher bests since the title read them.
	MergeHighScores();
	RaiseTo( bestScore, gameBestScore );
	RaiseTo( bestTotalScore, totalScore );
	RaiseTo( bestLevel, level );
	RaiseTo( yourBestScore, gameBestScore );
	RaiseTo( yourBestTotalScore, totalScore );
	RaiseTo( yourBestLevel, level );
	SaveHighScores();
}
