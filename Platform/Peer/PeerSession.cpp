// PeerSession.cpp -- the two-player peer session on ENet, in place of the system's peer-to-peer
// session service. Contract in PeerSession.h.
//
// One ENet host per session. A worker thread waits on its socket, services it under the session's
// lock, and calls the handler after releasing the lock. The game's threads send under the same
// lock and flush at once, so a send never waits for the worker.
//
// Searching has no ENet counterpart, so it is done with raw datagrams on the same socket, which
// ENet's intercept hook hands to us before its own protocol sees them:
//   search  "TrvFind1" + application id (16)                                      24 bytes
//   answer  "TrvHost1" + application id (16) + instance id (16) + players (1)
//           + max players (1) + name length (1) + name                      43 + n bytes
// Ids are written little endian, data1, data2, data3, then the 8 bytes of data4.
//
// Joining: ENet's connect carries a tag of the application id; the host admits the peer when the
// tag matches and a place is free, and tells it its player id on the control channel
// ("W" + u32 id, 5 bytes). Otherwise it disconnects the peer at once, and the joiner's connect
// fails at once (a refusal carries kRefused, and is told apart from a time-out). Guaranteed game
// messages travel reliable-ordered on channel 0, unreliable ones on channel 2 of their own, so
// that a guaranteed packet waiting to be sent again never holds them back. A peer is given up
// only after kPeerTimeoutMs without an acknowledgement.
//
// Closing: the caller never waits on the network. Close stops the handler calls, asks every
// connected peer to disconnect once it has acknowledged what was sent, and leaves that to the
// worker, which gives up after kCloseFlushMs and then frees the socket. Such closing sessions are
// kept in a list of their own, finished by PeerFinishClosing (the process's end waits for them),
// or at once when a new session is hosted on their port.
#include "PeerSession.h"

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

const char kSearchMagic[ 8 ] = { 'T', 'r', 'v', 'F', 'i', 'n', 'd', '1' };
const char kAnswerMagic[ 8 ] = { 'T', 'r', 'v', 'H', 'o', 's', 't', '1' };
const size_t kGuidBytes = 16;
const size_t kSearchBytes = 8 + kGuidBytes;
const size_t kAnswerHeadBytes = 8 + kGuidBytes + kGuidBytes + 3;
const unsigned char kWelcome = 'W';
const size_t kWelcomeBytes = 5;

const size_t kChannels = 3;
const enet_uint8 kGameChannel = 0;
const enet_uint8 kControlChannel = 1;
const enet_uint8 kUnreliableChannel = 2;

// A few tries a second apart; answers are taken until a second after the last try.
const unsigned int kSearchTries = 4;
const uint64_t kSearchIntervalMs = 1000;

const unsigned int kMaxPlayers = 32;
// Places beyond the session's own, so that a peer over the limit is answered with a refusal
// instead of being left to time out.
const size_t kSpareSlots = 2;
const enet_uint32 kRefused = 1;

// How long the worker waits on the socket between two services.
const enet_uint32 kWaitMs = 5;
// How long a closed session goes on sending the last guaranteed messages.
const uint64_t kCloseFlushMs = 3000;
// How long a peer may leave our guaranteed packets unacknowledged before it is given up: longer
// than the game's own link watch, so that an outage the game would survive keeps the session.
const enet_uint32 kPeerTimeoutMs = 30000;
// How often PeerFinishClosing looks whether the closing sessions are done.
const unsigned int kClosingPollMs = 5;

// The largest packet sent or taken, and what one peer may have waiting: far above the game's
// messages, far below what a hostile peer could make us hold otherwise.
const size_t kMaxPacketBytes = 4096;
const size_t kMaxWaitingBytes = 256 * 1024;

// What one service round hands to the handler at most; the rest waits for the next round.
const int kPendingMax = 64;
const int kAnswersMax = 8;
const int kEventsPerRound = 64;

enum { ROLE_NONE, ROLE_HOSTING, ROLE_JOINING };

uint64_t NowMs() {
	using namespace std::chrono;
	return (uint64_t)duration_cast< milliseconds >( steady_clock::now().time_since_epoch() ).count();
}

void PutU16( unsigned char *p, unsigned int v ) {
	p[ 0 ] = (unsigned char)( v & 0xff );
	p[ 1 ] = (unsigned char)( ( v >> 8 ) & 0xff );
}

void PutU32( unsigned char *p, unsigned int v ) {
	PutU16( p, v & 0xffff );
	PutU16( p + 2, v >> 16 );
}

unsigned int GetU16( const unsigned char *p ) {
	return (unsigned int)p[ 0 ] | ( (unsigned int)p[ 1 ] << 8 );
}

unsigned int GetU32( const unsigned char *p ) {
	return GetU16( p ) | ( GetU16( p + 2 ) << 16 );
}

void PutGuid( unsigned char *p, const PeerGuid &g ) {
	PutU32( p, g.data1 );
	PutU16( p + 4, g.data2 );
	PutU16( p + 6, g.data3 );
	memcpy( p + 8, g.data4, 8 );
}

PeerGuid GetGuid( const unsigned char *p ) {
	PeerGuid g;
	g.data1 = GetU32( p );
	g.data2 = (unsigned short)GetU16( p + 4 );
	g.data3 = (unsigned short)GetU16( p + 6 );
	memcpy( g.data4, p + 8, 8 );
	return g;
}

// The 32-bit tag a connect carries: FNV-1a over the application id's bytes.
enet_uint32 ConnectTag( const PeerGuid &application ) {
	unsigned char bytes[ kGuidBytes ];
	PutGuid( bytes, application );
	enet_uint32 hash = 2166136261u;
	for ( unsigned char b : bytes ) {
		hash = ( hash ^ b ) * 16777619u;
	}
	return hash;
}

// A fresh session instance. Drawn from the system's entropy, not from the game's random
// numbers, whose sequence must not move.
PeerGuid NewInstance() {
	std::random_device entropy;
	PeerGuid g;
	g.data1 = entropy();
	unsigned int r = entropy();
	g.data2 = (unsigned short)( r & 0xffff );
	g.data3 = (unsigned short)( r >> 16 );
	for ( int i = 0; i < 8; i += 4 ) {
		PutU32( g.data4 + i, entropy() );
	}
	return g;
}

bool IsDottedText( const char *text ) {
	for ( const char *c = text; *c; c++ ) {
		if ( ( *c < '0' || *c > '9' ) && *c != '.' ) {
			return false;
		}
	}
	return true;
}

unsigned int PlayerOf( const ENetPeer *peer ) {
	return (unsigned int)(uintptr_t)peer->data;
}

void SetPlayer( ENetPeer *peer, unsigned int player ) {
	peer->data = (void *)(uintptr_t)player;
}

}  // namespace

// A received packet, or (packet null) the departure of an admitted player.
struct PendingReceive {
	ENetPacket *packet;
	unsigned int sender;
};

struct PeerSessionState {
	std::mutex lock;
	std::thread worker;
	std::atomic< bool > stop{ false };
	PeerHandler handler = nullptr;
	void *context = nullptr;

	// Held by the worker while it hands a round to the handler; Close sets muted under it, so
	// that no handler call starts after Close.
	std::mutex dispatchLock;
	bool muted = false;

	// Closed, the worker only sends what is left until closeUntilMs (guarded by lock); finished
	// once the socket is freed.
	std::atomic< bool > closing{ false };
	std::atomic< bool > finished{ false };
	uint64_t closeUntilMs = 0;
	unsigned short hostedPort = 0;  // the UDP port when hosting

	// Everything below is guarded by lock.
	ENetHost *host = nullptr;
	int role = ROLE_NONE;
	unsigned int localPlayer = 0;

	// hosting
	PeerGuid application{};
	PeerGuid instance{};
	char sessionName[ kPeerSessionNameMax + 1 ] = {};
	unsigned int maxPlayers = 0;
	unsigned int admitted = 0;
	unsigned int nextPlayer = kPeerHostPlayer + 1;

	// searching
	int findStatus = PEER_IDLE;
	unsigned int findSerial = 0;
	bool findNeedsName = false;
	char findText[ 128 ] = {};
	PeerGuid findApplication{};
	ENetAddress findAddress{};
	unsigned int findTriesLeft = 0;
	uint64_t findNextMs = 0;
	uint64_t findEndMs = 0;

	// joining
	int connectStatus = PEER_IDLE;
	ENetPeer *connectPeer = nullptr;
	uint64_t connectDeadlineMs = 0;

	// Filled by the worker during a service round, handed to the handler after it.
	PendingReceive pending[ kPendingMax ];
	int pendingCount = 0;
	PeerHostInfo answers[ kAnswersMax ];
	int answerCount = 0;
};

static void EndClosingSessions( unsigned short port );

// The session the current thread is servicing, for the intercept hook (ENet gives the hook the
// host only).
static thread_local PeerSessionState *servicing = nullptr;

static void AnswerSearch( PeerSessionState *s, const unsigned char *data, size_t size,
                          const ENetAddress &from ) {
	if ( s->role != ROLE_HOSTING || size != kSearchBytes ) {
		return;
	}
	if ( !PeerGuidEqual( GetGuid( data + 8 ), s->application ) ) {
		return;
	}
	unsigned char reply[ kAnswerHeadBytes + kPeerSessionNameMax ];
	size_t nameLength = strlen( s->sessionName );
	memcpy( reply, kAnswerMagic, 8 );
	PutGuid( reply + 8, s->application );
	PutGuid( reply + 24, s->instance );
	reply[ 40 ] = (unsigned char)( s->admitted + 1 );
	reply[ 41 ] = (unsigned char)s->maxPlayers;
	reply[ 42 ] = (unsigned char)nameLength;
	memcpy( reply + kAnswerHeadBytes, s->sessionName, nameLength );
	ENetBuffer buffer;
	buffer.data = reply;
	buffer.dataLength = kAnswerHeadBytes + nameLength;
	enet_socket_send( s->host->socket, &from, &buffer, 1 );
}

static void TakeAnswer( PeerSessionState *s, const unsigned char *data, size_t size,
                        const ENetAddress &from ) {
	if ( s->findStatus != PEER_RUNNING || s->findNeedsName || s->answerCount >= kAnswersMax ) {
		return;
	}
	// Only the address searched may answer.
	if ( from.host != s->findAddress.host || from.port != s->findAddress.port ) {
		return;
	}
	if ( size < kAnswerHeadBytes || size != kAnswerHeadBytes + data[ 42 ] ) {
		return;
	}
	PeerGuid application = GetGuid( data + 8 );
	if ( !PeerGuidEqual( application, s->findApplication ) ) {
		return;
	}
	PeerHostInfo &info = s->answers[ s->answerCount++ ];
	memset( &info, 0, sizeof( info ) );
	info.application = application;
	info.instance = GetGuid( data + 24 );
	info.players = data[ 40 ];
	info.maxPlayers = data[ 41 ];
	memcpy( info.sessionName, data + kAnswerHeadBytes, data[ 42 ] );
	info.sessionName[ data[ 42 ] ] = '\0';
	info.address.host = from.host;
	info.address.port = from.port;
}

static int ENET_CALLBACK InterceptDatagram( ENetHost *host, ENetEvent * ) {
	const unsigned char *data = host->receivedData;
	size_t size = host->receivedDataLength;
	bool search = size >= 8 && memcmp( data, kSearchMagic, 8 ) == 0;
	bool answer = size >= 8 && memcmp( data, kAnswerMagic, 8 ) == 0;
	if ( !search && !answer ) {
		return 0;  // ENet's own
	}
	PeerSessionState *s = servicing;
	if ( s != nullptr && s->host == host ) {
		if ( search ) {
			AnswerSearch( s, data, size, host->receivedAddress );
		} else {
			TakeAnswer( s, data, size, host->receivedAddress );
		}
	}
	return 1;
}

// One enet_host_service with the intercept hook pointed at s. Lock held.
static int ServiceOnce( PeerSessionState *s, ENetEvent *event, enet_uint32 timeoutMs ) {
	servicing = s;
	int result = enet_host_service( s->host, event, timeoutMs );
	servicing = nullptr;
	return result;
}

static void SendSearch( PeerSessionState *s ) {
	unsigned char request[ kSearchBytes ];
	memcpy( request, kSearchMagic, 8 );
	PutGuid( request + 8, s->findApplication );
	ENetBuffer buffer;
	buffer.data = request;
	buffer.dataLength = sizeof( request );
	enet_socket_send( s->host->socket, &s->findAddress, &buffer, 1 );
}

// Lock held.
static void StepSearch( PeerSessionState *s, uint64_t now ) {
	if ( s->findStatus != PEER_RUNNING || s->findNeedsName ) {
		return;
	}
	if ( s->findTriesLeft > 0 ) {
		if ( now >= s->findNextMs ) {
			SendSearch( s );
			s->findTriesLeft--;
			s->findNextMs = now + kSearchIntervalMs;
			s->findEndMs = now + kSearchIntervalMs;
		}
	} else if ( now >= s->findEndMs ) {
		s->findStatus = PEER_DONE;
	}
}

// Lock held.
static void StepJoin( PeerSessionState *s, uint64_t now ) {
	if ( s->connectStatus == PEER_RUNNING && now >= s->connectDeadlineMs ) {
		enet_peer_reset( s->connectPeer );
		SetPlayer( s->connectPeer, 0 );
		s->connectPeer = nullptr;
		s->connectStatus = PEER_FAILED;
	}
}

static void SendWelcome( ENetPeer *peer, unsigned int player ) {
	unsigned char welcome[ kWelcomeBytes ];
	welcome[ 0 ] = kWelcome;
	PutU32( welcome + 1, player );
	ENetPacket *packet = enet_packet_create( welcome, sizeof( welcome ), ENET_PACKET_FLAG_RELIABLE );
	if ( packet != nullptr && enet_peer_send( peer, kControlChannel, packet ) < 0 ) {
		enet_packet_destroy( packet );
	}
}

// Lock held.
static void HandleEvent( PeerSessionState *s, ENetEvent &event ) {
	ENetPeer *peer = event.peer;
	switch ( event.type ) {
	case ENET_EVENT_TYPE_CONNECT:
		if ( s->role == ROLE_HOSTING ) {
			if ( event.data != ConnectTag( s->application ) || s->admitted + 1 >= s->maxPlayers ) {
				SetPlayer( peer, 0 );
				enet_peer_disconnect( peer, kRefused );
			} else {
				enet_peer_timeout( peer, 0, kPeerTimeoutMs, kPeerTimeoutMs );
				SetPlayer( peer, s->nextPlayer );
				SendWelcome( peer, s->nextPlayer );
				s->nextPlayer++;
				s->admitted++;
			}
		} else if ( s->role == ROLE_JOINING && peer == s->connectPeer ) {
			// The host's messages are taken from now on; ours wait for its welcome.
			enet_peer_timeout( peer, 0, kPeerTimeoutMs, kPeerTimeoutMs );
			SetPlayer( peer, kPeerHostPlayer );
		} else {
			SetPlayer( peer, 0 );
			enet_peer_disconnect_now( peer, kRefused );
		}
		break;
	case ENET_EVENT_TYPE_RECEIVE:
		if ( ( event.channelID == kGameChannel || event.channelID == kUnreliableChannel ) && PlayerOf( peer ) != 0 ) {
			s->pending[ s->pendingCount ].packet = event.packet;
			s->pending[ s->pendingCount ].sender = PlayerOf( peer );
			s->pendingCount++;
			break;
		}
		if ( event.channelID == kControlChannel && s->role == ROLE_JOINING && peer == s->connectPeer &&
		     s->connectStatus == PEER_RUNNING && event.packet->dataLength == kWelcomeBytes &&
		     event.packet->data[ 0 ] == kWelcome ) {
			s->localPlayer = GetU32( event.packet->data + 1 );
			s->connectStatus = PEER_DONE;
		}
		enet_packet_destroy( event.packet );
		break;
	case ENET_EVENT_TYPE_DISCONNECT:
		// A player who took part (admitted here, or the host that welcomed us) is reported as
		// gone, after whatever it sent before.
		if ( PlayerOf( peer ) != 0 &&
		     ( s->role == ROLE_HOSTING || ( s->role == ROLE_JOINING && peer == s->connectPeer &&
		                                    s->connectStatus == PEER_DONE ) ) ) {
			s->pending[ s->pendingCount ].packet = nullptr;
			s->pending[ s->pendingCount ].sender = PlayerOf( peer );
			s->pendingCount++;
		}
		if ( s->role == ROLE_HOSTING && PlayerOf( peer ) != 0 && s->admitted > 0 ) {
			s->admitted--;
		}
		if ( s->role == ROLE_JOINING && peer == s->connectPeer ) {
			if ( s->connectStatus == PEER_RUNNING ) {
				s->connectStatus = event.data == kRefused ? PEER_REFUSED : PEER_FAILED;
			}
			s->connectPeer = nullptr;
		}
		SetPlayer( peer, 0 );
		break;
	default:
		break;
	}
}

// One round of the worker: timers of the search and the join, then what the socket brought.
// Lock held.
static void ServiceRound( PeerSessionState *s ) {
	uint64_t now = NowMs();
	StepSearch( s, now );
	StepJoin( s, now );
	for ( int i = 0; i < kEventsPerRound && s->pendingCount < kPendingMax; i++ ) {
		ENetEvent event;
		if ( ServiceOnce( s, &event, 0 ) <= 0 ) {
			break;
		}
		HandleEvent( s, event );
	}
}

// Resolves a searched name, without the lock: the lookup may take a while.
static void ResolveSearchName( PeerSessionState *s ) {
	char text[ sizeof( s->findText ) ];
	unsigned int serial;
	{
		std::lock_guard< std::mutex > guard( s->lock );
		if ( !s->findNeedsName || s->findStatus != PEER_RUNNING ) {
			return;
		}
		memcpy( text, s->findText, sizeof( text ) );
		serial = s->findSerial;
	}
	ENetAddress resolved{};
	int result = enet_address_set_host( &resolved, text );
	std::lock_guard< std::mutex > guard( s->lock );
	if ( serial != s->findSerial || !s->findNeedsName || s->findStatus != PEER_RUNNING ) {
		return;
	}
	s->findNeedsName = false;
	if ( result == 0 ) {
		s->findAddress.host = resolved.host;
	} else {
		s->findStatus = PEER_FAILED;
	}
}

// Hands a round's answers and messages to the handler. No lock held.
static void Dispatch( PeerSessionState *s ) {
	for ( int i = 0; i < s->answerCount; i++ ) {
		PeerEvent event = {};
		event.kind = PEER_EVENT_HOST_FOUND;
		event.host = &s->answers[ i ];
		s->handler( s->context, &event );
	}
	s->answerCount = 0;
	for ( int i = 0; i < s->pendingCount; i++ ) {
		PeerEvent event = {};
		if ( s->pending[ i ].packet == nullptr ) {
			event.kind = PEER_EVENT_PLAYER_LEFT;
			event.sender = s->pending[ i ].sender;
			s->handler( s->context, &event );
			continue;
		}
		event.kind = PEER_EVENT_RECEIVE;
		event.data = s->pending[ i ].packet->data;
		event.size = (unsigned int)s->pending[ i ].packet->dataLength;
		event.sender = s->pending[ i ].sender;
		s->handler( s->context, &event );
		enet_packet_destroy( s->pending[ i ].packet );
	}
	s->pendingCount = 0;
}

static bool AnyPeerActive( const ENetHost *host ) {
	for ( size_t i = 0; i < host->peerCount; i++ ) {
		if ( host->peers[ i ].state != ENET_PEER_STATE_DISCONNECTED ) {
			return true;
		}
	}
	return false;
}

// One round of a closed session: what is left goes out and is acknowledged; what arrives is
// dropped. True once the session is done (no peer left, or the time is up) and its socket
// freed. Lock held.
static bool FlushRound( PeerSessionState *s ) {
	if ( AnyPeerActive( s->host ) && NowMs() < s->closeUntilMs ) {
		for ( int i = 0; i < kEventsPerRound; i++ ) {
			ENetEvent event;
			// A datagram the system refused to send (a firewall's drop, no buffer space) is one
			// more lost datagram, not the end: it goes out again with a later round.
			if ( ServiceOnce( s, &event, 0 ) <= 0 ) {
				break;
			}
			if ( event.type == ENET_EVENT_TYPE_RECEIVE ) {
				enet_packet_destroy( event.packet );
			}
		}
		if ( AnyPeerActive( s->host ) ) {
			return false;
		}
	}
	enet_host_destroy( s->host );
	s->host = nullptr;
	return true;
}

// Hands a round to the handler, or drops it once the session is closed.
static void DispatchOrDrop( PeerSessionState *s ) {
	std::lock_guard< std::mutex > guard( s->dispatchLock );
	if ( s->handler != nullptr && !s->muted ) {
		Dispatch( s );
		return;
	}
	for ( int i = 0; i < s->pendingCount; i++ ) {
		if ( s->pending[ i ].packet != nullptr ) {
			enet_packet_destroy( s->pending[ i ].packet );
		}
	}
	s->pendingCount = 0;
	s->answerCount = 0;
}

static void RunWorker( PeerSessionState *s ) {
	// The socket lives until this thread frees it (closing) or Close has joined it.
	const ENetSocket socket = s->host->socket;
	while ( !s->stop.load() ) {
		enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
		enet_socket_wait( socket, &condition, kWaitMs );
		if ( s->closing.load() ) {
			std::lock_guard< std::mutex > guard( s->lock );
			if ( FlushRound( s ) ) {
				break;
			}
			continue;
		}
		ResolveSearchName( s );
		{
			std::lock_guard< std::mutex > guard( s->lock );
			ServiceRound( s );
			// The answers and messages are the worker's own from here on: only this thread
			// fills and empties them.
		}
		DispatchOrDrop( s );
	}
	s->finished.store( true );
}

static void StartWorker( PeerSessionState *s ) {
	if ( !s->worker.joinable() ) {
		s->worker = std::thread( RunWorker, s );
	}
}

static void LimitHost( ENetHost *host ) {
	host->intercept = InterceptDatagram;
	host->maximumPacketSize = kMaxPacketBytes;
	host->maximumWaitingData = kMaxWaitingBytes;
}

// The joining side's host: any local port, one place for the host we join. Lock held.
static bool MakeJoiningHost( PeerSessionState *s ) {
	if ( s->role == ROLE_HOSTING ) {
		return false;
	}
	if ( s->host == nullptr ) {
		ENetHost *host = enet_host_create( nullptr, 1, kChannels, 0, 0 );
		if ( host == nullptr ) {
			return false;
		}
		LimitHost( host );
		s->host = host;
		s->role = ROLE_JOINING;
	}
	return true;
}

bool PeerGuidEqual( const PeerGuid &a, const PeerGuid &b ) {
	return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
	       memcmp( a.data4, b.data4, sizeof( a.data4 ) ) == 0;
}

PeerSession::PeerSession() : state( nullptr ) {}

PeerSession::~PeerSession() {
	Close();
}

bool PeerSession::Init( PeerHandler handler, void *context ) {
	if ( state != nullptr ) {
		return true;
	}
	static std::once_flag started;
	static int startResult = 0;
	std::call_once( started, [] { startResult = enet_initialize(); } );
	if ( startResult != 0 ) {
		return false;
	}
	state = new ( std::nothrow ) PeerSessionState;
	if ( state == nullptr ) {
		return false;
	}
	state->handler = handler;
	state->context = context;
	return true;
}

bool PeerSession::Host( const PeerGuid &application, const char *sessionName,
                        unsigned int maxPlayers, unsigned short port ) {
	PeerSessionState *s = state;
	if ( s == nullptr ) {
		return false;
	}
	// A session closed on this port gives it up now, whatever it had left to send.
	EndClosingSessions( port );
	{
		std::lock_guard< std::mutex > guard( s->lock );
		if ( s->host != nullptr ) {
			return false;
		}
		if ( maxPlayers > kMaxPlayers ) {
			maxPlayers = kMaxPlayers;
		}
		ENetAddress address;
		address.host = ENET_HOST_ANY;
		address.port = port;
		size_t places = ( maxPlayers > 1 ? maxPlayers - 1 : 0 ) + kSpareSlots;
		ENetHost *host = enet_host_create( &address, places, kChannels, 0, 0 );
		if ( host == nullptr ) {
			return false;  // the port is taken, or no socket
		}
		LimitHost( host );
		s->host = host;
		s->role = ROLE_HOSTING;
		s->application = application;
		s->instance = NewInstance();
		s->sessionName[ 0 ] = '\0';
		if ( sessionName != nullptr ) {
			strncpy( s->sessionName, sessionName, kPeerSessionNameMax );
			s->sessionName[ kPeerSessionNameMax ] = '\0';
		}
		s->maxPlayers = maxPlayers;
		s->admitted = 0;
		s->nextPlayer = kPeerHostPlayer + 1;
		s->localPlayer = kPeerHostPlayer;
		s->hostedPort = port;
	}
	StartWorker( s );
	return true;
}

bool PeerSession::FindHosts( const PeerGuid &application, const char *address, unsigned short port ) {
	PeerSessionState *s = state;
	if ( s == nullptr || address == nullptr ) {
		return false;
	}
	size_t length = strnlen( address, sizeof( s->findText ) );
	if ( length == 0 || length >= sizeof( s->findText ) ) {
		return false;
	}
	{
		std::lock_guard< std::mutex > guard( s->lock );
		ENetAddress target{};
		const bool dotted = IsDottedText( address );
		// An address in dots is taken at once, or refused at once when it is no IPv4 address;
		// a name is looked up by the worker so that the caller does not wait.
		if ( dotted && enet_address_set_host_ip( &target, address ) != 0 ) {
			return false;
		}
		if ( !MakeJoiningHost( s ) ) {
			return false;
		}
		target.port = port;
		s->findAddress = target;
		s->findNeedsName = !dotted;
		memcpy( s->findText, address, length + 1 );
		s->findApplication = application;
		s->findTriesLeft = kSearchTries;
		s->findNextMs = 0;
		s->findEndMs = 0;
		s->findSerial++;
		s->findStatus = PEER_RUNNING;
	}
	StartWorker( s );
	return true;
}

void PeerSession::CancelFind() {
	PeerSessionState *s = state;
	if ( s == nullptr ) {
		return;
	}
	std::lock_guard< std::mutex > guard( s->lock );
	if ( s->findStatus == PEER_RUNNING ) {
		s->findStatus = PEER_IDLE;
	}
	s->findNeedsName = false;
	s->findTriesLeft = 0;
}

int PeerSession::FindStatus() const {
	PeerSessionState *s = state;
	if ( s == nullptr ) {
		return PEER_IDLE;
	}
	std::lock_guard< std::mutex > guard( s->lock );
	return s->findStatus;
}

bool PeerSession::Connect( const PeerGuid &application, const PeerAddress &address,
                           unsigned int timeoutMs ) {
	PeerSessionState *s = state;
	if ( s == nullptr ) {
		return false;
	}
	{
		std::lock_guard< std::mutex > guard( s->lock );
		if ( s->connectStatus == PEER_RUNNING || s->connectStatus == PEER_DONE ) {
			return false;
		}
		if ( !MakeJoiningHost( s ) ) {
			return false;
		}
		ENetAddress target;
		target.host = address.host;
		target.port = address.port;
		ENetPeer *peer = enet_host_connect( s->host, &target, kChannels, ConnectTag( application ) );
		if ( peer == nullptr ) {
			return false;
		}
		SetPlayer( peer, 0 );
		s->connectPeer = peer;
		s->connectStatus = PEER_RUNNING;
		s->connectDeadlineMs = NowMs() + ( timeoutMs > 0 ? timeoutMs : 1 );
		s->localPlayer = 0;
		enet_host_flush( s->host );
	}
	StartWorker( s );
	return true;
}

int PeerSession::ConnectStatus() const {
	PeerSessionState *s = state;
	if ( s == nullptr ) {
		return PEER_IDLE;
	}
	std::lock_guard< std::mutex > guard( s->lock );
	return s->connectStatus;
}

// Sends to every admitted player (player 0) or to one. Queued by ENet, which copies the bytes,
// and flushed at once.
static void SendToPlayers( PeerSessionState *s, unsigned int player, const void *data,
                           unsigned int size, bool guaranteed ) {
	if ( s == nullptr || data == nullptr || size == 0 ) {
		return;
	}
	std::lock_guard< std::mutex > guard( s->lock );
	if ( s->host == nullptr ) {
		return;
	}
	if ( s->role == ROLE_JOINING && s->connectStatus != PEER_DONE ) {
		return;
	}
	ENetPacket *packet = enet_packet_create( data, size, guaranteed ? ENET_PACKET_FLAG_RELIABLE : 0 );
	if ( packet == nullptr ) {
		return;
	}
	for ( size_t i = 0; i < s->host->peerCount; i++ ) {
		ENetPeer *peer = &s->host->peers[ i ];
		if ( peer->state != ENET_PEER_STATE_CONNECTED || PlayerOf( peer ) == 0 ) {
			continue;
		}
		if ( player != 0 && PlayerOf( peer ) != player ) {
			continue;
		}
		enet_peer_send( peer, guaranteed ? kGameChannel : kUnreliableChannel, packet );
	}
	if ( packet->referenceCount == 0 ) {
		enet_packet_destroy( packet );
	}
	enet_host_flush( s->host );
}

void PeerSession::SendToAll( const void *data, unsigned int size, bool guaranteed ) {
	SendToPlayers( state, 0, data, size, guaranteed );
}

void PeerSession::SendToPlayer( unsigned int player, const void *data, unsigned int size,
                                bool guaranteed ) {
	if ( player != 0 ) {
		SendToPlayers( state, player, data, size, guaranteed );
	}
}

unsigned int PeerSession::LocalPlayer() const {
	PeerSessionState *s = state;
	if ( s == nullptr ) {
		return 0;
	}
	std::lock_guard< std::mutex > guard( s->lock );
	return s->localPlayer;
}

int PeerSession::PlayerCount() const {
	PeerSessionState *s = state;
	if ( s == nullptr ) {
		return 0;
	}
	std::lock_guard< std::mutex > guard( s->lock );
	if ( s->role == ROLE_HOSTING ) {
		return (int)s->admitted + 1;
	}
	if ( s->connectStatus == PEER_DONE && s->connectPeer != nullptr ) {
		return 2;
	}
	return 0;
}

// Closed sessions whose workers still send the last guaranteed messages. Touched by the
// threads that close and host, never by the workers. The process's end waits for them; a
// session closed after that point is finished at once (within its bound).
struct ClosingSessions {
	std::mutex lock;
	std::vector< PeerSessionState * > list;
	bool exiting = false;
};

static void FinishAtExit();

// Made on first use and kept to the very end, so that a session closed by another object's
// destructor still finds it.
static ClosingSessions &Closing() {
	static ClosingSessions *closing = [] {
		std::atexit( FinishAtExit );
		return new ClosingSessions;
	}();
	return *closing;
}

// Stops the worker and frees what is left of the session.
static void EndSession( PeerSessionState *s ) {
	if ( s->worker.joinable() ) {
		s->stop.store( true );
		s->worker.join();
	}
	if ( s->host != nullptr ) {
		enet_host_destroy( s->host );
		s->host = nullptr;
	}
	delete s;
}

// Ends the closing sessions that are done, and those that hold port when it is not 0 (a new
// session is about to be hosted there).
static void EndClosingSessions( unsigned short port ) {
	ClosingSessions &closing = Closing();
	std::lock_guard< std::mutex > guard( closing.lock );
	std::vector< PeerSessionState * > &list = closing.list;
	for ( size_t i = 0; i < list.size(); ) {
		PeerSessionState *s = list[ i ];
		if ( s->finished.load() || ( port != 0 && s->hostedPort == port ) ) {
			EndSession( s );
			list[ i ] = list.back();
			list.pop_back();
		} else {
			i++;
		}
	}
}

void PeerFinishClosing( unsigned int waitMs ) {
	ClosingSessions &closing = Closing();
	const uint64_t until = NowMs() + waitMs;
	std::lock_guard< std::mutex > guard( closing.lock );
	for ( PeerSessionState *s : closing.list ) {
		while ( !s->finished.load() && NowMs() < until ) {
			std::this_thread::sleep_for( std::chrono::milliseconds( kClosingPollMs ) );
		}
		EndSession( s );
	}
	closing.list.clear();
}

static void FinishAtExit() {
	{
		std::lock_guard< std::mutex > guard( Closing().lock );
		Closing().exiting = true;
	}
	PeerFinishClosing( (unsigned int)kCloseFlushMs );
}

void PeerSession::Close() {
	PeerSessionState *s = state;
	if ( s == nullptr ) {
		return;
	}
	if ( s->worker.joinable() && s->worker.get_id() == std::this_thread::get_id() ) {
		return;  // from inside the handler: the owner closes later
	}
	{
		// Waits for a handler call under way; none starts after this.
		std::lock_guard< std::mutex > guard( s->dispatchLock );
		s->muted = true;
	}
	state = nullptr;
	EndClosingSessions( 0 );
	bool flushing = false;
	if ( s->host != nullptr ) {
		std::lock_guard< std::mutex > guard( s->lock );
		s->role = ROLE_NONE;
		s->findStatus = PEER_IDLE;
		s->connectStatus = PEER_IDLE;
		s->connectPeer = nullptr;
		for ( size_t i = 0; i < s->host->peerCount; i++ ) {
			ENetPeer *peer = &s->host->peers[ i ];
			if ( peer->state == ENET_PEER_STATE_CONNECTED ) {
				// Sent once everything queued for the peer has been acknowledged.
				enet_peer_disconnect_later( peer, 0 );
			} else if ( peer->state == ENET_PEER_STATE_CONNECTING ||
			            peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
			            peer->state == ENET_PEER_STATE_CONNECTION_PENDING ||
			            peer->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED ) {
				enet_peer_reset( peer );
			}
		}
		// With a peer still there the worker sends the rest; with none the session ends now.
		flushing = s->worker.joinable() && AnyPeerActive( s->host );
		if ( flushing ) {
			s->closeUntilMs = NowMs() + kCloseFlushMs;
			s->closing.store( true );
		}
	}
	if ( !flushing ) {
		EndSession( s );
		return;
	}
	ClosingSessions &closing = Closing();
	bool exiting;
	{
		std::lock_guard< std::mutex > guard( closing.lock );
		closing.list.push_back( s );
		exiting = closing.exiting;
	}
	if ( exiting ) {
		PeerFinishClosing( (unsigned int)kCloseFlushMs );
	}
}
