// EngineFolderSupport.h -- a fixture for tests that hand the engine files of their own: a fresh
// temporary folder as the working folder, the engine's texture and material tables, and, when
// asked, the engine headless. Header-only: each test program compiles it against the engine
// its library links.
#pragma once

#include "Engine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

class EngineFolderTest : public ::testing::Test {
protected:
	// tag names the folder; slots: entries of the texture and material tables.
	EngineFolderTest( const char *tag, int slots, bool headless ) : tag( tag ), slots( slots ), headless( headless ) {}

	// A fixture's own SetUp calls this first and returns on a fatal failure.
	void SetUp() override {
		folder = MakeTempFolder( tag );
		ASSERT_FALSE( folder.empty() );
		ASSERT_EQ( 0, chdir( folder.c_str() ) );
		if ( headless ) {
			PR_SetHeadless( true );
		}
		PR_InitTextures( slots );
		PR_InitMaterials( slots );
	}

	// A fixture's own TearDown calls this last.
	void TearDown() override {
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
		if ( headless ) {
			PR_SetHeadless( false );
		}
		ASSERT_EQ( 0, chdir( "/" ) );
		RemoveFolder( folder );
	}

	std::string folder;

private:
	const char *tag;
	int slots;
	bool headless;
};
