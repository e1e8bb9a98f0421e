// Two real sessions on loopback: host, search, join, messages both ways, refusals and closing.
#include "PeerSession.h"

#include "PeerTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs a hosting PeerSession and one or more client sessions in one process over loopback, and
// checks what their handlers were given. The fixture hosts a two-player session before each of its
// tests, and Join takes a client through Init, FindHosts, the first answer and Connect. Events go
// through Recorder::Handle into a Recorder, which the test thread polls with WaitUntil, because
// answers, joins and messages arrive some time after the call that caused them. The start tests at
// the end do without the fixture and cover sessions that can't host, search or join.
const PeerGuid kApp = { 0x12345678, 0x9abc, 0xdef0, { 1, 2, 3, 4, 5, 6, 7, 8 } };
// Differs from kApp in the last byte alone, so a comparison that stopped short of the full GUID
// would take the two for the same application.
const PeerGuid kOtherApp = { 0x12345678, 0x9abc, 0xdef0, { 1, 2, 3, 4, 5, 6, 7, 9 } };
const unsigned int kJoinTimeoutMs = 5000;
const double kWaitSeconds = 20.0;

struct Received {
	unsigned int sender;
	// An own copy of the payload, so tests can read it after the handler call has returned.
	std::vector< unsigned char > bytes;
};

// What one session's handler saw. Every call after `closed` is set counts as a fault.
struct Recorder {
	// Guards messages and answers, which the handler fills while the test thread reads them. The
	// flags and counters are atomic and are used without it.
	std::mutex lock;
	std::vector< Received > messages;
	std::vector< PeerHostInfo > answers;
	std::atomic< bool > closed{ false };
	std::atomic< int > callsAfterClose{ 0 };
	std::atomic< int > calls{ 0 };
	std::atomic< int > left{ 0 };
	PeerSession *echo = nullptr;  // when set, every message is sent back to its sender

	static void Handle( void *context, const PeerEvent *event ) {
		Recorder *r = (Recorder *)context;
		r->calls++;
		// Tests set closed after Close() has returned, so a call that is still finishing during
		// Close() isn't counted.
		if ( r->closed ) {
			r->callsAfterClose++;
		}
		if ( event->kind == PEER_EVENT_RECEIVE ) {
			{
				// The inner block gives up the lock before the echo below, so the handler never
				// enters the session's send code while holding it.
				std::lock_guard< std::mutex > guard( r->lock );
				r->messages.push_back( { event->sender, std::vector< unsigned char >( event->data, event->data + event->size ) } );
			}
			if ( r->echo != nullptr ) {
				r->echo->SendToPlayer( event->sender, event->data, event->size, true );
			}
		} else if ( event->kind == PEER_EVENT_HOST_FOUND ) {
			std::lock_guard< std::mutex > guard( r->lock );
			r->answers.push_back( *event->host );
		} else if ( event->kind == PEER_EVENT_PLAYER_LEFT ) {
			r->left++;
		}
	}
	size_t MessageCount() {
		std::lock_guard< std::mutex > guard( lock );
		return messages.size();
	}
	size_t AnswerCount() {
		std::lock_guard< std::mutex > guard( lock );
		return answers.size();
	}
	// Returns a copy, since a later answer may make the vector grow and move its elements. An
	// index past the end throws from at().
	PeerHostInfo Answer( size_t i ) {
		std::lock_guard< std::mutex > guard( lock );
		return answers.at( i );
	}
};

// Writes n into the first four bytes, lowest byte first: 300 (0x12c) becomes 2c 01 00 00. The
// buffer must hold at least four bytes.
void PutCounter( unsigned char *bytes, unsigned int n ) {
	for ( int i = 0; i < 4; i++ ) {
		bytes[ i ] = (unsigned char)( n >> ( 8 * i ) );
	}
}

// Reverses PutCounter. The vector must have at least four bytes, as the index isn't checked.
unsigned int GetCounter( const std::vector< unsigned char > &bytes ) {
	unsigned int n = 0;
	for ( int i = 0; i < 4; i++ ) {
		// Widened to unsigned before the shift, so a top byte of 0x80 or more doesn't run into the
		// sign bit of an int.
		n |= (unsigned int)bytes[ i ] << ( 8 * i );
	}
	return n;
}

PeerAddress Loopback( unsigned short port ) {
	PeerAddress a;
	// The host part is in network byte order, while the port stays as the number passed to Host().
	// The search test expects answers in the same form.
	a.host = htonl( INADDR_LOOPBACK );
	a.port = port;
	return a;
}

class PeerSessionTest : public ::testing::Test {
protected:
	void SetUp() override {
		port = TestPeerPort( 0 );
		ASSERT_NE( port, 0 );
		ASSERT_TRUE( host.Init( Recorder::Handle, &hostSeen ) );
		// The limit of 2 counts the host itself, so a single client fills the session.
		// ThirdPeerIsRefused depends on this.
		ASSERT_TRUE( host.Host( kApp, "Trivorn MultiPlay", 2, port ) );
	}

	// Searches the host and joins it with the given session.
	void Join( PeerSession &peer, Recorder &seen ) {
		ASSERT_TRUE( peer.Init( Recorder::Handle, &seen ) );
		ASSERT_TRUE( peer.FindHosts( kApp, "127.0.0.1", port ) );
		ASSERT_TRUE( WaitUntil( [ & ] { return seen.AnswerCount() > 0; }, kWaitSeconds ) );
		PeerHostInfo found = seen.Answer( 0 );
		// Joins at the address the answer carried, which shows that a found host can be used as it
		// is. The search isn't cancelled first, so Connect has to work while it may still be
		// running.
		ASSERT_TRUE( peer.Connect( kApp, found.address, kJoinTimeoutMs ) );
		// Waits for any end of the join, not just success, so a refusal shows at once in the next
		// check instead of using up the whole wait.
		ASSERT_TRUE( WaitUntil( [ & ] { return peer.ConnectStatus() != PEER_RUNNING; }, kWaitSeconds ) );
		ASSERT_EQ( peer.ConnectStatus(), PEER_DONE );
	}

	unsigned short port = 0;
	// Declared before host, so it is destroyed after it: the session holds a pointer to this
	// recorder as its handler context.
	Recorder hostSeen;
	PeerSession host;
};

TEST_F( PeerSessionTest, SearchAnswersWithTheSession ) {
	Recorder seen;
	PeerSession client;
	ASSERT_TRUE( client.Init( Recorder::Handle, &seen ) );
	ASSERT_TRUE( client.FindHosts( kApp, "127.0.0.1", port ) );
	EXPECT_EQ( client.FindStatus(), PEER_RUNNING );
	ASSERT_TRUE( WaitUntil( [ & ] { return seen.AnswerCount() > 0; }, kWaitSeconds ) );
	PeerHostInfo info = seen.Answer( 0 );
	EXPECT_TRUE( PeerGuidEqual( info.application, kApp ) );
	EXPECT_STREQ( info.sessionName, "Trivorn MultiPlay" );
	// The host counts as a player, so a session nobody has joined reports one.
	EXPECT_EQ( info.players, 1u );
	EXPECT_EQ( info.maxPlayers, 2u );
	EXPECT_EQ( info.address.port, port );
	EXPECT_EQ( info.address.host, htonl( INADDR_LOOPBACK ) );
	// Each try is answered again by the same instance.
	ASSERT_TRUE( WaitUntil( [ & ] { return seen.AnswerCount() >= 2; }, kWaitSeconds ) );
	EXPECT_TRUE( PeerGuidEqual( seen.Answer( 1 ).instance, info.instance ) );
	client.CancelFind();
	EXPECT_EQ( client.FindStatus(), PEER_IDLE );
}

TEST_F( PeerSessionTest, SearchForAnotherApplicationFindsNothingAndItsJoinIsRefused ) {
	Recorder seen;
	PeerSession client;
	ASSERT_TRUE( client.Init( Recorder::Handle, &seen ) );
	ASSERT_TRUE( client.FindHosts( kOtherApp, "127.0.0.1", port ) );
	// A search without answers ends by itself as PEER_DONE. PEER_FAILED is for a search that
	// couldn't be carried out, such as a name that doesn't resolve.
	ASSERT_TRUE( WaitUntil( [ & ] { return client.FindStatus() == PEER_DONE; }, kWaitSeconds ) );
	EXPECT_EQ( seen.AnswerCount(), 0u );
	// No answer came to take an address from, so it is built by hand. This shows that the host
	// checks the application on a join as well as on a search.
	ASSERT_TRUE( client.Connect( kOtherApp, Loopback( port ), kJoinTimeoutMs ) );
	ASSERT_TRUE( WaitUntil( [ & ] { return client.ConnectStatus() != PEER_RUNNING; }, kWaitSeconds ) );
	EXPECT_EQ( client.ConnectStatus(), PEER_REFUSED );
	EXPECT_EQ( host.PlayerCount(), 1 );
}

TEST_F( PeerSessionTest, GuaranteedMessagesArriveInOrderBothWays ) {
	const unsigned int kCount = 1000;
	Recorder seen;
	PeerSession client;
	Join( client, seen );
	// The first client to join gets number 2; messages it sends carry that number as their sender.
	EXPECT_EQ( client.LocalPlayer(), 2u );
	EXPECT_EQ( host.LocalPlayer(), kPeerHostPlayer );
	EXPECT_EQ( host.PlayerCount(), 2 );
	EXPECT_EQ( client.PlayerCount(), 2 );

	unsigned char bytes[ 66 ];
	memset( bytes, 0xa5, sizeof( bytes ) );
	for ( unsigned int i = 0; i < kCount; i++ ) {
		PutCounter( bytes, i );
		// Sizes run from 4, just the counter, to 66, the whole buffer: i = 62 gives 66 and i = 63
		// starts again at 4. The buffer is rewritten on the next pass, so the contents arrive
		// right only if the session is done with it when the call returns.
		client.SendToAll( bytes, 4 + i % 63, true );
		host.SendToAll( bytes, 4 + i % 63, true );
	}
	ASSERT_TRUE( WaitUntil( [ & ] { return hostSeen.MessageCount() >= kCount && seen.MessageCount() >= kCount; }, kWaitSeconds ) );
	for ( Recorder *r : { &hostSeen, &seen } ) {
		std::lock_guard< std::mutex > guard( r->lock );
		ASSERT_EQ( r->messages.size(), kCount );  // nothing of its own came back
		for ( unsigned int i = 0; i < kCount; i++ ) {
			const Received &m = r->messages[ i ];
			ASSERT_EQ( m.bytes.size(), 4 + i % 63 );
			ASSERT_EQ( GetCounter( m.bytes ), i );
			EXPECT_EQ( m.sender, r == &hostSeen ? 2u : kPeerHostPlayer );
		}
	}
}

TEST_F( PeerSessionTest, UnguaranteedMessagesArrive ) {
	Recorder seen;
	PeerSession client;
	Join( client, seen );
	unsigned char bytes[ 6 ] = { 13, 2, 0, 0, 0x87, 0x43 };
	// Unreliable: a few may be lost, so some are sent until one is seen.
	ASSERT_TRUE( WaitUntil( [ & ] {
		// The send is part of the polled condition, so each poll sends one more message. Several
		// may arrive, which is why only the first is checked.
		client.SendToAll( bytes, sizeof( bytes ), false );
		return hostSeen.MessageCount() > 0;
	}, kWaitSeconds ) );
	std::lock_guard< std::mutex > guard( hostSeen.lock );
	EXPECT_EQ( hostSeen.messages[ 0 ].bytes, std::vector< unsigned char >( bytes, bytes + sizeof( bytes ) ) );
	EXPECT_EQ( hostSeen.messages[ 0 ].sender, 2u );
}

TEST_F( PeerSessionTest, HandlerMaySendWithoutDeadlock ) {
	const unsigned int kCount = 200;
	Recorder seen;
	PeerSession client;
	// Set before the client joins, so the first message is already echoed. The host then sends
	// from inside its own handler, and a session that held a lock it needs for sending would stall
	// here.
	hostSeen.echo = &host;
	Join( client, seen );
	unsigned char bytes[ 4 ];
	for ( unsigned int i = 0; i < kCount; i++ ) {
		PutCounter( bytes, i );
		client.SendToPlayer( kPeerHostPlayer, bytes, sizeof( bytes ), true );
	}
	ASSERT_TRUE( WaitUntil( [ & ] { return seen.MessageCount() >= kCount; }, kWaitSeconds ) );
	std::lock_guard< std::mutex > guard( seen.lock );
	// The counters must still be in order after the trip to the host and back.
	for ( unsigned int i = 0; i < kCount; i++ ) {
		ASSERT_EQ( GetCounter( seen.messages[ i ].bytes ), i );
	}
}

TEST_F( PeerSessionTest, OversizedMessageIsNotSentAndTheNextOneArrives ) {
	Recorder seen;
	PeerSession client;
	Join( client, seen );
	std::vector< unsigned char > huge( 100000, 0x5a );
	client.SendToAll( huge.data(), (unsigned int)huge.size(), true );
	unsigned char small[ 2 ] = { 1, 2 };
	client.SendToAll( small, sizeof( small ), true );
	// Both are guaranteed and in order: had the large one gone, it would be first.
	ASSERT_TRUE( WaitUntil( [ & ] { return hostSeen.MessageCount() > 0; }, kWaitSeconds ) );
	std::lock_guard< std::mutex > guard( hostSeen.lock );
	// Exactly one message: the large one was dropped whole, neither cut short nor split up.
	ASSERT_EQ( hostSeen.messages.size(), 1u );
	EXPECT_EQ( hostSeen.messages[ 0 ].bytes.size(), 2u );
}

TEST_F( PeerSessionTest, ThirdPeerIsRefused ) {
	Recorder seen, thirdSeen;
	PeerSession client, third;
	Join( client, seen );
	ASSERT_TRUE( third.Init( Recorder::Handle, &thirdSeen ) );
	// This join may take 5 seconds, but the wait below allows only 2. A host that ignored the
	// third peer would leave it at PEER_RUNNING and fail the test.
	ASSERT_TRUE( third.Connect( kApp, Loopback( port ), kJoinTimeoutMs ) );
	// Told at once, as a refusal (not a time-out the caller might try again after).
	ASSERT_TRUE( WaitUntil( [ & ] { return third.ConnectStatus() != PEER_RUNNING; }, 2.0 ) );
	EXPECT_EQ( third.ConnectStatus(), PEER_REFUSED );
	// Zero means no player number was given.
	EXPECT_EQ( third.LocalPlayer(), 0u );
	EXPECT_EQ( host.PlayerCount(), 2 );
	// A refused peer sends nowhere and is sent nothing.
	unsigned char bytes[ 2 ] = { 1, 3 };
	third.SendToAll( bytes, sizeof( bytes ), true );
	host.SendToAll( bytes, sizeof( bytes ), true );
	ASSERT_TRUE( WaitUntil( [ & ] { return seen.MessageCount() == 1; }, kWaitSeconds ) );
	// Closed before its count is read, so no later handler call can change the result.
	third.Close();
	EXPECT_EQ( thirdSeen.MessageCount(), 0u );
	EXPECT_EQ( hostSeen.MessageCount(), 0u );
	// After a refused try, the same session may try again (and is refused again).
	PeerSession retry;
	Recorder retrySeen;
	ASSERT_TRUE( retry.Init( Recorder::Handle, &retrySeen ) );
	ASSERT_TRUE( retry.Connect( kApp, Loopback( port ), kJoinTimeoutMs ) );
	ASSERT_TRUE( WaitUntil( [ & ] { return retry.ConnectStatus() != PEER_RUNNING; }, kWaitSeconds ) );
	ASSERT_EQ( retry.ConnectStatus(), PEER_REFUSED );
	ASSERT_TRUE( retry.Connect( kApp, Loopback( port ), kJoinTimeoutMs ) );
	ASSERT_TRUE( WaitUntil( [ & ] { return retry.ConnectStatus() != PEER_RUNNING; }, kWaitSeconds ) );
	EXPECT_EQ( retry.ConnectStatus(), PEER_REFUSED );
}

TEST_F( PeerSessionTest, ClosingFlushesTheLastGuaranteedMessages ) {
	const unsigned int kCount = 300;
	Recorder seen;
	PeerSession client;
	Join( client, seen );
	unsigned char bytes[ 40 ] = {};
	for ( unsigned int i = 0; i < kCount; i++ ) {
		PutCounter( bytes, i );
		client.SendToAll( bytes, sizeof( bytes ), true );
	}
	// Called straight after the sends, when many of the 300 messages may still be on their way.
	// Close() must not drop them.
	client.Close();
	seen.closed = true;
	ASSERT_TRUE( WaitUntil( [ & ] { return hostSeen.MessageCount() >= kCount; }, kWaitSeconds ) );
	std::lock_guard< std::mutex > guard( hostSeen.lock );
	ASSERT_EQ( hostSeen.messages.size(), kCount );
	EXPECT_EQ( GetCounter( hostSeen.messages.back().bytes ), kCount - 1 );
	EXPECT_EQ( seen.callsAfterClose, 0 );
}

// What a process about to end does: close, then wait a short while for the peer to be told.
TEST_F( PeerSessionTest, FinishClosingTellsThePeerBeforeItReturns ) {
	Recorder seen;
	PeerSession client;
	Join( client, seen );
	unsigned char quit[ 2 ] = { 6, 2 };
	client.SendToAll( quit, sizeof( quit ), true );
	client.Close();
	PeerFinishClosing( 1000 );
	// Nothing of the client is left to send anything: what the host gets was sent before.
	ASSERT_TRUE( WaitUntil( [ & ] { return hostSeen.left > 0; }, 1.0 ) );
	// The quit message was recorded by the time the departure was seen, so the guaranteed message
	// isn't lost to the close.
	EXPECT_EQ( hostSeen.MessageCount(), 1u );
	EXPECT_EQ( hostSeen.left, 1 );
	EXPECT_EQ( host.PlayerCount(), 1 );
}

TEST_F( PeerSessionTest, NoHandlerCallAfterClose ) {
	Recorder seen;
	PeerSession client;
	Join( client, seen );
	unsigned char bytes[ 10 ] = { 12 };
	// Messages keep coming while the host closes and after.
	std::atomic< bool > sending{ true };
	std::thread sender( [ & ] {
		while ( sending ) {
			client.SendToAll( bytes, sizeof( bytes ), true );
			client.SendToAll( bytes, sizeof( bytes ), false );
			std::this_thread::sleep_for( std::chrono::microseconds( 200 ) );
		}
	} );
	// Waits until traffic is really flowing, so that Close() below meets a busy handler.
	ASSERT_TRUE( WaitUntil( [ & ] { return hostSeen.MessageCount() > 50; }, kWaitSeconds ) );
	host.Close();
	hostSeen.closed = true;
	// Read after Close() has returned, so calls made while closing are included and any later one
	// shows up as a difference.
	const int callsAtClose = hostSeen.calls;
	std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
	// The thread uses client and bytes by reference, so it is stopped and joined before they go
	// out of scope.
	sending = false;
	sender.join();
	EXPECT_EQ( hostSeen.callsAfterClose, 0 );
	EXPECT_EQ( hostSeen.calls, callsAtClose );
	// Closing twice is harmless.
	host.Close();
}

TEST( PeerSessionStartTest, PortInUseIsAFailure ) {
	const unsigned short port = TestPeerPort( 1 );
	PeerSession first, second;
	ASSERT_TRUE( first.Init( nullptr, nullptr ) );
	ASSERT_TRUE( second.Init( nullptr, nullptr ) );
	ASSERT_TRUE( first.Host( kApp, "Trivorn MultiPlay", 2, port ) );
	EXPECT_FALSE( second.Host( kApp, "Trivorn MultiPlay", 2, port ) );
	// Hosting twice on one session is refused as well.
	EXPECT_FALSE( first.Host( kApp, "Trivorn MultiPlay", 2, port ) );
	first.Close();
	// Closing the first session frees the port, and the failed attempt hasn't kept the second
	// session from hosting.
	EXPECT_TRUE( second.Host( kApp, "Trivorn MultiPlay", 2, port ) );
}

TEST( PeerSessionStartTest, BadAddressesAreFailures ) {
	const unsigned short port = TestPeerPort( 2 );
	// Refused at once: empty, too long, or dots and digits that are no IPv4 address.
	const char *refused[] = { "", "999.1.1.1", "1.2.3", "1..2.3", "1.2.3.4.5", "." };
	// A new session for each text, so that PEER_IDLE can't be left over from an earlier one.
	for ( const char *text : refused ) {
		PeerSession client;
		ASSERT_TRUE( client.Init( nullptr, nullptr ) );
		EXPECT_FALSE( client.FindHosts( kApp, text, port ) ) << text;
		EXPECT_EQ( client.FindStatus(), PEER_IDLE ) << text;
	}
	std::string longText( 128, '1' );
	PeerSession client;
	ASSERT_TRUE( client.Init( nullptr, nullptr ) );
	EXPECT_FALSE( client.FindHosts( kApp, longText.c_str(), port ) );
	EXPECT_FALSE( client.FindHosts( kApp, nullptr, port ) );
	// A name is looked up without holding the caller; one that does not resolve ends the search.
	ASSERT_TRUE( client.FindHosts( kApp, "no-such-host.invalid", port ) );
	// The long wait leaves room for a slow name lookup.
	ASSERT_TRUE( WaitUntil( [ & ] { return client.FindStatus() != PEER_RUNNING; }, 60.0 ) );
	EXPECT_EQ( client.FindStatus(), PEER_FAILED );
}

TEST( PeerSessionStartTest, NothingWorksBeforeInit ) {
	PeerSession idle;
	EXPECT_FALSE( idle.Host( kApp, "x", 2, TestPeerPort( 3 ) ) );
	EXPECT_FALSE( idle.FindHosts( kApp, "127.0.0.1", TestPeerPort( 3 ) ) );
	EXPECT_FALSE( idle.Connect( kApp, Loopback( TestPeerPort( 3 ) ), 10 ) );
	unsigned char bytes[ 2 ] = { 1, 1 };
	// Sending before Init has no result to check; the call just has to return.
	idle.SendToAll( bytes, 2, true );
	// Zero here, where a hosting session with no clients reports one.
	EXPECT_EQ( idle.PlayerCount(), 0 );
	EXPECT_EQ( idle.FindStatus(), PEER_IDLE );
	idle.Close();
}

TEST( PeerSessionStartTest, JoinWithNoHostTimesOut ) {
	PeerSession client;
	ASSERT_TRUE( client.Init( nullptr, nullptr ) );
	ASSERT_TRUE( client.Connect( kApp, Loopback( TestPeerPort( 4 ) ), 300 ) );
	EXPECT_EQ( client.ConnectStatus(), PEER_RUNNING );
	ASSERT_TRUE( WaitUntil( [ & ] { return client.ConnectStatus() != PEER_RUNNING; }, kWaitSeconds ) );
	// An unanswered join ends as PEER_FAILED after its 300 ms, which lets a caller tell it from
	// PEER_REFUSED, where a host did reply.
	EXPECT_EQ( client.ConnectStatus(), PEER_FAILED );
	// Hosting on a session that joins is refused.
	EXPECT_FALSE( client.Host( kApp, "x", 2, TestPeerPort( 4 ) ) );
}

}  // namespace
