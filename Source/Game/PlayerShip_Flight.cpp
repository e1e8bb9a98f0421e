// PlayerShip_Flight.cpp -- turning, thrust, the per-frame update, launch and loss.
#include "PlayerShip.h"
#include "PlayerShip_local.h"
#include "ShipParts.h"
#include "WorldServices.h"

#include "Asteroid.h"
#include "EffectCatalog.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "NetMessage.h"

#include <cmath>

// the field wraps at +-650 on x and +-825 on z

static const int kLaunchCost = 500;
static const float kRelaunchDelay = 120.0f;
static const float kLaunchSafetyMargin = 200.0f;
static const float kRubbleDrop = 80.0f;

void PlayerShip::TurnRight() {
	if ( !alive ) {
		return;
	}
	model.Rotate( 0.0f, turnRate * WorldFrameTime(), 0.0f );
	PlaceLights();
	turned = 1;
}

void PlayerShip::TurnLeft() {
	if ( !alive ) {
		return;
	}
	model.Rotate( 0.0f, -turnRate * WorldFrameTime(), 0.0f );
	PlaceLights();
	turned = 1;
}

void PlayerShip::Thrust() {
	if ( !alive ) {
		return;
	}
	ShipThrust( ShipEngine{ model, velocity, thrust, maxSpeed, engineOffset, flameTimer, lightTimer[ LIGHT_ENGINE ],
	                        thrustSoundTimer },
	            WorldFrameTime() );
}

void PlayerShip::Update() {
	// counts driven below 0 by a cascade of shield hits come back to 0, alive or not
	if ( shieldCount < 0 ) {
		shieldCount = 0;
	}
	if ( torpedoCount < 0 ) {
		torpedoCount = 0;
	}
	if ( cellCount < 0 ) {
		cellCount = 0;
	}
	if ( phaseCount < 0 ) {
		phaseCount = 0;
	}
	if ( !alive ) {
		return;
	}
	const float frameTime = WorldFrameTime();

	ShipRunDown( thrustSoundTimer, frameTime );
	ShipRunDown( overdriveTimer, frameTime );
	ShipRunDown( phaseTimer, frameTime );
	ShipRunDown( gunCooldown, frameTime );
	ShipRunDown( torpedoCooldown, frameTime );

	// the lights are handed over before the move, so they trail the ship by one frame
	ShipFadeLights( lights, lightTimer, lightFade, lightPos, frameTime );
	ShipGunLightColour( lights, type, overdriveTimer > 0.0f );
	ShipMoveAndWrap( model, lightPos, velocity, frameTime );

	Collide();
}

// The automatic launch waits while an asteroid lies in the square around the launch point.
static bool LaunchPointClear( int shieldRadius ) {
	for ( Asteroid *a = AsteroidTable.begin; a != nullptr && a < AsteroidTable.end; a++ ) {
		if ( !a->active || a->model.entity == nullptr ) {
			continue;
		}
		const float half = static_cast<float>( shieldRadius ) + a->radius + kLaunchSafetyMargin;
		if ( std::fabs( a->model.entity->position.x ) <= half && std::fabs( a->model.entity->position.z ) <= half ) {
			return false;
		}
	}
	return true;
}

bool PlayerShip::Launch( unsigned char manual ) {
	if ( alive || GameStats.score < 0 || ( !FreeLaunch && GameStats.score < kLaunchCost ) ) {
		return false;
	}
	if ( !manual ) {
		if ( !ShipAutoLaunch() || !LaunchPointClear( shieldRadius ) ) {
			return false;
		}
	}

	WorldPlaySound( SFX_LAUNCH );

	if ( !FreeLaunch ) {
		// a higher count stays; only shields have a start value above 0
		if ( shieldCount < shieldStart ) {
			shieldCount = shieldStart;
		}
		if ( torpedoCount < torpedoStart ) {
			torpedoCount = torpedoStart;
		}
		if ( cellCount < cellStart ) {
			cellCount = cellStart;
		}
		if ( phaseCount < phaseStart ) {
			phaseCount = phaseStart;
		}
	}

	ShipEnterField( *this );

	if ( !FreeLaunch ) {
		GameStats.score -= kLaunchCost;
		GameStats.respawnsUsed += 1;
	}

	if ( TwoPlayerGame ) {
		NetShipLaunched launched;
		launched.free = FreeLaunch ? 1 : 0;
		uint8_t payload[ kNetPayloadMax ];
		const int size = NetPackShipLaunched( payload, launched );
		WorldSend( MSG_SHIP_LAUNCHED, static_cast<uint8_t>( WorldOwnPlayerId() ), payload, size, true );
	}
	return true;
}

// The model stays where the ship was lost and is not drawn; velocity, counts and timers are
// left as they are.
void PlayerShip::Destroy() {
	if ( !alive ) {
		return;
	}
	alive = 0;
	float at[ 3 ] = { 0.0f, 0.0f, 0.0f };
	if ( model.entity != nullptr ) {
		at[ 0 ] = model.entity->position.x;
		at[ 1 ] = model.entity->position.y;
		at[ 2 ] = model.entity->position.z;
	}
	const float low[ 3 ] = { at[ 0 ], at[ 1 ] - kRubbleDrop, at[ 2 ] };
	const float still[ 3 ] = { 0.0f, 0.0f, 0.0f };
	const bool lowDetail = WorldLowDetail();

	WorldPlaySound( SFX_SHIP_LOST );
	ShipEmit( EFFECT_EXPLOSION_FLASH, at, still );
	if ( !lowDetail ) {
		ShipEmit( EFFECT_RUBBLE_1, low, still );
		ShipEmit( EFFECT_RUBBLE_2, low, still );
		ShipEmit( EFFECT_RUBBLE_3, low, still );
		ShipEmit( EFFECT_SHOCK_WAVE, at, still );
	}
	ShipEmit( EFFECT_SHOCK_WAVE, at, still );
	if ( !lowDetail ) {
		// the small debris of the first asteroid kind
		ShipEmit( EFFECT_DEBRIS_FIRST + 1, at, still );
	}
	RespawnTimer = kRelaunchDelay;
}
