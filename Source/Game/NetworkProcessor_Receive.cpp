// NetworkProcessor_Receive.cpp -- every received message applied in the state the previous one
// left.
//
// In the lobby only the handshake is taken. From the start batch on, both roles take the
// partner's events in every state -- its quit, launches, reports, thrust, launch state, power-up
// spawns and pick-ups -- so that none is lost to a state; outside play only the records that
// name the old asteroid table (syncs, breaks, bumps) are dropped. In the ended state everything
// is dropped. Received values are outside input: every index, level and float is checked first.
#include "NetworkProcessor.h"
#include "NetworkProcessor_local.h"

#include "Asteroid.h"
#include "AsteroidTable.h"
#include "EffectCatalog.h"
#include "GameScreen.h"
#include "GameStats.h"
#include "NetMessage.h"
#include "NetworkMan.h"
#include "NetworkQueue.h"
#include "PowerUp.h"
#include "WorldServices.h"

#include <cmath>
#include <initializer_list>

static const int kTorpedoBlastSound = 8;

static bool AllFinite( std::initializer_list<float> values ) {
	for ( float v : values ) {
		if ( !std::isfinite( v ) ) {
			return false;
		}
	}
	return true;
}

void NetworkProcessor::ReceiveAll() {
	NetworkMan *net = Net();
	if ( net == nullptr ) {
		return;
	}
	// Read before the queue: everything the partner sent before it left is queued by now.
	if ( net->TakePlayersLeft() > 0 ) {
		partnerGone = 1;
	}
	bool drained = true;
	while ( InSession() ) {
		NetRecord *record = NetQueue.Pop();
		if ( record == nullptr ) {
			break;
		}
		linkTimer = kNetLinkTicks;
		const bool goOn = Apply( *record );
		NetQueue.Release( record );
		if ( !goOn ) {
			drained = false;  // the rest waits for the next frame
			break;
		}
	}
	if ( drained && partnerGone && InSession() ) {
		PartnerLeft();
	}
}

// The session dropped the partner (it closed, or acknowledged nothing for too long): the game
// ends at once. A host still waiting in the lobby just counts one player less. A partner whose
// game ended with ours (both ships out) closes its session once its countdown is over: nothing
// more is taken, and this copy's own countdown runs out as a game over, the world going on (a
// level change it was in the middle of cannot finish without the partner).
void NetworkProcessor::PartnerLeft() {
	partnerGone = 0;
	if ( gameState == NET_GAME_LOBBY && playerId == 1 ) {
		players = 1;
		return;
	}
	if ( partnerOver || GameOverHere() ) {
		partnerOver = 1;
		connectionState = NET_CONN_REMOTE_QUIT;
		if ( gameState == NET_GAME_LOADING || gameState == NET_GAME_LEVEL_CHANGE ) {
			gameState = NET_GAME_PLAY;
		}
		return;
	}
	EndGame( NET_CONN_LINK_LOST );
}

bool NetworkProcessor::GameOverHere() const {
	return game != nullptr && game->GameOver();
}

// The partner's quit. When this copy's game is over as well (both ships out here too), the
// partner's game ended as a game over: the session stays, so that what the partner did before
// its quit -- and a level batch it sends after it -- is still taken, and this copy's own
// countdown ends its game. Otherwise the partner left the game (Y): "Game Disconnected!". The
// partner is answered with this copy's own quit, after the reports still waiting here, so that it
// knows when it has everything this copy counted.
void NetworkProcessor::ApplyQuit() {
	if ( GameOverHere() ) {
		partnerOver = 1;
		return;
	}
	SendQuit();
	EndGame( NET_CONN_REMOTE_QUIT );
}

// A launch. One from the partner's old level, reported before its level change reached it,
// counts its price but leaves its ship off this level's field, still expected to launch.
void NetworkProcessor::ApplyLaunch( const NetRecord &record ) {
	NetShipLaunched in;
	NetUnpackShipLaunched( record.payload, in );
	if ( remoteOldLevel ) {
		remoteShip.PayForLaunch( in.free ? 1 : 0 );
	} else {
		remoteShip.Launch( in.free ? 1 : 0 );
	}
}

bool NetworkProcessor::Apply( const NetRecord &record ) {
	const bool host = playerId == 1;
	// What follows a break is told by the partner's ordered stream only: a kind sent unreliable
	// (the heading) travels apart and may arrive between a break and the ram that caused it.
	const NetKindLayout *layout = NetKindInfo( record.kind );
	const bool ordered = layout == nullptr || layout->guaranteed;
	// a partner's ram reports its break first, then the ram: the hit it took back is taken back
	// here too
	const bool breakBefore = ordered && lastBreakCounted != 0;
	// Both copies broke one asteroid at the same time, each counting its own cause: the host's
	// cause counts on both.
	if ( ordered ) {
		lastBreakCounted = 0;
		if ( duplicateBreakHits >= 0 ) {
			const int hostHits = ( record.kind == MSG_SHIELD_HIT || record.kind == MSG_SHIP_DESTROYED ) ? 0 : 1;
			GameStats.hits += hostHits - duplicateBreakHits;
			duplicateBreakHits = -1;
		}
	}

	if ( gameState == NET_GAME_ENDED ) {
		return true;
	}
	if ( gameState == NET_GAME_LOBBY ) {
		return ApplyLobby( record );
	}
	const bool play = gameState == NET_GAME_PLAY;
	switch ( record.kind ) {
	case MSG_QUIT:
		ApplyQuit();
		break;
	case MSG_END_OF_BATCH:
		if ( host ) {
			if ( gameState == NET_GAME_LOADING || gameState == NET_GAME_LEVEL_CHANGE ) {
				SendDirect( MSG_BEGIN_PLAY, 1, nullptr, 0, true, 0 );
				if ( gameState == NET_GAME_LOADING ) {
					timer = -1.0f;  // the first sync goes out as play begins
				}
				gameState = NET_GAME_PLAY;
			}
		} else {
			SendDirect( MSG_END_OF_BATCH, static_cast<uint8_t>( playerId ), nullptr, 0, true, record.sender );
		}
		break;
	case MSG_BEGIN_PLAY:
		if ( !host && ( gameState == NET_GAME_LOADING || gameState == NET_GAME_LEVEL_CHANGE ) ) {
			if ( gameState == NET_GAME_LOADING ) {
				timer = -1.0f;
			}
			gameState = NET_GAME_PLAY;
		}
		break;
	case MSG_ASTEROID_RECORD:
		if ( !host || play ) {
			Asteroid *a = AsteroidTable.At( record.argument );
			if ( a != nullptr ) {
				NetAsteroidRecord in;
				NetUnpackAsteroidRecord( record.payload, in );
				const float velocity[ 2 ] = { in.velocityX, in.velocityZ };
				const float spin[ 3 ] = { in.spinX, in.spinY, in.spinZ };
				const float position[ 2 ] = { in.positionX, in.positionZ };
				a->InitFromNet( velocity, spin, position, in.active ? 1 : 0, in.kind, in.size );
			}
		}
		break;
	case MSG_ASTEROID_SYNC:
		if ( !host && play ) {
			Asteroid *a = AsteroidTable.At( record.argument );
			NetAsteroidSync in;
			NetUnpackAsteroidSync( record.payload, in );
			// A record this copy broke itself stays broken: the host's sync may have left before
			// our report of the break reached it.
			if ( a != nullptr && AllFinite( { in.positionX, in.positionZ } ) &&
			     !( in.active && !a->active && a->brokenHere ) ) {
				const float position[ 2 ] = { in.positionX, in.positionZ };
				a->Place( position, in.active ? 1 : 0 );
			}
		}
		break;
	case MSG_ASTEROID_DESTROYED:
		if ( play ) {
			Asteroid *a = AsteroidTable.At( record.argument );
			if ( a != nullptr && a->active ) {
				a->Hit( false );
				lastBreakCounted = 1;
			} else if ( a != nullptr && !host && a->brokenHere != 0 ) {
				duplicateBreakHits = a->brokenHere == 2 ? 0 : 1;
				a->brokenHere = 0;  // settled once
			}
		}
		break;
	case MSG_ASTEROID_BUMP:
		if ( play ) {
			NetAsteroidBump in;
			NetUnpackAsteroidBump( record.payload, in );
			Asteroid *a = in.asteroidIndex <= static_cast<uint32_t>( kNetLastIndex )
			                  ? AsteroidTable.At( static_cast<int32_t>( in.asteroidIndex ) )
			                  : nullptr;
			if ( a != nullptr &&
			     AllFinite( { in.shipVelocityX, in.shipVelocityZ, in.asteroidVelocityX, in.asteroidVelocityZ } ) ) {
				remoteShip.SetVelocity( in.shipVelocityX, in.shipVelocityZ );
				const float velocity[ 2 ] = { in.asteroidVelocityX, in.asteroidVelocityZ };
				a->SetVelocity( velocity );
			}
		}
		break;
	case MSG_SHIELD_HIT:
	case MSG_SHIP_DESTROYED:
		if ( breakBefore ) {
			GameStats.hits -= 1;
		}
		ApplyRemoteShip( record );
		break;
	case MSG_LEVEL_NUMBER:
		return ApplyLevelNumber( record );
	case MSG_POWERUP_SPAWNED:
	case MSG_POWERUP_TAKEN:
	case MSG_POWERUP_POSITION:
		ApplyWorld( record );
		break;
	case MSG_JOIN_REQUEST:
	case MSG_YOUR_ID:
	case MSG_START_GAME:
	case MSG_HOST_SHIP_TYPE:
		break;  // the handshake is over
	default:
		ApplyRemoteShip( record );
		break;
	}
	return true;
}

bool NetworkProcessor::ApplyLobby( const NetRecord &record ) {
	const bool host = playerId == 1;
	switch ( record.kind ) {
	case MSG_QUIT:
		if ( host ) {
			if ( players > 1 ) {
				players -= 1;
			}
		} else {
			EndGame( NET_CONN_REMOTE_QUIT );
		}
		break;
	case MSG_JOIN_REQUEST:
		if ( host ) {
			remoteShip.Load( record.argument );
			SendDirect( MSG_YOUR_ID, 2, nullptr, 0, true, record.sender );
			const int ownType = game != nullptr ? game->ship.type : 0;
			SendDirect( MSG_HOST_SHIP_TYPE, static_cast<uint8_t>( ownType ), nullptr, 0, true, record.sender );
			if ( players < kNetMaxPlayers ) {
				players += 1;
			}
		}
		break;
	case MSG_YOUR_ID:
		if ( !host && record.argument == 2 ) {
			playerId = 2;
		}
		break;
	case MSG_START_GAME:
		if ( !host && record.argument == 1 ) {
			gameState = NET_GAME_LOADING;
		}
		break;
	case MSG_END_OF_BATCH:
		if ( !host ) {
			SendDirect( MSG_END_OF_BATCH, static_cast<uint8_t>( playerId ), nullptr, 0, true, record.sender );
		}
		break;
	case MSG_HOST_SHIP_TYPE:
		if ( !host ) {
			remoteShip.Load( record.argument );
		}
		break;
	default:
		break;
	}
	return true;
}

// The client changes level only on the host's number, and only to the next level. The pass
// ends here: the level loop changes level in this frame, before the new level's records are
// applied in the next frames.
bool NetworkProcessor::ApplyLevelNumber( const NetRecord &record ) {
	if ( playerId == 1 || gameState != NET_GAME_PLAY ) {
		return true;
	}
	if ( record.argument != static_cast<uint8_t>( ( GameStats.level + 1 ) & 0xFF ) ) {
		return true;
	}
	LevelCleared = 1;
	return false;
}

void NetworkProcessor::ApplyWorld( const NetRecord &record ) {
	switch ( record.kind ) {
	case MSG_POWERUP_SPAWNED: {
		NetPowerUpSpawned in;
		NetUnpackPowerUpSpawned( record.payload, in );
		const int32_t kind = in.kind < static_cast<uint32_t>( POWERUP_KIND_COUNT ) ? static_cast<int32_t>( in.kind ) : -1;
		const uint8_t axis = in.travelAxis ? 1 : 0;
		const float velocity[ 2 ] = { in.velocityX, in.velocityZ };
		const float position[ 2 ] = { in.positionX, in.positionZ };
		PowerUp *p = new PowerUp;
		// a dropped one goes to the deferred list and is freed with the next world update
		if ( p->InitFromNet( &kind, &axis, velocity, &in.spinY, position ) ) {
			p->serial = record.argument;
		}
		break;
	}
	case MSG_POWERUP_TAKEN: {
		PowerUp *p = PowerUp::BySerial( record.argument );
		if ( p != nullptr ) {
			p->Remove();
		}
		break;
	}
	case MSG_POWERUP_POSITION:
		if ( gameState == NET_GAME_PLAY || ( playerId != 1 && gameState == NET_GAME_LEVEL_CHANGE ) ) {
			NetPowerUpPosition in;
			NetUnpackPowerUpPosition( record.payload, in );
			PowerUp *p = PowerUp::BySerial( record.argument );
			if ( p != nullptr && AllFinite( { in.positionX, in.positionZ } ) ) {
				const float position[ 2 ] = { in.positionX, in.positionZ };
				p->SetPosition( position );
			}
		}
		break;
	default:
		break;
	}
}

void NetworkProcessor::ApplyRemoteShip( const NetRecord &record ) {
	switch ( record.kind ) {
	case MSG_SHIP_LAUNCHED:
		ApplyLaunch( record );
		break;
	case MSG_SHIP_STATE: {
		NetShipState in;
		NetUnpackShipState( record.payload, in );
		// A state from the partner's old level would bring back the ship hidden at the change.
		if ( !remoteOldLevel && AllFinite( { in.positionX, in.positionZ, in.heading, in.velocityX, in.velocityZ } ) ) {
			remoteShip.SetState( in.positionX, in.positionZ, in.heading, in.velocityX, in.velocityZ, in.alive ? 1 : 0 );
		}
		break;
	}
	case MSG_SHIP_HEADING: {
		NetShipHeading in;
		NetUnpackShipHeading( record.payload, in );
		if ( std::isfinite( in.heading ) ) {
			remoteShip.SetHeading( in.heading );
		}
		break;
	}
	case MSG_FIRE_PRIMARY:
		remoteShip.Fire( RemoteShip::WEAPON_PRIMARY );
		break;
	case MSG_FIRE_TORPEDO:
		remoteShip.Fire( RemoteShip::WEAPON_TORPEDO );
		break;
	case MSG_TORPEDO_BLAST: {
		NetTorpedoBlast in;
		NetUnpackTorpedoBlast( record.payload, in );
		if ( AllFinite( { in.x, in.y, in.z } ) ) {
			WorldPlaySound( kTorpedoBlastSound );
			EffectCatalog::Emit( EFFECT_REMOTE_SHRAPNEL, in.x, in.y, in.z, 0.0f, 0.0f, 0.0f );
			EffectCatalog::Emit( EFFECT_BLAST_FLASH, in.x, in.y, in.z, 0.0f, 0.0f, 0.0f );
		}
		break;
	}
	case MSG_PHASE_USED:
		remoteShip.UsePowerUp( RemoteShip::USE_PHASE_SHIELD );
		break;
	case MSG_POWER_CELL_USED:
		remoteShip.UsePowerUp( RemoteShip::USE_POWER_CELL );
		break;
	case MSG_SHIELD_HIT: {
		NetShieldHit in;
		NetUnpackShieldHit( record.payload, in );
		if ( AllFinite( { in.velocityX, in.velocityZ } ) ) {
			remoteShip.SetVelocity( in.velocityX, in.velocityZ );
		}
		break;
	}
	case MSG_SHIP_DESTROYED:
		remoteShip.Destroy();
		break;
	case MSG_THRUST_ON:
		remoteShip.thrusting = 1;
		break;
	case MSG_THRUST_OFF:
		remoteShip.thrusting = 0;
		break;
	// The partner's level change: what follows comes from the new level.
	case MSG_NEXT_LAUNCH_FREE:
		remoteShip.launchPending = 1;
		remoteOldLevel = 0;
		break;
	case MSG_NEXT_LAUNCH_PAID:
		remoteShip.launchPending = 0;
		remoteOldLevel = 0;
		break;
	default:
		break;
	}
}
