// PeerTestSupport.h -- helpers for the tests that open real sessions on loopback.
#pragma once

#include <functional>

// A UDP port for this test process to host on: derived from the process id, so that tests
// running side by side pick different ones, and checked to be free at the moment of the call.
// slot tells apart the ports one test needs (0 .. 7).
unsigned short TestPeerPort( int slot );

// Polls until done() is true or seconds have passed; answers done()'s last value.
bool WaitUntil( const std::function< bool() > &done, double seconds );
