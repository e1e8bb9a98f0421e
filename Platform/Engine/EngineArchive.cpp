// EngineArchive.cpp -- the open data archive, in place of the old engine's library files.
//
// Offers   PR_OpenLibrary / PR_CloseLibrary on ZIP files through libzip, one open at a time
//          (opening another closes the first), and the archive side of EngineReadFile: entries
//          found regardless of case, by the whole name or by its last component. A member is
//          read at no more than it really holds, and refused (as a missing one is) when its
//          headers claim over kEngineMaxFileBytes or its data is shorter or longer than they say.
// Does not write archives, or fall back to disk for a name the open archive lacks.
// Needs    libzip. A missing or unreadable archive is fatal (PR_FatalError).
#include "EngineCore.h"
#include "EngineFiles.h"
#include "EngineScene.h"
#include "EngineZip_local.h"

#include "Paths.h"

#include <zip.h>

#include <cctype>
#include <string>
#include <unordered_map>

namespace {

zip_t *archive = nullptr;
std::string archiveName;
std::unordered_map<std::string, zip_uint64_t> byName;      // lower-case whole name
std::unordered_map<std::string, zip_uint64_t> byLastPart;  // lower-case last component
size_t lastReadBytes = 0;
// A member is read into a buffer of this size first, twice as large each time it fills, up to
// the size its headers claim.
const size_t kFirstReadBytes = 1 << 20;

bool Refuse( std::string *why, const char *reason ) {
	if ( why ) {
		*why = reason;
	}
	return false;
}

// Lower case, '\' as '/', without a leading "./".
std::string EntryKey( const char *name ) {
	std::string key;
	for ( const char *p = name; *p; p++ ) {
		const char c = *p == '\\' ? '/' : *p;
		key += static_cast<char>( std::tolower( static_cast<unsigned char>( c ) ) );
	}
	while ( key.compare( 0, 2, "./" ) == 0 ) {
		key.erase( 0, 2 );
	}
	return key;
}

std::string LastPart( const std::string &key ) {
	const size_t slash = key.rfind( '/' );
	return slash == std::string::npos ? key : key.substr( slash + 1 );
}

}  // namespace

int PR_OpenLibrary( const char *path ) {
	PR_CloseLibrary();
	const std::string diskPath = ResolveGamePath( path ? path : "" );
	int error = 0;
	zip_t *z = path ? zip_open( diskPath.c_str(), ZIP_RDONLY, &error ) : nullptr;
	if ( !z ) {
		const std::string text = std::string( "Unable to open the data archive " ) + ( path ? path : "(none)" ) + ".";
		PR_FatalError( text.c_str(), "Trivorn" );
	}
	archive = z;
	archiveName = path;
	const zip_int64_t count = zip_get_num_entries( z, 0 );
	for ( zip_int64_t i = 0; i < count; i++ ) {
		const char *entry = zip_get_name( z, static_cast<zip_uint64_t>( i ), ZIP_FL_ENC_RAW );
		if ( !entry || !*entry ) {
			continue;
		}
		const std::string key = EntryKey( entry );
		// the first of two entries that differ only in case wins
		byName.emplace( key, static_cast<zip_uint64_t>( i ) );
		byLastPart.emplace( LastPart( key ), static_cast<zip_uint64_t>( i ) );
	}
	PR_Log( "Opened archive %s (%lld entries)", path, static_cast<long long>( count ) );
	return 1;
}

void PR_CloseLibrary() {
	if ( archive ) {
		zip_discard( archive );
	}
	archive = nullptr;
	archiveName.clear();
	byName.clear();
	byLastPart.clear();
}

const char *PR_GetLibraryName() {
	return archive ? archiveName.c_str() : nullptr;
}

bool EngineArchiveIsOpen() {
	return archive != nullptr;
}

bool EngineArchiveRead( const char *name, std::vector<unsigned char> &out, std::string *why ) {
	std::vector<unsigned char>().swap( out );
	lastReadBytes = 0;
	if ( !archive || !name ) {
		return Refuse( why, "no archive is open" );
	}
	const std::string key = EntryKey( name );
	auto it = byName.find( key );
	if ( it == byName.end() ) {
		it = byLastPart.find( LastPart( key ) );
		if ( it == byLastPart.end() ) {
			return Refuse( why, kEngineNoSuchFile );
		}
	}
	return EngineZipReadMember( archive, it->second, kEngineMaxFileBytes, out, why, &lastReadBytes );
}

bool EngineZipReadMember( zip_t *z, zip_uint64_t index, size_t limit, std::vector<unsigned char> &out, std::string *why,
                          size_t *held ) {
	std::vector<unsigned char>().swap( out );
	if ( held ) {
		*held = 0;
	}
	zip_stat_t st;
	zip_stat_init( &st );
	if ( zip_stat_index( z, index, 0, &st ) != 0 || !( st.valid & ZIP_STAT_SIZE ) ) {
		return Refuse( why, "its entry in the archive is damaged" );
	}
	if ( st.size > limit ) {
		return Refuse( why, "its entry in the archive claims more than the engine reads" );
	}
	zip_file_t *f = zip_fopen_index( z, index, 0 );
	if ( !f ) {
		return Refuse( why, "its entry in the archive cannot be opened" );
	}
	// A header that claims more than the member holds costs only what it holds.
	const size_t claimed = static_cast<size_t>( st.size );
	size_t got = 0;
	bool failed = false;
	out.resize( claimed < kFirstReadBytes ? claimed : kFirstReadBytes );
	while ( got < claimed ) {
		if ( got == out.size() ) {
			out.resize( claimed - got < got ? claimed : 2 * got );
		}
		const zip_int64_t n = zip_fread( f, out.data() + got, out.size() - got );
		if ( n <= 0 ) {
			failed = n < 0;
			break;
		}
		got += static_cast<size_t>( n );
	}
	// One byte more would mean a member longer than its headers say.
	unsigned char extra;
	const bool longer = got == claimed && !failed && zip_fread( f, &extra, 1 ) > 0;
	if ( held ) {
		*held = out.capacity();
	}
	zip_fclose( f );
	if ( failed || got != claimed || longer ) {
		std::vector<unsigned char>().swap( out );
		return Refuse( why, failed   ? "its data in the archive is damaged"
		                    : longer ? "its data in the archive is longer than its header says"
		                             : "its data in the archive is shorter than its header says" );
	}
	return true;
}

size_t EngineArchiveLastReadBytes() {
	return lastReadBytes;
}
