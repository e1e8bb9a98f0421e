// AsteroidTable.cpp -- building and releasing the level's asteroid field.
#include "AsteroidTable.h"

#include "Asteroid.h"
#include "Engine.h"
#include "GameGlobals.h"
#include "Model.h"
#include "Random.h"

#include <cstdio>
#include <new>

AsteroidTableRecord AsteroidTable;
uint8_t LevelCleared = 0;

namespace {

const int32_t kBlockSize = 7;
const int32_t kKindCount = 5;
const char kSizeLetters[] = "LMS";

// Every asteroid model of the five kinds in its three sizes, held from the first table of a
// game to the game's end. A model that no record holds is freed by the model cache, so a
// level change that released the old table and built the new one read, decoded and uploaded
// its models all over again in one frame; held here they are loaded once, with the first level.
Model keptModels[ kKindCount * 3 ];
bool modelsKept = false;
bool rebuilding = false;  // Release called by Build: the held models stay

void KeepAllModels() {
	if ( modelsKept ) {
		return;
	}
	for ( int32_t kind = 1; kind <= kKindCount; kind++ ) {
		for ( int32_t size = 0; size < 3; size++ ) {
			char file[ 16 ];
			std::snprintf( file, sizeof( file ), "AT%d%c.pro", static_cast<int>( kind ), kSizeLetters[ size ] );
			Model &m = keptModels[ ( kind - 1 ) * 3 + size ];
			m.Load( file );
			// and on the graphics card, so the first frame that shows a kind is not long either
			PR_PrepareEntity( m.entity );
		}
	}
	modelsKept = true;
}

void ReleaseRecords( AsteroidTableRecord &table ) {
	if ( table.begin ) {
		for ( Asteroid *a = table.begin; a != table.end; ++a ) {
			a->Release();
		}
		delete[] table.begin;
	}
	table.begin = nullptr;
	table.end = nullptr;
	table.count = 0;
}

}  // namespace

void AsteroidTableRecord::Build( int32_t level ) {
	if ( level >= 1 ) {
		KeepAllModels();
	}
	// the old records go; the held models stay for the new table
	rebuilding = true;
	Release();
	rebuilding = false;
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
	ReleaseRecords( *this );
	if ( rebuilding ) {
		return;
	}
	for ( Model &m : keptModels ) {
		m.Free();
	}
	modelsKept = false;
}

Asteroid *AsteroidTableRecord::At( int32_t index ) const {
	if ( !begin || index < 0 || index >= count ) {
		return nullptr;
	}
	return begin + index;
}
