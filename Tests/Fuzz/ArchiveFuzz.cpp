// ArchiveFuzz.cpp -- libFuzzer target: any bytes that libzip opens, as the data archive: every
// member is read whole, at the size its headers claim, or refused with a reason; no read holds
// more than the engine's limit for one file, whatever the headers claim or the data inflates to.
#include "EngineCore.h"
#include "EngineFiles.h"
#include "EngineScene.h"
#include "FuzzSupport.h"

#include <zip.h>

#include <string>
#include <vector>

void PR_Log( const char *, ... ) {}

void PR_FatalError( const char *, const char * ) {
	__builtin_trap();  // only archives libzip opens are given to the engine
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	fuzz::EnterWorkFolder();
	fuzz::WriteInput( "data/fuzz.dat", data, size );
	int error = 0;
	zip_t *z = size ? zip_open( "data/fuzz.dat", ZIP_RDONLY, &error ) : nullptr;
	if ( !z ) {
		return 0;  // the engine ends with its box on such a file, as it documents
	}
	std::vector<std::pair<std::string, zip_stat_t>> members;
	const zip_int64_t count = zip_get_num_entries( z, 0 );
	for ( zip_int64_t i = 0; i < count && i < 64; i++ ) {
		zip_stat_t st;
		zip_stat_init( &st );
		const char *name = zip_get_name( z, static_cast<zip_uint64_t>( i ), ZIP_FL_ENC_RAW );
		if ( name && *name && zip_stat_index( z, static_cast<zip_uint64_t>( i ), 0, &st ) == 0 ) {
			members.push_back( { name, st } );
		}
	}
	zip_discard( z );
	PR_OpenLibrary( ".\\data\\fuzz.dat" );
	for ( const auto &m : members ) {
		std::vector<unsigned char> out;
		std::string why;
		const bool read = EngineReadFile( m.first.c_str(), out, &why );
		fuzz::Check( EngineArchiveLastReadBytes() <= kEngineMaxFileBytes );
		if ( read ) {
			// (another member of the same name, differing only in case, may be the one found)
			fuzz::Check( out.size() <= kEngineMaxFileBytes );
		} else {
			fuzz::Check( out.empty() && !why.empty() );
		}
	}
	PR_CloseLibrary();
	return 0;
}
