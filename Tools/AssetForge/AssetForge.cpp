// AssetForge.cpp -- builds the game's data folder: assetforge <data folder>
#include "Forge.h"

#include <cstdio>
#include <filesystem>

// Exits with 0 when every step succeeds, 1 when one fails and 2 on a wrong argument count.
int main( int argc, char **argv ) {
	if ( argc != 2 ) {
		std::fprintf( stderr, "usage: assetforge <data folder>\n" );
		return 2;
	}
	const std::string dataDir = argv[1];
	std::error_code ec;
	// Passing ec keeps a failure here from throwing, so the steps still run.
	std::filesystem::create_directories( dataDir, ec );

	struct Step { const char *name; bool ( *run )( const std::string & ); };
	const Step steps[] = {
		{ "configuration", ForgeConfig },
		{ "fonts", ForgeFonts },
		{ "archives", ForgeArchives },
	};
	// The first failure ends the run: if fonts fail, archives are never tried.
	for ( const Step &step : steps ) {
		if ( !step.run( dataDir ) ) {
			std::fprintf( stderr, "assetforge: building the %s failed\n", step.name );
			return 1;
		}
	}
	return 0;
}
