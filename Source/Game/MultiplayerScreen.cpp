// MultiplayerScreen.cpp -- hosting or joining a two-player game: the buttons, the address
// field, the status line, and the network processor run while the screen waits.
#include "MultiplayerScreen.h"

#include "GameEngine.h"
#include "GameScreen.h"
#include "KeyCodes.h"
#include "Keyboard.h"
#include "MP3Man.h"
#include "NetworkProcessor.h"
#include "Render.h"
#include "SoundFx.h"

#include <cstdio>
#include <cstring>

// Runs the screen where a player hosts or joins a two-player game. Each pass of Run sets the
// buttons from uiState, reads them and, once Host or Join was pressed, drives
// networkProcessor.Process until a connection or Cancel calls gameEngine.Quit. uiState follows the
// address field between its empty and text states; a press moves it to MULTIPLAYER_CHOSEN, where
// it stays until the next BeginRun. Init must come before Run because the widgets take their fonts
// there, and LastJoinAddress carries the typed address from one visit to the next.
char LastJoinAddress[ 16 ] = "";

namespace {

const int kWidgetDepth = 800;
const int kSpacing = 4;
const int kLaunchSound = 0;
// Equal to the size of LastJoinAddress, so EndRun never cuts what the field holds: 15 characters
// and the terminator.
const int kAddressCapacity = 16;
const char *const kSessionName = "Trivorn MultiPlay";

const MenuButtonRow kCancel = { "Cancel", 963, 936, 1235, 1007, 975, 925 };
const MenuButtonRow kJoin = { "Join Game", 67, 209, 449, 274, 75, 200 };
const MenuButtonRow kHost = { "Host Game", 788, 209, 1187, 274, 800, 200 };

// font is an index into the screen's fonts array, so a row may name only a font that Init loads.
struct TextRow {
	const char *text;
	int font;
	float size;
	int r, g, b;
	int x, y;
};

const TextRow kStatusLabel = { "Status:", FONT_VENT, 1.5f, 255, 255, 100, 50, 700 };
const TextRow kStatusLine = { "Not Connected", FONT_SWORM, 1.25f, 255, 255, 255, 100, 825 };
const TextRow kAddressLabel = { "IP Address", FONT_VENT, 0.5f, 255, 255, 100, 25, 350 };

void CreateText( RenderableText &text, const TextRow &row, PR_Font *const fonts[ FONT_COUNT ] ) {
	text.Create( row.text, kWidgetDepth, row.size, kSpacing, row.x, row.y, row.r, row.g, row.b, fonts[ row.font ] );
}

// A missing buffer counts as empty. Only the first character is tested, so a single space already
// counts as text and enables Join.
bool FieldEmpty( const EditText &field ) {
	return !field.buffer || field.buffer[ 0 ] == '\0';
}

}  // namespace

MultiplayerScreen::MultiplayerScreen()
	: camera( nullptr ), game( nullptr ), uiState( MULTIPLAYER_FIELD_EMPTY ), result( MULTIPLAYER_CANCELLED ) {
	for ( PR_Font *&font : fonts ) {
		font = nullptr;
	}
}

void MultiplayerScreen::Init( GameScreen *gameScreen, int shipType ) {
	game = gameScreen;
	// The other copy learns the ship type while joining, before the game screen loads it.
	game->ship.type = shipType;
	camera = MakeMenuCamera();
	background.Load( "Multi.dds", "MultiBK", 8, 255, 0, 0, 1280, 1024, 1000 );
	cursor.Init( "Mouse.dds", 15, 30, 75 );
	LoadScreenFonts( fonts, FONT_ARCADE );  // Vent and Sworm

	CreateMenuButton( cancelButton, kCancel, fonts[ FONT_VENT ] );
	CreateMenuButton( joinButton, kJoin, fonts[ FONT_VENT ] );
	CreateMenuButton( hostButton, kHost, fonts[ FONT_VENT ] );
	addressField.Create( kAddressCapacity, kWidgetDepth, 1.0f, kSpacing, 10, 288, 496, 345, 75, 294,
	                     fonts[ FONT_SWORM ] );
	CreateText( statusLabel, kStatusLabel, fonts );
	// Created again on every visit, so the status line starts from its first text whatever the
	// last visit ended with.
	CreateText( statusLine, kStatusLine, fonts );
	CreateText( addressLabel, kAddressLabel, fonts );
}

void MultiplayerScreen::BeginRun() {
	// The address of the last visit; the caret stays at the first character, so typing
	// overwrites it from the start.
	if ( addressField.buffer ) {
		std::snprintf( addressField.buffer, static_cast<size_t>( addressField.capacity ), "%s", LastJoinAddress );
	}
	// This answer stands when the engine's loop ends without Cancel or a connection.
	result = MULTIPLAYER_CANCELLED;
	// Starts as empty even when an address was just restored: the first frame disables Join, finds
	// the text and changes the state, and the second frame enables Join.
	uiState = MULTIPLAYER_FIELD_EMPTY;
	if ( gameEngine.render ) {
		gameEngine.render->ResetViewport();
	}
}

void MultiplayerScreen::RunFrame() {
	switch ( uiState ) {
	case MULTIPLAYER_FIELD_EMPTY:
		joinButton.Disable();
		hostButton.Enable();
		if ( !FieldEmpty( addressField ) ) {
			uiState = MULTIPLAYER_FIELD_TEXT;
		}
		break;
	case MULTIPLAYER_FIELD_TEXT:
		joinButton.Enable();
		hostButton.Enable();
		if ( FieldEmpty( addressField ) ) {
			uiState = MULTIPLAYER_FIELD_EMPTY;
		}
		break;
	// Reached from the frame after the press. No case leads out of this state, so a second Host or
	// Join cannot be started in the same visit.
	default:
		joinButton.Disable();
		hostButton.Disable();
		addressField.disabled = 1;
		break;
	}

	if ( cancelButton.Update() == 1 ) {
		// The rest of the frame still runs after this, so the network step below can replace the
		// result set here.
		gameEngine.Quit();
		result = uiState == MULTIPLAYER_CHOSEN ? MULTIPLAYER_GAVE_UP : MULTIPLAYER_CANCELLED;
	}
	if ( joinButton.Update() == 1 ) {
		const char *address = addressField.buffer ? addressField.buffer : "";
		if ( networkProcessor.Join( game, address ) ) {
			char status[ 64 ];
			// The longest text is 14 characters before the address, 15 of address and 3 dots, 32
			// in all, which fits the 64 bytes.
			std::snprintf( status, sizeof( status ), "Connecting To %s...", address );
			statusLine.SetText( status );
		} else {
			// No search could be started: only Cancel is left.
			statusLine.SetText( "Unable to Connect to Host!" );
		}
		uiState = MULTIPLAYER_CHOSEN;
	}
	if ( hostButton.Update() == 1 ) {
		if ( networkProcessor.Host( game, kSessionName ) ) {
			statusLine.SetText( "Hosting... Waiting for 2nd Player" );
		} else {
			statusLine.SetText( "Unable to Host Game!" );
		}
		// Set after a failure as well, so a Cancel that follows reports MULTIPLAYER_GAVE_UP.
		uiState = MULTIPLAYER_CHOSEN;
	}
	addressField.Update();
	if ( gameEngine.keyboard && gameEngine.keyboard->KeyPressed( KEY_1 ) ) {
		soundFx.PlayAt( kLaunchSound, PR_Point{ 0.0f, 0.0f, 0.0f } );
	}

	// Also runs in the frame of the press, so a join is polled at once. After a start undone by
	// GiveUpStart there is no session, Process returns early and the failure text stays.
	if ( uiState == MULTIPLAYER_CHOSEN ) {
		networkProcessor.Process();
		// Tested after Cancel: a connection in the same frame wins.
		if ( networkProcessor.players > 1 || networkProcessor.connectionState == NET_CONN_JOINED ) {
			gameEngine.Quit();
			result = MULTIPLAYER_CONNECTED;
			statusLine.SetText( "Connected!" );
		} else if ( networkProcessor.connectionState == NET_CONN_JOIN_FAILED ) {
			statusLine.SetText( "Unable to Connect to Host!" );
		}
	}

	Draw();
	soundFx.Update();
	mp3Man.Update();
}

void MultiplayerScreen::EndRun() {
	const char *text = addressField.buffer ? addressField.buffer : "";
	// Saved however the loop ended, Cancel included; a field left empty clears the stored address.
	std::snprintf( LastJoinAddress, sizeof( LastJoinAddress ), "%s", text );
}

int MultiplayerScreen::Run() {
	BeginRun();
	while ( gameEngine.Update() ) {
		RunFrame();
	}
	EndRun();
	return result;
}

void MultiplayerScreen::Draw() {
	::Render *render = gameEngine.render;
	if ( render ) {
		render->ResetViewport();
		render->Clear();
		render->BeginScene();
		render->ResetViewport();
	}
	background.Draw();
	cancelButton.Draw();
	joinButton.Draw();
	hostButton.Draw();
	statusLabel.Draw();
	statusLine.Draw();
	addressLabel.Draw();
	addressField.Draw();
	cursor.Draw();
	if ( render ) {
		render->EndScene();
		render->Flip();
	}
}

void MultiplayerScreen::Free() {
	cancelButton.Free();
	joinButton.Free();
	hostButton.Free();
	addressField.Free();
	statusLabel.Free();
	statusLine.Free();
	addressLabel.Free();
	if ( camera ) {
		PR_FreeCamera( camera );
	}
	// Cleared so that a second Free does not release the camera twice.
	camera = nullptr;
	FreeScreenFonts( fonts );
}
