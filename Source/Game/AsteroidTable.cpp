// AsteroidTable.cpp -- building and releasing the level's asteroid field.
#include "AsteroidTable.h"

#include "Asteroid.h"
#include "GameGlobals.h"
#include "Random.h"

#include <new>

AsteroidTableRecord AsteroidTable;
uint8_t LevelCleared = 0;

namespace {

const int32_t kBlockSize = 7;
const int32_t kKindCount = 5;

}  // namespace

void AsteroidTableRecord::Build( int32_t level ) {
	Release();
	if ( level < 1 ) {
		return;
	}
	const int32_t blocks = ( TwoPlayerGame && level > kTwoPlayerMaxBlocks ) ? kTwoPlayerMaxBlocks : level;
	count = blocks * kBlockSize;
	begin = new Asteroid[ count ];
	end = begin + count;
	for ( int32_t b = 0; b < blocks; b++ ) {
		const float r = static_cast<float>( trv::rand() ) / static_cast<float>( trv::kRandMax );
		int32_t kind = 1 + static_cast<int32_t>( kKindCount * r );
		if ( kind > kKindCount ) {
			kind = kKindCount;  // r = 1
		}
		const int32_t first = b * kBlockSize;
		begin[ first ].InitLarge( kind, Asteroid::SIZE_LARGE, first );
		begin[ first ].active = 1;
		for ( int32_t i = 1; i < kBlockSize; i++ ) {
			begin[ first + i ].Init( kind, AsteroidSizeAt( i ), first + i );
		}
	}
}

void AsteroidTableRecord::Release() {
	if ( begin ) {
		for ( Asteroid *a = begin; a != end; ++a ) {
			a->Release();
		}
		delete[] begin;
	}
	begin = nullptr;
	end = nullptr;
	count = 0;
}

Asteroid *AsteroidTableRecord::At( int32_t index ) const {
	if ( !begin || index < 0 || index >= count ) {
		return nullptr;
	}
	return begin + index;
}
