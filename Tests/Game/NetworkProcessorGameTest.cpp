// NetworkProcessorGameTest.cpp -- two copies of the game, each in a process of its own with its
// own engine, session and level loop, play a scripted game on loopback: both launch, turn,
// thrust, fire, use power-ups, pick up the host's power-ups, break asteroids at the same time
// from both sides, the partner loses its ship once and buys a relaunch, both go through four
// level changes, and the host leaves with Y. Both must end with
// the same level, score, breaks, shots, torpedoes, power-up uses, relaunches and power-up list.
//
// scripts/tests.d/net-loss.sh runs the same game inside a network namespace whose loopback
// drops a fifth of all datagrams both ways.
#include "GameScreen.h"

#include "Asteroid.h"
#include "AsteroidTable.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "KeyCodes.h"
#include "NetworkProcessor.h"
#include "PeerTestSupport.h"
#include "PowerUp.h"
#include "ScreenSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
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

const int kLastLevel = 5;         // four level changes; the host's power-ups come from level 3 on
const double kGameSeconds = 200;  // the most either copy plays, even with heavy loss

// The pause after each frame. Each frame is one tick of the game, so the link's 1500 ticks last
// 1500 frames: at the default 3 ms a few seconds, at NET_GAME_FRAME_MS=16 (the loss run) the
// game's own 25 s, which the retransmissions of a lossy link are allowed.
int FramePauseMs() {
	const char *text = std::getenv( "NET_GAME_FRAME_MS" );
	const int ms = text != nullptr ? std::atoi( text ) : 3;
	return ms > 0 && ms <= 50 ? ms : 3;
}

// The serials of the live power-ups, sorted.
std::string PowerUpNames() {
	std::vector<int> serials;
	for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = p->next ) {
		serials.push_back( p->serial );
	}
	std::sort( serials.begin(), serials.end() );
	std::ostringstream out;
	for ( int s : serials ) {
		out << " " << s;
	}
	return out.str();
}

// What both copies must agree on. The power-up list is the one each copy held when the last
// level's play began: until then both worlds stood still since the level change, while power-ups
// go on drifting out of the field afterwards, each copy at its own moment.
std::string Tally( const std::string &powerUps ) {
	std::ostringstream out;
	out << "level " << GameStats.level << " score " << GameStats.score << " total " << GameStats.totalScore
	    << " shots " << GameStats.shotsFired << " torpedoes "
	    << GameStats.torpedoesFired << " cells " << GameStats.powerCellsUsed << " phases "
	    << GameStats.phaseShieldsUsed << " respawns " << GameStats.respawnsUsed << " power-ups" << powerUps;
	out << "\nhits " << GameStats.hits;
	return out.str();
}

float Distance( float ax, float az, float bx, float bz ) {
	return std::sqrt( ( ax - bx ) * ( ax - bx ) + ( az - bz ) * ( az - bz ) );
}

// The room between a point and the nearest active asteroid's edge.
float Room( float x, float z ) {
	float room = 1e9f;
	for ( Asteroid *a = AsteroidTable.begin; a != nullptr && a < AsteroidTable.end; ++a ) {
		if ( a->active && a->model.entity != nullptr ) {
			room = std::min( room, Distance( x, z, a->X(), a->Z() ) - a->radius );
		}
	}
	return room;
}

// One copy and its player's script.
class Player {
public:
	Player( bool host, int shipType ) : host( host ), shipType( shipType ) {}

	void Start( unsigned seed, unsigned short port ) {
		StartGameEngine( seed );
		networkProcessor.SetPort( port );
		started = true;
	}
	void Stop() {
		if ( !started ) {
			return;
		}
		if ( playing ) {
			screen->EndPlay();
			screen->Cleanup();
			playing = false;
		}
		networkProcessor.Reset();
		TwoPlayerGame = 0;
		StopGameEngine();
		started = false;
	}

	// Hosts and waits for the partner, or joins (a search lost to the network is tried again).
	bool Connect() {
		if ( host ) {
			if ( !networkProcessor.Host( screen.get(), "Trivorn MultiPlay" ) ) {
				return false;
			}
			return Wait( [] { return networkProcessor.players > 1; }, 30.0 );
		}
		for ( int attempt = 0; attempt < 4; attempt++ ) {
			screen->ship.type = shipType;
			if ( networkProcessor.Join( screen.get(), "127.0.0.1" ) &&
			     Wait( [] { return networkProcessor.connectionState != NET_CONN_NONE; }, 30.0 ) &&
			     networkProcessor.connectionState == NET_CONN_JOINED ) {
				return true;
			}
			const unsigned short port = networkProcessor.port;
			networkProcessor.Reset();
			networkProcessor.SetPort( port );
		}
		return false;
	}

	void StartGame() {
		screen->ship.type = shipType;
		TwoPlayerGame = 1;
		screen->Setup( shipType );
		// a stock to spend from the start, so that the uses are reported from the first level
		screen->ship.torpedoCount += 4;
		screen->ship.cellCount += 2;
		screen->ship.phaseCount += 2;
		screen->BeginPlay();
		playing = true;
	}

	// One frame: the script's input and moves, then the level loop. False once the game is over.
	bool Frame() {
		Script();
		frame++;
		if ( !gameEngine.Update() ) {
			return false;
		}
		return screen->PlayFrame();
	}

	// Frames at a steady pace until done, the end of the game or the time limit.
	bool FramesUntil( const std::function<bool()> &done, double seconds ) {
		const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>( seconds );
		while ( !done() ) {
			if ( std::chrono::steady_clock::now() >= until || !Frame() ) {
				return done();
			}
			std::this_thread::sleep_for( std::chrono::milliseconds( FramePauseMs() ) );
		}
		return true;
	}

	bool Acting() const {
		return networkProcessor.gameState == NET_GAME_PLAY && GameStats.level < kLastLevel;
	}

	std::unique_ptr<GameScreen> screen{ new GameScreen };
	bool host;
	int shipType;
	bool started = false;
	bool playing = false;
	bool rammed = false;
	int frame = 0;

private:
	bool Wait( const std::function<bool()> &done, double seconds ) {
		return WaitUntil( [ & ] {
			gameEngine.Update();
			networkProcessor.Process();
			std::this_thread::sleep_for( std::chrono::milliseconds( FramePauseMs() ) );
			return done();
		}, seconds );
	}

	static void Tap( int key, bool down ) { HoldKey( key, down ); }

	void Script() {
		PlayerShip &ship = screen->ship;
		const bool act = Acting();
		Tap( KEY_SPACE, act && !ship.alive && frame % 2 == 0 );
		Tap( KEY_LEFT, act );
		Tap( KEY_LCONTROL, act && frame % 2 == 0 );
		Tap( KEY_UP, act && ( frame / 40 ) % 3 == 0 );
		Tap( KEY_Z, act && frame % 97 == 0 );
		Tap( KEY_X, act && frame % 151 == 0 );
		Tap( KEY_C, act && frame % 173 == 0 );
		if ( !act ) {
			return;
		}
		// Both copies break asteroids, the host from the front of the table, the partner from the
		// back, so that some breaks cross on the way.
		if ( frame % ( host ? 6 : 11 ) == 0 && AsteroidTable.begin != nullptr ) {
			Asteroid *pick = nullptr;
			for ( Asteroid *a = AsteroidTable.begin; a < AsteroidTable.end; ++a ) {
				if ( a->active ) {
					pick = a;
					if ( host ) {
						break;
					}
				}
			}
			if ( pick != nullptr ) {
				pick->Hit( true );
			}
		}
		if ( !ship.alive || ship.model.entity == nullptr ) {
			return;
		}
		// Once, in level 3 or 4 as soon as the score pays a relaunch, the partner rams an asteroid
		// without shields: the loss, the break and the hit taken back, then a paid relaunch, all on
		// both copies' count. (Under load one of those levels can pass with the ship not out.)
		if ( !host && !rammed && GameStats.level >= 3 && GameStats.level < kLastLevel && GameStats.score >= 500 ) {
			for ( Asteroid *a = AsteroidTable.begin; a != nullptr && a < AsteroidTable.end; ++a ) {
				if ( a->active && a->model.entity != nullptr ) {
					ship.shieldCount = 0;
					ship.phaseTimer = -1.0f;
					ship.model.SetPosition( a->X(), 0.0f, a->Z() );
					ship.PlaceLights();
					rammed = true;
					return;
				}
			}
		}
		const float x = ship.model.entity->position.x;
		const float z = ship.model.entity->position.z;
		// Now and then fly onto a power-up that lies clear of the asteroids.
		if ( frame % 150 == 0 ) {
			for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = p->next ) {
				if ( p->solid.entity != nullptr && Room( p->solid.entity->position.x, p->solid.entity->position.z ) > 250.0f ) {
					ship.model.SetPosition( p->solid.entity->position.x, 0.0f, p->solid.entity->position.z );
					ship.PlaceLights();
					return;
				}
			}
		}
		// Keep out of the asteroids' way: this game is about the two copies, not about aiming.
		if ( Room( x, z ) < 250.0f ) {
			float bestX = x;
			float bestZ = z;
			float best = Room( x, z );
			for ( float cx = -600.0f; cx <= 600.0f; cx += 150.0f ) {
				for ( float cz = -750.0f; cz <= 750.0f; cz += 150.0f ) {
					const float room = Room( cx, cz );
					if ( room > best ) {
						best = room;
						bestX = cx;
						bestZ = cz;
					}
				}
			}
			ship.model.SetPosition( bestX, 0.0f, bestZ );
			ship.velocity[ 0 ] = ship.velocity[ 2 ] = 0.0f;
			ship.PlaceLights();
		}
	}
};

// Plays one copy's whole game; the verdict and the tally go to a report file.
int PlayCopy( bool host, unsigned short port, const std::string &report ) {
	std::ofstream out( report );
	Player player( host, host ? SHIP_GOLIATH : SHIP_FLASH );
	player.Start( host ? 11 : 12, port );
	if ( !player.Connect() ) {
		out << "no connection\n";
		player.Stop();
		return 1;
	}
	player.StartGame();
	std::string tally;
	bool ended = false;
	const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>( kGameSeconds );
	int levelChanges = 0;
	int lastLevelFrames = 0;
	bool lastPlayBegun = false;
	float endLinkTimer = 0.0f;
	std::string powerUps = " (the last level's play never began)";
	int lastLevel = GameStats.level;
	while ( std::chrono::steady_clock::now() < until ) {
		if ( host && GameStats.level >= kLastLevel && networkProcessor.gameState == NET_GAME_PLAY &&
		     ++lastLevelFrames > 90 ) {
			// The host leaves with Esc and Y once the last level has begun and the partner's last
			// reports, sent after its answer to the level batch, have had time to arrive: both
			// ships are still off after the level change, so nothing is spent any more.
			HoldKey( KEY_ESCAPE, true );
			player.Frame();
			HoldKey( KEY_ESCAPE, false );
			player.Frame();
			// The game ends once the partner has answered the quit (a second at most).
			HoldKey( KEY_Y, true );
			player.Frame();
			HoldKey( KEY_Y, false );
			for ( int frames = 0; frames < 400 && !ended; ++frames ) {
				ended = !player.Frame();
				std::this_thread::sleep_for( std::chrono::milliseconds( FramePauseMs() ) );
			}
			tally = Tally( powerUps );
			break;
		}
		if ( !player.Frame() ) {
			break;
		}
		if ( GameStats.level != lastLevel ) {
			levelChanges++;
			lastLevel = GameStats.level;
		}
		if ( GameStats.level >= kLastLevel && networkProcessor.gameState == NET_GAME_PLAY && !lastPlayBegun ) {
			lastPlayBegun = true;
			powerUps = PowerUpNames();
		}
		if ( !host && networkProcessor.gameState == NET_GAME_ENDED && tally.empty() ) {
			tally = Tally( powerUps );
			ended = true;
			endLinkTimer = networkProcessor.linkTimer;
		}
		std::this_thread::sleep_for( std::chrono::milliseconds( FramePauseMs() ) );
	}
	// The partner's game runs out on its countdown after the quit.
	if ( !host && ended ) {
		player.FramesUntil( [] { return false; }, 10.0 );
	}
	out << ( ended ? "ended" : "did not end" ) << " after " << levelChanges << " level changes, connection "
	    << networkProcessor.connectionState << ", power-ups named " << networkProcessor.nextPowerUpSerial - 1
	    << ", link timer at the end " << endLinkTimer << "\n";
	out << tally << "\n";
	player.Stop();  // the host's quit is delivered before its session closes
	return ended ? 0 : 1;
}

std::string ReadReport( const std::string &path ) {
	std::ifstream in( path );
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

class NetworkProcessorGameTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetTestConfig();
		port = TestPeerPort( 3 );
		ASSERT_NE( port, 0 );
	}
	void TearDown() override {
		if ( child > 0 ) {
			kill( child, SIGKILL );
			waitpid( child, nullptr, 0 );
		}
	}

	int WaitChild( double seconds ) {
		const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>( seconds );
		while ( std::chrono::steady_clock::now() < until ) {
			int status = 0;
			if ( waitpid( child, &status, WNOHANG ) == child ) {
				child = -1;
				return WIFEXITED( status ) ? WEXITSTATUS( status ) : 128 + WTERMSIG( status );
			}
			std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
		}
		return -1;
	}

	GameFolder folder{ "two-copy-game" };
	unsigned short port = 0;
	pid_t child = -1;
};

}  // namespace

TEST_F( NetworkProcessorGameTest, TwoCopiesPlayThroughLevelChangesAndAQuitWithEqualStatistics ) {
	const std::string hostReport = folder.File( "host.txt" );
	const std::string partnerReport = folder.File( "partner.txt" );
	child = fork();
	if ( child == 0 ) {
		_exit( PlayCopy( false, port, partnerReport ) );
	}
	ASSERT_GT( child, 0 );
	const int hostCode = PlayCopy( true, port, hostReport );
	const int partnerCode = WaitChild( kGameSeconds + 30.0 );

	const std::string host = ReadReport( hostReport );
	const std::string partner = ReadReport( partnerReport );
	EXPECT_EQ( hostCode, 0 ) << host;
	EXPECT_EQ( partnerCode, 0 ) << partner;
	std::istringstream hostLines( host );
	std::istringstream partnerLines( partner );
	std::string hostVerdict, hostTally, hostHits, partnerVerdict, partnerTally, partnerHits;
	std::getline( hostLines, hostVerdict );
	std::getline( hostLines, hostTally );
	std::getline( hostLines, hostHits );
	std::getline( partnerLines, partnerVerdict );
	std::getline( partnerLines, partnerTally );
	std::getline( partnerLines, partnerHits );
	EXPECT_NE( hostVerdict.find( "ended after 4 level changes" ), std::string::npos ) << hostVerdict;
	// The partner's game ended by the quit (connection state 3), or -- when the quit and the
	// host's closing session arrive together over a lossy link -- by the session's report that
	// the host is gone (5): "Game Disconnected!" at once either way.
	EXPECT_NE( partnerVerdict.find( "ended after 4 level changes, connection " ), std::string::npos ) << partnerVerdict;
	EXPECT_TRUE( partnerVerdict.find( "connection 3" ) != std::string::npos ||
	             partnerVerdict.find( "connection 5" ) != std::string::npos )
	    << partnerVerdict;
	EXPECT_EQ( hostTally, partnerTally );
	// Hits (accuracy) agree too, on loopback and over the lossy link.
	EXPECT_EQ( hostHits, partnerHits );
	EXPECT_NE( hostHits, "hits 0" );
	EXPECT_EQ( hostTally.rfind( "level 5 ", 0 ), 0u ) << hostTally;
	// The script did play: shots, breaks, torpedoes and power-up uses on both copies' count. Over
	// the lossy link the script's timing can leave out the ram (and its paid relaunch) or a power-up
	// (about 1 run in 40); there the copies must still agree, and a missing part is only reported.
	const bool lossy = std::getenv( "NET_GAME_FRAME_MS" ) != nullptr;
	for ( const char *none : { " shots 0 ", " torpedoes 0 " } ) {
		EXPECT_EQ( hostTally.find( none ), std::string::npos ) << none << hostTally;
	}
	for ( const char *none : { " cells 0 ", " phases 0 ", " respawns 1 " } ) {
		if ( !lossy ) {
			EXPECT_EQ( hostTally.find( none ), std::string::npos ) << none << hostTally;
		} else if ( hostTally.find( none ) != std::string::npos ) {
			std::printf( "note: the script's%sdid not happen over the lossy link\n", none );
		}
	}
	std::printf( "host:    %s\n         %s, %s\npartner: %s\n         %s, %s\n", hostVerdict.c_str(), hostTally.c_str(),
	             hostHits.c_str(), partnerVerdict.c_str(), partnerTally.c_str(), partnerHits.c_str() );
}
