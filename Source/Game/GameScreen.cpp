// GameScreen.cpp -- loading and freeing one game: camera, lights, fonts, panels, ship,
// backdrops, effects, head-up texts, statistics and the first level.
#include "GameScreen.h"

#include "AppWindow.h"
#include "Asteroid.h"
#include "AsteroidTable.h"
#include "Config.h"
#include "EffectCatalog.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "PowerUp.h"

namespace {

// The camera looks straight down from 1400 units, so the whole field fills the screen.
const float kCameraHeight = 1400.0f;
// With the camera 1400 up, the view starts at height 1400 - 1000 = 400: whatever rises above that
// is cut off. The far distance reaches down to 1400 - 16000 = -14600, which leaves room for things
// deep below the field.
const float kCameraNear = 1000.0f;
const float kCameraFar = 16000.0f;

const int kTextSpacing = 4;

// One head-up text. The text field names the slot in the screen's text table, so rows may stand in
// another order than the GameText enum: TEXT_COUNT_SHIELD is the 13th row here but the 22nd name
// there. Each slot needs exactly one row, or a text is left without its creation. The font field
// is an index into the screen's fonts.
struct TextRow {
	int text;
	const char *string;
	int font;
	float size;
	int r, g, b;
	int x, y;
	int depth;
};

// The head-up texts in the order they are created; " " is a blank the render step replaces.
const TextRow kTextRows[ GAME_TEXT_COUNT ] = {
	{ TEXT_TOTAL_LABEL, "Total Score:", FONT_SWORM, 1.0f, 255, 255, 100, 5, 5, 1001 },
	{ TEXT_TOTAL_SHADOW, "Total Score:", FONT_SWORM, 1.0f, 75, 75, 30, 8, 8, 1005 },
	{ TEXT_TOTAL, " ", FONT_ARCADE, 0.9f, 255, 255, 255, 275, 15, 1005 },
	{ TEXT_SCORE_LABEL, "Current Score:", FONT_SWORM, 1.0f, 255, 255, 100, 730, 5, 1001 },
	{ TEXT_SCORE_SHADOW, "Current Score:", FONT_SWORM, 1.0f, 75, 75, 30, 730, 8, 1005 },
	{ TEXT_SCORE, " ", FONT_ARCADE, 0.9f, 255, 255, 255, 1050, 15, 1005 },
	{ TEXT_RESPAWNS_LABEL, "Respawns:", FONT_SWORM, 1.0f, 255, 255, 100, 730, 55, 1001 },
	{ TEXT_RESPAWNS_SHADOW, "Respawns:", FONT_SWORM, 1.0f, 75, 75, 30, 730, 58, 1005 },
	{ TEXT_RESPAWNS, " ", FONT_ARCADE, 0.9f, 255, 255, 255, 1050, 65, 1005 },
	{ TEXT_LEVEL_LABEL, "Level:", FONT_SWORM, 1.0f, 255, 255, 100, 5, 55, 1001 },
	{ TEXT_LEVEL_SHADOW, "Level:", FONT_SWORM, 1.0f, 75, 75, 30, 8, 58, 1005 },
	{ TEXT_LEVEL, " ", FONT_ARCADE, 0.9f, 255, 255, 255, 150, 65, 1005 },
	{ TEXT_COUNT_SHIELD, " ", FONT_ARCADE, 1.2f, 255, 255, 255, 100, 645, 1005 },
	{ TEXT_COUNT_PHASE, " ", FONT_ARCADE, 1.2f, 255, 255, 255, 100, 745, 1005 },
	{ TEXT_COUNT_CELL, " ", FONT_ARCADE, 1.2f, 255, 255, 255, 100, 845, 1005 },
	{ TEXT_COUNT_TORPEDO, " ", FONT_ARCADE, 1.2f, 255, 255, 255, 100, 945, 1005 },
	{ TEXT_OVERDRIVE_TIMER, " ", FONT_ARCADE, 1.2f, 255, 0, 0, 200, 845, 1005 },
	{ TEXT_PHASE_TIMER, " ", FONT_ARCADE, 1.2f, 255, 0, 0, 200, 745, 1005 },
	{ TEXT_BANNER, " ", FONT_VENT, 2.0f, 255, 255, 200, 400, 400, 1001 },
	{ TEXT_ABORT, "Abort Game?", FONT_VENT, 2.0f, 255, 255, 100, 200, 300, 1001 },
	{ TEXT_ABORT_ANSWERS, "(Y)es / (N)o", FONT_VENT, 1.5f, 255, 255, 255, 375, 450, 1001 },
	{ TEXT_PAUSED, "Game Paused", FONT_VENT, 2.0f, 255, 255, 100, 200, 400, 1001 },
	{ TEXT_DISCONNECTED, "Game Disconnected!", FONT_VENT, 1.7f, 255, 255, 255, 75, 400, 1001 },
	{ TEXT_CONNECTION_LOST, "Connection Lost:", FONT_SWORM, 1.0f, 255, 255, 200, 850, 950, 1001 },
	{ TEXT_CONNECTION_SECONDS, " ", FONT_SWORM, 1.0f, 255, 255, 255, 1200, 950, 1001 },
};

// One head-up panel by its two corners, 75 by 75 in each row. Unlike the texts, a row has no slot
// field: row i loads panel i, so the rows must keep the order of the PANEL_ names.
struct PanelRow {
	const char *texture;
	int x1, y1, x2, y2;
};

// Head-up panels: one material name serves all four; method 40, alpha 225, depth 1001.
const PanelRow kPanelRows[ PANEL_COUNT ] = {
	{ "OShld.dds", 10, 630, 85, 705 },
	{ "OTor.dds", 10, 930, 85, 1005 },
	{ "OPhs.dds", 10, 730, 85, 805 },
	{ "OOver.dds", 10, 830, 85, 905 },
};
const char *const kPanelMaterial = "OShield";
const int kPanelMethod = 40;
const int kPanelAlpha = 225;
const int kPanelDepth = 1001;

struct BackdropRow {
	const char *model;
	float spinX, spinY, spinZ;
	int r, g, b;
};

// Row i loads backdrop i, and each row spins faster than the one before. The 5 here, in the loop
// of Setup and in the member array must change together.
const BackdropRow kBackdropRows[ 5 ] = {
	{ "bg1.pro", 0.1f, 0.08f, 0.06f, 255, 255, 255 },
	{ "bg2.pro", 0.15f, 0.11f, 0.08f, 170, 170, 255 },
	{ "bg3.pro", 0.2f, 0.14f, 0.1f, 150, 255, 150 },
	{ "bg4.pro", 0.25f, 0.17f, 0.12f, 255, 150, 150 },
	{ "bg5.pro", 0.3f, 0.2f, 0.14f, 255, 255, 150 },
};

}  // namespace

// Null pointers matter here because the release after a fatal error calls Cleanup even if no game
// was ever set up. The two test settings are filled in by the game flow afterwards, and Setup
// leaves them alone, so they hold for every game of the run.
GameScreen::GameScreen()
	: camera( nullptr ), sceneLights(), backdropIndex( 0 ), bannerTimer( 0.0f ), bannerSize( -1.0f ),
	  testLevelTicks( 0.0f ), testRamBreaks( 0.0f ), gameOverStarted( false ), gameOverCountdown( 0.0f ),
	  shipsOut( false ), leaving( false ), leaveTicks( 0.0f ), fireReady( true ), paused( false ), levelPlayedTicks( 0.0f ) {
	for ( PR_Font *&font : fonts ) {
		font = nullptr;
	}
}

// Runs once per game and must be paired with Cleanup, since it overwrites the camera pointer
// without freeing an earlier one. The fonts have to be loaded before the texts that use them, and
// the statistics reset before the level is built from them.
void GameScreen::Setup( int shipType ) {
	AppShowPointer( false );

	camera = PR_AllocCamera();
	PR_InitCamera( camera );
	PR_PositionCamera( camera, 0.0f, kCameraHeight, 0.0f );
	PR_SetCameraTarget( camera, 0.0f, 0.0f, 0.0f );
	PR_SetCameraMode( camera, 1 );
	// Both sides are cast because a whole-number division would drop the fraction: 1280 / 1024
	// would give 1 instead of 1.25.
	camera->aspect = static_cast<float>( DevConfig.width ) / static_cast<float>( DevConfig.height );
	camera->nearDistance = kCameraNear;
	camera->farDistance = kCameraFar;
	PR_SetCamera( camera );

	PR_AllocLightList( &PR_ActiveLights, 10 );
	PR_AllocLightList( &sceneLights, 1 );
	PR_SetLightPosition( &sceneLights, 0, 2000.0f, 5000.0f, 4000.0f );
	PR_LightOn( &sceneLights, 0 );
	PR_SetLightType( &sceneLights, 0, 0 );
	PR_SetLightColor( &sceneLights, 0, 1.0f, 1.0f, 1.0f );
	PR_SetLightIntensity( &sceneLights, 0, 1.0f );
	sceneLights.used = 1;

	LoadScreenFonts( fonts );

	for ( int i = 0; i < PANEL_COUNT; ++i ) {
		const PanelRow &p = kPanelRows[ i ];
		panels[ i ].Load( p.texture, kPanelMaterial, kPanelMethod, kPanelAlpha, p.x1, p.y1, p.x2, p.y2, kPanelDepth );
	}

	ship.Load( shipType );

	for ( int i = 0; i < 5; ++i ) {
		const BackdropRow &b = kBackdropRows[ i ];
		backdrops[ i ].Load( b.model, b.spinX, b.spinY, b.spinZ, b.r, b.g, b.b );
	}

	EffectCatalog::Setup();

	for ( const TextRow &row : kTextRows ) {
		if ( row.text == TEXT_BANNER ) {
			// The size left by the previous game's banner must not carry over, as the same object
			// serves every game.
			bannerSize = -1.0f;
		}
		texts[ row.text ].Create( row.string, row.depth, row.size, kTextSpacing, row.x, row.y,
		                          row.r, row.g, row.b, fonts[ row.font ] );
	}

	// The old numbers last until here, so the end screen can still read them after Cleanup.
	GameStats.ResetForGame();

	// These values outlive a game, so each one is put back to its start, with the first launch
	// free.
	RespawnTimer = 60.0f;
	backdropIndex = 0;
	LevelCleared = 0;
	FreeLaunch = 1;
	bannerTimer = 1.0f;

	SetupLevel();
}

void GameScreen::SetupLevel() {
	AsteroidTable.Build( GameStats.level );
}

void GameScreen::Cleanup() {
	if ( camera ) {
		PR_FreeCamera( camera );
	}
	ship.Release();
	PR_FreeLightList( &sceneLights );
	PR_FreeLightList( &PR_ActiveLights );
	FreeScreenFonts( fonts );
	EffectCatalog::Release();
	for ( RenderableText &text : texts ) {
		text.Free();
	}
	for ( Backdrop &backdrop : backdrops ) {
		backdrop.Release();
	}
	for ( Overlay &panel : panels ) {
		panel.Free();
	}
	AsteroidTable.Release();
	// Power-ups go with their game (the level loop empties the lists when it ends; a game
	// set up and never run leaves them here).
	PowerUp::RemoveAll();
	PowerUp::FreeDeferred();
	AppShowPointer( true );
	// A null camera keeps a second Cleanup from freeing it twice, and tells the screen report that
	// the game is no longer up; that report asks for this camera before the other screens'.
	camera = nullptr;
	backdropIndex = 0;
}
