// Forge.h -- the asset forge: every file of the game folder's data/, built from code.
//
// Each family of assets has its own source file and one entry point here. Every
// entry writes into the data folder it is given and answers true on success.
// The output is the same bytes on every run (no clocks, no unseeded randomness).
#pragma once

#include <string>

bool ForgeConfig( const std::string &dataDir );    // dev.cfg for a windowed 1024x768 game
bool ForgeFonts( const std::string &dataDir );     // Vent.pft, Sworm.pft, Arcade.pft
bool ForgeArchives( const std::string &dataDir );  // game.dat and gamelow.dat
