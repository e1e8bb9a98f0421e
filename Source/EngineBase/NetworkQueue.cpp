// NetworkQueue.cpp -- the locked pool and queue of received two-player messages.
#include "NetworkQueue.h"

#include "EngineCore.h"

#include <cstring>

// Hands messages between two threads through linked lists of records allocated up front. Push
// moves a record from the free list to the queue's tail, Pop takes the oldest from the head, and
// Release returns it to the free list. Init must run before messages can be kept.
static const char *const kOwner = "Source\\EngineBase\\NetworkQueue";

NetworkQueue NetQueue;

NetworkQueue::NetworkQueue() : head( nullptr ), tail( nullptr ), freeList( nullptr ), ready( 0 ) {}

void NetworkQueue::Init( int count ) {
	if ( ready ) {
		return;
	}
	{
		std::lock_guard< std::mutex > guard( lock );
		// An allocation that fails leaves a smaller pool; messages beyond it are dropped.
		for ( int i = 0; i < count; i++ ) {
			NetRecord *record = (NetRecord *)PR_MemAlloc( sizeof( NetRecord ), kOwner, __LINE__ );
			if ( record == nullptr ) {
				break;
			}
			record->next = freeList;
			freeList = record;
		}
		head = nullptr;
		tail = nullptr;
	}
	ready = 1;
}

void NetworkQueue::Push( const void *data, int size, uint32_t sender ) {
	if ( data == nullptr || size < 1 ) {
		return;
	}
	const uint8_t *bytes = (const uint8_t *)data;
	// The size must be exactly the kind's; anything else is dropped before anybody reads it.
	if ( !NetMessageValid( bytes[ 0 ], size ) ) {
		// A kind's size counts the two header bytes, so past this check bytes[ 1 ] exists and the
		// payload fits the record: a 6-byte MSG_SHIP_HEADING copies 4 bytes.
		return;
	}
	std::lock_guard< std::mutex > guard( lock );
	// Before Init and after Destroy the free list is empty, so Push need not look at ready.
	NetRecord *record = freeList;
	if ( record == nullptr ) {
		return;  // pool used up: the message is lost
	}
	freeList = record->next;
	record->sender = sender;
	record->kind = bytes[ 0 ];
	record->argument = bytes[ 1 ];
	record->size = size;
	if ( size > kNetHeaderSize ) {
		memcpy( record->payload, bytes + kNetHeaderSize, (size_t)( size - kNetHeaderSize ) );
	}
	// The record still points into the free list; as the new tail it must end the chain.
	record->next = nullptr;
	if ( tail == nullptr ) {
		head = record;
		tail = record;
	} else {
		tail->next = record;
		tail = record;
	}
}

NetRecord *NetworkQueue::Pop() {
	if ( !ready ) {
		return nullptr;
	}
	std::lock_guard< std::mutex > guard( lock );
	NetRecord *record = head;
	if ( record == nullptr ) {
		return nullptr;
	}
	// Taking the last record must clear tail too, or the next Push would link onto a record the
	// caller holds.
	if ( record == tail ) {
		head = nullptr;
		tail = nullptr;
	} else {
		head = record->next;
	}
	return record;
}

void NetworkQueue::Release( NetRecord *record ) {
	if ( record == nullptr ) {
		return;
	}
	std::lock_guard< std::mutex > guard( lock );
	record->next = freeList;
	freeList = record;
}

static void FreeChain( NetRecord *record ) {
	while ( record != nullptr ) {
		NetRecord *next = record->next;
		PR_MemFree( record );
		record = next;
	}
}

void NetworkQueue::Destroy() {
	if ( !ready ) {
		return;
	}
	{
		std::lock_guard< std::mutex > guard( lock );
		// A record popped but not yet released is on neither chain, so it is not freed here.
		FreeChain( freeList );
		FreeChain( head );
		head = nullptr;
		tail = nullptr;
		freeList = nullptr;
	}
	ready = 0;
}
