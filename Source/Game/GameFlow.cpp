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
#include "MultiplayerScreen.h"
#include "NetworkProcessor.h"
#include "Random.h"
#include "SoundFx.h"
#include "TestHooks.h"
#include "TitleScreen.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

// The screens live for the whole run; construction loads nothing.
TitleScreen titleScreen;
GameScreen gameScreen;
EndScreen endScreen;
MultiplayerScreen multiplayerScreen;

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

// Scripted runs may host and search on a UDP port of their own; 0: the game's.
unsigned short testPort = 0;

// The two-player screen, and when it connected, one two-player game and its end screen (which
// always leads back to the title). Every attempt that got as far as hosting or joining ends
// with the network closed.
void PlayTwoPlayer( int ship ) {
	if ( testPort ) {
		networkProcessor.SetPort( testPort );
	}
	multiplayerScreen.Init( &gameScreen, ship );
	const int connected = multiplayerScreen.Run();
	multiplayerScreen.Free();
	if ( connected == MULTIPLAYER_GAVE_UP ) {
		networkProcessor.Reset();
		return;
	}
	if ( connected != MULTIPLAYER_CONNECTED ) {
		return;
	}
	gameEngine.Resume();
	TwoPlayerGame = 1;
	gameScreen.Setup( ship );
	gameScreen.Run();
	gameScreen.Cleanup();
	gameEngine.Resume();
	networkProcessor.Reset();
	endScreen.Setup();
	endScreen.Run();
	endScreen.Cleanup();
	TwoPlayerGame = 0;
}

// Scripted runs watch the program from outside through the engine's test report: which
// screen is up, and a few numbers of the game.
void WriteScreenReport( FILE *report ) {
	const char *shown = "none";
	if ( gameScreen.camera ) {
		shown = "game";
	} else if ( endScreen.camera ) {
		shown = "end";
	} else if ( multiplayerScreen.camera ) {
		shown = "multiplayer";
	} else if ( titleScreen.camera ) {
		shown = "title";
	}
	std::fprintf( report, "gamescreen %s\n", shown );
	std::fprintf( report,
	              "gamestats chosen %d level %d score %d shots %d alive %d total %d hits %d torpedoes %d cells %d "
	              "phases %d respawns %d\n",
	              titleScreen.chosenShip, GameStats.level, GameStats.score, GameStats.shotsFired, gameScreen.ship.alive,
	              GameStats.totalScore, GameStats.hits, GameStats.torpedoesFired, GameStats.powerCellsUsed,
	              GameStats.phaseShieldsUsed, GameStats.respawnsUsed );
	std::fprintf( report, "twoplayer game %d connection %d state %d id %d players %d question %d remote %d\n",
	              TwoPlayerGame, networkProcessor.connectionState, networkProcessor.gameState,
	              networkProcessor.playerId, networkProcessor.players, AbortQuestion,
	              networkProcessor.IsRemoteInPlay() ? 1 : 0 );
	if ( multiplayerScreen.camera ) {
		const EditText &field = multiplayerScreen.addressField;
		std::fprintf( report, "multiplayer ui %d address [%s] status [%s]\n", multiplayerScreen.uiState,
		              field.buffer ? field.buffer : "",
		              multiplayerScreen.statusLine.text ? multiplayerScreen.statusLine.text : "" );
	}
}

// Scripted runs (TRIVORN_TEST set) may make the first level short (TRIVORN_TEST_LEVEL_TICKS:
// ticks of play), have the ship ram an asteroid (TRIVORN_TEST_RAM: once no more than this many
// breaks are left in the level) and take another UDP port (TRIVORN_TEST_PORT).
float TestSetting( const char *name ) {
	const char *value = TestHook( name );
	if ( !value ) {
		return 0.0f;
	}
	const float number = static_cast<float>( std::atof( value ) );
	return number > 0.0f ? number : 0.0f;
}

// A fatal error in any screen: what the normal end below frees is freed all the same. Each
// screen's Cleanup frees only what it holds, so a screen that is not up costs nothing here.
void ReleaseForFatal() {
	titleScreen.Cleanup();
	gameScreen.Cleanup();
	endScreen.Cleanup();
	multiplayerScreen.Free();
	soundFx.Shutdown();
	if ( DevConfig.music ) {
		mp3Man.Free();
	}
	PR_CloseLibrary();
}

}  // namespace

const char *DataArchiveFor( int lowDetail ) {
	return lowDetail ? kLowDetailArchive : kGameArchive;
}

void GameFlow( int, char ** ) {
	trv::srand( static_cast<unsigned int>( std::time( nullptr ) ) );
	gameEngine.Start();
	GameEngineSetReleaseHook( ReleaseForFatal );
	GameEngineSetReportHook( WriteScreenReport );
	gameScreen.testLevelTicks = TestSetting( "TRIVORN_TEST_LEVEL_TICKS" );
	gameScreen.testRamBreaks = TestSetting( "TRIVORN_TEST_RAM" );
	const float port = TestSetting( "TRIVORN_TEST_PORT" );
	testPort = port < 65536.0f ? static_cast<unsigned short>( port ) : 0;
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
		} else {
			PlayTwoPlayer( titleScreen.chosenShip );
		}
		gameEngine.Resume();
		titleScreen.Setup();
		gameEngine.Resume();
	}

	soundFx.Shutdown();
	if ( DevConfig.music ) {
		mp3Man.Free();
	}
	PR_CloseLibrary();
	GameEngineSetReleaseHook( nullptr );
	gameEngine.Shutdown();
	GameEngineSetReportHook( nullptr );
}
