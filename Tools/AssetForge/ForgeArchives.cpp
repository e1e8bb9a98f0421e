// ForgeArchives.cpp -- the forge's archives.
#include "Forge.h"

bool ForgeArchives( const std::string & ) {
	return true;
}
