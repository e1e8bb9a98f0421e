// WaveOutputEnvironment.h -- a test program whose OpenAL Soft output goes to a WAV file: a
// temporary folder made before the first test (and the first OpenAL call), removed after the last.
#pragma once

#include "AudioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

class WaveOutputEnvironment : public ::testing::Environment {
public:
	WaveOutputEnvironment( const char *tag, std::string &folder, std::string &heardPath )
		: tag( tag ), folder( folder ), heardPath( heardPath ) {}
	void SetUp() override {
		folder = MakeTempFolder( tag );
		heardPath = folder + "/heard.wav";
		ASSERT_TRUE( UseWaveOutput( folder + "/alsoft.conf", heardPath ) );
	}
	void TearDown() override { RemoveFolder( folder ); }

private:
	const char *tag;
	std::string &folder;
	std::string &heardPath;
};

// Registers the environment for the program; folder and heardPath are filled in at its set-up.
inline ::testing::Environment *AddWaveOutput( const char *tag, std::string &folder, std::string &heardPath ) {
	return ::testing::AddGlobalTestEnvironment( new WaveOutputEnvironment( tag, folder, heardPath ) );
}
