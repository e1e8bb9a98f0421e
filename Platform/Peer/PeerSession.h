// PeerSession.h -- the two-player peer session over UDP, in place of the system's peer-to-peer
// session service.
//
// Offers   PeerSession: Init (with a message handler), Host (application id, session name, at most
//          N players, on a UDP port), FindHosts (at a typed address: asynchronous, a few tries,
//          answers of other applications ignored), CancelFind, Connect (to a found host:
//          asynchronous, with a time-out), SendToAll and SendToPlayer (guaranteed and ordered, or
//          not; never back to the sender), Close. Find and connect are polled through FindStatus
//          and ConnectStatus, so the caller's frame loop never waits on the network.
// Handler  called on the session's own worker thread, never while the session's lock is held,
//          for every received message (PEER_EVENT_RECEIVE), every player that leaves or is lost
//          after taking part (PEER_EVENT_PLAYER_LEFT, after what it sent before), and every host
//          answer of a running
//          search (PEER_EVENT_HOST_FOUND: each try may bring the same session's answer again; the
//          caller keeps one per session instance). The handler may call the sends; it must not
//          call Close.
// Sizes    a message is at most 4096 bytes; a larger one is not sent, and not taken from a peer.
// Close    returns at once; once it has, no handler call runs any more. The guaranteed messages
//          still queued go on being sent, and then the peers told of the end, by the session's
//          own thread for a few seconds at most (none when no peer is left). PeerFinishClosing
//          waits for that, bounded, before a process ends; a normal exit waits for it by itself.
// Results  Host, FindHosts and Connect answer false when they could not start: a port already in
//          use, an address that is not an IP address or a name, no socket. A name that cannot be
//          resolved ends the search with PEER_FAILED.
// Players  ids are given by the host: the host is kPeerHostPlayer, each admitted player the next
//          number from 2; both copies see the same ids. 0 is never a player.
// Lost    a peer that acknowledges nothing for 30 s is given up (reported as left); a short
//          outage keeps the session. Unreliable messages do not wait behind guaranteed ones.
// Does not carry IPv6, passwords, host migration, or tell the caller of players joining; a
//          session is either hosted or joined, never both.
// Needs    ENet (linked privately, not seen by the game) and a thread per open session.
#pragma once

#include <cstddef>

// A 128-bit identifier laid out like the usual GUID record.
struct PeerGuid {
	unsigned int data1;
	unsigned short data2;
	unsigned short data3;
	unsigned char data4[ 8 ];
};

bool PeerGuidEqual( const PeerGuid &a, const PeerGuid &b );

// An IPv4 address and UDP port of a host answer, to connect to.
struct PeerAddress {
	unsigned int host;    // as the socket layer keeps it (network byte order)
	unsigned short port;  // host byte order
};

const int kPeerSessionNameMax = 255;
const unsigned int kPeerHostPlayer = 1;

// One host's answer to a search.
struct PeerHostInfo {
	PeerGuid application;
	PeerGuid instance;        // new for every hosted session
	unsigned int players;     // players in the session when it answered, the host included
	unsigned int maxPlayers;
	char sessionName[ kPeerSessionNameMax + 1 ];
	PeerAddress address;
};

enum {
	PEER_EVENT_RECEIVE = 1,    // data, size, sender
	PEER_EVENT_HOST_FOUND = 2,  // host
	PEER_EVENT_PLAYER_LEFT = 3  // sender: the player who left or was lost
};

struct PeerEvent {
	int kind;
	const unsigned char *data;  // the received bytes; valid only during the handler call
	unsigned int size;
	unsigned int sender;        // the sending player's id
	const PeerHostInfo *host;   // valid only during the handler call
};

typedef void ( *PeerHandler )( void *context, const PeerEvent *event );

// FindStatus and ConnectStatus
enum {
	PEER_IDLE = 0,     // not started, or cancelled
	PEER_RUNNING = 1,
	PEER_DONE = 2,     // search: all tries sent and their answers waited for; connect: admitted
	PEER_FAILED = 3,   // search: the name did not resolve; connect: timed out
	PEER_REFUSED = 4   // connect: the host refused us (its session is full, or of another application)
};

struct PeerSessionState;

class PeerSession {
public:
	PeerSession();
	~PeerSession();

	// Keeps the handler and its context. False when the session's state cannot be made.
	bool Init( PeerHandler handler, void *context );
	// Hosts on the UDP port (all local addresses). The session answers searches for the
	// application and admits maxPlayers - 1 other players; more are refused.
	bool Host( const PeerGuid &application, const char *sessionName, unsigned int maxPlayers,
	           unsigned short port );
	// Starts a search for the application's sessions at address (an IPv4 address in dots, or a
	// host name; at most 127 characters) and port.
	bool FindHosts( const PeerGuid &application, const char *address, unsigned short port );
	// Stops the search; later answers are ignored.
	void CancelFind();
	int FindStatus() const;
	// Starts joining the host at address; the host must admit us within timeoutMs. One join at
	// a time; after a failed or refused one another may start.
	bool Connect( const PeerGuid &application, const PeerAddress &address, unsigned int timeoutMs );
	// idle, running, done (admitted), failed (timed out) or refused (told so by the host).
	int ConnectStatus() const;
	// Sends to every other player of the session; nothing before being admitted.
	void SendToAll( const void *data, unsigned int size, bool guaranteed );
	// Sends to one player by id; nothing when there is no such player.
	void SendToPlayer( unsigned int player, const void *data, unsigned int size, bool guaranteed );
	// Our own player id: kPeerHostPlayer when hosting, the host's choice once admitted, else 0.
	unsigned int LocalPlayer() const;
	// Players in the session, ourselves included (0 before hosting or joining).
	int PlayerCount() const;
	// Closes the session without waiting on the network (see Close above). Called on the thread
	// that opened it, never from the handler. A session hosted later on the same port ends the
	// sending of this one.
	void Close();

private:
	PeerSession( const PeerSession & ) = delete;
	PeerSession &operator=( const PeerSession & ) = delete;

	PeerSessionState *state;
};

// Waits, at most waitMs, until every closed session has sent what it had left and told its peers,
// then ends those still sending. For a process about to end without its normal exit.
void PeerFinishClosing( unsigned int waitMs );
