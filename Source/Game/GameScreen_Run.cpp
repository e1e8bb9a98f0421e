// GameScreen_Run.cpp -- the level loop: relaunch and game over, the level change, the keys,
// the abort question and the pause, the world update with power-up spawning, drawing, audio;
// and the two-player game's network step, messages and abort question.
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
#include "NetMessage.h"
#include "NetworkProcessor.h"
#include "PowerUp.h"
#include "Render.h"
#include "SoundFx.h"

uint8_t AbortQuestion = 0;

namespace {

// A relaunch costs this much of the score; below it a lost ship ends the game.
const int kRelaunchPrice = 500;
// Ticks between the start of game over and the end of the loop.
const float kGameOverTicks = 120.0f;
const float kLevelStartRespawnTicks = 60.0f;
// The longest a copy that left with Y waits for the partner's answer to its quit.
const float kLeaveTicks = 60.0f;

bool KeyDown( int scanCode ) {
	return ( KeyState[ scanCode ] & 0x80 ) != 0;
}

bool KeyPressed( int scanCode ) {
	return gameEngine.keyboard && gameEngine.keyboard->KeyPressed( scanCode );
}

}  // namespace

// The countdown step of game over: the first call starts it, later ones count it down and
// the one after it ran out ends the game.
bool GameScreen::CountDownToGameOver( bool endScore ) {
	if ( gameOverStarted ) {
		if ( gameOverCountdown <= 0.0f ) {
			gameEngine.Quit();
			return false;
		}
		gameOverCountdown -= FrameTime;
	} else {
		gameOverCountdown = kGameOverTicks;
		gameOverStarted = true;
		if ( endScore ) {
			GameStats.score = -1;
		}
	}
	return true;
}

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
		return CountDownToGameOver( true );
	}
	return true;
}

bool GameScreen::BothShipsOut() const {
	return !ship.alive && !FreeLaunch && GameStats.score < kRelaunchPrice && !networkProcessor.IsRemoteInPlay();
}

bool GameScreen::GameOver() const {
	return shipsOut || BothShipsOut();
}

// Two-player step 1: the received messages first, then the game-over rule. Nothing moves
// while the copies load or change level. A partner gone and both ships out can both count
// down in one frame. There is no automatic launch: a lost ship relaunches only with Space.
// Once both ships were out the countdown runs out whatever follows (a level change that expects
// the other ship again, say): the score is -1 and the quit is out.
bool GameScreen::NetworkStepAndGameOver() {
	networkProcessor.Process();
	const float ticks = FrameTime;
	const int state = networkProcessor.gameState;
	if ( state != NET_GAME_PLAY && state != NET_GAME_ENDED ) {
		FrameTime = 0.0f;
	}
	if ( leaving ) {
		leaveTicks -= ticks;
		if ( networkProcessor.PartnerDone() || leaveTicks < 0.0f ) {
			gameEngine.Quit();
			return false;
		}
		return true;
	}
	if ( state == NET_GAME_ENDED && !CountDownToGameOver( false ) ) {
		return false;
	}
	if ( GameOver() ) {
		// The other copy learns at once that this game is over.
		if ( !gameOverStarted ) {
			networkProcessor.SendQuit();
		}
		shipsOut = true;
		return CountDownToGameOver( true );
	}
	return true;
}

// Step 2: the level change, which ends its frame. False when it ran.
bool GameScreen::ChangeLevelIfCleared() {
	if ( !LevelCleared ) {
		return true;
	}
	if ( TwoPlayerGame ) {
		// A partner already gone keeps the game ended: it runs out on its countdown.
		if ( networkProcessor.gameState != NET_GAME_ENDED ) {
			networkProcessor.gameState = NET_GAME_LEVEL_CHANGE;
		}
		// The other copy must not see the ship go on thrusting through the change.
		StopThrustReport();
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
	if ( TwoPlayerGame ) {
		networkProcessor.HideRemoteShip();
	}
	RespawnTimer = kLevelStartRespawnTicks;
	LevelCleared = 0;
	backdropIndex = BackdropIndexForLevel( GameStats.level );
	bannerTimer = 1.0f;
	levelPlayedTicks = 0.0f;
	if ( TwoPlayerGame ) {
		networkProcessor.SendLevel();
		networkProcessor.ExpectRemoteLaunch();
		networkProcessor.Send( FreeLaunch ? MSG_NEXT_LAUNCH_FREE : MSG_NEXT_LAUNCH_PAID,
		                       static_cast<uint8_t>( networkProcessor.playerId ), nullptr, 0, true );
	}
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
	if ( TwoPlayerGame ) {
		ReportThrust();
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
	// In a two-player game torpedoes, power-ups and launches are spent only in play, where
	// the other copy sees them.
	if ( TwoPlayerGame && networkProcessor.gameState != NET_GAME_PLAY ) {
		return;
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
			if ( TwoPlayerGame ) {
				// The other copy shows a launched ship without thrust: Up held through the
				// launch is reported again.
				ship.thrustReported = 0;
				ReportThrust();
			}
		}
	}
}

// Thrust on and off reported to the other copy, in play, as the Up key changes.
void GameScreen::ReportThrust() {
	if ( networkProcessor.gameState != NET_GAME_PLAY ) {
		return;
	}
	const bool up = KeyDown( KEY_UP );
	if ( up && !ship.thrustReported ) {
		ship.thrustReported = 1;
		networkProcessor.Send( MSG_THRUST_ON, static_cast<uint8_t>( networkProcessor.playerId ), nullptr, 0, true );
	} else if ( !up && ship.thrustReported ) {
		ship.thrustReported = 0;
		networkProcessor.Send( MSG_THRUST_OFF, static_cast<uint8_t>( networkProcessor.playerId ), nullptr, 0, true );
	}
}

// Thrust reported on is taken back at once (the input step will not see the key let go).
void GameScreen::StopThrustReport() {
	if ( ship.thrustReported ) {
		ship.thrustReported = 0;
		networkProcessor.Send( MSG_THRUST_OFF, static_cast<uint8_t>( networkProcessor.playerId ), nullptr, 0, true );
	}
}

// The two-player abort question: Y leaves the game and tells the other copy, N closes the
// question, Esc shows or hides it. Play goes on behind it.
void GameScreen::TwoPlayerAbortQuestion() {
	if ( AbortQuestion ) {
		if ( KeyPressed( KEY_Y ) ) {
			// The game ends as soon as the partner has answered the quit: what it counted before
			// it heard of it is then counted here as well.
			networkProcessor.SendQuit();
			leaving = true;
			leaveTicks = kLeaveTicks;
			if ( networkProcessor.PartnerDone() ) {
				gameEngine.Quit();
			}
			return;
		} else if ( KeyPressed( KEY_N ) ) {
			AbortQuestion = 0;
		}
	}
	if ( KeyPressed( KEY_ESCAPE ) ) {
		AbortQuestion = AbortQuestion ? 0 : 1;
		if ( AbortQuestion ) {
			// No input is read while the question is up, so the Up key's release would
			// never be reported.
			StopThrustReport();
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

// The host spawns for both copies, both categories whatever its ship, and announces each
// power-up; the other copy's come from those announcements.
void GameScreen::SpawnPowerUpsAsHost() {
	if ( networkProcessor.playerId != 1 ) {
		return;
	}
	for ( int category = 0; category < 2; ++category ) {
		if ( GameStats.score >= GameStats.spawnThreshold[ category ] + ship.spawnInterval[ category ] ) {
			GameStats.spawnThreshold[ category ] += ship.spawnInterval[ category ];
			PowerUp *p = new PowerUp();
			p->Spawn( static_cast<uint8_t>( category ) );
			networkProcessor.SendPowerUpSpawned( p );
		}
	}
}

// A scripted run's ram: the ship's shields off and the ship just inside an asteroid's edge (on
// the side of the field's middle), so that its own collision test breaks that one asteroid and
// loses the ship, as a real ram does; the pieces woken in the asteroid's middle stay clear. Until
// its time the ship flies under a phase shield (not counted as one used).
void GameScreen::TestRam() {
	if ( testRamBreaks <= 0.0f || !ship.alive || ship.model.entity == nullptr ) {
		return;
	}
	static const int kBreaksLeft[ 3 ] = { 7, 3, 1 };
	int breaks = 0;
	Asteroid *target = nullptr;
	for ( Asteroid *a = AsteroidTable.begin; a && a != AsteroidTable.end; ++a ) {
		if ( a->active && a->size >= 0 && a->size <= 2 ) {
			breaks += kBreaksLeft[ a->size ];
			target = target != nullptr ? target : a;
		}
	}
	if ( target == nullptr || static_cast<float>( breaks ) > testRamBreaks ) {
		// Until then asteroids bounce off it, so that nothing else loses the ship first.
		ship.phaseTimer = 60.0f;
		return;
	}
	ship.shieldCount = 0;
	ship.phaseTimer = -1.0f;
	const float reach = target->radius + static_cast<float>( ship.hullRadius ) - 1.0f;
	ship.model.SetPosition( target->X() + ( target->X() > 0.0f ? -reach : reach ), 0.0f, target->Z() );
	ship.velocity[ 0 ] = ship.velocity[ 1 ] = ship.velocity[ 2 ] = 0.0f;
	ship.PlaceLights();
}

void GameScreen::UpdateWorld() {
	TestRam();
	ship.Update();
	if ( TwoPlayerGame ) {
		networkProcessor.remoteShip.Update();
		SpawnPowerUpsAsHost();
	} else {
		SpawnPowerUps();
	}
	for ( Asteroid *a = AsteroidTable.begin; a && a != AsteroidTable.end; ++a ) {
		a->Update();
	}
	for ( PowerUp *p = PowerUpLiveList; p; ) {
		PowerUp *next = p->next;  // p may leave the live list
		p->Update();
		p = next;
	}
	PowerUp::FreeDeferred();
	// A scripted run's short first level: once its time is up, one asteroid left is broken each
	// frame, as a shot would break it, so the partner hears of every break before the host's
	// table runs empty and both copies score the same.
	if ( testLevelTicks > 0.0f && GameStats.level == 1 && ( !TwoPlayerGame || networkProcessor.playerId == 1 ) ) {
		levelPlayedTicks += FrameTime;
		if ( levelPlayedTicks >= testLevelTicks ) {
			for ( Asteroid *a = AsteroidTable.begin; a && a != AsteroidTable.end; ++a ) {
				if ( a->active ) {
					a->Hit( true );
					break;
				}
			}
		}
	}
}

void GameScreen::BeginPlay() {
	levelPlayedTicks = 0.0f;
	gameOverStarted = false;
	shipsOut = false;
	leaving = false;
	leaveTicks = 0.0f;
	fireReady = true;
	paused = false;
	// The time spent loading the game must not count as the first frame's time.
	gameEngine.Poll();
	if ( TwoPlayerGame ) {
		// No game starts with the question of an earlier one shown.
		AbortQuestion = 0;
		networkProcessor.StartGame();
	}
	if ( gameEngine.render ) {
		gameEngine.render->ResetViewport();
	}
}

// One frame of a two-player game after its level change step: the keys unless the question
// is shown, the question, the world in play only, the drawing and the audio.
bool GameScreen::TwoPlayerFrame() {
	// Once this copy's quit is out, or the game has ended, nothing more is spent or fired: the
	// other copy would not count it.
	const bool over = shipsOut || leaving || networkProcessor.gameState == NET_GAME_ENDED;
	if ( !AbortQuestion && !over ) {
		ReadPlayKeys();
	}
	if ( !leaving ) {
		TwoPlayerAbortQuestion();
	}
	// After Y the world stays as it was while the partner answers.
	if ( networkProcessor.gameState == NET_GAME_PLAY && gameEngine.running && !leaving ) {
		UpdateWorld();
	}
	Render( RENDER_PLAY );
	soundFx.Update();
	mp3Man.Update();
	return true;
}

bool GameScreen::PlayFrame() {
	if ( TwoPlayerGame ) {
		if ( !NetworkStepAndGameOver() ) {
			return false;
		}
		if ( !ChangeLevelIfCleared() ) {
			return true;
		}
		return TwoPlayerFrame();
	}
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
	if ( TwoPlayerGame ) {
		AbortQuestion = 0;
	}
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
