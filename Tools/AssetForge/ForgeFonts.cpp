// ForgeFonts.cpp -- the forge's fonts.
#include "Forge.h"

bool ForgeFonts( const std::string & ) {
	return true;
}
