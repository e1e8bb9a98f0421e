// BaseSupport.cpp -- helpers of the engine-base tests.
#include "BaseSupport.h"

#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// Gives a test its own temporary working folder for the object's lifetime, beside plain whole-file
// helpers. The constructor remembers the previous folder and the destructor returns there.
WorkFolder::WorkFolder( const char *tag ) {
	path = MakeTempFolder( tag );
	std::error_code ec;
	previous = std::filesystem::current_path( ec ).string();
	std::filesystem::current_path( path, ec );
}

WorkFolder::~WorkFolder() {
	std::error_code ec;
	// Moves out before the removal; the error_code form keeps a failure from throwing out of the
	// destructor.
	std::filesystem::current_path( previous, ec );
	RemoveFolder( path );
}

std::string ReadWholeFile( const std::string &path ) {
	std::ifstream in( path, std::ios::binary );
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

void WriteWholeFile( const std::string &path, const std::string &bytes ) {
	std::ofstream out( path, std::ios::binary | std::ios::trunc );
	out << bytes;
}

bool FileExists( const std::string &path ) {
	std::error_code ec;
	return std::filesystem::exists( path, ec );
}
