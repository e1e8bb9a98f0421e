// NetworkMan.cpp -- the two-player session: host, search, join, send, and the worker thread's
// handler that queues what arrives.
#include "NetworkMan.h"

#include "ComStartup.h"
#include "EngineCore.h"
#include "ErrorReport.h"
#include "NetworkQueue.h"

static const char *const kSource = "Source\\EngineBase\\NetworkMan";

// The game's application id, {EDE9493E-6AC8-4F15-8D01-8B163200B966}: only sessions of this
// application are found or joined.
static const PeerGuid kGameApplication = {
	0xEDE9493E, 0x6AC8, 0x4F15, { 0x8D, 0x01, 0x8B, 0x16, 0x32, 0x00, 0xB9, 0x66 }
};

// How long the host has to admit a join before it is tried again.
static const unsigned int kConnectTimeoutMs = 3000;

NetworkMan::NetworkMan()
	: port( kGamePort ), initialised( 0 ), comStarted( 0 ), enumerating( 0 ), playersLeft( 0 ), hostList( nullptr ),
	  hostPool( nullptr ) {}

NetworkMan::~NetworkMan() {
	Shutdown();
}

void NetworkMan::Init() {
	if ( initialised ) {
		return;
	}
	// On the game's thread this reports another model already running, and Init goes on.
	comStarted = ComInitializeMultithreaded() == COM_OK ? 1 : 0;
	if ( !peer.Init( MessageHandler, this ) ) {
		FatalError( "Unable to initalize DirectPlay", kSource, __LINE__ );
	}
	// The handler runs on the session's thread and must not allocate: it takes entries from a
	// pool made here.
	std::lock_guard< std::mutex > guard( hostListLock );
	for ( int i = 0; i < kHostListMax; i++ ) {
		HostEntry *entry = (HostEntry *)PR_MemAlloc( sizeof( HostEntry ), kSource, __LINE__ );
		if ( entry == nullptr ) {
			FatalError( "Unable to initalize DirectPlay", kSource, __LINE__ );
		}
		entry->next = hostPool;
		hostPool = entry;
	}
	initialised = 1;
}

bool NetworkMan::HostSession( const char *sessionName, uint32_t maxPlayers ) {
	return peer.Host( kGameApplication, sessionName, maxPlayers, port );
}

bool NetworkMan::FindHosts( const char *address ) {
	if ( !peer.FindHosts( kGameApplication, address, port ) ) {
		return false;
	}
	enumerating = 1;
	return true;
}

int NetworkMan::PollJoin() {
	if ( !enumerating ) {
		return 2;
	}
	switch ( peer.ConnectStatus() ) {
	case PEER_DONE:
		enumerating = 0;
		peer.CancelFind();
		return 1;
	case PEER_RUNNING:
		return 0;
	case PEER_REFUSED:
		// The host answered no (its session is full): trying again would only be refused again.
		enumerating = 0;
		peer.CancelFind();
		return 2;
	default:
		break;
	}
	if ( peer.FindStatus() == PEER_FAILED ) {
		enumerating = 0;  // the typed name named no host
		return 2;
	}
	// Not joined, and no join under way (none yet, or the last one timed out): try the newest
	// session found.
	ConnectToHost( 0 );
	return 0;
}

bool NetworkMan::ConnectToHost( uint32_t index ) {
	PeerAddress address;
	{
		std::lock_guard< std::mutex > guard( hostListLock );
		HostEntry *entry = hostList;
		for ( uint32_t i = 0; entry != nullptr && i < index; i++ ) {
			entry = entry->next;
		}
		if ( entry == nullptr ) {
			return false;
		}
		address = entry->description.address;
	}
	// No lock is held from here: the handler takes the host-list lock for every answer.
	return peer.Connect( kGameApplication, address, kConnectTimeoutMs );
}

void NetworkMan::SendToAll( const void *data, uint32_t size ) {
	peer.SendToAll( data, size, false );
}

void NetworkMan::SendToAllGuaranteed( const void *data, uint32_t size ) {
	peer.SendToAll( data, size, true );
}

void NetworkMan::SendToPlayer( const void *data, uint32_t size, uint32_t player ) {
	peer.SendToPlayer( player, data, size, true );
}

void NetworkMan::MessageHandler( void *context, const PeerEvent *event ) {
	NetworkMan *self = (NetworkMan *)context;
	if ( event->kind == PEER_EVENT_RECEIVE ) {
		// The queue copies the bytes and drops what is no message of a known kind and size.
		if ( event->size <= (unsigned int)kNetMessageMax ) {
			NetQueue.Push( event->data, (int)event->size, event->sender );
		}
		return;
	}
	if ( event->kind == PEER_EVENT_PLAYER_LEFT ) {
		if ( self != nullptr ) {
			self->playersLeft.fetch_add( 1 );
		}
		return;
	}
	if ( event->kind != PEER_EVENT_HOST_FOUND || self == nullptr ) {
		return;
	}
	std::lock_guard< std::mutex > guard( self->hostListLock );
	for ( HostEntry *entry = self->hostList; entry != nullptr; entry = entry->next ) {
		if ( PeerGuidEqual( entry->description.instance, event->host->instance ) ) {
			return;  // listed already
		}
	}
	HostEntry *entry = self->hostPool;
	if ( entry != nullptr ) {
		self->hostPool = entry->next;
	} else if ( self->hostList != nullptr ) {
		// The list is full: the oldest entry makes room.
		HostEntry **link = &self->hostList;
		while ( ( *link )->next != nullptr ) {
			link = &( *link )->next;
		}
		entry = *link;
		*link = nullptr;
	}
	if ( entry == nullptr ) {
		return;
	}
	entry->description = *event->host;
	entry->next = self->hostList;
	self->hostList = entry;
}

void NetworkMan::Shutdown() {
	// First: once the session is closed no handler touches the host list or the queue. The
	// close returns at once; the session's own thread sends what is left.
	peer.Close();
	{
		std::lock_guard< std::mutex > guard( hostListLock );
		for ( HostEntry *list : { hostList, hostPool } ) {
			while ( list != nullptr ) {
				HostEntry *next = list->next;
				PR_MemFree( list );
				list = next;
			}
		}
		hostList = nullptr;
		hostPool = nullptr;
	}
	if ( comStarted ) {
		ComUninitialize();
	}
	port = kGamePort;
	initialised = 0;
	comStarted = 0;
	enumerating = 0;
	playersLeft.store( 0 );
}

int NetworkMan::HostCount() {
	std::lock_guard< std::mutex > guard( hostListLock );
	int count = 0;
	for ( HostEntry *entry = hostList; entry != nullptr; entry = entry->next ) {
		count++;
	}
	return count;
}
