// Random.cpp -- the shared linear congruential generator.
#include "Random.h"

namespace trv {

static unsigned int randState = 1;

void srand( unsigned int seed ) {
	randState = seed;
}

int rand() {
	randState = randState * 214013u + 2531011u;
	return static_cast<int>( ( randState >> 16 ) & 0x7fff );
}

}  // namespace trv
