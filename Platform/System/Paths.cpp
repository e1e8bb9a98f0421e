// Paths.cpp -- game paths to real paths, found regardless of case.
#include "Paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

// Turns the game's backslashed names, written in any case, into paths that open on a
// case-sensitive file system. ResolveGamePath cuts a name into components and rebuilds it from the
// left, asking FindEntry for the real spelling of each one inside the folder found so far. Nothing
// is cached, so each call looks at the disk again.
bool CaseInsensitiveEqual( const char *a, const char *b ) {
	return strcasecmp( a, b ) == 0;
}

static bool Exists( const std::string &path ) {
	struct stat st;
	return stat( path.c_str(), &st ) == 0;
}

// The entry of folder dir spelled like name regardless of case; name itself when none is.
static std::string FindEntry( const std::string &dir, const std::string &name ) {
	const std::string exact = dir.empty() ? name : dir + "/" + name;
	if ( Exists( exact ) ) {
		return name;
	}
	DIR *d = opendir( dir.empty() ? "." : dir.c_str() );
	if ( !d ) {
		return name;
	}
	std::string found = name;
	std::string best;
	while ( dirent *e = readdir( d ) ) {
		// readdir promises no order, so the smallest spelling in byte order wins: for data, DATA
		// beats Data.
		if ( strcasecmp( e->d_name, name.c_str() ) == 0 ) {
			// Several spellings may exist; take the same one every time.
			if ( best.empty() || best > e->d_name ) {
				best = e->d_name;
			}
		}
	}
	closedir( d );
	if ( !best.empty() ) {
		found = best;
	}
	return found;
}

std::string ResolveGamePath( const char *gamePath ) {
	if ( !gamePath ) {
		return std::string();
	}
	std::string path( gamePath );
	for ( char &c : path ) {
		if ( c == '\\' ) {
			c = '/';
		}
	}
	const bool absolute = !path.empty() && path[0] == '/';
	std::vector<std::string> parts;
	size_t start = 0;
	while ( start <= path.size() ) {
		size_t end = path.find( '/', start );
		if ( end == std::string::npos ) {
			end = path.size();
		}
		std::string part = path.substr( start, end - start );
		// Empty parts and single dots go, so ./data//dev.cfg leaves data and dev.cfg.
		if ( !part.empty() && part != "." ) {
			parts.push_back( part );
		}
		start = end + 1;
	}
	std::string result = absolute ? "/" : "";
	std::string dir = absolute ? "/" : "";
	for ( size_t i = 0; i < parts.size(); ++i ) {
		// Two dots are passed on unsearched. Other parts need dir already in its real spelling,
		// hence the left-to-right order.
		std::string name = parts[i] == ".." ? parts[i] : FindEntry( dir == "/" ? "/" : dir, parts[i] );
		if ( dir.empty() ) {
			dir = name;
		} else if ( dir == "/" ) {
			dir = "/" + name;
		} else {
			dir += "/" + name;
		}
	}
	result = dir.empty() ? "." : dir;
	return result;
}
