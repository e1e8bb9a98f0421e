// Asteroid.h -- one asteroid of the level's field.
//
// An asteroid drifts, spins and wraps at the field edges (x at +-650, z at +-825). It breaks
// when hit: a large one (radius 140, 5 points) into the two medium records at index + 1 and
// index + 4 of its block, a medium one (radius 90, 10 points) into the two small ones at
// index + 1 and index + 2, a small one (radius 45, 20 points) into a small explosion and debris.
// The records of a level live in AsteroidTable (AsteroidTable.h).
#pragma once

#include "AsteroidTable.h"
#include "Model.h"

#include <cstdint>

class Asteroid {
public:
	enum { SIZE_LARGE = 0, SIZE_MEDIUM = 1, SIZE_SMALL = 2 };

	Asteroid();

	// Loads the model of the kind and size and gives the record a random spin and velocity;
	// the active flag and the position are left alone. Only for a record that holds no model.
	void Init( int32_t kind, int32_t size, int32_t index );
	// Init, then a random place at least 250 from both centre lines of the field.
	void InitLarge( int32_t kind, int32_t size, int32_t index );
	// Once per frame: clears the woken flag; an active asteroid spins, moves and wraps.
	void Update();
	// Draws an active asteroid.
	void Draw();
	// Frees the model; the record is as constructed.
	void Release();

	// Breaks an active asteroid. local: this copy caused it (and reports it to the partner in a
	// two-player game); false for a break the partner reported. In a two-player game only the
	// host's table sets LevelCleared; the joining copy waits for the host's level number.
	void Hit( bool local );
	// Rebounds from a ship's shield.
	void Bounce( const float shipVelocity[ 3 ] );
	// The x and z velocity from the partner.
	void SetVelocity( const float velocity[ 2 ] );
	// Sets the active flag and puts the model at (x, 0, z).
	void Place( const float position[ 2 ], uint8_t active );
	// Rebuilds the record from the host's message, keeping its index. A kind outside 1..5, a size
	// outside 0..2, a size that does not belong at this place of its block, or a value that is not
	// a finite number is dropped: the record is left as it was and false is returned.
	bool InitFromNet( const float velocity[ 2 ], const float spin[ 3 ], const float position[ 2 ], uint8_t active,
	                  uint8_t kind, uint8_t size );
	// True once after a break in a two-player game.
	bool TakeChanged();

	// Position of the model (x and z; 0 while it holds no model).
	float X() const;
	float Z() const;

	Model model;
	float velocity[ 3 ];      // units per tick; y stays 0
	float spin[ 3 ];          // degrees per tick about x, y, z
	int32_t debrisEffectA;    // the two debris effect types of its kind
	int32_t debrisEffectB;
	uint8_t active;           // in play: moved, drawn, hit-tested
	uint8_t woken;            // switched on by its parent's break since the last Update
	int32_t kind;             // 1 to 5, the model family of its block
	int32_t size;             // SIZE_LARGE, SIZE_MEDIUM, SIZE_SMALL
	int32_t index;            // its place in AsteroidTable
	float radius;             // 140, 90 or 45
	uint8_t changed;          // two-player game: broken since TakeChanged last answered true
	uint8_t brokenHere;       // two-player game: broken here by a shot (1) or a ram (2), else 0

private:
	void ClearFields();
	// Model, radius and debris types by kind and size (kinds outside 2..5 as kind 1).
	void LoadForKind();
	void WakeChild( int32_t childIndex, float x, float y, float z );
};

// The size that belongs at a place of a seven-record block (large, medium, small, small,
// medium, small, small).
int32_t AsteroidSizeAt( int32_t index );
