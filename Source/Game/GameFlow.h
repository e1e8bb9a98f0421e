// GameFlow.h -- the game's top level: starts the engine and the audio, opens the data archive
// and runs the screens in turn (title, game and end screen, or the two-player screen and a
// two-player game) until Quit on the title screen.
#pragma once

class TitleScreen;
class GameScreen;
class EndScreen;
class MultiplayerScreen;

// The screens of the run: constructed with the program, each loaded only while it is shown.
extern TitleScreen titleScreen;
extern GameScreen gameScreen;
extern EndScreen endScreen;
extern MultiplayerScreen multiplayerScreen;

// The command line is taken and ignored. Returns after the shut-down.
void GameFlow( int argc, char **argv );

// The data archive for a detail setting: the low-detail one for models and textures, or the
// normal one.
const char *DataArchiveFor( int lowDetail );
