// GameScreen_Run.cpp -- the level loop: relaunch and game over, the level change, the keys,
// the abort question and the pause, the world update with power-up spawning, drawing, audio.
#include "GameScreen.h"

#include "Asteroid.h"
#include "AsteroidTable.h"
#include "Config.h"
#include "EffectCatalog.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "Input.h"
#include "KeyCodes.h"
#include "Keyboard.h"
#include "MP3Man.h"
#include "PowerUp.h"
#include "Render.h"
#include "SoundFx.h"

namespace {

// A relaunch costs this much of the score; below it a lost ship ends the game.
const int kRelaunchPrice = 500;
// Ticks between the start of game over and the end of the loop.
const float kGameOverTicks = 120.0f;
const float kLevelStartRespawnTicks = 60.0f;

bool KeyDown( int scanCode ) {
	return ( KeyState[ scanCode ] & 0x80 ) != 0;
}

bool KeyPressed( int scanCode ) {
	return gameEngine.keyboard && gameEngine.keyboard->KeyPressed( scanCode );
}

}  // namespace

// Step 1: the relaunch and the game-over countdown. False: the loop ends with this frame.
bool GameScreen::RelaunchAndGameOver() {
	if ( !ship.alive ) {
		if ( RespawnTimer > 0.0f ) {
			RespawnTimer -= FrameTime;
		} else if ( ship.Launch( 0 ) ) {
			FreeLaunch = 0;
		}
	}
	const bool lost = GameStats.score < 0 || ( !ship.alive && !FreeLaunch && GameStats.score < kRelaunchPrice );
	if ( lost ) {
		if ( gameOverStarted ) {
			if ( gameOverCountdown <= 0.0f ) {
				gameEngine.Quit();
				return false;
			}
			gameOverCountdown -= FrameTime;
		} else {
			gameOverCountdown = kGameOverTicks;
			gameOverStarted = true;
			GameStats.score = -1;
		}
	}
	return true;
}

// Step 2: the level change, which ends its frame. False when it ran.
bool GameScreen::ChangeLevelIfCleared() {
	if ( !LevelCleared ) {
		return true;
	}
	if ( ship.alive ) {
		FreeLaunch = 1;
	}
	ClearEffects = 1;
	EffectCatalog::Update();
	ClearEffects = 0;
	GameStats.level += 1;
	SetupLevel();
	ship.alive = 0;
	RespawnTimer = kLevelStartRespawnTicks;
	LevelCleared = 0;
	backdropIndex = BackdropIndexForLevel( GameStats.level );
	bannerTimer = 1.0f;
	return false;
}

// Step 3: the ship's keys.
void GameScreen::ReadPlayKeys() {
	if ( KeyDown( KEY_RIGHT ) ) {
		ship.TurnRight();
	}
	if ( KeyDown( KEY_LEFT ) ) {
		ship.TurnLeft();
	}
	if ( KeyDown( KEY_UP ) ) {
		ship.Thrust();
	}
	// Holding Ctrl fires once; both Ctrl keys must be up before the next shot.
	const bool ctrl = KeyDown( KEY_LCONTROL ) || KeyDown( KEY_RCONTROL );
	if ( fireReady && ctrl ) {
		ship.Fire( PlayerShip::WEAPON_PRIMARY );
		fireReady = false;
	}
	if ( !ctrl ) {
		fireReady = true;
	}
	if ( KeyPressed( KEY_Z ) ) {
		ship.Fire( PlayerShip::WEAPON_TORPEDO );
	}
	if ( KeyPressed( KEY_X ) ) {
		ship.UsePowerUp( PlayerShip::USE_POWER_CELL );
	}
	if ( KeyPressed( KEY_C ) ) {
		ship.UsePowerUp( PlayerShip::USE_PHASE_SHIELD );
	}
	if ( KeyPressed( KEY_SPACE ) && !ship.alive ) {
		if ( ship.Launch( 1 ) ) {
			FreeLaunch = 0;
		}
	}
}

// The abort question: the world stands still and is only drawn. Y quits the game. Answers
// false when the engine's loop is over.
bool GameScreen::AbortQuestionLoop( int drawMode ) {
	for ( ;; ) {
		if ( !gameEngine.Update() ) {
			return false;
		}
		// The keys come before the music manager's update, so N answers the question and
		// does not change the track.
		bool closed = false;
		if ( KeyPressed( KEY_ESCAPE ) || KeyPressed( KEY_N ) ) {
			closed = true;
		} else if ( KeyPressed( KEY_Y ) ) {
			gameEngine.Quit();
		}
		if ( closed ) {
			return gameEngine.Update();
		}
		mp3Man.Update();
		Render( drawMode );
	}
}

void GameScreen::PauseLoop() {
	paused = true;
	if ( !gameEngine.Update() ) {
		return;
	}
	for ( ;; ) {
		if ( !paused ) {
			return;
		}
		mp3Man.Update();
		Render( RENDER_PAUSED );
		if ( KeyPressed( KEY_ESCAPE ) ) {
			if ( !AbortQuestionLoop( RENDER_ABORT_QUESTION ) ) {
				return;
			}
		} else if ( KeyPressed( KEY_PAUSE ) || KeyPressed( KEY_P ) ) {
			paused = false;
		}
		if ( !gameEngine.Update() ) {
			return;
		}
	}
}

// At most one power-up of each category a frame, as the score passes the ship's thresholds.
// The Flash gets only the first category.
void GameScreen::SpawnPowerUps() {
	if ( GameStats.score >= GameStats.spawnThreshold[ 0 ] + ship.spawnInterval[ 0 ] ) {
		GameStats.spawnThreshold[ 0 ] += ship.spawnInterval[ 0 ];
		PowerUp *p = new PowerUp();
		p->Spawn( 0 );
	}
	if ( ship.type != 3 && GameStats.score >= GameStats.spawnThreshold[ 1 ] + ship.spawnInterval[ 1 ] ) {
		GameStats.spawnThreshold[ 1 ] += ship.spawnInterval[ 1 ];
		PowerUp *p = new PowerUp();
		p->Spawn( 1 );
	}
}

void GameScreen::UpdateWorld() {
	ship.Update();
	// Two-player game: the remote ship's update goes here.
	SpawnPowerUps();
	for ( Asteroid *a = AsteroidTable.begin; a && a != AsteroidTable.end; ++a ) {
		a->Update();
	}
	for ( PowerUp *p = PowerUpLiveList; p; ) {
		PowerUp *next = p->next;  // p may leave the live list
		p->Update();
		p = next;
	}
	PowerUp::FreeDeferred();
}

void GameScreen::BeginPlay() {
	gameOverStarted = false;
	fireReady = true;
	paused = false;
	// The time spent loading the game must not count as the first frame's time.
	gameEngine.Poll();
	// Two-player game: the start of play goes here.
	if ( gameEngine.render ) {
		gameEngine.render->ResetViewport();
	}
}

bool GameScreen::PlayFrame() {
	if ( !RelaunchAndGameOver() ) {
		return false;
	}
	if ( !ChangeLevelIfCleared() ) {
		return true;
	}
	ReadPlayKeys();
	if ( KeyPressed( KEY_ESCAPE ) ) {
		AbortQuestionLoop( RENDER_ABORT_QUESTION );
		return true;
	}
	if ( KeyPressed( KEY_PAUSE ) || KeyPressed( KEY_P ) ) {
		PauseLoop();
		return true;
	}
	UpdateWorld();
	Render( RENDER_PLAY );
	soundFx.Update();
	mp3Man.Update();
	return true;
}

void GameScreen::EndPlay() {
	// The power-ups of this game go with it.
	PowerUp::RemoveAll();
	PowerUp::FreeDeferred();
}

int GameScreen::Run() {
	BeginPlay();
	while ( gameEngine.Update() ) {
		if ( !PlayFrame() ) {
			break;
		}
	}
	EndPlay();
	return 0;
}
