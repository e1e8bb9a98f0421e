// The received-message queue: order, the pool's limit, malformed messages, reuse and threads.
#include "NetworkQueue.h"

#include "EngineCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const int kPool = 500;

// A ship-state message (26 bytes) carrying n in its first payload bytes.
std::vector< uint8_t > Numbered( unsigned int n, uint8_t argument = 1 ) {
	std::vector< uint8_t > m( 26, 0 );
	m[ 0 ] = MSG_SHIP_STATE;
	m[ 1 ] = argument;
	for ( int i = 0; i < 4; i++ ) {
		m[ 2 + i ] = (uint8_t)( n >> ( 8 * i ) );
	}
	return m;
}

unsigned int NumberOf( const NetRecord *r ) {
	unsigned int n = 0;
	for ( int i = 0; i < 4; i++ ) {
		n |= (unsigned int)r->payload[ i ] << ( 8 * i );
	}
	return n;
}

TEST( NetworkQueueTest, FullPoolDropsAndTheRestComeOutInOrder ) {
	const int heldBefore = PR_MemHeldCount();
	NetworkQueue q;
	q.Init( kPool );
	EXPECT_EQ( PR_MemHeldCount(), heldBefore + kPool );
	for ( int i = 0; i <= kPool; i++ ) {
		std::vector< uint8_t > m = Numbered( i );
		q.Push( m.data(), (int)m.size(), 7 );
	}
	std::vector< NetRecord * > popped;
	for ( int i = 0; i < kPool; i++ ) {
		NetRecord *r = q.Pop();
		ASSERT_NE( r, nullptr );
		EXPECT_EQ( NumberOf( r ), (unsigned int)i );
		EXPECT_EQ( r->kind, MSG_SHIP_STATE );
		EXPECT_EQ( r->argument, 1 );
		EXPECT_EQ( r->size, 26 );
		EXPECT_EQ( r->sender, 7u );
		popped.push_back( r );
	}
	EXPECT_EQ( q.Pop(), nullptr );  // the 501st was dropped
	for ( NetRecord *r : popped ) {
		q.Release( r );
	}
	// Freed again, the pool takes messages again.
	std::vector< uint8_t > m = Numbered( 9 );
	q.Push( m.data(), (int)m.size(), 7 );
	NetRecord *r = q.Pop();
	ASSERT_NE( r, nullptr );
	EXPECT_EQ( NumberOf( r ), 9u );
	q.Release( r );
	// Destroy frees queued records as well as free ones.
	q.Push( m.data(), (int)m.size(), 7 );
	q.Destroy();
	EXPECT_EQ( PR_MemHeldCount(), heldBefore );
	EXPECT_FALSE( q.Ready() );
}

TEST( NetworkQueueTest, MalformedMessagesAreDroppedBeforeAnyoneReadsThem ) {
	NetworkQueue q;
	q.Init( 4 );
	struct { std::vector< uint8_t > bytes; const char *why; } bad[] = {
		{ {}, "empty" },
		{ { MSG_QUIT }, "one byte" },
		{ { MSG_QUIT, 1, 0 }, "a quit with a payload" },
		{ { MSG_SHIP_THRUST_SYNC, 1 }, "kind not in use" },
		{ { 0, 1 }, "kind 0" },
		{ { 31, 1 }, "kind 31" },
		{ { 255, 1 }, "kind 255" },
		{ { MSG_SHIP_LAUNCHED, 1 }, "launch without its byte" },
		{ std::vector< uint8_t >( 25, MSG_SHIP_STATE ), "ship state short by one" },
		{ std::vector< uint8_t >( 27, MSG_SHIP_STATE ), "ship state long by one" },
		{ std::vector< uint8_t >( 68, MSG_ASTEROID_RECORD ), "the most a record could hold" },
		{ std::vector< uint8_t >( 1000, MSG_POWERUP_SPAWNED ), "far too long" },
	};
	for ( const auto &b : bad ) {
		// A copy of exactly the message's bytes, so that the sanitizer sees any read beyond them.
		uint8_t *copy = b.bytes.empty() ? nullptr : new uint8_t[ b.bytes.size() ];
		if ( copy != nullptr ) {
			memcpy( copy, b.bytes.data(), b.bytes.size() );
		}
		q.Push( copy != nullptr ? copy : (const uint8_t *)"", (int)b.bytes.size(), 2 );
		delete[] copy;
		EXPECT_EQ( q.Pop(), nullptr ) << b.why;
	}
	q.Push( nullptr, 26, 2 );
	q.Push( "\x01\x02", -5, 2 );
	EXPECT_EQ( q.Pop(), nullptr );
	// None of them took a record of the pool.
	for ( int i = 0; i < 4; i++ ) {
		std::vector< uint8_t > m = Numbered( i );
		q.Push( m.data(), (int)m.size(), 2 );
	}
	for ( int i = 0; i < 4; i++ ) {
		NetRecord *r = q.Pop();
		ASSERT_NE( r, nullptr );
		q.Release( r );
	}
	q.Destroy();
}

TEST( NetworkQueueTest, ShortMessageLeavesTheRestOfAReusedRecord ) {
	NetworkQueue q;
	q.Init( 1 );
	std::vector< uint8_t > m = Numbered( 0x44332211 );
	q.Push( m.data(), (int)m.size(), 2 );
	NetRecord *r = q.Pop();
	ASSERT_NE( r, nullptr );
	q.Release( r );
	const uint8_t quit[ 2 ] = { MSG_QUIT, 2 };
	q.Push( quit, 2, 1 );
	NetRecord *again = q.Pop();
	ASSERT_EQ( again, r );
	EXPECT_EQ( again->kind, MSG_QUIT );
	EXPECT_EQ( again->argument, 2 );
	EXPECT_EQ( again->size, 2 );
	EXPECT_EQ( again->sender, 1u );
	EXPECT_EQ( NumberOf( again ), 0x44332211u );  // left from before; size says it does not count
	q.Release( again );
	q.Destroy();
}

TEST( NetworkQueueTest, LifecycleEdges ) {
	const int heldBefore = PR_MemHeldCount();
	NetworkQueue q;
	EXPECT_EQ( q.Pop(), nullptr );  // before Init
	q.Release( nullptr );
	q.Destroy();                    // never initialised: nothing
	const uint8_t quit[ 2 ] = { MSG_QUIT, 1 };
	q.Push( quit, 2, 1 );           // no pool yet: dropped
	q.Init( kPool );
	EXPECT_EQ( q.Pop(), nullptr );
	q.Init( kPool );                // once built, a second Init adds nothing
	EXPECT_EQ( PR_MemHeldCount(), heldBefore + kPool );
	q.Destroy();
	EXPECT_EQ( q.Pop(), nullptr );  // after Destroy
	q.Init( kPool );
	q.Push( quit, 2, 1 );
	NetRecord *r = q.Pop();
	ASSERT_NE( r, nullptr );
	EXPECT_EQ( r->kind, MSG_QUIT );
	q.Release( r );
	q.Destroy();
	q.Init( 0 );                    // an empty pool drops everything
	q.Push( quit, 2, 1 );
	EXPECT_EQ( q.Pop(), nullptr );
	q.Destroy();
	EXPECT_EQ( PR_MemHeldCount(), heldBefore );
}

TEST( NetworkQueueTest, ManyThreadsPushWhileTheMainThreadPops ) {
	const int kThreads = 8;
	const unsigned int kEach = 3000;
	NetworkQueue q;
	q.Init( 64 );  // small, so that the pool runs dry now and then
	std::atomic< int > done{ 0 };
	std::vector< std::thread > pushers;
	for ( int t = 0; t < kThreads; t++ ) {
		pushers.emplace_back( [ &q, &done, t, kEach ] {
			for ( unsigned int i = 0; i < kEach; i++ ) {
				std::vector< uint8_t > m = Numbered( i, (uint8_t)t );
				q.Push( m.data(), (int)m.size(), (uint32_t)( 100 + t ) );
			}
			done++;
		} );
	}
	std::vector< long long > last( kThreads, -1 );
	unsigned int received = 0;
	bool inOrder = true, consistent = true;
	for ( ;; ) {
		const bool allDone = done.load() == kThreads;
		NetRecord *r = q.Pop();
		if ( r == nullptr ) {
			if ( allDone ) {
				break;
			}
			std::this_thread::yield();
			continue;
		}
		const int t = r->argument;
		consistent = consistent && t < kThreads && r->sender == (uint32_t)( 100 + t ) && r->size == 26;
		if ( t < kThreads ) {
			inOrder = inOrder && (long long)NumberOf( r ) > last[ t ];
			last[ t ] = NumberOf( r );
		}
		received++;
		q.Release( r );
	}
	for ( std::thread &p : pushers ) {
		p.join();
	}
	EXPECT_TRUE( consistent );
	EXPECT_TRUE( inOrder );  // each pusher's messages keep their order; drops leave gaps only
	EXPECT_GT( received, 0u );
	EXPECT_LE( received, kThreads * kEach );
	q.Destroy();
}

}  // namespace
