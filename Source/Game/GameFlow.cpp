// GameFlow.cpp -- start-up, the loop over the screens, and the shut-down.
#include "GameFlow.h"

#include "Config.h"
#include "EndScreen.h"
#include "Engine.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameScreen.h"
#include "GameStats.h"
#include "Keyboard.h"
#include "MP3Man.h"
#include "Random.h"
#include "SoundFx.h"
#include "TitleScreen.h"

#include <cstdio>
#include <ctime>

// The screens live for the whole run; construction loads nothing.
TitleScreen titleScreen;
GameScreen gameScreen;
EndScreen endScreen;

namespace {

const char *const kGameArchive = ".\\data\\game.dat";
const char *const kLowDetailArchive = ".\\data\\gamelow.dat";

// One single-player game and its end screen, again with the same ship while the player restarts.
void PlaySinglePlayer( int ship ) {
	int again;
	do {
		gameScreen.Setup( ship );
		gameScreen.Run();
		gameScreen.Cleanup();
		gameEngine.Resume();
		endScreen.Setup();
		again = endScreen.Run();
		endScreen.Cleanup();
		if ( again == END_RESTART ) {
			gameEngine.Resume();
		}
	} while ( again == END_RESTART );
}

// Scripted runs watch the program from outside through the engine's test report: which
// screen is up, and a few numbers of the game.
void WriteScreenReport( FILE *report ) {
	const char *shown = "none";
	if ( gameScreen.camera ) {
		shown = "game";
	} else if ( endScreen.camera ) {
		shown = "end";
	} else if ( titleScreen.camera ) {
		shown = "title";
	}
	std::fprintf( report, "gamescreen %s\n", shown );
	std::fprintf( report, "gamestats chosen %d level %d score %d shots %d alive %d\n", titleScreen.chosenShip,
	              GameStats.level, GameStats.score, GameStats.shotsFired, gameScreen.ship.alive );
}

}  // namespace

const char *DataArchiveFor( int lowDetail ) {
	return lowDetail ? kLowDetailArchive : kGameArchive;
}

void GameFlow( int, char ** ) {
	trv::srand( static_cast<unsigned int>( std::time( nullptr ) ) );
	gameEngine.Start();
	GameEngineSetReportHook( WriteScreenReport );
	if ( gameEngine.keyboard ) {
		gameEngine.keyboard->EnableLatch();
	}
	DataArchiveName = DataArchiveFor( DevConfig.lowDetail );
	PR_OpenLibrary( DataArchiveName );
	soundFx.Init();
	if ( DevConfig.music ) {
		mp3Man.Init( DevConfig.musicFolder );
	}
	TwoPlayerGame = 0;
	titleScreen.Setup();

	while ( gameEngine.Update() ) {
		const int choice = titleScreen.Run();
		if ( choice == TITLE_QUIT ) {
			titleScreen.Cleanup();
			continue;  // the running flag stays clear: the loop ends here
		}
		titleScreen.Cleanup();
		gameEngine.Resume();
		if ( choice == TITLE_NEW_GAME ) {
			PlaySinglePlayer( titleScreen.chosenShip );
		}
		// The two-player path comes with the two-player screen.
		gameEngine.Resume();
		titleScreen.Setup();
		gameEngine.Resume();
	}

	soundFx.Shutdown();
	if ( DevConfig.music ) {
		mp3Man.Free();
	}
	PR_CloseLibrary();
	gameEngine.Shutdown();
	GameEngineSetReportHook( nullptr );
}
