// GameScreen_Render.cpp -- one drawn frame of play: backdrop, world, effects, shields, the
// level banner and the head-up display; in a two-player game also the other ship and the
// state of the connection.
#include "GameScreen.h"

#include "Asteroid.h"
#include "AsteroidTable.h"
#include "EffectCatalog.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "NetworkProcessor.h"
#include "PowerUp.h"
#include "Render.h"

#include <cstdio>

namespace {

// The banner holds its full size while its timer runs, then shrinks away by this much a tick.
const float kBannerShrinkPerTick = 0.025f;
const float kBannerFullSize = 2.0f;
const float kValuePulseSpeed = 0.075f;
const float kValuePulseAmplitude = 0.25f;
// One relaunch costs 500 points.
const float kRelaunchesPerPoint = 0.002f;
// The connection warning shows after 300 ticks without a message, counting the seconds left.
const float kWarnBelowLinkTicks = 1200.0f;

}  // namespace

void GameScreen::DrawValue( int text, int value, int shown, int *lastShown ) {
	if ( value != *lastShown ) {
		char buffer[ 16 ];
		std::snprintf( buffer, sizeof( buffer ), "%d", shown );
		texts[ text ].SetText( buffer );
		texts[ text ].StartPulse( kValuePulseSpeed, kValuePulseAmplitude );
		*lastShown = value;
	}
	texts[ text ].Draw();
}

void GameScreen::DrawTimer( int text, float timer ) {
	if ( timer > 0.0f ) {
		char buffer[ 16 ];
		std::snprintf( buffer, sizeof( buffer ), "%d", 1 + static_cast<int>( timer / 60.0f ) );
		texts[ text ].SetText( buffer );
		texts[ text ].Draw();
	}
}

// The two-player banner and state message: the level's number at full size while the copies
// load or change level, "Game Disconnected!" once the partner is gone.
void GameScreen::DrawTwoPlayerState() {
	const int state = networkProcessor.gameState;
	if ( state == NET_GAME_ENDED ) {
		texts[ TEXT_DISCONNECTED ].Draw();
	} else if ( state == NET_GAME_LOADING || state == NET_GAME_LEVEL_CHANGE ) {
		char buffer[ 32 ];
		std::snprintf( buffer, sizeof( buffer ), "Level %d", GameStats.level );
		texts[ TEXT_BANNER ].SetText( buffer );
		texts[ TEXT_BANNER ].SetSize( kBannerFullSize );
		bannerSize = kBannerFullSize;  // it shrinks away once play begins
		texts[ TEXT_BANNER ].Draw();
	}
}

// The seconds left before a silent link counts as lost.
void GameScreen::DrawConnectionWarning() {
	const float link = networkProcessor.linkTimer;
	if ( link < kWarnBelowLinkTicks ) {
		char buffer[ 16 ];
		std::snprintf( buffer, sizeof( buffer ), "%d", static_cast<int>( link / 60.0f ) );
		texts[ TEXT_CONNECTION_LOST ].Draw();
		texts[ TEXT_CONNECTION_SECONDS ].SetText( buffer );
		texts[ TEXT_CONNECTION_SECONDS ].Draw();
	}
}

void GameScreen::Render( int mode ) {
	::Render *render = gameEngine.render;
	PR_SetCamera( camera );
	if ( render ) {
		render->Clear();
		render->BeginScene();
	}

	Backdrop &backdrop = backdrops[ backdropIndex ];
	backdrop.TintLight( &sceneLights, 0 );
	PR_TransformLights( &sceneLights );
	ship.ApplyLights();
	if ( TwoPlayerGame ) {
		networkProcessor.remoteShip.ApplyLights();
	}
	backdrop.Draw();

	// The world; a two-player game shows it only in play.
	if ( !TwoPlayerGame || networkProcessor.gameState == NET_GAME_PLAY ) {
		ship.Draw();
		if ( TwoPlayerGame ) {
			networkProcessor.remoteShip.Draw();
		}
		for ( Asteroid *a = AsteroidTable.begin; a && a != AsteroidTable.end; ++a ) {
			a->Draw();
		}
		for ( PowerUp *p = PowerUpLiveList; p; p = p->next ) {
			p->Draw();
		}
		// Effects move, hit-test and show only in play: a paused game freezes them unseen.
		if ( mode == RENDER_PLAY || TwoPlayerGame ) {
			EffectCatalog::Update();
		}
		PR_FlushPolygons();
		ship.DrawShields();
		if ( TwoPlayerGame ) {
			networkProcessor.remoteShip.DrawShields();
		}
		for ( PowerUp *p = PowerUpLiveList; p; p = p->next ) {
			p->DrawTranslucent();
		}
		if ( bannerSize > 0.0f ) {
			bannerSize -= kBannerShrinkPerTick * FrameTime;
			texts[ TEXT_BANNER ].SetSize( bannerSize );
			texts[ TEXT_BANNER ].Draw();
		}
	}

	// The level banner at full size for the first moment of a level. Its size is taken here
	// so that the shrink above follows it.
	if ( !TwoPlayerGame && bannerTimer >= 0.0f ) {
		char buffer[ 32 ];
		std::snprintf( buffer, sizeof( buffer ), "Level %d", GameStats.level );
		texts[ TEXT_BANNER ].SetText( buffer );
		texts[ TEXT_BANNER ].SetSize( kBannerFullSize );
		bannerSize = kBannerFullSize;
		texts[ TEXT_BANNER ].Draw();
		bannerTimer -= FrameTime;
	}
	if ( TwoPlayerGame ) {
		DrawTwoPlayerState();
	}
	PR_FlushPolygons();
	if ( TwoPlayerGame ) {
		DrawConnectionWarning();
	}

	panels[ PANEL_SHIELD ].Draw();
	panels[ PANEL_TORPEDO ].Draw();
	panels[ PANEL_PHASE ].Draw();
	panels[ PANEL_CELL ].Draw();

	const int labels[] = { TEXT_TOTAL_LABEL, TEXT_TOTAL_SHADOW, TEXT_SCORE_LABEL, TEXT_SCORE_SHADOW,
	                       TEXT_RESPAWNS_LABEL, TEXT_RESPAWNS_SHADOW, TEXT_LEVEL_LABEL, TEXT_LEVEL_SHADOW };
	for ( int label : labels ) {
		texts[ label ].Draw();
	}

	if ( mode == RENDER_ABORT_QUESTION ) {
		texts[ TEXT_ABORT ].Draw();
		texts[ TEXT_ABORT_ANSWERS ].Draw();
	} else if ( mode == RENDER_PAUSED ) {
		texts[ TEXT_PAUSED ].Draw();
	}
	if ( TwoPlayerGame && AbortQuestion ) {
		texts[ TEXT_ABORT ].Draw();
		texts[ TEXT_ABORT_ANSWERS ].Draw();
	}

	DrawValue( TEXT_TOTAL, GameStats.totalScore, GameStats.totalScore, &GameStats.hudTotalScore );
	DrawValue( TEXT_SCORE, GameStats.score, GameStats.score < 0 ? 0 : GameStats.score, &GameStats.hudScore );
	const int relaunches = static_cast<int>( static_cast<float>( GameStats.score ) * kRelaunchesPerPoint );
	DrawValue( TEXT_RESPAWNS, relaunches, relaunches, &GameStats.hudRespawns );
	DrawValue( TEXT_LEVEL, GameStats.level, GameStats.level, &GameStats.hudLevel );
	const int counterTexts[ 4 ] = { TEXT_COUNT_SHIELD, TEXT_COUNT_PHASE, TEXT_COUNT_CELL, TEXT_COUNT_TORPEDO };
	for ( int slot = 0; slot < 4; ++slot ) {
		const int count = ship.GetPowerUpCount( slot );
		DrawValue( counterTexts[ slot ], count, count, &GameStats.hudCounts[ slot ] );
	}
	DrawTimer( TEXT_OVERDRIVE_TIMER, ship.overdriveTimer );
	DrawTimer( TEXT_PHASE_TIMER, ship.phaseTimer );

	if ( render ) {
		render->EndScene();
		render->Flip();
	}
}
