// PowerUp.h -- the pick-ups that drift through the field, and their two lists.
//
// A power-up enters at a random edge, travels across the field along one axis while drifting
// sideways, wraps at the two edges parallel to its path and leaves over the far edge. Kinds of
// category 0 are shield charges and torpedoes, of category 1 power cells and phase shields.
//
// The live list holds the power-ups in the field, newest first; a power-up's index is its place
// in it from the head (0 = newest). The two copies of a two-player game name a power-up by the
// serial the host gave its spawn (1 to 255, 0 none): the lists' orders may differ for a moment.
// The deferred list holds the power-ups removed since the last world update; the level loop
// destroys them all at the end of its next world update (FreeDeferred). A walk over the live
// list that may remove the power-up it is at takes the successor first.
#pragma once

#include "Model.h"

#include <cstdint>

enum PowerUpKind {
	POWERUP_SHIELD = 0,
	POWERUP_TORPEDO = 1,
	POWERUP_POWER_CELL = 2,
	POWERUP_PHASE_SHIELD = 3,
	POWERUP_KIND_COUNT = 4
};

class PowerUp {
public:
	PowerUp();
	~PowerUp();

	// Picks a kind of the category at random (category 1: power cell or phase shield; any other:
	// torpedo or shield charge), loads its models and places it at a random edge; pushed at the
	// head of the live list.
	void Spawn( uint8_t category );
	// Builds a power-up from the host's message and pushes it at the head of the live list.
	// A kind outside 0..3 or a value that is not a finite number is dropped: nothing is loaded
	// and the power-up goes to the deferred list, freed at the next world update. 1 taken, 0
	// dropped.
	int InitFromNet( const int32_t *kind, const uint8_t *travelAxis, const float velocity[ 2 ], const float *spinY,
	                 const float position[ 2 ] );
	// Once per frame while live: drift, spin, wrap, and removal once it leaves the field.
	void Update();
	// Moves it from the live list to the head of the deferred list; nothing when it is not live.
	void Remove();
	// Both models to (x, 0, z).
	void SetPosition( const float position[ 2 ] );
	void Draw();
	void DrawTranslucent();

	// The live power-up at an index from the head, or null when the list is shorter.
	static PowerUp *AtIndex( int index );
	// The newest live power-up with this serial, or null (always null for serial 0).
	static PowerUp *BySerial( int serial );
	// Removes every live power-up (the end of a game).
	static void RemoveAll();
	// Destroys and frees every power-up of the deferred list (made with new).
	static void FreeDeferred();

	Model solid;        // drawn with the world
	Model translucent;  // drawn after the ships' shields
	float velocity[ 3 ];
	float spin[ 3 ];    // degrees per tick
	int radius;
	int kind;
	uint8_t travelAxis; // 0 along x, 1 along z
	uint8_t serial;     // two-player game: the host's name for it; 0 none
	PowerUp *next;

private:
	void ClearFields();
	void LoadKind();
	void PlaceModels( float x, float z );
	void PushLive();
};

extern PowerUp *PowerUpLiveList;
extern PowerUp *PowerUpDeferredList;
