// TestSupport.cpp -- helpers the tests share.
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

std::string MakeTempFolder( const char *tag ) {
	std::string pattern = ( std::filesystem::temp_directory_path() / ( std::string( "trivorn-" ) + tag + "-XXXXXX" ) ).string();
	// mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
	// failure becomes an empty string.
	char *made = mkdtemp( pattern.data() );
	return made ? std::string( made ) : std::string();
}

void RemoveFolder( const std::string &path ) {
	std::error_code ec;
	// The error_code overload reports failures through ec, which is ignored here.
	std::filesystem::remove_all( path, ec );
}

bool HaveDisplay() {
	const char *d = std::getenv( "DISPLAY" );
	return d && *d;
}
