// NetMessage.h -- the two-player messages: their kinds, sizes and byte layouts.
//
// A message is 2 + n bytes: the kind (1 to 30), an argument byte (a player id, a table index, a
// level number, a ship type or 0, by kind), then n payload bytes (0 to 64) laid out by kind.
// Fields are packed without alignment at fixed offsets; multi-byte fields are little endian, f32
// is an IEEE 754 single, u32 unsigned; padding bytes are written 0 and ignored when read. Every
// field is written and read byte by byte, never by laying a struct over the bytes.
//
// A received message is outside input. The queue keeps only messages whose size is exactly the
// size of a known kind (NetMessageSize), so the readers below always have their bytes. The
// values are not checked: every index a message carries -- the asteroid index in the argument of
// kinds 7, 8 and 9 and in the payload of kind 20, the power-up index in the argument of kinds 29
// and 30 -- and every value that picks from a table -- the ship type of kinds 2 and 10, the
// asteroid kind and size of kind 7, the power-up kind of kind 28, the level of kind 27 -- must be
// range-checked by the code that uses it before it indexes anything.
#pragma once

#include <cstdint>

enum NetMessageKind {
	MSG_QUIT = 1,
	MSG_JOIN_REQUEST = 2,
	MSG_YOUR_ID = 3,
	MSG_START_GAME = 4,
	MSG_END_OF_BATCH = 5,
	MSG_BEGIN_PLAY = 6,
	MSG_ASTEROID_RECORD = 7,
	MSG_ASTEROID_SYNC = 8,
	MSG_ASTEROID_DESTROYED = 9,
	MSG_HOST_SHIP_TYPE = 10,
	MSG_SHIP_LAUNCHED = 11,
	MSG_SHIP_STATE = 12,
	MSG_SHIP_HEADING = 13,
	MSG_SHIP_THRUST_SYNC = 14,  // never sent; received, it is dropped as unknown
	MSG_FIRE_PRIMARY = 15,
	MSG_FIRE_TORPEDO = 16,
	MSG_TORPEDO_BLAST = 17,
	MSG_PHASE_USED = 18,
	MSG_POWER_CELL_USED = 19,
	MSG_ASTEROID_BUMP = 20,
	MSG_SHIELD_HIT = 21,
	MSG_SHIP_DESTROYED = 22,
	MSG_THRUST_ON = 23,
	MSG_THRUST_OFF = 24,
	MSG_NEXT_LAUNCH_FREE = 25,
	MSG_NEXT_LAUNCH_PAID = 26,
	MSG_LEVEL_NUMBER = 27,
	MSG_POWERUP_SPAWNED = 28,
	MSG_POWERUP_TAKEN = 29,
	MSG_POWERUP_POSITION = 30
};

const int kNetKindCount = 30;
const int kNetHeaderSize = 2;                                 // kind and argument
const int kNetPayloadMax = 64;                                // the most a sender may put after them
const int kNetMessageMax = kNetHeaderSize + kNetPayloadMax;   // 66

// One row per kind: its name, its whole size in bytes, and whether it is sent guaranteed.
struct NetKindLayout {
	const char *name;
	int size;          // 0: the kind is not in use
	bool guaranteed;
};

// The row of a kind, or null for a kind outside 1 to 30.
const NetKindLayout *NetKindInfo( int kind );
// The whole size a message of this kind has, or -1 when the kind is unknown or not in use.
int NetMessageSize( int kind );
// True when size bytes starting with this kind byte make a message of a known layout.
bool NetMessageValid( int kind, int size );

// ------------------------------------------------------------------------------------------
// Payloads. Each Pack writes its payload (the bytes after kind and argument) and returns its
// size; each Unpack reads it back. The offsets in the comments count from the message's start.

// MSG_ASTEROID_RECORD, 34 bytes; argument: asteroid index.
struct NetAsteroidRecord {
	float velocityX;    // 2
	float velocityZ;    // 6
	float spinX;        // 10
	float spinY;        // 14
	float spinZ;        // 18
	float positionX;    // 22
	float positionZ;    // 26
	uint8_t active;     // 30: 1 in play, 0 waiting or broken
	uint8_t kind;       // 31: asteroid kind 1 to 5
	uint8_t size;       // 32: 0 large, 1 medium, 2 small
	                    // 33: padding
};

// MSG_ASTEROID_SYNC, 14 bytes; argument: asteroid index.
struct NetAsteroidSync {
	float positionX;    // 2
	float positionZ;    // 6
	uint8_t active;     // 10; 11 to 13 padding
};

// MSG_SHIP_LAUNCHED, 3 bytes; argument: sender's id.
struct NetShipLaunched {
	uint8_t free;       // 2: 1 when the launch cost nothing
};

// MSG_SHIP_STATE, 26 bytes; argument: sender's id.
struct NetShipState {
	float positionX;    // 2: of the ship model
	float positionZ;    // 6
	float heading;      // 10: the model's angle about y, degrees
	float velocityX;    // 14
	float velocityZ;    // 18
	uint8_t alive;      // 22; 23 to 25 padding
};

// MSG_SHIP_HEADING, 6 bytes; argument: sender's id.
struct NetShipHeading {
	float heading;      // 2
};

// MSG_TORPEDO_BLAST, 14 bytes; argument: sender's id. Where the torpedo hit.
struct NetTorpedoBlast {
	float x;            // 2
	float y;            // 6
	float z;            // 10
};

// MSG_ASTEROID_BUMP, 22 bytes; argument: sender's id. Velocities after the bounce.
struct NetAsteroidBump {
	float shipVelocityX;      // 2
	float shipVelocityZ;      // 6
	float asteroidVelocityX;  // 10
	float asteroidVelocityZ;  // 14
	uint32_t asteroidIndex;   // 18
};

// MSG_SHIELD_HIT, 10 bytes; argument: sender's id. The ship's velocity after the hit.
struct NetShieldHit {
	float velocityX;    // 2
	float velocityZ;    // 6
};

// MSG_POWERUP_SPAWNED, 30 bytes; argument 0.
struct NetPowerUpSpawned {
	float velocityX;    // 2
	float velocityZ;    // 6
	float spinY;        // 10
	float positionX;    // 14
	float positionZ;    // 18
	uint32_t kind;      // 22: 0 shield, 1 torpedo, 2 power cell, 3 phase shield
	uint8_t travelAxis; // 26: 0 along x, 1 along z; 27 to 29 padding
};

// MSG_POWERUP_POSITION, 10 bytes; argument: power-up index.
struct NetPowerUpPosition {
	float positionX;    // 2
	float positionZ;    // 6
};

int NetPackAsteroidRecord( uint8_t *payload, const NetAsteroidRecord &in );
int NetPackAsteroidSync( uint8_t *payload, const NetAsteroidSync &in );
int NetPackShipLaunched( uint8_t *payload, const NetShipLaunched &in );
int NetPackShipState( uint8_t *payload, const NetShipState &in );
int NetPackShipHeading( uint8_t *payload, const NetShipHeading &in );
int NetPackTorpedoBlast( uint8_t *payload, const NetTorpedoBlast &in );
int NetPackAsteroidBump( uint8_t *payload, const NetAsteroidBump &in );
int NetPackShieldHit( uint8_t *payload, const NetShieldHit &in );
int NetPackPowerUpSpawned( uint8_t *payload, const NetPowerUpSpawned &in );
int NetPackPowerUpPosition( uint8_t *payload, const NetPowerUpPosition &in );

void NetUnpackAsteroidRecord( const uint8_t *payload, NetAsteroidRecord &out );
void NetUnpackAsteroidSync( const uint8_t *payload, NetAsteroidSync &out );
void NetUnpackShipLaunched( const uint8_t *payload, NetShipLaunched &out );
void NetUnpackShipState( const uint8_t *payload, NetShipState &out );
void NetUnpackShipHeading( const uint8_t *payload, NetShipHeading &out );
void NetUnpackTorpedoBlast( const uint8_t *payload, NetTorpedoBlast &out );
void NetUnpackAsteroidBump( const uint8_t *payload, NetAsteroidBump &out );
void NetUnpackShieldHit( const uint8_t *payload, NetShieldHit &out );
void NetUnpackPowerUpSpawned( const uint8_t *payload, NetPowerUpSpawned &out );
void NetUnpackPowerUpPosition( const uint8_t *payload, NetPowerUpPosition &out );

// Assembles a whole message into out (room for kNetMessageMax bytes): kind, argument, then
// payloadSize bytes of payload (none when payload is null). Returns the message's size, or 0
// when the size does not match the kind's layout or the kind is unknown.
int NetBuildMessage( uint8_t *out, int kind, int argument, const uint8_t *payload, int payloadSize );
