// TitleScreen.cpp -- the title screen: ship choice, buttons, descriptions and best scores.
#include "TitleScreen.h"

#include "Config.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "Input.h"
#include "KeyCodes.h"
#include "Keyboard.h"
#include "MP3Man.h"
#include "Render.h"
#include "SoundFx.h"

#include <cstdio>

namespace {

const int kWidgetDepth = 800;
const int kSpacing = 4;
const float kTypewriterInterval = 2.0f;
const int kClickSound = 11;
const int kLaunchSound = 0;

const MenuButtonRow kNewGame = { "New Game", 840, 140, 1210, 200, 850, 130 };
const MenuButtonRow kMultiplayer = { "Multiplayer", 800, 220, 1260, 285, 810, 210 };
const MenuButtonRow kQuit = { "Quit", 933, 290, 1103, 358, 945, 280 };

// Given for a 1280 x 1024 screen and scaled to pixels in Setup. The index is the ship number,
// shared with kShips and both model arrays.
const ShipRect kVirtualShipRects[ 4 ] = {
	{ 805, 553, 998, 745 },
	{ 1055, 553, 1248, 745 },
	{ 805, 791, 998, 984 },
	{ 1055, 791, 1248, 984 },
};

// The colour is used for the ship's name only; the seven lines fill descriptionLines one for one.
struct ShipText {
	const char *name;
	int r, g, b;
	const char *lines[ 7 ];
};

const ShipText kShips[ 4 ] = {
	{ "Goliath", 200, 0, 0, {
		"This large ship isn't very maneuverable.",
		"It does, however, make up for that by",
		"its powerful shield generators and extra",
		"weapon systems. Rather than using",
		"speed to avoid asteroids, the Goliath",
		"uses its twin Ionic Pulse Cannons to",
		"destroy targets heading towards it." } },
	{ "Nebula", 200, 0, 200, {
		"The Nebula is a faster and more",
		"maneuverable ship than the Goliath.",
		"However, it does lack the twin Ionic",
		"Pulse Cannons, using that extra energy",
		"instead to power better engines. The",
		"shield generator of the Nebula is only",
		"a slightly smaller than the Goliath's." } },
	{ "Vengeance", 200, 200, 200, {
		"The Vengeance is a smaller ship that",
		"favors speed and maneuverability over",
		"strong firepower. Because of its smaller",
		"design, the shield generator is less",
		"powerful than the ones located on the",
		"larger ships. This means that the",
		"Vengeance relies on speed for defense." } },
	{ "Flash", 250, 150, 0, {
		"This is the smallest ship of all of the",
		"choices. The size of the Flash's engine",
		"compared to the size of its hull gives",
		"it considerable speed and finesse.",
		"However, with so much energy shunted",
		"to its engines, the weapons and shields",
		"on the Flash are quite small." } },
};

// The score block texts, in the order they are drawn; values are filled in at Setup.
enum {
	// These values index both kScoreRows and scoreTexts. The header sizes scoreTexts with a
	// literal 15, equal to SCORE_TEXT_COUNT, so a new entry here means raising that number too.
	ALL_TIME_HEADING, YOUR_BEST_HEADING,
	LEFT_SCORE, LEFT_TOTAL, LEFT_LEVEL,
	BEST_SCORE, BEST_TOTAL, BEST_LEVEL,
	VERSION,
	RIGHT_SCORE, RIGHT_TOTAL, RIGHT_LEVEL,
	YOUR_SCORE, YOUR_TOTAL, YOUR_LEVEL,
	SCORE_TEXT_COUNT
};

struct ScoreRow {
	const char *text;  // null: a value
	int x, y;
	float size;
	int r, g, b;
	int font;
};

// Rows follow the enum above by position; a row moved on its own would give its place and colour
// to another text.
const ScoreRow kScoreRows[ SCORE_TEXT_COUNT ] = {
	{ "All-Time Best", 50, 250, 0.95f, 255, 255, 0, FONT_SWORM },
	{ "Your Best", 550, 250, 0.95f, 255, 255, 0, FONT_SWORM },
	{ "Score", 15, 300, 0.75f, 255, 255, 255, FONT_SWORM },
	{ "Total Score", 15, 350, 0.75f, 255, 255, 255, FONT_SWORM },
	{ "Level", 15, 400, 0.75f, 255, 255, 255, FONT_SWORM },
	{ nullptr, 250, 300, 0.75f, 255, 255, 0, FONT_ARCADE },
	{ nullptr, 250, 350, 0.75f, 255, 255, 0, FONT_ARCADE },
	{ nullptr, 250, 400, 0.75f, 255, 255, 0, FONT_ARCADE },
	{ nullptr, 1150, 0, 0.6f, 255, 255, 200, FONT_ARCADE },
	{ "Score", 490, 300, 0.75f, 255, 255, 255, FONT_SWORM },
	{ "Total Score", 490, 350, 0.75f, 255, 255, 255, FONT_SWORM },
	{ "Level", 490, 400, 0.75f, 255, 255, 255, FONT_SWORM },
	{ nullptr, 725, 300, 0.75f, 255, 255, 0, FONT_ARCADE },
	{ nullptr, 725, 350, 0.75f, 255, 255, 0, FONT_ARCADE },
	{ nullptr, 725, 400, 0.75f, 255, 255, 0, FONT_ARCADE },
};

}  // namespace

TitleScreen::TitleScreen() : camera( nullptr ), chosenShip( -1 ), shipRects(), lights(), result( TITLE_QUIT ) {
	// Taken by reference, so that the loop clears the array's own pointers and not copies.
	for ( PR_Font *&font : fonts ) {
		font = nullptr;
	}
}

void TitleScreen::Setup() {
	// Every ship view is seen from straight above, centred in its viewport.
	camera = MakeMenuCamera();

	background.Load( "Title.dds", "TitleBK", 8, 255, 0, 0, 1280, 1024, 1000 );
	cursor.Init( "Mouse.dds", 15, 30, 75 );

	// The fonts must be loaded before the buttons and texts below, which are handed the font
	// pointers when they are created.
	LoadScreenFonts( fonts );

	CreateMenuButton( newGameButton, kNewGame, fonts[ FONT_VENT ] );
	CreateMenuButton( multiplayerButton, kMultiplayer, fonts[ FONT_VENT ] );
	CreateMenuButton( quitButton, kQuit, fonts[ FONT_VENT ] );

	// The full models are drawn for the chosen ship, the "w" models of the next loop for the other
	// three. Both sets start at the same heading of 270 degrees.
	for ( int i = 0; i < 4; ++i ) {
		char name[ 16 ];
		std::snprintf( name, sizeof( name ), "Ship%d.pro", i );
		shipModels[ i ].Load( name );
		shipModels[ i ].SetRotation( 0.0f, 270.0f, 0.0f );
	}
	for ( int i = 0; i < 4; ++i ) {
		char name[ 16 ];
		std::snprintf( name, sizeof( name ), "Ship%dw.pro", i );
		idleShipModels[ i ].Load( name );
		idleShipModels[ i ].SetRotation( 0.0f, 270.0f, 0.0f );
	}

	PR_AllocLightList( &PR_ActiveLights, 2 );
	PR_AllocLightList( &lights, 2 );
	PR_SetLightPosition( &lights, 0, 2000.0f, 5000.0f, 4000.0f );
	PR_LightOn( &lights, 0 );
	PR_SetLightType( &lights, 0, 0 );
	PR_SetLightColor( &lights, 0, 1.0f, 1.0f, 1.0f );
	PR_SetLightIntensity( &lights, 0, 2.0f );
	// Room is made for two lights, but only light 0 is set up and counted.
	lights.used = 1;

	// The cast to int drops the fraction. At 640 x 512 both factors are 0.5, and the first view {
	// 805, 553, 998, 745 } becomes { 402, 276, 499, 372 }.
	const float sx = static_cast<float>( DevConfig.width ) / 1280.0f;
	const float sy = static_cast<float>( DevConfig.height ) / 1024.0f;
	for ( int i = 0; i < 4; ++i ) {
		const ShipRect &v = kVirtualShipRects[ i ];
		shipRects[ i ].x1 = static_cast<int>( v.x1 * sx );
		shipRects[ i ].y1 = static_cast<int>( v.y1 * sy );
		shipRects[ i ].x2 = static_cast<int>( v.x2 * sx );
		shipRects[ i ].y2 = static_cast<int>( v.y2 * sy );
	}

	// Grey placeholder until PickShip puts in a ship's name and colour.
	shipName.Create( "No Ship Chosen", kWidgetDepth, 1.25f, kSpacing, 15, 530, 150, 150, 150, fonts[ FONT_VENT ] );
	// Created blank, as no ship is chosen yet; PickShip replaces the text later. The lines sit 50
	// apart, from y 630 down to 930.
	for ( int k = 0; k < 7; ++k ) {
		descriptionLines[ k ].Create( " ", kWidgetDepth, 0.75f, kSpacing, 15, 630 + 50 * k, 255, 255, 255,
		                              fonts[ FONT_SWORM ] );
		descriptionLines[ k ].StartTypewriter( kTypewriterInterval );
	}

	// Headings and labels first, then the values read from the high-score file.
	for ( int i = 0; i < SCORE_TEXT_COUNT; ++i ) {
		const ScoreRow &row = kScoreRows[ i ];
		// Rows without text are values; they are created further down, once the scores are loaded.
		if ( row.text ) {
			scoreTexts[ i ].Create( row.text, kWidgetDepth, row.size, kSpacing, row.x, row.y, row.r, row.g, row.b,
			                        fonts[ row.font ] );
		}
	}
	// Must come before the array below, which copies the scores.
	GameStats.LoadHighScores();
	const int values[ 6 ] = { GameStats.bestScore, GameStats.bestTotalScore, GameStats.bestLevel,
	                          GameStats.yourBestScore, GameStats.yourBestTotalScore, GameStats.yourBestLevel };
	// Runs parallel to values: entry 1 sends bestTotalScore to BEST_TOTAL. Change the two arrays
	// together.
	const int valueTexts[ 6 ] = { BEST_SCORE, BEST_TOTAL, BEST_LEVEL, YOUR_SCORE, YOUR_TOTAL, YOUR_LEVEL };
	for ( int i = 0; i < 6; ++i ) {
		const ScoreRow &row = kScoreRows[ valueTexts[ i ] ];
		// Enough for any 32-bit int: at most 11 characters and the terminator.
		char buffer[ 16 ];
		std::snprintf( buffer, sizeof( buffer ), "%d", values[ i ] );
		scoreTexts[ valueTexts[ i ] ].Create( buffer, kWidgetDepth, row.size, kSpacing, row.x, row.y, row.r, row.g,
		                                      row.b, fonts[ row.font ] );
	}
	char version[ 16 ];
	// Gives "v2.5b".
	std::snprintf( version, sizeof( version ), "v%d.%d%c", 2, 5, 'b' );
	const ScoreRow &v = kScoreRows[ VERSION ];
	scoreTexts[ VERSION ].Create( version, kWidgetDepth, v.size, kSpacing, v.x, v.y, v.r, v.g, v.b, fonts[ v.font ] );
}

void TitleScreen::PickShip() {
	// The first frame of a press has prevButtons 0 and is ignored; the pick happens on the next
	// frame if the button is still down. A second button held at the same time makes the value
	// differ from 1 and blocks the pick.
	if ( MouseState.buttons != 1 || MouseState.prevButtons == 0 ) {
		return;
	}
	for ( int i = 0; i < 4; ++i ) {
		// Without this, holding the button over the chosen ship would replay the click and reset
		// its texts and rotation every frame.
		if ( i == chosenShip ) {
			continue;
		}
		const ShipRect &r = shipRects[ i ];
		// The edges count as inside. The views do not overlap, so at most one ship matches, and a
		// click in the gaps between them keeps the current choice.
		if ( MouseState.x < r.x1 || MouseState.x > r.x2 || MouseState.y < r.y1 || MouseState.y > r.y2 ) {
			continue;
		}
		// Undoes the turning done in Draw, so a ship chosen again starts from its first heading
		// and not from where it last stopped.
		for ( Model &model : shipModels ) {
			model.SetRotation( 0.0f, 270.0f, 0.0f );
		}
		chosenShip = i;
		soundFx.Play( kClickSound );
		shipName.SetText( kShips[ i ].name );
		shipName.SetColor( kShips[ i ].r, kShips[ i ].g, kShips[ i ].b );
		for ( int k = 0; k < 7; ++k ) {
			descriptionLines[ k ].SetText( kShips[ i ].lines[ k ] );
		}
	}
}

void TitleScreen::Draw() {
	::Render *render = gameEngine.render;
	if ( render ) {
		render->ResetViewport();
		render->Clear();
		render->BeginScene();
		render->ResetViewport();
	}
	PR_TransformLights( &lights );
	for ( int i = 0; i < 4; ++i ) {
		if ( render ) {
			render->SetViewport( shipRects[ i ].x1, shipRects[ i ].y1, shipRects[ i ].x2, shipRects[ i ].y2 );
		}
		// Only the chosen ship turns, a full circle in 360 ticks.
		if ( i == chosenShip ) {
			// One degree per tick.
			shipModels[ i ].Rotate( 0.0f, FrameTime, 0.0f );
			shipModels[ i ].Draw();
		} else {
			idleShipModels[ i ].Draw();
		}
	}
	// The loop leaves the viewport on the last ship's view; the background, buttons and texts need
	// the whole screen again.
	if ( render ) {
		render->ResetViewport();
	}
	background.Draw();
	quitButton.Draw();
	newGameButton.Draw();
	multiplayerButton.Draw();
	shipName.Draw();
	for ( RenderableText &line : descriptionLines ) {
		line.Draw();
	}
	for ( RenderableText &text : scoreTexts ) {
		text.Draw();
	}
	cursor.Draw();
	if ( render ) {
		render->EndScene();
		render->Flip();
	}
}

// Forgets the ship of an earlier run. Starting from TITLE_QUIT means that a loop ended by anything
// other than a button counts as quitting.
void TitleScreen::BeginRun() {
	chosenShip = -1;
	result = TITLE_QUIT;
	if ( gameEngine.render ) {
		gameEngine.render->ResetViewport();
	}
}

// The buttons are handled before PickShip, so a ship picked in this frame enables New Game and
// Multiplayer only from the next one.
void TitleScreen::RunFrame() {
	if ( chosenShip == -1 ) {
		newGameButton.Disable();
		multiplayerButton.Disable();
	} else {
		newGameButton.Enable();
		multiplayerButton.Enable();
	}
	// Quit does not leave the frame: the rest still runs, and Run returns result once
	// gameEngine.Update gives false. If two buttons fired in one frame, the later test would set
	// the result.
	if ( quitButton.Update() == 1 ) {
		gameEngine.Quit();
		result = TITLE_QUIT;
	}
	// Plays a sound only; the choice and the result stay as they are.
	if ( gameEngine.keyboard && gameEngine.keyboard->KeyPressed( KEY_1 ) ) {
		soundFx.PlayAt( kLaunchSound, PR_Point{ 0.0f, 0.0f, 0.0f } );
	}
	if ( newGameButton.Update() == 1 ) {
		gameEngine.Quit();
		result = TITLE_NEW_GAME;
	}
	if ( multiplayerButton.Update() == 1 ) {
		gameEngine.Quit();
		result = TITLE_MULTIPLAYER;
	}
	PickShip();
	for ( RenderableText &line : descriptionLines ) {
		line.UpdateTypewriter();
	}
	// Comes after the pick and the typewriter step, so their changes show in this same frame.
	Draw();
	soundFx.Update();
	// The music manager expects its update after the frame is presented, which Draw does with its
	// Flip. Its keys therefore work on this screen too.
	mp3Man.Update();
}

int TitleScreen::Run() {
	BeginRun();
	while ( gameEngine.Update() ) {
		RunFrame();
	}
	return result;
}

void TitleScreen::Cleanup() {
	if ( camera ) {
		PR_FreeCamera( camera );
	}
	FreeScreenFonts( fonts );
	newGameButton.Free();
	multiplayerButton.Free();
	quitButton.Free();
	PR_FreeLightList( &lights );
	// Setup allocates this global list along with the screen's own, so both are released here.
	PR_FreeLightList( &PR_ActiveLights );
	for ( int i = 0; i < 4; ++i ) {
		shipModels[ i ].Free();
		idleShipModels[ i ].Free();
	}
	shipName.Free();
	for ( RenderableText &line : descriptionLines ) {
		line.Free();
	}
	for ( RenderableText &text : scoreTexts ) {
		text.Free();
	}
	// Cleared so that the test at the top cannot free the same camera twice.
	camera = nullptr;
}
