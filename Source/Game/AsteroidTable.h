// AsteroidTable.h -- the asteroid field of one level, and the flag that it is cleared.
//
// Level n holds 7 x n records in n blocks of seven: the large asteroid, then its first medium
// child and that one's two small children, then its second medium child and its two small
// children. Only the large asteroids are active when the level starts.
//
// The two-player messages name a record in one byte, so a two-player table holds at most 36
// blocks (252 records): from level 37 on the field stays at 36 large asteroids.
#pragma once

#include <cstdint>

class Asteroid;

struct AsteroidTableRecord {
	Asteroid *begin = nullptr;
	Asteroid *end = nullptr;  // one past the last record
	int32_t count = 0;

	// Replaces the table with the one of a level (its models loaded, the large ones active).
	// The first table of a game also loads every asteroid model, held until Release, so that
	// later levels load nothing.
	void Build( int32_t level );
	// Releases every record and frees the table, and lets the held models go; empty afterwards.
	void Release();
	// The record at an index, or null outside the table.
	Asteroid *At( int32_t index ) const;
};

extern AsteroidTableRecord AsteroidTable;

// Blocks of a two-player table at most.
const int32_t kTwoPlayerMaxBlocks = 36;

// 1 once the last break left no asteroid active, until the level loop starts the next level.
extern uint8_t LevelCleared;
