// EngineFiles.cpp -- engine file reads: from the open archive, or from disk when none is open.
#include "EngineFiles.h"

#include "Paths.h"

#include <cstdio>

bool EngineReadFile( const char *name, std::vector<unsigned char> &out ) {
	out.clear();
	if ( !name ) {
		return false;
	}
	if ( EngineArchiveIsOpen() ) {
		return EngineArchiveRead( name, out );
	}
	const std::string path = ResolveGamePath( name );
	FILE *f = std::fopen( path.c_str(), "rb" );
	if ( !f ) {
		return false;
	}
	unsigned char buf[65536];
	size_t n;
	while ( ( n = std::fread( buf, 1, sizeof( buf ), f ) ) > 0 ) {
		out.insert( out.end(), buf, buf + n );
	}
	const bool ok = !std::ferror( f );
	std::fclose( f );
	if ( !ok ) {
		out.clear();
	}
	return ok;
}
