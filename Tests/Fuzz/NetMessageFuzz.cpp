// NetMessageFuzz.cpp -- libFuzzer target: any bytes, received as a message, go through the
// received-message queue and the readers of their kind without reading or writing out of bounds;
// what the queue keeps is exactly a message of a known kind and size, and builds back to the
// same bytes.
#include "NetMessage.h"
#include "NetworkQueue.h"

#include <cstdlib>
#include <cstring>

// The queue's records come from the engine's tracked allocator; plain blocks will do here.
void *PR_MemAlloc( size_t bytes, const char *, int ) {
	return bytes ? calloc( 1, bytes ) : nullptr;
}

void PR_MemFree( void *block ) {
	free( block );
}

static void Check( bool ok ) {
	if ( !ok ) {
		__builtin_trap();
	}
}

static void ReadFields( const NetRecord &r ) {
	switch ( r.kind ) {
	case MSG_ASTEROID_RECORD: { NetAsteroidRecord v; NetUnpackAsteroidRecord( r.payload, v ); break; }
	case MSG_ASTEROID_SYNC: { NetAsteroidSync v; NetUnpackAsteroidSync( r.payload, v ); break; }
	case MSG_SHIP_LAUNCHED: { NetShipLaunched v; NetUnpackShipLaunched( r.payload, v ); break; }
	case MSG_SHIP_STATE: { NetShipState v; NetUnpackShipState( r.payload, v ); break; }
	case MSG_SHIP_HEADING: { NetShipHeading v; NetUnpackShipHeading( r.payload, v ); break; }
	case MSG_TORPEDO_BLAST: { NetTorpedoBlast v; NetUnpackTorpedoBlast( r.payload, v ); break; }
	case MSG_ASTEROID_BUMP: { NetAsteroidBump v; NetUnpackAsteroidBump( r.payload, v ); break; }
	case MSG_SHIELD_HIT: { NetShieldHit v; NetUnpackShieldHit( r.payload, v ); break; }
	case MSG_POWERUP_SPAWNED: { NetPowerUpSpawned v; NetUnpackPowerUpSpawned( r.payload, v ); break; }
	case MSG_POWERUP_POSITION: { NetPowerUpPosition v; NetUnpackPowerUpPosition( r.payload, v ); break; }
	default: break;
	}
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	static NetworkQueue queue;
	static bool built = false;
	if ( !built ) {
		queue.Init( 4 );
		built = true;
	}
	// An exact copy, so that any read past the received bytes is caught.
	uint8_t *copy = (uint8_t *)malloc( size ? size : 1 );
	if ( size ) {
		memcpy( copy, data, size );
	}
	const int length = size > 100000 ? 100000 : (int)size;
	queue.Push( copy, length, 2 );
	NetRecord *r = queue.Pop();
	if ( r != nullptr ) {
		Check( NetMessageValid( r->kind, r->size ) );
		Check( r->size == length && r->kind == copy[ 0 ] && r->argument == copy[ 1 ] );
		ReadFields( *r );
		uint8_t rebuilt[ kNetMessageMax ];
		const int n = NetBuildMessage( rebuilt, r->kind, r->argument, r->payload, r->size - kNetHeaderSize );
		Check( n == length && memcmp( rebuilt, copy, (size_t)n ) == 0 );
		queue.Release( r );
	} else {
		Check( length < 1 || !NetMessageValid( copy[ 0 ], length ) );
	}
	Check( queue.Pop() == nullptr );
	free( copy );
	return 0;
}
