// EndScreenTest.cpp -- the accuracy text of the end screen.
#include "EndScreen.h"

#include <gtest/gtest.h>

#include <string>

TEST( EndScreenTest, AccuracyRoundsHalvesUp ) {
	struct Case { int hits, shots; const char *text; } cases[] = {
		{ 0, 0, "0%" },      // no primary shot
		{ 5, 0, "0%" },      // hits from torpedoes alone
		{ 5, 8, "63%" },     // 62.5 rounds up
		{ 1, 8, "13%" },     // 12.5 rounds up
		{ 1, 3, "33%" },
		{ 2, 3, "67%" },
		{ 8, 8, "100%" },
		{ 13, 8, "163%" },   // torpedo shrapnel and the partner's breaks count as hits too
	};
	for ( const Case &c : cases ) {
		char text[ 32 ];
		FormatAccuracy( c.hits, c.shots, text, sizeof( text ) );
		EXPECT_EQ( std::string( text ), c.text ) << c.hits << "/" << c.shots;
	}
}
