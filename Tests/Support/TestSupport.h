// TestSupport.h -- small helpers the tests share.
#pragma once

#include <string>

// A fresh empty folder under the system's temporary folder; removed by the caller.
std::string MakeTempFolder( const char *tag );
// Removes a folder and everything in it.
void RemoveFolder( const std::string &path );
// True when an X display is there for tests that look at pixels.
bool HaveDisplay();
