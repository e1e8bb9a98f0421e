// BaseSupport.h -- helpers of the engine-base tests: a working folder of the test's own,
// and whole-file reads.
#pragma once

#include <string>

// A fresh temporary folder that is the working folder while the object lives.
class WorkFolder {
public:
	explicit WorkFolder( const char *tag );
	~WorkFolder();
	WorkFolder( const WorkFolder & ) = delete;
	WorkFolder &operator=( const WorkFolder & ) = delete;

	const std::string &Path() const { return path; }
	// path relative to the folder -> absolute path
	std::string File( const std::string &name ) const { return path + "/" + name; }

private:
	std::string path;
	std::string previous;
};

// The whole file, empty when it cannot be read.
std::string ReadWholeFile( const std::string &path );
void WriteWholeFile( const std::string &path, const std::string &bytes );
bool FileExists( const std::string &path );
