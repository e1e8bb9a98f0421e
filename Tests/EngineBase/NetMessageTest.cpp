// Every message kind's bytes against its layout, written out by hand.
#include "NetMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the wire format in four ways. Build packs fixed field values for a kind and frames them,
// and the golden table holds the bytes that must come out. Other tests check each kind's delivery
// flag, the refusal of unknown kinds and wrong lengths, and that unpacking returns the packed
// fields. Build and the table are a pair: a value changed in one needs its bytes changed in the
// other.
typedef std::vector< uint8_t > Bytes;

// IEEE 754 singles of the values below, little endian:
//   1.0 00 00 80 3F   -2.0 00 00 00 C0   0.5 00 00 00 3F   0.25 00 00 80 3E   3.0 00 00 40 40
//   650 00 80 22 44   -825 00 40 4E C4   270 00 00 87 43   -1.5 00 00 C0 BF   100 00 00 C8 42

struct GoldenCase {
	int kind;
	int argument;
	// The whole message: kind byte, argument byte, then the payload, so its length is also the
	// size the kind must report.
	Bytes expected;
};

// Kinds with a payload get fixed field values here; the rest fall to the default case with size 0
// and are sent as the two header bytes alone. The payload buffer is deliberately worth nothing
// until packed: it is not cleared, so the zero padding bytes in the table have to come from the
// pack functions. A refused message has total 0 and gives an empty vector, which matches no row.
Bytes Build( int kind, int argument ) {
	uint8_t payload[ kNetPayloadMax ];
	int size = 0;
	switch ( kind ) {
	case MSG_ASTEROID_RECORD:
		size = NetPackAsteroidRecord( payload, { 1.0f, -2.0f, 0.5f, 0.25f, 3.0f, 650.0f, -825.0f, 1, 3, 2 } );
		break;
	case MSG_ASTEROID_SYNC:
		size = NetPackAsteroidSync( payload, { -1.5f, 100.0f, 1 } );
		break;
	case MSG_SHIP_LAUNCHED:
		size = NetPackShipLaunched( payload, { 1 } );
		break;
	case MSG_SHIP_STATE:
		size = NetPackShipState( payload, { 650.0f, -825.0f, 270.0f, 0.5f, -1.5f, 1 } );
		break;
	case MSG_SHIP_HEADING:
		size = NetPackShipHeading( payload, { 270.0f } );
		break;
	case MSG_TORPEDO_BLAST:
		size = NetPackTorpedoBlast( payload, { 1.0f, -2.0f, 3.0f } );
		break;
	case MSG_ASTEROID_BUMP:
		// Four different bytes in the index show the byte order: 0x01020304 must travel as 04 03
		// 02 01.
		size = NetPackAsteroidBump( payload, { 0.5f, -1.5f, 1.0f, -2.0f, 0x01020304u } );
		break;
	case MSG_SHIELD_HIT:
		size = NetPackShieldHit( payload, { 3.0f, 0.25f } );
		break;
	case MSG_POWERUP_SPAWNED:
		size = NetPackPowerUpSpawned( payload, { 0.25f, -2.0f, 3.0f, -1.5f, 100.0f, 3, 1 } );
		break;
	case MSG_POWERUP_POSITION:
		size = NetPackPowerUpPosition( payload, { 650.0f, -825.0f } );
		break;
	default:
		break;
	}
	uint8_t message[ kNetMessageMax ];
	int total = NetBuildMessage( message, kind, argument, size ? payload : nullptr, size );
	return Bytes( message, message + total );
}

// One row per kind, 0x01 to 0x1E without 0x0E. Multi-byte fields are little endian and padding is
// zero: the asteroid record is 2 header bytes, seven floats (28), the bytes 01 03 02 and one 00,
// 34 in all. The arguments 200 and 251 lie above 127, so they also show that the argument byte is
// carried unsigned.
const GoldenCase kGolden[] = {
	{ MSG_QUIT, 1, { 0x01, 0x01 } },
	{ MSG_JOIN_REQUEST, 3, { 0x02, 0x03 } },
	{ MSG_YOUR_ID, 2, { 0x03, 0x02 } },
	{ MSG_START_GAME, 1, { 0x04, 0x01 } },
	{ MSG_END_OF_BATCH, 2, { 0x05, 0x02 } },
	{ MSG_BEGIN_PLAY, 1, { 0x06, 0x01 } },
	{ MSG_ASTEROID_RECORD, 5, { 0x07, 0x05, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0,
	                            0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x40, 0x40,
	                            0x00, 0x80, 0x22, 0x44, 0x00, 0x40, 0x4E, 0xC4, 0x01, 0x03, 0x02, 0x00 } },
	{ MSG_ASTEROID_SYNC, 200, { 0x08, 0xC8, 0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00, 0xC8, 0x42,
	                            0x01, 0x00, 0x00, 0x00 } },
	{ MSG_ASTEROID_DESTROYED, 251, { 0x09, 0xFB } },
	{ MSG_HOST_SHIP_TYPE, 3, { 0x0A, 0x03 } },
	{ MSG_SHIP_LAUNCHED, 2, { 0x0B, 0x02, 0x01 } },
	{ MSG_SHIP_STATE, 1, { 0x0C, 0x01, 0x00, 0x80, 0x22, 0x44, 0x00, 0x40, 0x4E, 0xC4,
	                       0x00, 0x00, 0x87, 0x43, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xC0, 0xBF,
	                       0x01, 0x00, 0x00, 0x00 } },
	{ MSG_SHIP_HEADING, 2, { 0x0D, 0x02, 0x00, 0x00, 0x87, 0x43 } },
	{ MSG_FIRE_PRIMARY, 1, { 0x0F, 0x01 } },
	{ MSG_FIRE_TORPEDO, 2, { 0x10, 0x02 } },
	{ MSG_TORPEDO_BLAST, 1, { 0x11, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0,
	                          0x00, 0x00, 0x40, 0x40 } },
	{ MSG_PHASE_USED, 1, { 0x12, 0x01 } },
	{ MSG_POWER_CELL_USED, 2, { 0x13, 0x02 } },
	{ MSG_ASTEROID_BUMP, 2, { 0x14, 0x02, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xC0, 0xBF,
	                          0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x04, 0x03, 0x02, 0x01 } },
	{ MSG_SHIELD_HIT, 1, { 0x15, 0x01, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0x3E } },
	{ MSG_SHIP_DESTROYED, 2, { 0x16, 0x02 } },
	{ MSG_THRUST_ON, 1, { 0x17, 0x01 } },
	{ MSG_THRUST_OFF, 1, { 0x18, 0x01 } },
	{ MSG_NEXT_LAUNCH_FREE, 2, { 0x19, 0x02 } },
	{ MSG_NEXT_LAUNCH_PAID, 2, { 0x1A, 0x02 } },
	{ MSG_LEVEL_NUMBER, 37, { 0x1B, 0x25 } },
	{ MSG_POWERUP_SPAWNED, 0, { 0x1C, 0x00, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0xC0,
	                            0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00, 0xC8, 0x42,
	                            0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00 } },
	{ MSG_POWERUP_TAKEN, 4, { 0x1D, 0x04 } },
	{ MSG_POWERUP_POSITION, 4, { 0x1E, 0x04, 0x00, 0x80, 0x22, 0x44, 0x00, 0x40, 0x4E, 0xC4 } },
};

TEST( NetMessageTest, EveryKindMatchesItsGoldenBytes ) {
	// Counts rows, not distinct kinds, so the total at the end proves full coverage only while no
	// kind has two rows.
	int covered = 0;
	for ( const GoldenCase &c : kGolden ) {
		SCOPED_TRACE( NetKindInfo( c.kind )->name );
		EXPECT_EQ( Build( c.kind, c.argument ), c.expected );
		EXPECT_EQ( NetMessageSize( c.kind ), (int)c.expected.size() );
		EXPECT_TRUE( NetMessageValid( c.kind, (int)c.expected.size() ) );
		covered++;
	}
	EXPECT_EQ( covered, kNetKindCount - 1 );  // every kind but the one not in use
}

TEST( NetMessageTest, KindTableHasTheDeliveryOfEachKind ) {
	// Breaks and shots are counted by both copies, so they travel guaranteed; only the heading,
	// corrected by the next ship state, may be lost.
	const int unreliable[] = { MSG_SHIP_HEADING };
	for ( int kind = 1; kind <= kNetKindCount; kind++ ) {
		// The unused kind lies inside the numbered range but has no size, so there is no delivery
		// to expect of it.
		if ( kind == MSG_SHIP_THRUST_SYNC ) {
			continue;
		}
		bool expectedGuaranteed = true;
		for ( int u : unreliable ) {
			// Stays true unless the kind is in the list; one match turns it false for good.
			expectedGuaranteed = expectedGuaranteed && u != kind;
		}
		EXPECT_EQ( NetKindInfo( kind )->guaranteed, expectedGuaranteed ) << kind;
		// Buffers of kNetMessageMax bytes, as in Build, rely on this bound.
		EXPECT_LE( NetMessageSize( kind ), kNetMessageMax );
	}
	EXPECT_STREQ( NetKindInfo( MSG_POWERUP_POSITION )->name, "MSG_POWERUP_POSITION" );
}

TEST( NetMessageTest, UnknownKindsAndWrongSizesAreNoMessages ) {
	// Zero and 31 sit just outside the range of kinds, 255 is the largest value a kind byte can
	// hold, and -1 would be a negative table index.
	const int unknown[] = { 0, MSG_SHIP_THRUST_SYNC, 31, 200, 255, -1 };
	uint8_t out[ kNetMessageMax ];
	for ( int kind : unknown ) {
		EXPECT_EQ( NetMessageSize( kind ), -1 ) << kind;
		// Two bytes is the right length for a kind without payload, so the refusal has to come
		// from the kind.
		EXPECT_FALSE( NetMessageValid( kind, 2 ) ) << kind;
		EXPECT_EQ( NetBuildMessage( out, kind, 0, nullptr, 0 ), 0 ) << kind;
	}
	// Sizes count the header. A ship state is 26 bytes, so 25 and 27 miss by one each way; a
	// launch of 2 lacks its single payload byte.
	const struct { int kind, size; } wrong[] = {
		{ MSG_QUIT, 3 }, { MSG_QUIT, 1 }, { MSG_SHIP_STATE, 25 }, { MSG_SHIP_STATE, 27 },
		{ MSG_ASTEROID_RECORD, 66 }, { MSG_SHIP_LAUNCHED, 2 }, { MSG_POWERUP_POSITION, 68 },
	};
	uint8_t payload[ kNetPayloadMax ] = {};
	for ( const auto &w : wrong ) {
		EXPECT_FALSE( NetMessageValid( w.kind, w.size ) ) << w.kind << " " << w.size;
		// A quit of size 1 would give a payload size of 1 - 2 = -1, so that row is checked by
		// NetMessageValid alone.
		if ( w.size >= kNetHeaderSize ) {
			EXPECT_EQ( NetBuildMessage( out, w.kind, 0, payload, w.size - kNetHeaderSize ), 0 );
		}
	}
	// The size is one more than the array holds, so it must be refused before any byte is copied.
	EXPECT_EQ( NetBuildMessage( out, MSG_QUIT, 0, payload, kNetPayloadMax + 1 ), 0 );
}

TEST( NetMessageTest, ReadersGiveBackWhatWasWrittenWhateverThePadding ) {
	uint8_t payload[ kNetPayloadMax ];
	// Starts from non-zero bytes, so a field the writer skipped would not read back as a plausible
	// zero.
	memset( payload, 0xFF, sizeof( payload ) );
	NetAsteroidRecord record = { 1.0f, -2.0f, 0.5f, 0.25f, 3.0f, 650.0f, -825.0f, 1, 3, 2 };
	NetPackAsteroidRecord( payload, record );
	// Payload index is message offset less the two header bytes: 33 - 2 = 31.
	payload[ 31 ] = 0xEE;  // the padding byte at offset 33
	NetAsteroidRecord r;
	NetUnpackAsteroidRecord( payload, r );
	// Compares the seven floats as one 28-byte run, which needs them to stay adjacent in the
	// struct, starting at velocityX.
	EXPECT_EQ( memcmp( &r.velocityX, &record.velocityX, 7 * sizeof( float ) ), 0 );
	EXPECT_EQ( r.active, 1 );
	EXPECT_EQ( r.kind, 3 );
	EXPECT_EQ( r.size, 2 );

	NetPackShipState( payload, { 650.0f, -825.0f, 270.0f, 0.5f, -1.5f, 1 } );
	// Five floats fill bytes 0 to 19 and alive is byte 20; a reader taking alive as four bytes
	// would pick up the 0xAB bytes.
	payload[ 21 ] = payload[ 22 ] = payload[ 23 ] = 0xAB;
	NetShipState s;
	NetUnpackShipState( payload, s );
	EXPECT_EQ( s.positionX, 650.0f );
	EXPECT_EQ( s.positionZ, -825.0f );
	EXPECT_EQ( s.heading, 270.0f );
	EXPECT_EQ( s.velocityX, 0.5f );
	EXPECT_EQ( s.velocityZ, -1.5f );
	EXPECT_EQ( s.alive, 1 );

	NetPackPowerUpSpawned( payload, { 0.25f, -2.0f, 3.0f, -1.5f, 100.0f, 3, 1 } );
	// Here kind takes bytes 20 to 23 and travelAxis byte 24, which leaves 25 to 27 as padding.
	payload[ 25 ] = payload[ 26 ] = payload[ 27 ] = 0x5A;
	NetPowerUpSpawned p;
	NetUnpackPowerUpSpawned( payload, p );
	EXPECT_EQ( p.kind, 3u );
	EXPECT_EQ( p.travelAxis, 1 );
	EXPECT_EQ( p.spinY, 3.0f );

	NetPackAsteroidBump( payload, { 0.5f, -1.5f, 1.0f, -2.0f, 0xFFFFFFF0u } );
	NetAsteroidBump b;
	NetUnpackAsteroidBump( payload, b );
	EXPECT_EQ( b.asteroidIndex, 0xFFFFFFF0u );  // carried as sent: the user checks the range
	EXPECT_EQ( b.asteroidVelocityZ, -2.0f );

	// The six payload kinds not covered above. The lambdas capture nothing, so they convert to
	// plain function pointers; each packs before it unpacks, so they can share the buffer and run
	// in any order.
	struct { void ( *round )( uint8_t * ); } others[] = {
		{ []( uint8_t *pl ) { NetAsteroidSync v; NetPackAsteroidSync( pl, { -1.5f, 100.0f, 1 } ); NetUnpackAsteroidSync( pl, v ); EXPECT_EQ( v.positionX, -1.5f ); EXPECT_EQ( v.positionZ, 100.0f ); EXPECT_EQ( v.active, 1 ); } },
		{ []( uint8_t *pl ) { NetShipLaunched v; NetPackShipLaunched( pl, { 1 } ); NetUnpackShipLaunched( pl, v ); EXPECT_EQ( v.free, 1 ); } },
		{ []( uint8_t *pl ) { NetShipHeading v; NetPackShipHeading( pl, { 270.0f } ); NetUnpackShipHeading( pl, v ); EXPECT_EQ( v.heading, 270.0f ); } },
		{ []( uint8_t *pl ) { NetTorpedoBlast v; NetPackTorpedoBlast( pl, { 1.0f, -2.0f, 3.0f } ); NetUnpackTorpedoBlast( pl, v ); EXPECT_EQ( v.x, 1.0f ); EXPECT_EQ( v.y, -2.0f ); EXPECT_EQ( v.z, 3.0f ); } },
		{ []( uint8_t *pl ) { NetShieldHit v; NetPackShieldHit( pl, { 3.0f, 0.25f } ); NetUnpackShieldHit( pl, v ); EXPECT_EQ( v.velocityX, 3.0f ); EXPECT_EQ( v.velocityZ, 0.25f ); } },
		{ []( uint8_t *pl ) { NetPowerUpPosition v; NetPackPowerUpPosition( pl, { 650.0f, -825.0f } ); NetUnpackPowerUpPosition( pl, v ); EXPECT_EQ( v.positionX, 650.0f ); EXPECT_EQ( v.positionZ, -825.0f ); } },
	};
	for ( const auto &o : others ) {
		o.round( payload );
	}
}

}  // namespace
