// MultiplayerScreenTest.cpp -- the two-player screen on the real engine, headless, driven by
// scripted mouse and keys, with real sessions on loopback: the buttons enabled by the address
// field, the address kept between visits, Cancel before and after choosing, hosting and
// joining with their status lines, failures to host and to join, and a connection in the
// frame of a Cancel.
#include "MultiplayerScreen.h"

#include "GameEngine.h"
#include "GameScreen.h"
#include "KeyCodes.h"
#include "NetMessage.h"
#include "NetworkMan.h"
#include "NetworkProcessor.h"
#include "NetworkQueue.h"
#include "PeerTestSupport.h"
#include "ScreenSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace screens;

namespace {

const int kLaunchSound = 0;

// Points inside the screen's widgets, at 1280 x 1024.
const int kCancel[ 2 ] = { 1100, 970 };
const int kJoin[ 2 ] = { 258, 240 };
const int kHost[ 2 ] = { 990, 240 };
const int kField[ 2 ] = { 250, 315 };

void Pause( int ms ) {
	std::this_thread::sleep_for( std::chrono::milliseconds( ms ) );
}

class MultiplayerScreenTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetTestConfig();
		StartGameEngine( 7 );
		LastJoinAddress[ 0 ] = '\0';
		port = TestPeerPort( 0 );
	}
	void TearDown() override {
		if ( other ) {
			other->Shutdown();
			other.reset();
		}
		if ( open ) {
			screen->Free();
		}
		networkProcessor.Reset();
		screen->background.Free();
		screen->cursor.Free();
		StopGameEngine();
		LastJoinAddress[ 0 ] = '\0';
	}

	void Open( int shipType = 1 ) {
		// The session the screen starts is opened here first, on this test's own port.
		networkProcessor.SetPort( port );
		screen->Init( game.get(), shipType );
		screen->BeginRun();
		open = true;
	}
	// One frame of the screen; false once the screen's loop would end.
	bool Frame() {
		gameEngine.Update();
		screen->RunFrame();
		return gameEngine.running;
	}
	// The left button pressed over a point in one frame and let go in the next.
	void Click( const int point[ 2 ], unsigned buttons = 1 ) {
		MoveMouseTo( point[ 0 ], point[ 1 ] );
		Frame();
		HoldMouseButtons( buttons );
		Frame();
		HoldMouseButtons( 0 );
	}
	void Type( int scanCode ) {
		HoldKey( scanCode, true );
		Frame();
		HoldKey( scanCode, false );
		Frame();
	}
	std::string Status() const { return screen->statusLine.text ? screen->statusLine.text : ""; }
	std::string Field() const { return screen->addressField.buffer ? screen->addressField.buffer : ""; }

	// Frames at about the pace of the game until done, at most seconds long.
	bool FramesUntil( const std::function<bool()> &done, double seconds ) {
		return WaitUntil( [&] {
			if ( done() ) {
				return true;
			}
			Frame();
			Pause( 5 );
			return done();
		}, seconds );
	}

	// The other copy's transport, on the same port.
	NetworkMan &Other() {
		other.reset( new NetworkMan );
		other->Init();
		other->SetPort( port );
		return *other;
	}

	GameFolder folder{ "multiplayer-screen" };
	std::unique_ptr<GameScreen> game{ new GameScreen };
	std::unique_ptr<MultiplayerScreen> screen{ new MultiplayerScreen };
	std::unique_ptr<NetworkMan> other;
	unsigned short port = 0;
	bool open = false;
};

}  // namespace

TEST_F( MultiplayerScreenTest, FirstVisitJoinFollowsTheFieldAndCancelBeforeChoosingReturns0 ) {
	Open( 2 );
	EXPECT_EQ( game->ship.type, 2 ) << "the ship type is there before the game screen loads";
	Frame();
	EXPECT_EQ( Field(), "" );
	EXPECT_EQ( Status(), "Not Connected" );
	EXPECT_EQ( screen->joinButton.disabled, 1 );
	EXPECT_EQ( screen->hostButton.disabled, 0 );

	// Typing enables Join Game from the next frame; erasing everything disables it again.
	Click( kField );
	const int launches = soundFx.PlayRequests( kLaunchSound );
	Type( KEY_1 );
	EXPECT_EQ( Field(), "1" );
	EXPECT_EQ( soundFx.PlayRequests( kLaunchSound ), launches + 1 ) << "key 1 plays the launch sound";
	Frame();
	EXPECT_EQ( screen->uiState, MULTIPLAYER_FIELD_TEXT );
	EXPECT_EQ( screen->joinButton.disabled, 0 );
	EXPECT_EQ( screen->hostButton.disabled, 0 );
	Type( KEY_LEFT );
	Type( KEY_DELETE );
	EXPECT_EQ( Field(), "" );
	Frame();
	Frame();
	EXPECT_EQ( screen->joinButton.disabled, 1 );
	EXPECT_EQ( screen->hostButton.disabled, 0 );

	// A right click chooses nothing; the left button cancels.
	Click( kHost, 2 );
	Click( kCancel, 2 );
	EXPECT_TRUE( gameEngine.running );
	EXPECT_EQ( screen->uiState, MULTIPLAYER_FIELD_EMPTY );
	Click( kCancel );
	EXPECT_FALSE( gameEngine.running );
	EXPECT_EQ( screen->result, MULTIPLAYER_CANCELLED );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_NONE ) << "nothing was started";
	screen->EndRun();
	EXPECT_STREQ( LastJoinAddress, "" );
}

TEST_F( MultiplayerScreenTest, TheAddressOfTheLastVisitComesBackWithTheCaretAtItsStart ) {
	std::snprintf( LastJoinAddress, sizeof( LastJoinAddress ), "%s", "192.168.100.207" );
	Open();
	EXPECT_EQ( Field(), "192.168.100.207" );
	EXPECT_EQ( screen->addressField.cursor, 0 );
	Frame();
	EXPECT_EQ( screen->joinButton.disabled, 1 ) << "the first frame still starts from an empty field";
	Frame();
	EXPECT_EQ( screen->joinButton.disabled, 0 );

	// Typing overwrites from the first character.
	Click( kField );
	Type( KEY_5 );
	EXPECT_EQ( Field(), "592.168.100.207" );
	Click( kCancel );
	EXPECT_EQ( screen->result, MULTIPLAYER_CANCELLED );
	screen->EndRun();
	EXPECT_STREQ( LastJoinAddress, "592.168.100.207" );
	EXPECT_EQ( std::strlen( LastJoinAddress ), 15u );
}

TEST_F( MultiplayerScreenTest, HostingWaitsForTheSecondPlayerAndCancelAfterItReturns1 ) {
	Open();
	Frame();
	Click( kHost );
	EXPECT_EQ( Status(), "Hosting... Waiting for 2nd Player" );
	EXPECT_EQ( screen->uiState, MULTIPLAYER_CHOSEN );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_HOSTING );
	EXPECT_EQ( networkProcessor.players, 1 );
	Frame();
	EXPECT_EQ( screen->joinButton.disabled, 1 );
	EXPECT_EQ( screen->hostButton.disabled, 1 );
	EXPECT_EQ( screen->addressField.disabled, 1 );
	EXPECT_EQ( screen->cancelButton.disabled, 0 );
	for ( int i = 0; i < 30; ++i ) {
		Frame();
	}
	EXPECT_EQ( Status(), "Hosting... Waiting for 2nd Player" );
	Click( kCancel );
	EXPECT_FALSE( gameEngine.running );
	EXPECT_EQ( screen->result, MULTIPLAYER_GAVE_UP );
}

TEST_F( MultiplayerScreenTest, AJoinThatFindsNoHostFailsAndLeavesOnlyCancel ) {
	std::snprintf( LastJoinAddress, sizeof( LastJoinAddress ), "%s", "127.0.0.1" );
	Open();
	Frame();
	Frame();
	Click( kJoin );
	EXPECT_EQ( Status(), "Connecting To 127.0.0.1..." );
	// Nobody hosts on the port: the join times out after 600 ticks.
	int frames = 0;
	while ( frames < 900 && Status() != "Unable to Connect to Host!" ) {
		Frame();
		++frames;
	}
	EXPECT_EQ( Status(), "Unable to Connect to Host!" );
	EXPECT_GE( frames, 550 );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_JOIN_FAILED );
	EXPECT_EQ( screen->joinButton.disabled, 1 );
	EXPECT_EQ( screen->hostButton.disabled, 1 );
	EXPECT_TRUE( gameEngine.running ) << "the screen waits for Cancel";
	Click( kCancel );
	EXPECT_EQ( screen->result, MULTIPLAYER_GAVE_UP );
	screen->EndRun();
	EXPECT_STREQ( LastJoinAddress, "127.0.0.1" );
}

TEST_F( MultiplayerScreenTest, NoSessionOrSearchThatCannotStartIsShownAndOnlyCancelIsLeft ) {
	struct Case {
		const char *address;  // null: host
		const char *status;
	} cases[] = {
		{ nullptr, "Unable to Host Game!" },             // the port is taken
		{ "1.2.3.4.5", "Unable to Connect to Host!" },  // digits and dots, but no address
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.address ? c.address : "host" );
		// Something else holds the port.
		const int blocker = socket( AF_INET, SOCK_DGRAM, 0 );
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl( INADDR_ANY );
		address.sin_port = htons( port );
		ASSERT_EQ( bind( blocker, reinterpret_cast<const sockaddr *>( &address ), sizeof( address ) ), 0 );

		gameEngine.Resume();
		std::snprintf( LastJoinAddress, sizeof( LastJoinAddress ), "%s", c.address ? c.address : "" );
		Open();
		Frame();
		Frame();
		Click( c.address ? kJoin : kHost );
		Frame();
		EXPECT_EQ( Status(), c.status );
		EXPECT_EQ( screen->joinButton.disabled, 1 );
		EXPECT_EQ( screen->hostButton.disabled, 1 );
		EXPECT_TRUE( gameEngine.running );
		Click( kCancel );
		EXPECT_EQ( screen->result, MULTIPLAYER_GAVE_UP );
		screen->EndRun();
		screen->Free();
		open = false;
		networkProcessor.Reset();
		close( blocker );
	}
}

TEST_F( MultiplayerScreenTest, JoiningAHostIsConnected ) {
	NetworkMan &host = Other();
	ASSERT_TRUE( host.HostSession( "Trivorn MultiPlay", 2 ) );
	std::snprintf( LastJoinAddress, sizeof( LastJoinAddress ), "%s", "127.0.0.1" );
	Open( 3 );
	Frame();
	Frame();
	Click( kJoin );
	EXPECT_TRUE( FramesUntil( [&] { return !gameEngine.running; }, 10.0 ) );
	EXPECT_EQ( screen->result, MULTIPLAYER_CONNECTED );
	EXPECT_EQ( Status(), "Connected!" );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_JOINED );
}

TEST_F( MultiplayerScreenTest, AJoinRequestInTheFrameOfCancelWins ) {
	Open();
	Frame();
	Click( kHost );
	ASSERT_EQ( Status(), "Hosting... Waiting for 2nd Player" );

	// The second player joins and asks in; no frame of the screen runs meanwhile.
	NetworkMan &joiner = Other();
	ASSERT_TRUE( joiner.FindHosts( "127.0.0.1" ) );
	ASSERT_TRUE( WaitUntil( [&] {
		Pause( 10 );
		return joiner.PollJoin() == 1;
	}, 10.0 ) );
	const uint8_t request[ 2 ] = { MSG_JOIN_REQUEST, 2 };
	joiner.SendToAllGuaranteed( request, sizeof request );
	// Wait until the request is queued for the next frame (taken out and put back).
	NetRecord *record = nullptr;
	ASSERT_TRUE( WaitUntil( [&] {
		Pause( 5 );
		return ( record = NetQueue.Pop() ) != nullptr;
	}, 10.0 ) );
	uint8_t bytes[ kNetMessageMax ];
	bytes[ 0 ] = record->kind;
	bytes[ 1 ] = record->argument;
	const int size = record->size;
	const uint32_t sender = record->sender;
	std::memcpy( bytes + 2, record->payload, static_cast<size_t>( size - 2 ) );
	NetQueue.Release( record );
	ASSERT_EQ( bytes[ 0 ], MSG_JOIN_REQUEST );
	NetQueue.Push( bytes, size, sender );

	// Cancel is pressed in the very frame that sees the second player.
	MoveMouseTo( kCancel[ 0 ], kCancel[ 1 ] );
	HoldMouseButtons( 1 );
	Frame();
	EXPECT_FALSE( gameEngine.running );
	EXPECT_EQ( networkProcessor.players, 2 );
	EXPECT_EQ( screen->result, MULTIPLAYER_CONNECTED );
	EXPECT_EQ( Status(), "Connected!" );
}
