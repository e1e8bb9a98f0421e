// Asteroid.cpp -- one asteroid: set-up, drift, breaks and the two-player updates.
#include "Asteroid.h"

#include "EffectCatalog.h"
#include "Engine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "NetMessage.h"
#include "Random.h"
#include "SoundFx.h"
#include "WorldServices.h"

#include <cmath>
#include <cstdio>

namespace {

// The field wraps at x = +-650 and z = +-825.
const float kFieldHalfWidth = 650.0f;
const float kFieldHalfDepth = 825.0f;
// A large asteroid starts at least this far from both centre lines, away from the launch point.
const float kStartClearance = 250.0f;
// A small asteroid's explosion is shown this far below it.
const float kExplosionDrop = 40.0f;
// Spin up to 1.5 degrees per tick about each axis.
const float kMaxSpin = 1.5f;

struct SizeRow {
	char suffix;
	float radius;
	float maxSpeed;  // on x and on z
	int32_t points;
	int32_t firstChild, secondChild;  // offsets from the index, 0 none
};

const SizeRow kSizes[ 3 ] = {
	{ 'L', 140.0f, 4.0f, 5, 1, 4 },
	{ 'M', 90.0f, 6.0f, 10, 1, 2 },
	{ 'S', 45.0f, 8.0f, 20, 0, 0 },
};

const int32_t kKindCount = 5;
// The highest table index a two-player message can carry.
const int32_t kLastNamedIndex = 255;

// A fresh draw from 0 to 1, both ends included.
float Draw01() {
	return static_cast<float>( trv::rand() ) / static_cast<float>( trv::kRandMax );
}

bool ValidSize( int32_t size ) {
	return size >= 0 && size <= 2;
}

}  // namespace

int32_t AsteroidSizeAt( int32_t index ) {
	static const int32_t sizes[ 7 ] = { 0, 1, 2, 2, 1, 2, 2 };
	return index < 0 ? -1 : sizes[ index % 7 ];
}

Asteroid::Asteroid() {
	ClearFields();
}

void Asteroid::ClearFields() {
	for ( int i = 0; i < 3; i++ ) {
		velocity[ i ] = 0.0f;
		spin[ i ] = 0.0f;
	}
	debrisEffectA = 0;
	debrisEffectB = 0;
	active = 0;
	woken = 0;
	kind = 0;
	size = 0;
	index = 0;
	radius = 0.0f;
	changed = 0;
	brokenHere = 0;
}

void Asteroid::LoadForKind() {
	const int32_t family = ( kind >= 2 && kind <= kKindCount ) ? kind : 1;
	debrisEffectA = 6 + 2 * family;
	debrisEffectB = 7 + 2 * family;
	if ( !ValidSize( size ) ) {
		return;
	}
	char file[ 16 ];
	std::snprintf( file, sizeof( file ), "AT%d%c.pro", static_cast<int>( family ), kSizes[ size ].suffix );
	model.Load( file );
	radius = kSizes[ size ].radius;
}

void Asteroid::Init( int32_t kind_, int32_t size_, int32_t index_ ) {
	kind = kind_;
	size = size_;
	index = index_;
	LoadForKind();
	spin[ 0 ] = kMaxSpin * Draw01();
	spin[ 1 ] = kMaxSpin * Draw01();
	spin[ 2 ] = kMaxSpin * Draw01();
	if ( ValidSize( size ) ) {
		const float speed = kSizes[ size ].maxSpeed;
		velocity[ 0 ] = 2.0f * speed * Draw01() - speed;
		velocity[ 2 ] = 2.0f * speed * Draw01() - speed;
		velocity[ 1 ] = 0.0f;
	}
}

void Asteroid::InitLarge( int32_t kind_, int32_t size_, int32_t index_ ) {
	Init( kind_, size_, index_ );
	float x;
	do {
		x = 2.0f * kFieldHalfWidth * Draw01() - kFieldHalfWidth;
	} while ( x > -kStartClearance && x < kStartClearance );
	float z;
	do {
		z = 2.0f * kFieldHalfDepth * Draw01() - kFieldHalfDepth;
	} while ( z > -kStartClearance && z < kStartClearance );
	model.SetPosition( x, 0.0f, z );
}

void Asteroid::Update() {
	woken = 0;
	if ( !active ) {
		return;
	}
	const float frameTime = WorldFrameTime();
	model.Rotate( spin[ 0 ] * frameTime, spin[ 1 ] * frameTime, spin[ 2 ] * frameTime );
	model.Move( velocity[ 0 ] * frameTime, velocity[ 1 ] * frameTime, velocity[ 2 ] * frameTime );
	// Each test on the position after the one before; a position exactly on an edge stays.
	if ( X() > kFieldHalfWidth ) {
		model.Move( -2.0f * kFieldHalfWidth, 0.0f, 0.0f );
	}
	if ( X() < -kFieldHalfWidth ) {
		model.Move( 2.0f * kFieldHalfWidth, 0.0f, 0.0f );
	}
	if ( Z() > kFieldHalfDepth ) {
		model.Move( 0.0f, 0.0f, -2.0f * kFieldHalfDepth );
	}
	if ( Z() < -kFieldHalfDepth ) {
		model.Move( 0.0f, 0.0f, 2.0f * kFieldHalfDepth );
	}
}

void Asteroid::Draw() {
	if ( active ) {
		model.Draw();
	}
}

void Asteroid::Release() {
	model.Free();
	ClearFields();
}

float Asteroid::X() const {
	return model.entity ? model.entity->position.x : 0.0f;
}

float Asteroid::Z() const {
	return model.entity ? model.entity->position.z : 0.0f;
}

void Asteroid::WakeChild( int32_t childIndex, float x, float y, float z ) {
	Asteroid *child = AsteroidTable.At( childIndex );
	if ( !child ) {
		return;
	}
	child->active = 1;
	child->woken = 1;
	child->model.SetPosition( x, y, z );
}

void Asteroid::Hit( bool local ) {
	if ( !active ) {
		return;
	}
	// After this copy's quit its own shots still fly to the end, but break nothing: the other
	// copy would not hear of the break, and the two end screens would differ.
	if ( TwoPlayerGame && local && WorldQuitSent() ) {
		return;
	}
	if ( TwoPlayerGame ) {
		// The message names the record in one byte; a record past 255 (level 37 on) cannot be
		// named, and naming another one in its place would break the wrong asteroid there.
		// Guaranteed: both copies score every break exactly once.
		if ( local && index >= 0 && index <= kLastNamedIndex ) {
			WorldSend( MSG_ASTEROID_DESTROYED, static_cast<uint8_t>( index ), nullptr, 0, true );
		}
		changed = 1;
		brokenHere = local ? 1 : 0;
	}
	active = 0;
	WorldPlaySound( SfxExplode2 );

	const float x = X();
	const float y = model.entity ? model.entity->position.y : 0.0f;
	const float z = Z();
	GameStats.hits += 1;

	if ( ValidSize( size ) ) {
		const SizeRow &row = kSizes[ size ];
		GameStats.score += row.points;
		GameStats.totalScore += row.points;
		if ( row.firstChild ) {
			WakeChild( index + row.firstChild, x, y, z );
			WakeChild( index + row.secondChild, x, y, z );
		} else {
			EffectCatalog::Emit( EFFECT_SMALL_ASTEROID_EXPLOSION, x, y - kExplosionDrop, z, 0.0f, 0.0f, 0.0f );
			// A child broken before it ever moved (an overdrive pulse or shrapnel passing through
			// its parent) shows no debris.
			if ( !WorldLowDetail() && !woken ) {
				EffectCatalog::Emit( debrisEffectA, x, y - kExplosionDrop, z, 0.0f, 0.0f, 0.0f );
				EffectCatalog::Emit( debrisEffectB, x, y - kExplosionDrop, z, 0.0f, 0.0f, 0.0f );
			}
		}
	}
	if ( GameStats.score > GameStats.gameBestScore ) {
		GameStats.gameBestScore = GameStats.score;
	}

	// The joining copy changes level only when the host says so: its own table may run empty a
	// moment before or after the host's.
	if ( TwoPlayerGame && WorldOwnPlayerId() != 1 ) {
		return;
	}
	LevelCleared = 1;
	for ( const Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		if ( a->active ) {
			LevelCleared = 0;
			break;
		}
	}
}

void Asteroid::Bounce( const float shipVelocity[ 3 ] ) {
	velocity[ 0 ] = -velocity[ 0 ] * 0.5f + shipVelocity[ 0 ] * 0.75f;
	velocity[ 2 ] = -velocity[ 2 ] * 0.5f + shipVelocity[ 2 ] * 0.75f;
}

void Asteroid::SetVelocity( const float velocity_[ 2 ] ) {
	velocity[ 0 ] = velocity_[ 0 ];
	velocity[ 2 ] = velocity_[ 1 ];
}

void Asteroid::Place( const float position[ 2 ], uint8_t active_ ) {
	active = active_;
	model.SetPosition( position[ 0 ], 0.0f, position[ 1 ] );
}

bool Asteroid::InitFromNet( const float velocity_[ 2 ], const float spin_[ 3 ], const float position[ 2 ],
                            uint8_t active_, uint8_t kind_, uint8_t size_ ) {
	// The children of a break are found by index, so a size must match its place in the block;
	// an active record needs a model for its position.
	if ( kind_ < 1 || kind_ > kKindCount || size_ > 2 || AsteroidSizeAt( index ) != size_ ) {
		return false;
	}
	const float values[] = { velocity_[ 0 ], velocity_[ 1 ], spin_[ 0 ], spin_[ 1 ], spin_[ 2 ], position[ 0 ], position[ 1 ] };
	for ( float v : values ) {
		if ( !std::isfinite( v ) ) {
			return false;
		}
	}
	const int32_t keptIndex = index;
	const uint8_t keptWoken = woken;
	const uint8_t keptChanged = changed;
	model.Free();
	ClearFields();
	index = keptIndex;
	woken = keptWoken;
	changed = keptChanged;
	active = active_;
	kind = kind_;
	size = size_;
	LoadForKind();
	spin[ 0 ] = spin_[ 0 ];
	spin[ 1 ] = spin_[ 1 ];
	spin[ 2 ] = spin_[ 2 ];
	velocity[ 0 ] = velocity_[ 0 ];
	velocity[ 1 ] = 0.0f;
	velocity[ 2 ] = velocity_[ 1 ];
	model.SetPosition( position[ 0 ], 0.0f, position[ 1 ] );
	return true;
}

bool Asteroid::TakeChanged() {
	if ( !changed ) {
		return false;
	}
	changed = 0;
	return true;
}
