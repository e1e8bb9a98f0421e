// BackdropTest.cpp -- which backdrop each level shows.
#include "Backdrop.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <set>

// Pins how a level picks its backdrop: a fixed index that steps up at levels 5, 10, 15 and 20,
// then a random one of five from level 25.
TEST( BackdropTest, FixedBackdropsUpToLevel24 ) {
	struct Case { int level; int index; } cases[] = {
		{ 1, 0 }, { 2, 0 }, { 4, 0 }, { 5, 1 }, { 9, 1 }, { 10, 2 }, { 14, 2 },
		{ 15, 3 }, { 19, 3 }, { 20, 4 }, { 24, 4 },
	};
	for ( const Case &c : cases ) {
		EXPECT_EQ( BackdropIndexForLevel( c.level ), c.index ) << "level " << c.level;
	}
}

TEST( BackdropTest, RandomFromLevel25CoversAllFive ) {
	trv::srand( 7 );
	std::set<int> seen;
	for ( int i = 0; i < 500; ++i ) {
		// Cycles through levels 25 to 34, fifty draws each.
		const int index = BackdropIndexForLevel( 25 + i % 10 );
		ASSERT_GE( index, 0 );
		ASSERT_LE( index, 4 );
		seen.insert( index );
	}
	EXPECT_EQ( seen.size(), 5u );
}
