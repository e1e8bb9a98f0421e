// TestHooks.cpp -- the environment's test hooks, read only in test runs.
#include "TestHooks.h"

#include <cstdlib>

const char *TestHook( const char *name ) {
	const char *test = std::getenv( "TRIVORN_TEST" );
	if ( !test || !*test || !name ) {
		return nullptr;
	}
	return std::getenv( name );
}
