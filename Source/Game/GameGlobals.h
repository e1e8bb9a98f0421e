// GameGlobals.h -- the few globals that several parts of the game share.
#pragma once

#include <cstdint>

// 1 from just before a two-player game is set up until the end screen after it; written only by
// the game flow.
extern uint8_t TwoPlayerGame;

// The data archive that stays open between loads: ".\data\gamelow.dat" in low detail, else
// ".\data\game.dat". Written once by the game flow at start-up.
extern const char *DataArchiveName;

// The next launch costs nothing and refills nothing.
extern uint8_t FreeLaunch;

// Ticks until the automatic launch is tried in a single-player game.
extern float RespawnTimer;
