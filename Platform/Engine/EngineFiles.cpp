// EngineFiles.cpp -- engine file reads: from the open archive, or from disk when none is open.
#include "EngineFiles.h"

#include "Paths.h"

#include <cstdio>

const char kEngineNoSuchFile[] = "there is no such file";

bool EngineReadFile( const char *name, std::vector<unsigned char> &out, std::string *why ) {
	out.clear();
	if ( !name ) {
		return false;
	}
	if ( EngineArchiveIsOpen() ) {
		return EngineArchiveRead( name, out, why );
	}
	const std::string path = ResolveGamePath( name );
	FILE *f = std::fopen( path.c_str(), "rb" );
	if ( !f ) {
		if ( why ) {
			*why = kEngineNoSuchFile;
		}
		return false;
	}
	// The size first, so that the buffer is sized once (a file that grows meanwhile is cut off
	// at the limit all the same).
	long size = -1;
	if ( std::fseek( f, 0, SEEK_END ) == 0 ) {
		size = std::ftell( f );
	}
	std::rewind( f );
	if ( size >= 0 && static_cast<unsigned long>( size ) <= kEngineMaxFileBytes ) {
		out.reserve( static_cast<size_t>( size ) );
	}
	unsigned char buf[65536];
	size_t n;
	while ( out.size() <= kEngineMaxFileBytes && ( n = std::fread( buf, 1, sizeof( buf ), f ) ) > 0 ) {
		out.insert( out.end(), buf, buf + n );
	}
	const bool failed = std::ferror( f ) != 0, large = out.size() > kEngineMaxFileBytes;
	std::fclose( f );
	if ( failed || large ) {
		std::vector<unsigned char>().swap( out );
		if ( why ) {
			*why = failed ? "the file cannot be read" : "the file is larger than the engine reads (64 MiB)";
		}
		return false;
	}
	return true;
}
