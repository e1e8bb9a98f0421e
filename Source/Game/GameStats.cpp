// GameStats.cpp -- the game statistics and the high-score file.
#include "GameStats.h"

#include "Paths.h"

#include <cstdio>
#include <cstring>
#include <string>

GameStatsRecord GameStats;

const char *const HighScoreFile = ".\\data\\hscore.dat";

namespace {

const int kHighScoreBytes = 12;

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

void GameStatsRecord::LoadHighScores() {
	const std::string path = ResolveGamePath( HighScoreFile );
	FILE *file = std::fopen( path.c_str(), "rb" );
	if ( !file ) {
		return;
	}
	unsigned char bytes[ kHighScoreBytes ];
	const size_t got = std::fread( bytes, 1, sizeof( bytes ), file );
	std::fclose( file );
	if ( got < sizeof( bytes ) ) {
		return;
	}
	bestScore = GetI32( bytes );
	bestTotalScore = GetI32( bytes + 4 );
	bestLevel = GetI32( bytes + 8 );
}

void GameStatsRecord::SaveHighScores() const {
	unsigned char bytes[ kHighScoreBytes ];
	PutI32( bytes, bestScore );
	PutI32( bytes + 4, bestTotalScore );
	PutI32( bytes + 8, bestLevel );

	const std::string path = ResolveGamePath( HighScoreFile );
	const std::string temp = path + ".new";
	FILE *file = std::fopen( temp.c_str(), "wb" );
	if ( !file ) {
		return;
	}
	const bool written = std::fwrite( bytes, 1, sizeof( bytes ), file ) == sizeof( bytes );
	const bool closed = std::fclose( file ) == 0;
	if ( !written || !closed || std::rename( temp.c_str(), path.c_str() ) != 0 ) {
		std::remove( temp.c_str() );  // the old file stays as it was
	}
}

void GameStatsRecord::RaiseBests() {
	RaiseTo( bestScore, gameBestScore );
	RaiseTo( bestTotalScore, totalScore );
	RaiseTo( bestLevel, level );
	RaiseTo( yourBestScore, gameBestScore );
	RaiseTo( yourBestTotalScore, totalScore );
	RaiseTo( yourBestLevel, level );
	SaveHighScores();
}
