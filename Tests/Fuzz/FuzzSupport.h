// FuzzSupport.h -- what the input fuzz targets share: a trap for a broken promise, the fuzz
// input as a file in a working folder of the target's own, and quiet stand-ins for the engine
// services a reader reaches without needing them (its log, OpenGL, the open archive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

inline void Check( bool ok ) {
	if ( !ok ) {
		__builtin_trap();
	}
}

// A working folder of this process's own with a data/ folder, made once (under TMPDIR, which
// the fuzz step points into its own output folder) and entered.
inline void EnterWorkFolder() {
	static bool entered = false;
	if ( entered ) {
		return;
	}
	const char *tmp = std::getenv( "TMPDIR" );
	std::string folder = std::string( tmp && *tmp ? tmp : "/tmp" ) + "/trivorn-fuzz-XXXXXX";
	Check( mkdtemp( &folder[0] ) != nullptr );
	Check( chdir( folder.c_str() ) == 0 );
	mkdir( "data", 0755 );
	entered = true;
}

// The input written whole to path (relative to the working folder); size 0 leaves no file.
inline void WriteInput( const char *path, const uint8_t *data, size_t size ) {
	std::remove( path );
	if ( size == 0 ) {
		return;
	}
	FILE *f = std::fopen( path, "wb" );
	Check( f != nullptr );
	Check( std::fwrite( data, 1, size, f ) == size );
	Check( std::fclose( f ) == 0 );
}

}  // namespace fuzz
