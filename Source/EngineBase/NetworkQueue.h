// NetworkQueue.h -- received two-player messages, handed from the session's worker thread to the
// game's main thread through a fixed pool of records and a first-in, first-out queue.
//
// Push runs on the worker thread (several at once are fine); Init, Pop, Release and Destroy on
// the main thread. One lock guards the pool and the queue; it is held only for a few pointer
// moves and the copy of one message, and nothing else is called while it is held.
#pragma once

#include <cstdint>
#include <mutex>

#include "NetMessage.h"

// One received message: kind, argument and payload as they arrived, the whole size (2 + the
// payload bytes, always the size of the kind's layout), and the sending player.
struct NetRecord {
	uint8_t kind;
	uint8_t argument;
	uint8_t payload[ kNetMessageMax ];  // bytes beyond size - 2 are left over from earlier use
	uint32_t sender;
	int size;
	NetRecord *next;
};

class NetworkQueue {
public:
	NetworkQueue();

	// Builds the pool of count records. Nothing when already built.
	void Init( int count );
	// Copies a received message into a free record and queues it. Dropped without a word when
	// data is null, when the pool is used up, and when the bytes are no message of a known
	// kind and size -- a received message is outside input.
	void Push( const void *data, int size, uint32_t sender );
	// The oldest queued record, or null. The caller gives it back with Release.
	NetRecord *Pop();
	// Gives a popped record back to the pool; null is ignored.
	void Release( NetRecord *record );
	// Frees the pool, queued records included. Only once the session can no longer push.
	void Destroy();

	bool Ready() const { return ready != 0; }

private:
	NetRecord *head;
	NetRecord *tail;
	NetRecord *freeList;
	std::mutex lock;
	uint8_t ready;
};

// The one queue of the game.
extern NetworkQueue NetQueue;
