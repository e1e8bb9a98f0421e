// ForgeConfig.cpp -- the forge's dev.cfg.
#include "Forge.h"

bool ForgeConfig( const std::string & ) {
	return true;
}
