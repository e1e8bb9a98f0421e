// The game's transport on loopback: hosting, searching, joining without holding the frame loop,
// messages into the received-message queue, the engine object's start and stop; and two
// processes that find each other and talk.
#include "NetworkMan.h"

#include "EngineCore.h"
#include "GameEngine.h"
#include "NetworkQueue.h"
#include "PeerTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

const double kWaitSeconds = 20.0;
const char *const kChildPortVariable = "TRIVORN_NET_CHILD_PORT";

// Pops until a record of the given sender arrives (others are given back and counted), or the
// time is up. The caller releases the record.
NetRecord *PopFrom( uint32_t sender, double seconds, int *others = nullptr ) {
	NetRecord *found = nullptr;
	WaitUntil( [ & ] {
		while ( NetRecord *r = NetQueue.Pop() ) {
			if ( r->sender == sender ) {
				found = r;
				return true;
			}
			if ( others != nullptr ) {
				( *others )++;
			}
			NetQueue.Release( r );
		}
		return false;
	}, seconds );
	return found;
}

void Send2( NetworkMan &man, uint8_t kind, uint8_t argument ) {
	const uint8_t m[ 2 ] = { kind, argument };
	man.SendToAllGuaranteed( m, 2 );
}

long long MsSince( std::chrono::steady_clock::time_point start ) {
	return std::chrono::duration_cast< std::chrono::milliseconds >( std::chrono::steady_clock::now() - start ).count();
}

// Calls PollJoin frame after frame until it answers something other than 0.
int JoinResult( NetworkMan &man, double seconds ) {
	int result = 0;
	WaitUntil( [ & ] {
		result = man.PollJoin();
		return result != 0;
	}, seconds );
	return result;
}

class NetworkManTest : public ::testing::Test {
protected:
	void SetUp() override {
		port = TestPeerPort( 0 );
		ASSERT_NE( port, 0 );
		gameEngine.StartNetwork();
		ASSERT_NE( gameEngine.networkMan, nullptr );
		ASSERT_TRUE( NetQueue.Ready() );
	}
	void TearDown() override {
		host.Shutdown();
		gameEngine.StopNetwork();
	}

	void StartHost() {
		host.Init();
		host.SetPort( port );
		ASSERT_TRUE( host.HostSession( "Trivorn MultiPlay", 2 ) );
	}

	unsigned short port = 0;
	NetworkMan host;
};

TEST_F( NetworkManTest, HostFindJoinAndTalk ) {
	StartHost();
	NetworkMan &client = *gameEngine.networkMan;
	client.SetPort( port );
	EXPECT_EQ( client.PollJoin(), 2 );  // no search yet
	ASSERT_TRUE( client.FindHosts( "127.0.0.1" ) );
	ASSERT_EQ( JoinResult( client, kWaitSeconds ), 1 );
	EXPECT_EQ( client.HostCount(), 1 );
	EXPECT_EQ( client.PollJoin(), 2 );  // joined: the search is over

	// The join request reaches the host from player 2; the answer goes back to that player.
	Send2( client, MSG_JOIN_REQUEST, 3 );
	NetRecord *request = PopFrom( 2, kWaitSeconds );
	ASSERT_NE( request, nullptr );
	EXPECT_EQ( request->kind, MSG_JOIN_REQUEST );
	EXPECT_EQ( request->argument, 3 );
	const uint8_t yourId[ 2 ] = { MSG_YOUR_ID, 2 };
	host.SendToPlayer( yourId, 2, request->sender );
	NetQueue.Release( request );
	NetRecord *answer = PopFrom( kPeerHostPlayer, kWaitSeconds );
	ASSERT_NE( answer, nullptr );
	EXPECT_EQ( answer->kind, MSG_YOUR_ID );
	EXPECT_EQ( answer->argument, 2 );
	NetQueue.Release( answer );

	// A malformed message goes before a good one; only the good one is queued.
	uint8_t bad[ 25 ] = { MSG_SHIP_STATE, 2 };
	client.SendToAllGuaranteed( bad, sizeof( bad ) );
	const uint8_t unknown[ 2 ] = { 99, 2 };
	client.SendToAllGuaranteed( unknown, 2 );
	Send2( client, MSG_THRUST_ON, 2 );
	NetRecord *next = PopFrom( 2, kWaitSeconds );
	ASSERT_NE( next, nullptr );
	EXPECT_EQ( next->kind, MSG_THRUST_ON );
	NetQueue.Release( next );

	// Guaranteed messages keep their order through the queue.
	const unsigned int kCount = 400;
	for ( unsigned int i = 0; i < kCount; i++ ) {
		uint8_t sync[ kNetMessageMax ];
		uint8_t payload[ kNetPayloadMax ];
		NetPackAsteroidSync( payload, { (float)i, -(float)i, 1 } );
		const int size = NetBuildMessage( sync, MSG_ASTEROID_SYNC, i & 0xff, payload, 12 );
		host.SendToAllGuaranteed( sync, (uint32_t)size );
	}
	for ( unsigned int i = 0; i < kCount; i++ ) {
		NetRecord *r = PopFrom( kPeerHostPlayer, kWaitSeconds );
		ASSERT_NE( r, nullptr ) << i;
		NetAsteroidSync s;
		NetUnpackAsteroidSync( r->payload, s );
		ASSERT_EQ( r->kind, MSG_ASTEROID_SYNC );
		ASSERT_EQ( r->argument, i & 0xff );
		ASSERT_EQ( s.positionX, (float)i );
		NetQueue.Release( r );
	}

	// Unguaranteed ones arrive too; none comes back to its sender.
	int fromElsewhere = 0;
	NetRecord *heading = nullptr;
	WaitUntil( [ & ] {
		const uint8_t m[ 6 ] = { MSG_SHIP_HEADING, 2, 0, 0, 0x87, 0x43 };
		client.SendToAll( m, sizeof( m ) );
		heading = PopFrom( 2, 0.01, &fromElsewhere );
		return heading != nullptr;
	}, kWaitSeconds );
	ASSERT_NE( heading, nullptr );
	EXPECT_EQ( heading->kind, MSG_SHIP_HEADING );
	NetQueue.Release( heading );
	EXPECT_EQ( fromElsewhere, 0 );
}

TEST_F( NetworkManTest, RepeatedAnswersOfOneSessionListItOnce ) {
	StartHost();
	NetworkMan &client = *gameEngine.networkMan;
	client.SetPort( port );
	ASSERT_TRUE( client.FindHosts( "127.0.0.1" ) );
	ASSERT_TRUE( WaitUntil( [ & ] { return client.HostCount() > 0; }, kWaitSeconds ) );
	// The host answers every try of the search; wait for the tries to be over.
	std::this_thread::sleep_for( std::chrono::milliseconds( 2500 ) );
	EXPECT_EQ( client.HostCount(), 1 );
}

TEST_F( NetworkManTest, FullSessionRefusesTheThirdAtOnce ) {
	StartHost();
	NetworkMan &client = *gameEngine.networkMan;
	client.SetPort( port );
	ASSERT_TRUE( client.FindHosts( "127.0.0.1" ) );
	ASSERT_EQ( JoinResult( client, kWaitSeconds ), 1 );

	NetworkMan third;
	third.Init();
	third.SetPort( port );
	ASSERT_TRUE( third.FindHosts( "127.0.0.1" ) );
	// Found and refused: the join is over at once, not after the join time-out, and is not
	// tried again.
	const auto start = std::chrono::steady_clock::now();
	EXPECT_EQ( JoinResult( third, kWaitSeconds ), 2 );
	EXPECT_LT( MsSince( start ), 2000 );
	EXPECT_EQ( third.HostCount(), 1 );
	EXPECT_EQ( third.PollJoin(), 2 );
	third.Shutdown();
}

TEST_F( NetworkManTest, FailuresTheScreenReports ) {
	StartHost();
	// The port is taken by the host above.
	NetworkMan second;
	second.Init();
	second.SetPort( port );
	EXPECT_FALSE( second.HostSession( "Trivorn MultiPlay", 2 ) );
	second.Shutdown();

	NetworkMan &client = *gameEngine.networkMan;
	client.SetPort( port );
	EXPECT_FALSE( client.FindHosts( "300.1.2.3" ) );
	EXPECT_FALSE( client.FindHosts( "" ) );
	EXPECT_EQ( client.PollJoin(), 2 );
	EXPECT_FALSE( client.ConnectToHost( 0 ) );  // nothing found
}

TEST_F( NetworkManTest, NoHostAnsweringKeepsPollJoinAtZero ) {
	NetworkMan &client = *gameEngine.networkMan;
	client.SetPort( port );  // nobody hosts here
	ASSERT_TRUE( client.FindHosts( "127.0.0.1" ) );
	for ( int frame = 0; frame < 30; frame++ ) {
		EXPECT_EQ( client.PollJoin(), 0 );
		std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
	}
	EXPECT_EQ( client.HostCount(), 0 );
}

TEST( NetworkManListTest, HostListKeepsOnePerInstanceAndIsBounded ) {
	const int heldBefore = PR_MemHeldCount();
	NetworkMan man;
	PeerHostInfo info = {};
	PeerEvent event = {};
	event.kind = PEER_EVENT_HOST_FOUND;
	event.host = &info;
	NetworkMan::MessageHandler( &man, &event );  // before Init: no pool, nothing kept
	EXPECT_EQ( man.HostCount(), 0 );
	man.Init();
	for ( int i = 0; i < kHostListMax + 5; i++ ) {
		info.instance.data1 = (unsigned int)i;
		NetworkMan::MessageHandler( &man, &event );
		NetworkMan::MessageHandler( &man, &event );  // the same session answering again
		EXPECT_EQ( man.HostCount(), i < kHostListMax ? i + 1 : kHostListMax );
	}
	man.Shutdown();
	EXPECT_EQ( man.HostCount(), 0 );
	EXPECT_EQ( PR_MemHeldCount(), heldBefore );
}

TEST( NetworkManEngineTest, StartTwiceMakesOneStopWithoutSessionDoesNothing ) {
	gameEngine.StopNetwork();  // none yet: nothing
	EXPECT_EQ( gameEngine.networkMan, nullptr );
	gameEngine.StartNetwork();
	NetworkMan *first = gameEngine.networkMan;
	ASSERT_NE( first, nullptr );
	const uint8_t quit[ 2 ] = { MSG_QUIT, 1 };
	NetQueue.Push( quit, 2, 1 );
	gameEngine.StartNetwork();
	EXPECT_EQ( gameEngine.networkMan, first );
	// The queue was not built again: the message is still there.
	NetRecord *r = NetQueue.Pop();
	ASSERT_NE( r, nullptr );
	NetQueue.Release( r );
	gameEngine.StopNetwork();
	EXPECT_EQ( gameEngine.networkMan, nullptr );
	EXPECT_FALSE( NetQueue.Ready() );
	gameEngine.StopNetwork();
}

// ---------------------------------------------------------------------------------------------
// Two processes: this test program runs itself again as the host.

std::string OwnProgram() {
	char path[ 4096 ];
	ssize_t n = readlink( "/proc/self/exe", path, sizeof( path ) - 1 );
	if ( n <= 0 ) {
		return std::string();
	}
	path[ n ] = '\0';
	return path;
}

// This test program once more, running only the named test, with the port in its environment.
// -1 when it could not start.
pid_t SpawnChild( const char *test, unsigned short port ) {
	std::string program = OwnProgram();
	if ( program.empty() ) {
		return -1;
	}
	std::string filter = std::string( "--gtest_filter=" ) + test;
	std::string portSetting = std::string( kChildPortVariable ) + "=" + std::to_string( port );
	std::vector< char * > env;
	for ( char **e = environ; *e != nullptr; e++ ) {
		env.push_back( *e );
	}
	env.push_back( &portSetting[ 0 ] );
	env.push_back( nullptr );
	char *argv[] = { &program[ 0 ], &filter[ 0 ], nullptr };
	pid_t child = 0;
	if ( posix_spawn( &child, program.c_str(), nullptr, nullptr, argv, env.data() ) != 0 ) {
		return -1;
	}
	return child;
}

// Kills the child when the test ends early.
struct Reaper {
	pid_t pid;
	~Reaper() {
		if ( pid > 0 ) {
			kill( pid, SIGKILL );
			waitpid( pid, nullptr, 0 );
		}
	}
};

// The host side, run only as the child of TwoProcessesFindEachOtherAndTalk. Exits 0 when it got
// the join request, answered it, and then the quit -- and nothing malformed.
TEST( NetworkManProcessTest, HostInChildProcess ) {
	const char *portText = getenv( kChildPortVariable );
	if ( portText == nullptr ) {
		GTEST_SKIP() << "run by TwoProcessesFindEachOtherAndTalk";
	}
	gameEngine.StartNetwork();
	NetworkMan &man = *gameEngine.networkMan;
	man.SetPort( (unsigned short)atoi( portText ) );
	ASSERT_TRUE( man.HostSession( "Trivorn MultiPlay", 2 ) );
	NetRecord *request = PopFrom( 2, 60.0 );
	ASSERT_NE( request, nullptr );
	ASSERT_EQ( request->kind, MSG_JOIN_REQUEST );
	const uint8_t yourId[ 2 ] = { MSG_YOUR_ID, 2 };
	const uint8_t shipType[ 2 ] = { MSG_HOST_SHIP_TYPE, 1 };
	man.SendToPlayer( yourId, 2, request->sender );
	man.SendToPlayer( shipType, 2, request->sender );
	NetQueue.Release( request );
	NetRecord *quit = PopFrom( 2, 60.0 );
	ASSERT_NE( quit, nullptr );
	EXPECT_EQ( quit->kind, MSG_QUIT );  // the malformed message before it never arrived
	NetQueue.Release( quit );
	gameEngine.StopNetwork();
}

TEST( NetworkManProcessTest, TwoProcessesFindEachOtherAndTalk ) {
	if ( getenv( kChildPortVariable ) != nullptr ) {
		GTEST_SKIP() << "the child runs only the host side";
	}
	// TRIVORN_NET_TEST_PORT=24950 runs this check on the game's own port, by hand.
	const char *fixedPort = getenv( "TRIVORN_NET_TEST_PORT" );
	const unsigned short port = fixedPort != nullptr ? (unsigned short)atoi( fixedPort ) : TestPeerPort( 1 );
	const pid_t child = SpawnChild( "NetworkManProcessTest.HostInChildProcess", port );
	ASSERT_GT( child, 0 );
	Reaper reaper{ child };

	// The child may not host yet: search again until it answers.
	int joined = 0;
	auto until = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );
	while ( joined != 1 && std::chrono::steady_clock::now() < until ) {
		gameEngine.StopNetwork();
		gameEngine.StartNetwork();
		gameEngine.networkMan->SetPort( port );
		ASSERT_TRUE( gameEngine.networkMan->FindHosts( "127.0.0.1" ) );
		joined = JoinResult( *gameEngine.networkMan, 5.0 );
	}
	NetworkMan &session = *gameEngine.networkMan;
	ASSERT_EQ( joined, 1 );
	Send2( session, MSG_JOIN_REQUEST, 0 );
	NetRecord *yourId = PopFrom( kPeerHostPlayer, kWaitSeconds );
	ASSERT_NE( yourId, nullptr );
	EXPECT_EQ( yourId->kind, MSG_YOUR_ID );
	NetQueue.Release( yourId );
	NetRecord *shipType = PopFrom( kPeerHostPlayer, kWaitSeconds );
	ASSERT_NE( shipType, nullptr );
	EXPECT_EQ( shipType->kind, MSG_HOST_SHIP_TYPE );
	EXPECT_EQ( shipType->argument, 1 );
	NetQueue.Release( shipType );
	uint8_t bad[ 30 ] = { MSG_SHIP_STATE, 2 };
	session.SendToAllGuaranteed( bad, sizeof( bad ) );
	Send2( session, MSG_QUIT, 2 );
	gameEngine.StopNetwork();  // flushes the quit

	int status = 0;
	ASSERT_EQ( waitpid( child, &status, 0 ), child );
	reaper.pid = 0;
	ASSERT_TRUE( WIFEXITED( status ) );
	EXPECT_EQ( WEXITSTATUS( status ), 0 );
}

// The joining side, run only as the child of ClosingAfterThePartnerVanished: joins, asks, and
// stays until it is killed.
TEST( NetworkManProcessTest, JoinInChildProcess ) {
	const char *portText = getenv( kChildPortVariable );
	if ( portText == nullptr ) {
		GTEST_SKIP() << "run by ClosingAfterThePartnerVanishedKeepsTheFramesGoing";
	}
	gameEngine.StartNetwork();
	NetworkMan &man = *gameEngine.networkMan;
	man.SetPort( (unsigned short)atoi( portText ) );
	ASSERT_TRUE( man.FindHosts( "127.0.0.1" ) );
	ASSERT_EQ( JoinResult( man, 30.0 ), 1 );
	Send2( man, MSG_JOIN_REQUEST, 0 );
	std::this_thread::sleep_for( std::chrono::seconds( 60 ) );
	gameEngine.StopNetwork();
}

// The partner's process is killed: closing the session (at the end of the game, on the main
// thread) does not wait for acknowledgements that cannot come, and a session hosted right
// after on the same port works.
TEST( NetworkManProcessTest, ClosingAfterThePartnerVanishedKeepsTheFramesGoing ) {
	if ( getenv( kChildPortVariable ) != nullptr ) {
		GTEST_SKIP() << "the child runs only the joining side";
	}
	const unsigned short port = TestPeerPort( 2 );
	ASSERT_NE( port, 0 );
	gameEngine.StartNetwork();
	gameEngine.networkMan->SetPort( port );
	ASSERT_TRUE( gameEngine.networkMan->HostSession( "Trivorn MultiPlay", 2 ) );
	const pid_t child = SpawnChild( "NetworkManProcessTest.JoinInChildProcess", port );
	ASSERT_GT( child, 0 );
	Reaper reaper{ child };
	NetRecord *request = PopFrom( 2, 30.0 );
	ASSERT_NE( request, nullptr );
	EXPECT_EQ( request->kind, MSG_JOIN_REQUEST );
	NetQueue.Release( request );

	kill( child, SIGKILL );
	waitpid( child, nullptr, 0 );
	reaper.pid = 0;
	// The game's last messages: guaranteed, never to be acknowledged.
	Send2( *gameEngine.networkMan, MSG_SHIP_STATE, 1 );
	Send2( *gameEngine.networkMan, MSG_QUIT, 1 );
	const auto start = std::chrono::steady_clock::now();
	gameEngine.StopNetwork();
	EXPECT_LT( MsSince( start ), 1000 ) << "the close held the frame loop";

	gameEngine.StartNetwork();
	gameEngine.networkMan->SetPort( port );
	ASSERT_TRUE( gameEngine.networkMan->HostSession( "Trivorn MultiPlay", 2 ) );
	NetworkMan client;
	client.Init();
	client.SetPort( port );
	ASSERT_TRUE( client.FindHosts( "127.0.0.1" ) );
	EXPECT_EQ( JoinResult( client, kWaitSeconds ), 1 );
	client.Shutdown();
	gameEngine.StopNetwork();
}

}  // namespace
