// NetworkMan.h -- the game's transport: hosts a two-player session, finds a hosted session at a
// typed address and joins it, sends messages to the other player, and queues received ones.
//
// Owned by the engine object (GameEngine::StartNetwork / StopNetwork). Everything runs on the
// main thread except MessageHandler, which the session calls on its worker thread: received
// messages go to NetQueue, host answers to the host list under its own lock. The two locks never
// nest, and neither is held while waiting on the network.
//
// Failures to set up the session are fatal (FatalError). Hosting on a port that is taken and
// searching at an address that is no IPv4 address are not: HostSession and FindHosts answer
// false and the two-player screen says so. Joining never holds the frame loop: PollJoin starts a
// connect and looks at it in later frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "PeerSession.h"

// The UDP port a session is hosted and searched on.
const unsigned short kGamePort = 24950;
// Found sessions kept at most; a further one replaces the oldest.
const int kHostListMax = 8;

// One found session.
struct HostEntry {
	PeerHostInfo description;  // its instance id tells a session already listed
	HostEntry *next;
};

class NetworkMan {
public:
	NetworkMan();
	~NetworkMan();

	// Starts the session layer and builds the host list's pool. Failure is fatal.
	void Init();
	// Hosts a session of at most maxPlayers. False when it cannot (the port is taken).
	bool HostSession( const char *sessionName, uint32_t maxPlayers );
	// Starts searching for the game's sessions at address (at most 127 characters). False for an
	// empty text or dots and digits that are no IPv4 address.
	bool FindHosts( const char *address );
	// The per-frame join step: 0 not joined yet, keep polling; 1 joined; 2 no search running
	// (never started, already joined, the address named no host, or the host refused us).
	int PollJoin();
	// Starts joining the index-th found session (0 = the newest). False when there is no such
	// entry or a join is already under way.
	bool ConnectToHost( uint32_t index );

	void SendToAll( const void *data, uint32_t size );
	void SendToAllGuaranteed( const void *data, uint32_t size );
	void SendToPlayer( const void *data, uint32_t size, uint32_t player );

	// The session's handler, called on its worker thread.
	static void MessageHandler( void *context, const PeerEvent *event );

	// Closes the session and frees the host list, without waiting on the network: the last
	// guaranteed messages go on being sent by the session for a few seconds at most (see
	// PeerSession::Close). No handler call runs after it. The object returns to its constructed
	// state.
	void Shutdown();

	// The port to host and search on: kGamePort unless a test sets another before hosting or
	// searching.
	void SetPort( unsigned short value ) { port = value; }
	// Found sessions listed now.
	int HostCount();
	// Players the session reported as gone (they closed, or the session gave them up) since the
	// last call; every message they sent before is in the queue by then.
	int TakePlayersLeft() { return playersLeft.exchange( 0 ); }

private:
	PeerSession peer;
	unsigned short port;
	uint8_t initialised;
	uint8_t comStarted;
	uint8_t enumerating;
	std::atomic< int > playersLeft;

	std::mutex hostListLock;       // guards hostList and hostPool
	HostEntry *hostList;           // newest first
	HostEntry *hostPool;           // unused entries, allocated in Init
};
