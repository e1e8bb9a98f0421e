// EndScreen.cpp -- the end-of-game statistics screen.
#include "EndScreen.h"

#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "MP3Man.h"
#include "Render.h"
#include "SoundFx.h"

#include <cstdio>

namespace {

const int kWidgetDepth = 800;
const int kSpacing = 4;
const int kOpeningSound = 17;

struct StatRow {
	const char *label;
	int labelX, labelY;
	int labelR, labelG, labelB;
	int valueX, valueY;
	int valueR, valueG, valueB;
};

// Label and value rows in the order they are drawn: level and accuracy first, then the
// scores and the power-ups.
enum {
	ROW_LEVEL, ROW_ACCURACY, ROW_HIGH_SCORE, ROW_TOTAL, ROW_RESPAWNS, ROW_TORPEDOES, ROW_CELLS, ROW_PHASES,
	ROW_COUNT
};

const StatRow kRows[ ROW_COUNT ] = {
	{ "Final Level:", 350, 215, 255, 255, 100, 800, 225, 255, 255, 250 },
	{ "Accuracy:", 350, 555, 255, 255, 200, 800, 565, 255, 255, 150 },
	{ "High Score:", 350, 310, 255, 255, 150, 800, 320, 255, 255, 200 },
	{ "Total Score:", 350, 385, 255, 255, 150, 800, 395, 255, 255, 200 },
	{ "Respawns Used:", 350, 480, 255, 255, 200, 800, 490, 255, 255, 150 },
	{ "Torpedoes:", 350, 700, 255, 255, 250, 800, 710, 255, 255, 100 },
	{ "Power Cells:", 350, 760, 255, 255, 250, 800, 770, 255, 255, 100 },
	{ "Phase Shields:", 350, 820, 255, 255, 250, 800, 830, 255, 255, 100 },
};
const int kPowerUpsHeading = 16;

const MenuButtonRow kRestart = { "Restart Game", 139, 928, 665, 1001, 150, 920 };
const MenuButtonRow kExit = { "Exit", 926, 928, 1098, 1001, 945, 920 };

}  // namespace

void FormatAccuracy( int hits, int shotsFired, char *out, int size ) {
	// Hits per shot in percent, to the nearest whole number with an exact half rounded up
	// (62.5 shows 63%). Worked in whole numbers: in floating point 29 / 200 x 100 comes out
	// just below 14.5, and printf would round true halves to even besides.
	long long percent = 0;
	if ( shotsFired > 0 ) {
		const long long twice = 200LL * hits + shotsFired;  // (100 x hits / shots + 0.5) x 2 x shots
		const long long divisor = 2LL * shotsFired;
		percent = twice / divisor;
		if ( twice % divisor != 0 && twice < 0 ) {
			percent -= 1;  // round toward minus infinity, as for the positive side
		}
	}
	std::snprintf( out, size, "%lld%c", percent, '%' );
}

EndScreen::EndScreen() : camera( nullptr ), result( END_EXIT ) {
	for ( PR_Font *&font : fonts ) {
		font = nullptr;
	}
}

void EndScreen::Setup() {
	// Nothing is drawn through it: it is the current camera, and so the sound listener.
	camera = MakeMenuCamera();

	background.Load( "End.dds", "EndBK", 8, 255, 0, 0, 1280, 1024, 1000 );
	cursor.Init( "Mouse.dds", 15, 30, 75 );

	LoadScreenFonts( fonts );

	const int values[ ROW_COUNT ] = { GameStats.level, 0, GameStats.gameBestScore, GameStats.totalScore,
	                                  GameStats.respawnsUsed, GameStats.torpedoesFired, GameStats.powerCellsUsed,
	                                  GameStats.phaseShieldsUsed };
	for ( int i = 0; i < ROW_COUNT; ++i ) {
		const StatRow &row = kRows[ i ];
		texts[ 2 * i ].Create( row.label, kWidgetDepth, 1.0f, kSpacing, row.labelX, row.labelY, row.labelR,
		                       row.labelG, row.labelB, fonts[ FONT_SWORM ] );
		char value[ 32 ];
		if ( i == ROW_ACCURACY ) {
			FormatAccuracy( GameStats.hits, GameStats.shotsFired, value, sizeof( value ) );
		} else {
			std::snprintf( value, sizeof( value ), "%d", values[ i ] );
		}
		texts[ 2 * i + 1 ].Create( value, kWidgetDepth, 1.0f, kSpacing, row.valueX, row.valueY, row.valueR,
		                           row.valueG, row.valueB, fonts[ FONT_ARCADE ] );
	}
	texts[ kPowerUpsHeading ].Create( "PowerUps Used", kWidgetDepth, 1.0f, kSpacing, 400, 620, 50, 50, 155,
	                                  fonts[ FONT_VENT ] );

	CreateMenuButton( restartButton, kRestart, fonts[ FONT_VENT ] );
	CreateMenuButton( exitButton, kExit, fonts[ FONT_VENT ] );

	// The records are raised and saved before the player does anything here.
	GameStats.RaiseBests();
}

void EndScreen::BeginRun() {
	soundFx.Play( kOpeningSound );
	result = END_EXIT;
	if ( gameEngine.render ) {
		gameEngine.render->ResetViewport();
	}
}

void EndScreen::RunFrame() {
	// A two-player game cannot be restarted from here: the button is grey from the first frame.
	if ( TwoPlayerGame ) {
		restartButton.Disable();
	}
	if ( exitButton.Update() == 1 ) {
		gameEngine.Quit();
		result = END_EXIT;
	}
	if ( restartButton.Update() == 1 ) {
		gameEngine.Quit();
		result = END_RESTART;
	}
	::Render *render = gameEngine.render;
	if ( render ) {
		render->Clear();
		render->BeginScene();
	}
	background.Draw();
	for ( RenderableText &text : texts ) {
		text.Draw();
	}
	restartButton.Draw();
	exitButton.Draw();
	PR_FlushPolygons();
	// The pointer is drawn over everything, whatever its depth.
	PR_SetZBuffer( 0 );
	cursor.Draw();
	PR_FlushPolygons();
	PR_SetZBuffer( 1 );
	if ( render ) {
		render->EndScene();
		render->Flip();
	}
	soundFx.Update();
	mp3Man.Update();
}

int EndScreen::Run() {
	BeginRun();
	while ( gameEngine.Update() ) {
		RunFrame();
	}
	return result;
}

void EndScreen::Cleanup() {
	if ( camera ) {
		PR_FreeCamera( camera );
	}
	FreeScreenFonts( fonts );
	restartButton.Free();
	exitButton.Free();
	for ( RenderableText &text : texts ) {
		text.Free();
	}
	camera = nullptr;
}
