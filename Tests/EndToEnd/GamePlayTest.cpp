// GamePlayTest.cpp -- the whole program under the virtual display, played with real X input:
// a ship picked on the title screen, a game started, fired, turned and thrust, abandoned with
// Esc and Y, the end screen left with Exit and the title with Quit. The frames of the title,
// game and end screens are kept in <build>/artifacts/end-to-end-game.
#include "EndToEndSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using e2e::Shell;
using e2e::Sleep;

// A small window: virtual positions scale by 0.5 each way.
const int kWidth = 640;
const int kHeight = 512;

// The program in a temporary folder with a copy of the game's data/ (no high scores yet) and
// a dev.cfg of its own (windowed, no music).
class Program : public e2e::Game {
public:
	Program() : e2e::Game( "e2e-game" ) {
		fs::remove( fs::path( folder ) / "data" / "hscore.dat" );
		WriteConfig( true, kWidth, kHeight );
	}

	bool Start() {
		return e2e::Game::Start( { FrameCapture(), { "ALSOFT_DRIVERS", "null", false } } );
	}

	bool PointAt( int vx, int vy ) { return e2e::Game::PointAt( vx, vy, kWidth, kHeight ); }

	// The left button held for a while: long enough for a polled frame or more to see it.
	void Press( int ms ) {
		Shell( "xdotool mousedown 1" );
		Sleep( ms );
		Shell( "xdotool mouseup 1" );
		Sleep( 100 );
	}

	void Key( const std::string &window, const char *key, int ms = 150 ) {
		e2e::HoldKey( window, key, ms );
		Sleep( 100 );
	}

	// The latest presented frame, kept as an artifact.
	bool KeepFrame( const std::string &name ) {
		Fresh( "frames" );
		const fs::path dir = fs::path( TRIVORN_BINARY_DIR ) / "artifacts" / "end-to-end-game";
		std::error_code ec;
		fs::create_directories( dir, ec );
		fs::copy_file( folder + "/frame.png", dir / name, fs::copy_options::overwrite_existing, ec );
		return !ec;
	}

	// A number of the game's "gamestats" line by its name, -9999 when missing.
	int Stat( const std::string &name ) {
		std::istringstream in( Fresh( "gamestats" ) );
		std::string word;
		while ( in >> word ) {
			if ( word == name && in >> word ) {
				return std::atoi( word.c_str() );
			}
		}
		return -9999;
	}

	// Other copies of the program on the display take the pointer and the focus: wait until
	// ours is the only one, for a while.
	void WaitForAQuietDisplay( int timeoutMs ) {
		for ( int waited = 0; waited < timeoutMs; waited += 250 ) {
			const std::string ids = Shell( "xdotool search --class TrivornEngClass 2>/dev/null" );
			if ( std::count( ids.begin(), ids.end(), '\n' ) <= 1 ) {
				return;
			}
			Sleep( 250 );
		}
	}

	// Our window raised and focused, so that it holds the pointer again (another test's window
	// may have taken it).
	void Claim( const std::string &window ) {
		WaitForAQuietDisplay( 5000 );
		Shell( "xdotool windowraise " + window + " windowfocus " + window + " 2>/dev/null" );
		Sleep( 50 );
	}
};

class GamePlayTest : public e2e::EndToEndTest {};

}  // namespace

TEST_F( GamePlayTest, PickAShipPlayAbandonTheGameExitAndQuit ) {
	Program game;
	ASSERT_TRUE( game.Start() );
	const std::string window = game.Window();
	ASSERT_FALSE( window.empty() ) << game.Output();
	ASSERT_TRUE( game.WaitScreen( "title", 20000 ) ) << game.Output();
	game.WaitForAQuietDisplay( 30000 );
	Shell( "xdotool windowfocus " + window + " 2>/dev/null" );

	// The title: hold the left button over the Nebula's view, then New Game. Each step is
	// tried again when the game did not take it (another window may have had the pointer).
	const int kAttempts = 6;
	for ( int attempt = 0; attempt < kAttempts && game.Stat( "chosen" ) != 1; ++attempt ) {
		game.Claim( window );
		ASSERT_TRUE( game.PointAt( 1150, 650 ) ) << game.Output();
		game.Press( 500 );
	}
	ASSERT_EQ( game.Stat( "chosen" ), 1 ) << "the Nebula was not picked";
	for ( int attempt = 0; attempt < kAttempts && game.Screen() != "game"; ++attempt ) {
		game.Claim( window );
		ASSERT_TRUE( game.PointAt( 1000, 170 ) );
		if ( attempt == 0 ) {
			EXPECT_TRUE( game.KeepFrame( "title.png" ) );
		}
		game.Press( 250 );
		game.WaitScreen( "game", 3000 );
	}
	ASSERT_EQ( game.Screen(), "game" ) << "New Game did not start a game";

	// The game: launch, fire, turn and thrust.
	for ( int attempt = 0; attempt < kAttempts && game.Stat( "alive" ) != 1; ++attempt ) {
		game.Claim( window );
		game.Key( window, "space" );
		Sleep( 200 );
	}
	EXPECT_EQ( game.Stat( "alive" ), 1 ) << "the ship was not launched";
	for ( int i = 0; i < 4; ++i ) {
		game.Key( window, "ctrl", 120 );
	}
	EXPECT_GT( game.Stat( "shots" ), 0 ) << "nothing was fired";
	game.Key( window, "Left", 400 );
	game.Key( window, "Up", 400 );
	Shell( "xdotool keydown --window " + window + " ctrl" );
	Sleep( 80 );
	EXPECT_TRUE( game.KeepFrame( "game.png" ) );
	Shell( "xdotool keyup --window " + window + " ctrl" );

	// A resized window shows the whole field and head-up display, scaled with black bars.
	const struct {
		int width, height, x, w;
		const char *name;
	} sizes[] = { { 1000, 600, 125, 750, "game-larger.png" }, { kWidth, kHeight, 0, kWidth, "game-back.png" } };
	for ( const auto &s : sizes ) {
		Shell( "xdotool windowsize " + window + " " + std::to_string( s.width ) + " " + std::to_string( s.height ) );
		game.Report( "frames", game.Frames() + 20 );
		// the field moves on between the game's frame and the picture, hence the wider margin
		const e2e::Game::Fit fit = game.Shot( window, "end-to-end-game", s.name, 20.0f );
		EXPECT_EQ( fit.x, s.x ) << fit.shot;
		EXPECT_EQ( fit.w, s.w ) << fit.shot;
		EXPECT_EQ( fit.h, s.height ) << fit.shot;
		EXPECT_LT( fit.diff, 20.0f ) << fit.shot;
		EXPECT_LT( fit.bars, 8 ) << fit.shot;
	}

	// Esc asks, Y leaves the game for the end screen, which writes the high scores.
	for ( int attempt = 0; attempt < kAttempts && game.Screen() != "end"; ++attempt ) {
		game.Claim( window );
		game.Key( window, "Escape" );
		Sleep( 300 );
		if ( attempt == 0 ) {
			EXPECT_TRUE( game.KeepFrame( "abort.png" ) );
		}
		game.Key( window, "y" );
		game.WaitScreen( "end", 3000 );
	}
	ASSERT_EQ( game.Screen(), "end" ) << "the end screen was not reached";
	EXPECT_TRUE( fs::exists( game.folder + "/data/hscore.dat" ) );

	// Exit goes back to the title.
	for ( int attempt = 0; attempt < kAttempts && game.Screen() != "title"; ++attempt ) {
		game.Claim( window );
		ASSERT_TRUE( game.PointAt( 1000, 960 ) );
		if ( attempt == 0 ) {
			EXPECT_TRUE( game.KeepFrame( "end.png" ) );
		}
		game.Press( 250 );
		game.WaitScreen( "title", 3000 );
	}
	ASSERT_EQ( game.Screen(), "title" ) << "Exit did not lead to the title";
	EXPECT_EQ( game.Stat( "chosen" ), -1 ) << "a new title starts with no ship";

	// Quit ends the program.
	game.Claim( window );
	ASSERT_TRUE( game.PointAt( 1018, 324 ) );
	EXPECT_TRUE( game.KeepFrame( "title-again.png" ) );
	const std::string frame = game.FrameInfo();
	EXPECT_EQ( frame.substr( 0, 8 ), "640 512 " ) << frame;
	int code = -1;
	for ( int attempt = 0; attempt < kAttempts && code == -1; ++attempt ) {
		game.Claim( window );
		game.Press( 250 );
		code = game.Wait( 5000 );
		if ( code == -1 ) {
			game.PointAt( 1018, 324 );
		}
	}
	EXPECT_EQ( code, 0 ) << game.Output();
	// The engine's report of the tracked memory still held at its shutdown.
	std::error_code ec;
	fs::copy_file( game.folder + "/mem.log", fs::path( TRIVORN_BINARY_DIR ) / "artifacts" / "end-to-end-game" / "mem.log",
	               fs::copy_options::overwrite_existing, ec );
}
