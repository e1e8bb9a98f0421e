// NetMessage.cpp -- the two-player messages' layouts, written and read field by field.
#include "NetMessage.h"

#include <cstring>

namespace {

// Indexed by kind; row 0 stands for no kind. G: guaranteed and in order; U: unreliable.
const NetKindLayout kKinds[ kNetKindCount + 1 ] = {
	{ nullptr, 0, false },
	{ "MSG_QUIT", 2, true },
	{ "MSG_JOIN_REQUEST", 2, true },
	{ "MSG_YOUR_ID", 2, true },
	{ "MSG_START_GAME", 2, true },
	{ "MSG_END_OF_BATCH", 2, true },
	{ "MSG_BEGIN_PLAY", 2, true },
	{ "MSG_ASTEROID_RECORD", 34, true },
	{ "MSG_ASTEROID_SYNC", 14, true },
	{ "MSG_ASTEROID_DESTROYED", 2, true },
	{ "MSG_HOST_SHIP_TYPE", 2, true },
	{ "MSG_SHIP_LAUNCHED", 3, true },
	{ "MSG_SHIP_STATE", 26, true },
	{ "MSG_SHIP_HEADING", 6, false },
	{ "MSG_SHIP_THRUST_SYNC", 0, false },
	{ "MSG_FIRE_PRIMARY", 2, true },
	{ "MSG_FIRE_TORPEDO", 2, true },
	{ "MSG_TORPEDO_BLAST", 14, true },
	{ "MSG_PHASE_USED", 2, true },
	{ "MSG_POWER_CELL_USED", 2, true },
	{ "MSG_ASTEROID_BUMP", 22, true },
	{ "MSG_SHIELD_HIT", 10, true },
	{ "MSG_SHIP_DESTROYED", 2, true },
	{ "MSG_THRUST_ON", 2, true },
	{ "MSG_THRUST_OFF", 2, true },
	{ "MSG_NEXT_LAUNCH_FREE", 2, true },
	{ "MSG_NEXT_LAUNCH_PAID", 2, true },
	{ "MSG_LEVEL_NUMBER", 2, true },
	{ "MSG_POWERUP_SPAWNED", 30, true },
	{ "MSG_POWERUP_TAKEN", 2, true },
	{ "MSG_POWERUP_POSITION", 10, true },
};

// The writers and readers take offsets from the message's start, as the layouts are given;
// the payload starts at offset 2.
uint8_t *At( uint8_t *payload, int offset ) {
	// Offset 2 is payload[0]; a smaller offset would point before the buffer.
	return payload + ( offset - kNetHeaderSize );
}

const uint8_t *At( const uint8_t *payload, int offset ) {
	return payload + ( offset - kNetHeaderSize );
}

void PutU8( uint8_t *payload, int offset, uint8_t v ) {
	*At( payload, offset ) = v;
}

void PutU32( uint8_t *payload, int offset, uint32_t v ) {
	// Written byte by byte so the order does not depend on the host: 0x12345678 is stored as 78 56
	// 34 12.
	uint8_t *p = At( payload, offset );
	p[ 0 ] = (uint8_t)( v & 0xff );
	p[ 1 ] = (uint8_t)( ( v >> 8 ) & 0xff );
	p[ 2 ] = (uint8_t)( ( v >> 16 ) & 0xff );
	p[ 3 ] = (uint8_t)( ( v >> 24 ) & 0xff );
}

void PutF32( uint8_t *payload, int offset, float v ) {
	uint32_t bits;
	// The bit pattern is copied, not the value converted; 1.0f is 0x3F800000 and goes out as 00 00
	// 80 3F.
	memcpy( &bits, &v, sizeof( bits ) );
	PutU32( payload, offset, bits );
}

void PutPadding( uint8_t *payload, int offset, int count ) {
	// Zeroed so that the unused bytes do not carry whatever the caller's buffer held before.
	memset( At( payload, offset ), 0, (size_t)count );
}

uint8_t GetU8( const uint8_t *payload, int offset ) {
	return *At( payload, offset );
}

uint32_t GetU32( const uint8_t *payload, int offset ) {
	const uint8_t *p = At( payload, offset );
	// Each byte is widened before its shift; otherwise a top byte of 0x80 or more would be shifted
	// into the sign bit of an int.
	return (uint32_t)p[ 0 ] | ( (uint32_t)p[ 1 ] << 8 ) | ( (uint32_t)p[ 2 ] << 16 ) | ( (uint32_t)p[ 3 ] << 24 );
}

float GetF32( const uint8_t *payload, int offset ) {
	uint32_t bits = GetU32( payload, offset );
	float v;
	memcpy( &v, &bits, sizeof( v ) );
	return v;
}

int PayloadSize( int kind ) {
	// Reads the table without a range check, so kind must be a valid one; the pack functions pass
	// their own constant. The table counts the header, so MSG_SHIP_STATE gives 26 - 2 = 24.
	return kKinds[ kind ].size - kNetHeaderSize;
}

}  // namespace

// PutF32 and GetF32 copy between a float and a uint32_t, which works only while both have four
// bytes.
static_assert( sizeof( float ) == 4, "f32 fields are IEEE 754 singles" );

const NetKindLayout *NetKindInfo( int kind ) {
	// Row 0 exists in the table but is refused here, so kind 0 gives null like any number out of
	// range.
	if ( kind < 1 || kind > kNetKindCount ) {
		return nullptr;
	}
	return &kKinds[ kind ];
}

int NetMessageSize( int kind ) {
	const NetKindLayout *info = NetKindInfo( kind );
	// A listed kind with size 0, MSG_SHIP_THRUST_SYNC, gets the same -1 as an unknown kind,
	// although NetKindInfo still returns its row.
	if ( info == nullptr || info->size == 0 ) {
		return -1;
	}
	return info->size;
}

bool NetMessageValid( int kind, int size ) {
	int expected = NetMessageSize( kind );
	// The first test matters: without it a size of -1 would match the -1 of an unknown kind. The
	// length must be exact, so MSG_SHIP_STATE passes with 26 and fails with 25 or 27. The unpack
	// functions take no length, so this check belongs before them.
	return expected > 0 && size == expected;
}

// ------------------------------------------------------------------------------------------
// MSG_ASTEROID_RECORD

int NetPackAsteroidRecord( uint8_t *payload, const NetAsteroidRecord &in ) {
	// Seven floats fill offsets 2 to 29, three single bytes 30 to 32 and one padding byte 33,
	// which makes the 34 bytes of the table. The caller's buffer needs 32 bytes, the size returned
	// for NetBuildMessage.
	PutF32( payload, 2, in.velocityX );
	PutF32( payload, 6, in.velocityZ );
	PutF32( payload, 10, in.spinX );
	PutF32( payload, 14, in.spinY );
	PutF32( payload, 18, in.spinZ );
	PutF32( payload, 22, in.positionX );
	PutF32( payload, 26, in.positionZ );
	PutU8( payload, 30, in.active );
	PutU8( payload, 31, in.kind );
	PutU8( payload, 32, in.size );
	PutPadding( payload, 33, 1 );
	return PayloadSize( MSG_ASTEROID_RECORD );
}

void NetUnpackAsteroidRecord( const uint8_t *payload, NetAsteroidRecord &out ) {
	// The offsets must mirror the pack function one for one; a field moved in only one of the two
	// would be read from the wrong bytes.
	out.velocityX = GetF32( payload, 2 );
	out.velocityZ = GetF32( payload, 6 );
	out.spinX = GetF32( payload, 10 );
	out.spinY = GetF32( payload, 14 );
	out.spinZ = GetF32( payload, 18 );
	out.positionX = GetF32( payload, 22 );
	out.positionZ = GetF32( payload, 26 );
	out.active = GetU8( payload, 30 );
	out.kind = GetU8( payload, 31 );
	out.size = GetU8( payload, 32 );
}

// MSG_ASTEROID_SYNC

int NetPackAsteroidSync( uint8_t *payload, const NetAsteroidSync &in ) {
	PutF32( payload, 2, in.positionX );
	PutF32( payload, 6, in.positionZ );
	PutU8( payload, 10, in.active );
	// Three zero bytes bring the message from 11 to its 14 bytes; the payload is 12.
	PutPadding( payload, 11, 3 );
	return PayloadSize( MSG_ASTEROID_SYNC );
}

void NetUnpackAsteroidSync( const uint8_t *payload, NetAsteroidSync &out ) {
	out.positionX = GetF32( payload, 2 );
	out.positionZ = GetF32( payload, 6 );
	out.active = GetU8( payload, 10 );
}

// MSG_SHIP_LAUNCHED

int NetPackShipLaunched( uint8_t *payload, const NetShipLaunched &in ) {
	// A single payload byte with no padding, so the whole message is 3 bytes.
	PutU8( payload, 2, in.free );
	return PayloadSize( MSG_SHIP_LAUNCHED );
}

void NetUnpackShipLaunched( const uint8_t *payload, NetShipLaunched &out ) {
	out.free = GetU8( payload, 2 );
}

// MSG_SHIP_STATE

int NetPackShipState( uint8_t *payload, const NetShipState &in ) {
	PutF32( payload, 2, in.positionX );
	PutF32( payload, 6, in.positionZ );
	PutF32( payload, 10, in.heading );
	PutF32( payload, 14, in.velocityX );
	PutF32( payload, 18, in.velocityZ );
	// Five floats end at offset 21; this byte and three of padding complete the 26.
	PutU8( payload, 22, in.alive );
	PutPadding( payload, 23, 3 );
	return PayloadSize( MSG_SHIP_STATE );
}

void NetUnpackShipState( const uint8_t *payload, NetShipState &out ) {
	out.positionX = GetF32( payload, 2 );
	out.positionZ = GetF32( payload, 6 );
	out.heading = GetF32( payload, 10 );
	out.velocityX = GetF32( payload, 14 );
	out.velocityZ = GetF32( payload, 18 );
	out.alive = GetU8( payload, 22 );
}

// MSG_SHIP_HEADING

int NetPackShipHeading( uint8_t *payload, const NetShipHeading &in ) {
	// The table marks this kind as unreliable, so the receiver has to cope with a heading that
	// never arrives.
	PutF32( payload, 2, in.heading );
	return PayloadSize( MSG_SHIP_HEADING );
}

void NetUnpackShipHeading( const uint8_t *payload, NetShipHeading &out ) {
	out.heading = GetF32( payload, 2 );
}

// MSG_TORPEDO_BLAST

int NetPackTorpedoBlast( uint8_t *payload, const NetTorpedoBlast &in ) {
	// Three floats, 12 payload bytes, 14 with the header.
	PutF32( payload, 2, in.x );
	PutF32( payload, 6, in.y );
	PutF32( payload, 10, in.z );
	return PayloadSize( MSG_TORPEDO_BLAST );
}

void NetUnpackTorpedoBlast( const uint8_t *payload, NetTorpedoBlast &out ) {
	out.x = GetF32( payload, 2 );
	out.y = GetF32( payload, 6 );
	out.z = GetF32( payload, 10 );
}

// MSG_ASTEROID_BUMP

int NetPackAsteroidBump( uint8_t *payload, const NetAsteroidBump &in ) {
	PutF32( payload, 2, in.shipVelocityX );
	PutF32( payload, 6, in.shipVelocityZ );
	PutF32( payload, 10, in.asteroidVelocityX );
	PutF32( payload, 14, in.asteroidVelocityZ );
	// The index travels as a full 32-bit field in the payload, as the header's argument holds just
	// one byte. It ends at offset 21, giving 22 bytes in all.
	PutU32( payload, 18, in.asteroidIndex );
	return PayloadSize( MSG_ASTEROID_BUMP );
}

void NetUnpackAsteroidBump( const uint8_t *payload, NetAsteroidBump &out ) {
	out.shipVelocityX = GetF32( payload, 2 );
	out.shipVelocityZ = GetF32( payload, 6 );
	out.asteroidVelocityX = GetF32( payload, 10 );
	out.asteroidVelocityZ = GetF32( payload, 14 );
	// Handed over as received; no range is applied here.
	out.asteroidIndex = GetU32( payload, 18 );
}

// MSG_SHIELD_HIT

int NetPackShieldHit( uint8_t *payload, const NetShieldHit &in ) {
	PutF32( payload, 2, in.velocityX );
	PutF32( payload, 6, in.velocityZ );
	return PayloadSize( MSG_SHIELD_HIT );
}

void NetUnpackShieldHit( const uint8_t *payload, NetShieldHit &out ) {
	out.velocityX = GetF32( payload, 2 );
	out.velocityZ = GetF32( payload, 6 );
}

// MSG_POWERUP_SPAWNED

int NetPackPowerUpSpawned( uint8_t *payload, const NetPowerUpSpawned &in ) {
	PutF32( payload, 2, in.velocityX );
	PutF32( payload, 6, in.velocityZ );
	PutF32( payload, 10, in.spinY );
	PutF32( payload, 14, in.positionX );
	PutF32( payload, 18, in.positionZ );
	// Sent as 32 bits, unlike the one-byte kind of an asteroid record.
	PutU32( payload, 22, in.kind );
	PutU8( payload, 26, in.travelAxis );
	// Offsets 27 to 29, bringing the message to 30 bytes and the payload to 28.
	PutPadding( payload, 27, 3 );
	return PayloadSize( MSG_POWERUP_SPAWNED );
}

void NetUnpackPowerUpSpawned( const uint8_t *payload, NetPowerUpSpawned &out ) {
	out.velocityX = GetF32( payload, 2 );
	out.velocityZ = GetF32( payload, 6 );
	out.spinY = GetF32( payload, 10 );
	out.positionX = GetF32( payload, 14 );
	out.positionZ = GetF32( payload, 18 );
	out.kind = GetU32( payload, 22 );
	out.travelAxis = GetU8( payload, 26 );
}

// MSG_POWERUP_POSITION

int NetPackPowerUpPosition( uint8_t *payload, const NetPowerUpPosition &in ) {
	// Two floats, 8 payload bytes, 10 with the header.
	PutF32( payload, 2, in.positionX );
	PutF32( payload, 6, in.positionZ );
	return PayloadSize( MSG_POWERUP_POSITION );
}

void NetUnpackPowerUpPosition( const uint8_t *payload, NetPowerUpPosition &out ) {
	out.positionX = GetF32( payload, 2 );
	out.positionZ = GetF32( payload, 6 );
}

// ------------------------------------------------------------------------------------------

int NetBuildMessage( uint8_t *out, int kind, int argument, const uint8_t *payload, int payloadSize ) {
	if ( payload == nullptr ) {
		// A null payload means a bare two-byte message whatever size was passed; a kind that needs
		// fields then fails the length check below.
		payloadSize = 0;
	}
	// The payload limits are tested before the header size is added, so a huge value cannot
	// overflow the sum. On any failure nothing is written to out.
	if ( out == nullptr || payloadSize < 0 || payloadSize > kNetPayloadMax ||
	     !NetMessageValid( kind, kNetHeaderSize + payloadSize ) ) {
		return 0;
	}
	out[ 0 ] = (uint8_t)kind;
	// Only the low eight bits are kept: 300 would be sent as 44.
	out[ 1 ] = (uint8_t)argument;
	if ( payloadSize > 0 ) {
		// The payload must sit in a buffer of its own, because memcpy does not allow it to overlap
		// out.
		memcpy( out + kNetHeaderSize, payload, (size_t)payloadSize );
	}
	// The total to send: a 24-byte ship state gives 26, a bare message 2.
	return kNetHeaderSize + payloadSize;
}
