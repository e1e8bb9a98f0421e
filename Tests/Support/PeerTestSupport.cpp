// PeerTestSupport.cpp -- ports and waits for the session tests.
#include "PeerTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Below the kernel's ephemeral range (32768 and up), so no joining socket can take it.
const int kFirstPort = 20000;
// Ports per bucket; a process takes its slots from one bucket unless some are busy.
const int kSlots = 8;
// (32760 - 20000) / 8 = 1595 buckets, so the highest port is 20000 + 1594 * 8 + 7 = 32759.
const int kBuckets = ( 32760 - kFirstPort ) / kSlots;

bool UdpPortFree( unsigned short port ) {
	int s = socket( AF_INET, SOCK_DGRAM, 0 );
	if ( s < 0 ) {
		return false;
	}
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl( INADDR_ANY );
	address.sin_port = htons( port );
	// Binding is only a probe: the socket is closed again, so the port is not reserved for the
	// caller.
	bool free = bind( s, (const sockaddr *)&address, sizeof( address ) ) == 0;
	close( s );
	return free;
}

}  // namespace

// Process id 4000 starts at bucket 810, so slot 2 tries port 26482 first, then moves on 8 at a
// time, wrapping round. Returns 0 when no bucket has that slot free.
unsigned short TestPeerPort( int slot ) {
	int bucket = (int)( getpid() % kBuckets );
	for ( int tries = 0; tries < kBuckets; tries++ ) {
		unsigned short port = (unsigned short)( kFirstPort + ( ( bucket + tries ) % kBuckets ) * kSlots + slot % kSlots );
		if ( UdpPortFree( port ) ) {
			return port;
		}
	}
	return 0;
}

bool WaitUntil( const std::function< bool() > &done, double seconds ) {
	auto until = std::chrono::steady_clock::now() + std::chrono::duration< double >( seconds );
	while ( !done() ) {
		if ( std::chrono::steady_clock::now() >= until ) {
			// One last check, in case the condition came true after the loop tested it.
			return done();
		}
		std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
	}
	return true;
}
