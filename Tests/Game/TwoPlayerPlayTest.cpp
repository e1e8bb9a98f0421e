// TwoPlayerPlayTest.cpp -- the two-player game in the real level loop, headless.
//
// First one copy that hosts alone on loopback, its network game state set by the test: what
// each state freezes, reads and draws, the abort question over running play, the connection
// warning, the countdowns, and the thrust, launch and power-up keys around state changes.
// Then two copies in two processes on loopback, each with its own engine and session: the
// start, a level change, a partner that leaves with Y, a link that goes silent, and game over
// once both ships are out.
#include "GameScreen.h"

#include "Asteroid.h"
#include "AsteroidTable.h"
#include "EngineScene.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "KeyCodes.h"
#include "NetMessage.h"
#include "NetworkMan.h"
#include "NetworkProcessor.h"
#include "PeerTestSupport.h"
#include "PowerUp.h"
#include "ScreenSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace screens;

namespace {

void Pause( int ms ) {
	std::this_thread::sleep_for( std::chrono::milliseconds( ms ) );
}

// One copy of the game: the engine, a session and a game screen.
class Copy {
public:
	// The engine as the game flow starts it, and the session on the given port.
	void Start( unsigned seed, unsigned short port ) {
		started = true;
		StartGameEngine( seed );
		networkProcessor.SetPort( port );
	}
	void Stop() {
		if ( !started ) {
			return;
		}
		started = false;
		if ( playing ) {
			EndGame();
		}
		networkProcessor.Reset();
		TwoPlayerGame = 0;
		StopGameEngine();
	}

	// The game as the two-player path starts it, after the two-player screen.
	void StartGame( int shipType ) {
		screen->ship.type = shipType;
		TwoPlayerGame = 1;
		screen->Setup( shipType );
		screen->BeginPlay();
		playing = true;
	}
	void EndGame() {
		screen->EndPlay();
		screen->Cleanup();
		playing = false;
	}

	// One frame of the level loop; false once the game is over.
	bool Frame() {
		if ( !gameEngine.Update() ) {
			return false;
		}
		return screen->PlayFrame();
	}
	// Frames at about the game's pace until done (true) or the game ends or time runs out.
	bool FramesUntil( const std::function<bool()> &done, double seconds, int paceMs = 2 ) {
		const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>( seconds );
		while ( !done() ) {
			if ( std::chrono::steady_clock::now() >= until || !Frame() ) {
				return done();
			}
			if ( paceMs > 0 ) {
				Pause( paceMs );
			}
		}
		return true;
	}
	// Frames at the game's pace for a while (as long as the game goes on).
	void PlayFor( double seconds ) {
		FramesUntil( [] { return false; }, seconds );
	}
	// Frames until the game is over; the number of frames, or -1 when it went on past limit.
	int FramesToTheEnd( int limit, int paceMs = 0 ) {
		for ( int n = 1; n <= limit; ++n ) {
			if ( !Frame() ) {
				return n;
			}
			if ( paceMs > 0 ) {
				Pause( paceMs );
			}
		}
		return -1;
	}
	void Press( int scanCode ) {
		HoldKey( scanCode, true );
		Frame();
		HoldKey( scanCode, false );
		Frame();
	}
	// The ship lost, and the loss reported, as a ram without shields does it.
	void Lose() {
		screen->ship.Destroy();
		networkProcessor.Send( MSG_SHIP_DESTROYED, static_cast<uint8_t>( networkProcessor.playerId ), nullptr, 0, true );
	}
	// Space until the ship is out (a launch waits for the middle of the field to be clear).
	bool Launch() {
		for ( int tries = 0; tries < 200 && !screen->ship.alive; ++tries ) {
			Press( KEY_SPACE );
			Pause( 2 );
		}
		return screen->ship.alive == 1;
	}

	std::string Text( int row ) const {
		const char *t = screen->texts[ row ].text;
		return t ? t : "";
	}
	int State() const { return networkProcessor.gameState; }

	std::unique_ptr<GameScreen> screen{ new GameScreen };
	bool started = false;
	bool playing = false;
};

// Items drawn in the whole frame the loop drew last.
int DrawnLastFrame() {
	return PR_DrawnThisFrame();
}

// ---------------------------------------------------------------------------------------------
// One copy hosting alone.

class TwoPlayerAloneTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetTestConfig();
		copy.Start( 4321, TestPeerPort( 0 ) );
		ASSERT_TRUE( networkProcessor.Host( copy.screen.get(), "Trivorn MultiPlay" ) );
		ASSERT_EQ( networkProcessor.playerId, 1 );
	}
	void TearDown() override { copy.Stop(); }

	// A game in a network state of the test's choosing (nobody else is in the session).
	void StartIn( int state, int shipType = 1 ) {
		copy.StartGame( shipType );
		networkProcessor.gameState = state;
	}
	// Every active asteroid drifts slowly along x, far from the ship.
	void DriftAsteroids() {
		const float corner[ 2 ] = { -600.0f, -780.0f };
		for ( Asteroid *a = AsteroidTable.begin; a && a != AsteroidTable.end; ++a ) {
			if ( a->active ) {
				a->Place( corner, 1 );
				a->velocity[ 0 ] = 1.0f;
				a->velocity[ 1 ] = a->velocity[ 2 ] = 0.0f;
			}
		}
	}
	float FirstAsteroidX() const { return AsteroidTable.begin->X(); }

	GameFolder folder{ "two-player-alone" };
	Copy copy;
};

TEST_F( TwoPlayerAloneTest, TheWorldStandsStillOutsidePlayAndMovesInPlayAndAfterTheEnd ) {
	StartIn( NET_GAME_PLAY );
	DriftAsteroids();
	const struct {
		int state;
		bool moves;     // frame time kept
		bool updated;   // the world update runs
	} rows[] = {
		{ NET_GAME_LOBBY, false, false },
		{ NET_GAME_LOADING, false, false },
		{ NET_GAME_LEVEL_CHANGE, false, false },
		{ NET_GAME_PLAY, true, true },
		{ NET_GAME_ENDED, true, false },
	};
	for ( const auto &row : rows ) {
		SCOPED_TRACE( row.state );
		networkProcessor.gameState = row.state;
		const float x = FirstAsteroidX();
		ASSERT_TRUE( copy.Frame() );
		EXPECT_EQ( FrameTime > 0.0f, row.moves );
		EXPECT_EQ( FirstAsteroidX() != x, row.updated );
	}
}

TEST_F( TwoPlayerAloneTest, EachStateDrawsItsOwnBannerAndMessageOverBackdropAndHeadUpDisplay ) {
	StartIn( NET_GAME_LOBBY );
	copy.Frame();
	copy.Frame();
	const int lobby = DrawnLastFrame();
	EXPECT_EQ( copy.Text( TEXT_LEVEL ), "1" ) << "the head-up display is drawn in the lobby";

	networkProcessor.gameState = NET_GAME_LOADING;
	copy.Frame();
	const int loading = DrawnLastFrame();
	EXPECT_EQ( copy.Text( TEXT_BANNER ), "Level 1" );
	EXPECT_FLOAT_EQ( copy.screen->bannerSize, 2.0f );
	EXPECT_GT( loading, lobby ) << "the banner is drawn as well";

	// In play the world comes in and the banner shrinks.
	networkProcessor.gameState = NET_GAME_PLAY;
	copy.Frame();
	const int play = DrawnLastFrame();
	EXPECT_GT( play, loading ) << "asteroids are drawn";
	EXPECT_LT( copy.screen->bannerSize, 2.0f );

	// Ended: no world, no banner, "Game Disconnected!".
	networkProcessor.gameState = NET_GAME_ENDED;
	copy.Frame();
	EXPECT_GT( DrawnLastFrame(), lobby );
}

TEST_F( TwoPlayerAloneTest, ASilentLinkShowsTheSecondsLeftBelow1200Ticks ) {
	StartIn( NET_GAME_PLAY );
	const struct {
		float link;
		const char *seconds;  // null: no warning, the text keeps what it held
	} rows[] = {
		{ 1500.0f, nullptr }, { 1201.0f, nullptr }, { 1199.0f, "19" }, { 601.0f, "10" }, { 59.0f, "0" },
	};
	for ( const auto &row : rows ) {
		SCOPED_TRACE( row.link );
		networkProcessor.gameState = NET_GAME_PLAY;
		copy.screen->texts[ TEXT_CONNECTION_SECONDS ].SetText( "-" );
		// The frame's own step counts the timer down by one tick before the drawing.
		networkProcessor.linkTimer = row.link + 1.0f;
		copy.Frame();
		EXPECT_EQ( copy.Text( TEXT_CONNECTION_SECONDS ), row.seconds ? row.seconds : "-" );
	}
}

TEST_F( TwoPlayerAloneTest, EscShowsTheQuestionWhilePlayGoesOnAndOnlyYNAndEscCount ) {
	AbortQuestion = 1;  // left from a game that ended with Y
	StartIn( NET_GAME_PLAY );
	EXPECT_EQ( AbortQuestion, 0 ) << "a game starts without the question";
	DriftAsteroids();
	copy.Press( KEY_ESCAPE );
	ASSERT_EQ( AbortQuestion, 1 );

	// Play goes on behind the question; Space launches nothing while it is shown.
	const float x = FirstAsteroidX();
	copy.Press( KEY_SPACE );
	EXPECT_GT( FirstAsteroidX(), x );
	EXPECT_EQ( copy.screen->ship.alive, 0 );
	copy.Press( KEY_N );
	EXPECT_EQ( AbortQuestion, 0 );
	copy.Press( KEY_ESCAPE );
	copy.Press( KEY_ESCAPE );
	EXPECT_EQ( AbortQuestion, 0 ) << "Esc toggles";
	copy.Press( KEY_SPACE );
	EXPECT_EQ( copy.screen->ship.alive, 1 );

	// Y ends the game at once (the frame is drawn, the world no longer moves); the question goes
	// with the game.
	copy.Press( KEY_ESCAPE );
	DriftAsteroids();
	const float before = FirstAsteroidX();
	HoldKey( KEY_Y, true );
	EXPECT_TRUE( copy.Frame() ) << "the frame of Y is played out";
	EXPECT_EQ( FirstAsteroidX(), before );
	HoldKey( KEY_Y, false );
	EXPECT_FALSE( copy.Frame() );
	copy.EndGame();
	EXPECT_EQ( AbortQuestion, 0 );
}

TEST_F( TwoPlayerAloneTest, HeldThrustIsReportedOffWhenTheQuestionOpensOrTheLevelChanges ) {
	StartIn( NET_GAME_PLAY );
	copy.Press( KEY_SPACE );
	ASSERT_EQ( copy.screen->ship.alive, 1 );
	for ( int way = 0; way < 2; ++way ) {
		SCOPED_TRACE( way == 0 ? "question" : "level change" );
		networkProcessor.gameState = NET_GAME_PLAY;
		HoldKey( KEY_UP, true );
		copy.Frame();
		copy.Frame();
		EXPECT_EQ( copy.screen->ship.thrustReported, 1 );
		if ( way == 0 ) {
			copy.Press( KEY_ESCAPE );
			EXPECT_EQ( AbortQuestion, 1 );
		} else {
			LevelCleared = 1;
			copy.Frame();
			EXPECT_EQ( networkProcessor.gameState, NET_GAME_LEVEL_CHANGE );
		}
		EXPECT_EQ( copy.screen->ship.thrustReported, 0 );
		copy.Frame();
		EXPECT_EQ( copy.screen->ship.thrustReported, 0 ) << "nothing is reported outside play or under the question";
		HoldKey( KEY_UP, false );
		copy.Frame();
		AbortQuestion = 0;
	}
}

TEST_F( TwoPlayerAloneTest, LaunchTorpedoAndPowerUpKeysActOnlyInPlay ) {
	StartIn( NET_GAME_LOADING );
	copy.screen->ship.cellCount = 1;
	copy.screen->ship.phaseCount = 1;
	for ( int state : { NET_GAME_LOADING, NET_GAME_LEVEL_CHANGE, NET_GAME_ENDED } ) {
		SCOPED_TRACE( state );
		networkProcessor.gameState = state;
		copy.Press( KEY_SPACE );
		copy.Press( KEY_X );
		copy.Press( KEY_C );
		EXPECT_EQ( copy.screen->ship.alive, 0 );
		EXPECT_EQ( copy.screen->ship.cellCount, 1 );
		EXPECT_EQ( copy.screen->ship.phaseCount, 1 );
	}
	networkProcessor.gameState = NET_GAME_PLAY;
	copy.Press( KEY_SPACE );
	EXPECT_EQ( copy.screen->ship.alive, 1 );
	const int torpedoes = copy.screen->ship.torpedoCount;
	networkProcessor.gameState = NET_GAME_ENDED;
	copy.Press( KEY_Z );
	copy.Press( KEY_X );
	EXPECT_EQ( copy.screen->ship.torpedoCount, torpedoes );
	EXPECT_EQ( copy.screen->ship.cellCount, 1 );
	networkProcessor.gameState = NET_GAME_PLAY;
	copy.Press( KEY_X );
	EXPECT_EQ( copy.screen->ship.cellCount, 0 );
	EXPECT_EQ( GameStats.powerCellsUsed, 1 );
}

TEST_F( TwoPlayerAloneTest, ALevelChangeAfterThePartnerLeftKeepsTheGameEnded ) {
	StartIn( NET_GAME_ENDED );
	LevelCleared = 1;
	EXPECT_TRUE( copy.Frame() );
	EXPECT_EQ( GameStats.level, 2 );
	EXPECT_EQ( networkProcessor.gameState, NET_GAME_ENDED );
	const int frames = copy.FramesToTheEnd( 400 );
	EXPECT_GE( frames, 115 );
	EXPECT_LE( frames, 125 );
	EXPECT_EQ( GameStats.score, 0 ) << "the partner's leaving does not end the score";
}

TEST_F( TwoPlayerAloneTest, GameOverRuleWithoutAutomaticLaunch ) {
	const struct {
		int state;
		bool shipOut;      // launched and lost, nothing to pay a relaunch
		int fromFrames;    // the game ends within these frames; -1 it goes on
		int toFrames;
		int score;         // the score at the end
	} rows[] = {
		{ NET_GAME_PLAY, true, 118, 124, -1 },   // both ships out: the other one never came
		{ NET_GAME_ENDED, true, 58, 64, 0 },     // both countdowns run in each frame; the
		                                         // partner's leaving started the first
		{ NET_GAME_ENDED, false, 118, 124, 0 },
		{ NET_GAME_PLAY, false, -1, -1, 0 },     // no automatic launch, and no end
	};
	for ( const auto &row : rows ) {
		SCOPED_TRACE( std::to_string( row.state ) + ( row.shipOut ? " ship out" : " ship waiting" ) );
		gameEngine.Resume();
		StartIn( NET_GAME_PLAY );
		if ( row.shipOut ) {
			copy.Press( KEY_SPACE );
			ASSERT_EQ( copy.screen->ship.alive, 1 );
			copy.screen->ship.Destroy();
			GameStats.score = 0;
		}
		networkProcessor.gameState = row.state;
		const int frames = copy.FramesToTheEnd( 300 );
		if ( row.fromFrames < 0 ) {
			EXPECT_EQ( frames, -1 );
			EXPECT_EQ( copy.screen->ship.alive, 0 ) << "nothing launches by itself";
		} else {
			EXPECT_GE( frames, row.fromFrames );
			EXPECT_LE( frames, row.toFrames );
		}
		EXPECT_EQ( GameStats.score, row.score );
		copy.EndGame();
	}
}

// ---------------------------------------------------------------------------------------------
// Two copies in two processes. The test's own process hosts; a child process joins and
// plays its part, and writes what it found wrong into a file the host reads at the end.

class Joiner {
public:
	explicit Joiner( const std::string &path ) : path( path ) {}
	void Check( bool ok, const std::string &what ) {
		if ( !ok ) {
			problems.push_back( what );
		}
	}
	int Finish() {
		std::ofstream out( path );
		for ( const std::string &p : problems ) {
			out << p << "\n";
		}
		out << "level " << GameStats.level << " shots " << GameStats.shotsFired << " torpedoes "
		    << GameStats.torpedoesFired << " respawns " << GameStats.respawnsUsed << "\n";
		return problems.empty() ? 0 : 1;
	}

	std::string path;
	std::vector<std::string> problems;
};

class TwoPlayerPairTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetTestConfig();
		port = TestPeerPort( 1 );
		report = folder.File( "joiner.txt" );
	}
	void TearDown() override {
		copy.Stop();
		if ( child > 0 ) {
			kill( child, SIGKILL );
			waitpid( child, nullptr, 0 );
		}
	}

	// The joining copy in a process of its own: it connects, starts its game with the
	// Vengeance and runs part; the process ends with part's verdict.
	void Fork( const std::function<void( Copy &, Joiner & )> &part ) {
		child = fork();
		if ( child == 0 ) {
			Joiner joiner( report );
			Copy own;
			own.Start( 99, port );
			bool joined = false;
			if ( networkProcessor.Join( own.screen.get(), "127.0.0.1" ) ) {
				const auto until = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
				while ( !joined && std::chrono::steady_clock::now() < until &&
				        networkProcessor.connectionState != NET_CONN_JOIN_FAILED ) {
					gameEngine.Update();
					networkProcessor.Process();
					joined = networkProcessor.connectionState == NET_CONN_JOINED;
					Pause( 5 );
				}
			}
			joiner.Check( joined, "the joining copy did not connect" );
			if ( joined ) {
				own.StartGame( 2 );
				part( own, joiner );
			}
			const int code = joiner.Finish();
			own.Stop();
			_exit( code );
		}
		ASSERT_GT( child, 0 );
	}

	// The host side up to play: hosting, the second player in, the game started.
	void HostUntilPlay() {
		copy.Start( 98, port );
		copy.screen->ship.type = 1;  // the ship the partner is told of
		ASSERT_TRUE( networkProcessor.Host( copy.screen.get(), "Trivorn MultiPlay" ) );
		ASSERT_TRUE( WaitUntil( [&] {
			gameEngine.Update();
			networkProcessor.Process();
			Pause( 5 );
			return networkProcessor.players > 1;
		}, 15.0 ) ) << "nobody joined";
		copy.StartGame( 1 );
		EXPECT_EQ( copy.State(), NET_GAME_LOADING );
		ASSERT_TRUE( copy.FramesUntil( [&] { return copy.State() == NET_GAME_PLAY; }, 10.0 ) );
	}

	// The child's verdict and its last line of numbers.
	std::string JoinerResult( int *code, int timeoutMs = 30000 ) {
		*code = -1;
		for ( int waited = 0; waited < timeoutMs; waited += 20 ) {
			int status = 0;
			if ( waitpid( child, &status, WNOHANG ) == child ) {
				child = -1;
				*code = WIFEXITED( status ) ? WEXITSTATUS( status ) : 128 + WTERMSIG( status );
				break;
			}
			Pause( 20 );
		}
		std::ifstream in( report );
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	GameFolder folder{ "two-player-pair" };
	Copy copy;  // the host
	unsigned short port = 0;
	std::string report;
	pid_t child = -1;
};

}  // namespace

TEST_F( TwoPlayerPairTest, BothStartChangeLevelAndThePartnerThatLeavesWithYEndsTheOtherGame ) {
	Fork( []( Copy &copy, Joiner &j ) {
		j.Check( copy.FramesUntil( [&] { return copy.State() == NET_GAME_PLAY; }, 10.0 ), "no play" );
		copy.Press( KEY_SPACE );
		j.Check( copy.screen->ship.alive == 1, "the joining ship did not launch" );
		// Fire one shot, then follow the host's level change.
		copy.Press( KEY_LCONTROL );
		j.Check( copy.FramesUntil( [&] { return GameStats.level == 2 && copy.State() == NET_GAME_PLAY; }, 15.0 ),
		         "the level change did not come over" );
		j.Check( copy.screen->ship.alive == 0, "the ship left the field at the level change" );
		// The host leaves: "Game Disconnected!" and the end after the countdown.
		j.Check( copy.FramesUntil( [&] { return copy.State() == NET_GAME_ENDED; }, 15.0 ), "the quit did not come" );
		const int frames = copy.FramesToTheEnd( 400 );
		j.Check( frames >= 110 && frames <= 125, "ended after " + std::to_string( frames ) + " frames" );
	} );
	HostUntilPlay();
	ASSERT_FALSE( HasFatalFailure() );
	copy.Press( KEY_SPACE );
	ASSERT_EQ( copy.screen->ship.alive, 1 );
	// Wait for the other ship and its shot.
	EXPECT_TRUE( copy.FramesUntil( [&] { return networkProcessor.IsRemoteInPlay() && GameStats.shotsFired >= 1; }, 10.0 ) );

	// The level change: the frame of the change, then frames with only backdrop, banner and
	// head-up display until both copies have the new table.
	LevelCleared = 1;
	copy.Frame();
	EXPECT_EQ( GameStats.level, 2 );
	EXPECT_EQ( networkProcessor.IsRemoteInPlay(), true ) << "the other ship is expected to launch";
	int changeFrames = 0;
	while ( copy.State() == NET_GAME_LEVEL_CHANGE && changeFrames < 2000 ) {
		copy.Frame();
		++changeFrames;
		if ( copy.State() == NET_GAME_LEVEL_CHANGE ) {
			EXPECT_EQ( copy.Text( TEXT_BANNER ), "Level 2" );
			EXPECT_EQ( FrameTime, 0.0f );
		}
		Pause( 2 );
	}
	EXPECT_EQ( copy.State(), NET_GAME_PLAY );
	EXPECT_EQ( copy.Text( TEXT_LEVEL ), "2" );
	EXPECT_EQ( AsteroidTable.count, 14 );

	// A while of play, then Esc and Y: the host leaves.
	copy.PlayFor( 0.5 );
	copy.Press( KEY_ESCAPE );
	EXPECT_EQ( AbortQuestion, 1 );
	// The game ends as soon as the partner has answered the quit: its last reports are in.
	HoldKey( KEY_Y, true );
	copy.Frame();
	HoldKey( KEY_Y, false );
	const int frames = copy.FramesToTheEnd( 200, 2 );
	EXPECT_GT( frames, 0 );
	EXPECT_EQ( copy.State(), NET_GAME_ENDED ) << "the partner's answer ended the game";
	copy.EndGame();
	EXPECT_EQ( AbortQuestion, 0 );
	copy.Stop();  // closes the session once the quit is out

	int code = -1;
	const std::string result = JoinerResult( &code );
	EXPECT_EQ( code, 0 ) << result;
	EXPECT_NE( result.find( "level 2 " ), std::string::npos ) << result;
}

TEST_F( TwoPlayerPairTest, ALinkThatGoesSilentWarnsCountsDownAndEndsTheGame ) {
	Fork( []( Copy &copy, Joiner &j ) {
		j.Check( copy.FramesUntil( [&] { return copy.State() == NET_GAME_PLAY; }, 10.0 ), "no play" );
		// Then silence: no frame runs any more until the host is done.
		Pause( 60000 );
	} );
	HostUntilPlay();
	ASSERT_FALSE( HasFatalFailure() );
	copy.screen->texts[ TEXT_CONNECTION_SECONDS ].SetText( "-" );
	// Frames as fast as they go: 1500 ticks without a message.
	int frames = 0;
	while ( networkProcessor.linkTimer >= 1199.0f && frames < 5000 && copy.Frame() ) {
		++frames;
	}
	copy.Frame();
	EXPECT_EQ( copy.Text( TEXT_CONNECTION_SECONDS ), "19" );
	EXPECT_TRUE( copy.FramesUntil( [&] { return copy.State() == NET_GAME_ENDED; }, 20.0, 0 ) );
	EXPECT_EQ( networkProcessor.connectionState, NET_CONN_LINK_LOST );
	copy.Frame();
	EXPECT_EQ( copy.Text( TEXT_CONNECTION_SECONDS ), "0" );
	const int toTheEnd = copy.FramesToTheEnd( 400 );
	EXPECT_GE( toTheEnd, 115 );
	EXPECT_LE( toTheEnd, 125 );
	copy.Stop();
}

// Both ships out: each copy's own countdown ends its game, as a game over on both -- neither
// shows "Game Disconnected!" on the way -- and both end with the same figures, also when the
// ship lost last fired in its last frame and the report of that shot was still waiting.
TEST_F( TwoPlayerPairTest, TheGameIsOverOnBothOnceBothShipsAreOut ) {
	Fork( []( Copy &copy, Joiner &j ) {
		j.Check( copy.FramesUntil( [&] { return copy.State() == NET_GAME_PLAY; }, 10.0 ), "no play" );
		copy.Press( KEY_SPACE );
		j.Check( copy.FramesUntil( [&] { return networkProcessor.IsRemoteInPlay(); }, 10.0 ), "no other ship" );
		copy.Lose();
		GameStats.score = 0;
		// Ends once the other ship is out as well: that copy's game over tells this one at once.
		int frames = 0;
		bool disconnected = false;
		while ( frames < 3000 && copy.Frame() ) {
			disconnected = disconnected || copy.State() == NET_GAME_ENDED;
			++frames;
			Pause( 2 );
		}
		j.Check( frames < 3000, "the game did not end" );
		j.Check( !disconnected, "the partner's game over showed as \"Game Disconnected!\"" );
	} );
	HostUntilPlay();
	ASSERT_FALSE( HasFatalFailure() );
	copy.Press( KEY_SPACE );
	ASSERT_EQ( copy.screen->ship.alive, 1 );
	// The other ship out: this copy's own ship keeps the game going.
	EXPECT_TRUE( copy.FramesUntil( [&] { return !networkProcessor.IsRemoteInPlay(); }, 10.0 ) );
	copy.PlayFor( 0.3 );
	EXPECT_TRUE( gameEngine.running ) << "this copy's ship keeps the game going";
	// A last shot whose report waits for the next fast tick, and the ship lost in that frame.
	networkProcessor.fastTimer = 30.0f;
	const int shots = GameStats.shotsFired;
	copy.Press( KEY_LCONTROL );
	EXPECT_EQ( GameStats.shotsFired, shots + 1 );
	copy.Lose();
	GameStats.score = 0;
	// 120 ticks, or fewer once the other copy's own game over arrives and its countdown runs
	// alongside.
	int frames = 0;
	bool disconnected = false;
	while ( frames < 400 && copy.Frame() ) {
		disconnected = disconnected || copy.State() == NET_GAME_ENDED;
		++frames;
	}
	EXPECT_GE( frames, 58 );
	EXPECT_LE( frames, 124 );
	EXPECT_FALSE( disconnected ) << "a game over showed as \"Game Disconnected!\"";
	EXPECT_EQ( GameStats.score, -1 );
	const int hostShots = GameStats.shotsFired;
	copy.EndGame();
	copy.Stop();
	int code = -1;
	const std::string result = JoinerResult( &code );
	EXPECT_EQ( code, 0 ) << result;
	EXPECT_NE( result.find( " shots " + std::to_string( hostShots ) + " " ), std::string::npos )
	    << "host shots " << hostShots << ", joiner: " << result;
}

// A ship relaunched with Up held through its loss and launch shows its flame on the other copy.
TEST_F( TwoPlayerPairTest, AShipRelaunchedWithUpHeldThrustsOnTheOtherCopy ) {
	Fork( []( Copy &copy, Joiner &j ) {
		j.Check( copy.FramesUntil( [&] { return copy.State() == NET_GAME_PLAY; }, 10.0 ), "no play" );
		HoldKey( KEY_UP, true );
		copy.Press( KEY_SPACE );
		HoldKey( KEY_UP, true );
		copy.PlayFor( 0.2 );
		copy.Lose();
		copy.PlayFor( 0.3 );
		GameStats.score = 600;
		const bool relaunched = copy.Launch();
		HoldKey( KEY_UP, true );
		j.Check( relaunched, "no relaunch" );
		// Up stays held until the other copy has seen what it needs.
		copy.PlayFor( 1.0 );
		HoldKey( KEY_UP, false );
		copy.PlayFor( 0.5 );
	} );
	HostUntilPlay();
	ASSERT_FALSE( HasFatalFailure() );
	RemoteShip &remote = networkProcessor.remoteShip;
	const int respawns = GameStats.respawnsUsed;
	EXPECT_TRUE( copy.FramesUntil( [&] { return remote.alive == 1 && remote.thrusting == 1; }, 10.0 ) );
	EXPECT_TRUE( copy.FramesUntil( [&] { return GameStats.respawnsUsed == respawns + 1; }, 10.0 ) ) << "no relaunch seen";
	EXPECT_TRUE( copy.FramesUntil( [&] { return remote.alive == 1; }, 10.0 ) );
	copy.PlayFor( 0.3 );
	EXPECT_EQ( remote.thrusting, 1 ) << "the relaunched ship thrusts without its flame here";
	copy.EndGame();
	copy.Stop();
	int code = -1;
	const std::string result = JoinerResult( &code );
	EXPECT_EQ( code, 0 ) << result;
}
