// NetworkProcessorFixture.h -- the network game processor on the real engine headless and a
// real session on loopback, facing a scripted partner: a second real session in the same test
// process that sends the other copy's messages byte by byte and records what arrives.
#pragma once

#include "PlayerShipFixture.h"

#include "GameScreen.h"
#include "NetMessage.h"
#include "NetworkMan.h"
#include "NetworkProcessor.h"
#include "NetworkQueue.h"
#include "PeerSession.h"
#include "PeerTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

// The game's application id, as the session layer knows it.
static const PeerGuid kTestGameApplication = {
	0xEDE9493E, 0x6AC8, 0x4F15, { 0x8D, 0x01, 0x8B, 0x16, 0x32, 0x00, 0xB9, 0x66 }
};

struct PartnerMessage {
	int kind;
	int argument;
	std::vector<uint8_t> payload;
	unsigned int sender;
};

// The other copy, played by the test.
class ScriptedPartner {
public:
	~ScriptedPartner() { Close(); }

	bool Host( unsigned short port ) {
		Forget();
		return session.Init( Handler, this ) && session.Host( kTestGameApplication, "Partner", 2, port );
	}

	bool Join( unsigned short port ) {
		Forget();
		{
			std::lock_guard<std::mutex> guard( lock );
			found = false;
		}
		if ( !session.Init( Handler, this ) || !session.FindHosts( kTestGameApplication, "127.0.0.1", port ) ) {
			return false;
		}
		if ( !WaitUntil( [ this ] { return HostFound(); }, 5.0 ) ) {
			return false;
		}
		PeerAddress address;
		{
			std::lock_guard<std::mutex> guard( lock );
			address = hostAddress;
		}
		return session.Connect( kTestGameApplication, address, 3000 ) &&
		       WaitUntil( [ this ] { return session.ConnectStatus() == PEER_DONE; }, 5.0 );
	}

	void Send( int kind, int argument, const std::vector<uint8_t> &payload = {}, bool guaranteed = true ) {
		uint8_t buffer[ kNetMessageMax ];
		const int size = NetBuildMessage( buffer, kind, argument, payload.empty() ? nullptr : payload.data(),
		                                  static_cast<int>( payload.size() ) );
		ASSERT_GT( size, 0 ) << kind;
		session.SendToAll( buffer, static_cast<unsigned int>( size ), guaranteed );
	}
	// Bytes as given, whatever they are.
	void SendRaw( const std::vector<uint8_t> &bytes ) {
		session.SendToAll( bytes.data(), static_cast<unsigned int>( bytes.size() ), true );
	}

	std::vector<PartnerMessage> Received() {
		std::lock_guard<std::mutex> guard( lock );
		return received;
	}
	void Forget() {
		std::lock_guard<std::mutex> guard( lock );
		received.clear();
	}
	int Count( int kind ) {
		int n = 0;
		for ( const PartnerMessage &m : Received() ) {
			n += m.kind == kind ? 1 : 0;
		}
		return n;
	}
	bool WaitFor( int kind, int count = 1, double seconds = 5.0 ) {
		return WaitUntil( [ this, kind, count ] { return Count( kind ) >= count; }, seconds );
	}
	// The received messages of one kind, oldest first.
	std::vector<PartnerMessage> OfKind( int kind ) {
		std::vector<PartnerMessage> out;
		for ( const PartnerMessage &m : Received() ) {
			if ( m.kind == kind ) {
				out.push_back( m );
			}
		}
		return out;
	}

	void Close() { session.Close(); }

private:
	bool HostFound() {
		std::lock_guard<std::mutex> guard( lock );
		return found;
	}

	static void Handler( void *context, const PeerEvent *event ) {
		ScriptedPartner *self = static_cast<ScriptedPartner *>( context );
		std::lock_guard<std::mutex> guard( self->lock );
		if ( event->kind == PEER_EVENT_HOST_FOUND ) {
			self->hostAddress = event->host->address;
			self->found = true;
		} else if ( event->kind == PEER_EVENT_RECEIVE && event->size >= 2 ) {
			PartnerMessage m;
			m.kind = event->data[ 0 ];
			m.argument = event->data[ 1 ];
			m.payload.assign( event->data + 2, event->data + event->size );
			m.sender = event->sender;
			self->received.push_back( m );
		}
	}

	PeerSession session;
	std::mutex lock;
	std::vector<PartnerMessage> received;
	PeerAddress hostAddress{};
	bool found = false;
};

// A payload packed by one of the message layouts' writers.
template <typename T>
std::vector<uint8_t> Pack( int ( *pack )( uint8_t *, const T & ), const T &in ) {
	uint8_t buffer[ kNetPayloadMax ];
	return std::vector<uint8_t>( buffer, buffer + pack( buffer, in ) );
}

class NetworkProcessorWorld : public ShipWorld {
protected:
	void SetUp() override {
		ShipWorld::SetUp();
		port = TestPeerPort( 0 );
		ASSERT_NE( port, 0 );
		networkProcessor.SetPort( port );
		TwoPlayerGame = 1;
	}

	void TearDown() override {
		networkProcessor.Reset();
		partner.Close();
		screen.ship.Release();
		networkProcessor.SetPort( kGamePort );
		ShipWorld::TearDown();
	}

	// One frame of the processor, frameTime ticks long.
	void Step( float frameTime = 0.0f ) {
		FrameTime = frameTime;
		networkProcessor.Process();
	}
	// Frames of no time until done() or five seconds; the link timer stands still meanwhile.
	bool RunUntil( const std::function<bool()> &done, double seconds = 5.0 ) {
		auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>( seconds );
		while ( !done() ) {
			if ( std::chrono::steady_clock::now() >= until ) {
				return done();
			}
			Step();
			std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
		}
		return true;
	}
	// Frames until the queue has been empty for a while: everything the partner sent is applied.
	void Settle( double seconds = 0.3 ) {
		auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>( seconds );
		while ( std::chrono::steady_clock::now() < until ) {
			Step();
			std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
		}
	}

	// This copy hosts with a ship of localType; the partner joins with partnerType.
	void ConnectAsHost( int localType = 2, int partnerType = 1 ) {
		screen.ship.Load( localType );
		ASSERT_TRUE( networkProcessor.Host( &screen, "Trivorn MultiPlay" ) );
		ASSERT_TRUE( partner.Join( port ) );
		partner.Send( MSG_JOIN_REQUEST, partnerType );
		ASSERT_TRUE( RunUntil( [] { return networkProcessor.players == 2; } ) );
		ASSERT_TRUE( partner.WaitFor( MSG_HOST_SHIP_TYPE ) );
	}

	// This copy joins the partner's session with a ship of localType.
	void ConnectAsClient( int localType = 3, int hostType = 0 ) {
		screen.ship.Load( localType );
		ASSERT_TRUE( partner.Host( port ) );
		ASSERT_TRUE( networkProcessor.Join( &screen, "127.0.0.1" ) );
		ASSERT_TRUE( RunUntil( [] { return networkProcessor.connectionState == NET_CONN_JOINED; } ) );
		ASSERT_TRUE( partner.WaitFor( MSG_JOIN_REQUEST ) );
		partner.Send( MSG_YOUR_ID, 2 );
		partner.Send( MSG_HOST_SHIP_TYPE, hostType );
		ASSERT_TRUE( RunUntil( [ hostType ] {
			return networkProcessor.playerId == 2 && networkProcessor.remoteShip.type == hostType;
		} ) );
	}

	// Level 1 is built; the start batch goes out and the partner answers it: both play.
	void StartPlayAsHost() {
		GameStats.level = 1;
		AsteroidTable.Build( 1 );
		networkProcessor.StartGame();
		ASSERT_EQ( networkProcessor.gameState, NET_GAME_LOADING );
		ASSERT_TRUE( partner.WaitFor( MSG_END_OF_BATCH ) );
		partner.Send( MSG_END_OF_BATCH, 2 );
		ASSERT_TRUE( RunUntil( [] { return networkProcessor.gameState == NET_GAME_PLAY; } ) );
		ASSERT_TRUE( partner.WaitFor( MSG_BEGIN_PLAY ) );
	}

	// The host's record i of a level-1 style table: kind 2, the size of its place, at (x, z).
	static NetAsteroidRecord HostRecord( int i, uint8_t active ) {
		NetAsteroidRecord r;
		r.velocityX = 0.5f + i;
		r.velocityZ = -0.25f;
		r.spinX = 0.1f;
		r.spinY = 0.2f;
		r.spinZ = 0.3f;
		r.positionX = 100.0f + 10.0f * i;
		r.positionZ = -200.0f;
		r.active = active;
		r.kind = 2;
		r.size = static_cast<uint8_t>( AsteroidSizeAt( i ) );
		return r;
	}
	// The partner's batch of records for a table of blocks x 7, only the large ones active.
	void SendHostRecords( int blocks ) {
		for ( int i = 0; i < 7 * blocks; i++ ) {
			partner.Send( MSG_ASTEROID_RECORD, i, Pack( NetPackAsteroidRecord, HostRecord( i, i % 7 == 0 ) ) );
		}
	}

	// This copy builds its own level 1, then the partner's start batch overwrites it and both play.
	void StartPlayAsClient() {
		GameStats.level = 1;
		AsteroidTable.Build( 1 );
		partner.Send( MSG_START_GAME, 1 );
		SendHostRecords( 1 );
		partner.Send( MSG_END_OF_BATCH, 1 );
		ASSERT_TRUE( RunUntil( [ this ] { return partner.Count( MSG_END_OF_BATCH ) > 0; } ) );
		ASSERT_EQ( networkProcessor.gameState, NET_GAME_LOADING );
		partner.Send( MSG_BEGIN_PLAY, 1 );
		ASSERT_TRUE( RunUntil( [] { return networkProcessor.gameState == NET_GAME_PLAY; } ) );
	}

	static std::vector<uint8_t> Launched( uint8_t free ) {
		NetShipLaunched l;
		l.free = free;
		return Pack( NetPackShipLaunched, l );
	}

	GameScreen screen;
	ScriptedPartner partner;
	unsigned short port = 0;
};
