// GameGlobals.cpp -- the shared globals and their values at program start.
#include "GameGlobals.h"

uint8_t TwoPlayerGame = 0;
const char *DataArchiveName = ".\\data\\game.dat";
uint8_t FreeLaunch = 0;
float RespawnTimer = 0.0f;
