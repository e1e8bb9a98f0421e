// HighScoreFuzz.cpp -- libFuzzer target: any bytes as data/hscore.dat: a file of 12 bytes or
// more gives its first three values as the bests, a shorter one changes nothing, and a game's end
// writes back the higher of each.
#include "EngineCore.h"
#include "FuzzSupport.h"
#include "GameStats.h"

#include <cstring>

// A save that fails writes its line to error.log in the working folder; that must never fail.
void PR_FatalError( const char *, const char * ) {
	__builtin_trap();
}

static int32_t Le32( const uint8_t *p ) {
	return static_cast<int32_t>( uint32_t( p[0] ) | uint32_t( p[1] ) << 8 | uint32_t( p[2] ) << 16 | uint32_t( p[3] ) << 24 );
}

static int32_t Higher( int32_t a, int32_t b ) {
	return a > b ? a : b;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	fuzz::EnterWorkFolder();
	fuzz::WriteInput( "data/hscore.dat", data, size );
	GameStatsRecord s;
	s.bestScore = 11;
	s.bestTotalScore = -22;
	s.bestLevel = 33;
	s.LoadHighScores();
	const bool whole = size >= 12;
	fuzz::Check( s.bestScore == ( whole ? Le32( data ) : 11 ) );
	fuzz::Check( s.bestTotalScore == ( whole ? Le32( data + 4 ) : -22 ) );
	fuzz::Check( s.bestLevel == ( whole ? Le32( data + 8 ) : 33 ) );

	// Another copy of the game, whose title read other bests, ends a game.
	GameStatsRecord other;
	other.bestScore = 7;
	other.bestTotalScore = 8;
	other.bestLevel = 9;
	other.gameBestScore = size > 12 ? data[12] : 0;
	other.totalScore = size > 13 ? -data[13] : 0;
	other.level = 1;
	other.RaiseBests();
	GameStatsRecord back;
	back.LoadHighScores();
	fuzz::Check( back.bestScore == Higher( Higher( 7, other.gameBestScore ), whole ? Le32( data ) : INT32_MIN ) );
	fuzz::Check( back.bestTotalScore == Higher( Higher( 8, other.totalScore ), whole ? Le32( data + 4 ) : INT32_MIN ) );
	fuzz::Check( back.bestLevel == Higher( 9, whole ? Le32( data + 8 ) : INT32_MIN ) );
	return 0;
}
