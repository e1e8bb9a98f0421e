// ForgeArchives.cpp -- the forge's archives: every model, texture and sound of the
// game into data/game.dat, and every model and texture again in low detail into
// data/gamelow.dat (the sounds are always read from game.dat).
#include "Forge.h"
#include "ForgeKit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace {

// The game finds entries regardless of case, so two names that differ only in
// case would hide one another.
bool NamesAreUnique( const std::vector<ArchiveEntry> &entries, const char *archive ) {
	std::set<std::string> seen;
	for ( const ArchiveEntry &e : entries ) {
		std::string lower = e.name;
		std::transform( lower.begin(), lower.end(), lower.begin(),
		                []( unsigned char c ) { return static_cast<char>( std::tolower( c ) ); } );
		if ( !seen.insert( lower ).second ) {
			std::fprintf( stderr, "assetforge: %s holds %s twice\n", archive, e.name.c_str() );
			return false;
		}
	}
	return true;
}

}  // namespace

bool ForgeArchives( const std::string &dataDir ) {
	ArchiveSet out;
	ForgeShips( out );
	ForgeAsteroids( out );
	ForgeEffects( out );
	ForgePowerUps( out );
	ForgeBackdrops( out );
	ForgeScreens( out );
	ForgeHud( out );
	ForgeSounds( out );
	if ( !NamesAreUnique( out.game, "game.dat" ) || !NamesAreUnique( out.low, "gamelow.dat" ) ) {
		return false;
	}
	return WriteZipArchive( dataDir + "/game.dat", out.game ) && WriteZipArchive( dataDir + "/gamelow.dat", out.low );
}
