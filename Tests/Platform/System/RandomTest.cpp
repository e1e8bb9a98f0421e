// RandomTest.cpp -- the shared generator's sequence and range.
#include "Random.h"

#include <gtest/gtest.h>

// Checks the generator against five fixed values from seed 1, then checks that 100000 draws from
// another seed stay within 0 to kRandMax.
TEST( RandomTest, KnownSequenceFromSeedOne ) {
	trv::srand( 1 );
	const int expected[] = { 41, 18467, 6334, 26500, 19169 };
	for ( int e : expected ) {
		EXPECT_EQ( trv::rand(), e );
	}
}

TEST( RandomTest, StaysInRange ) {
	trv::srand( 12345 );
	for ( int i = 0; i < 100000; ++i ) {
		const int r = trv::rand();
		ASSERT_GE( r, 0 );
		ASSERT_LE( r, trv::kRandMax );
	}
}
