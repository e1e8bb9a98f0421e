// PlayerShip_Collisions.cpp -- power-up pick-ups and asteroid contacts of the local ship.
//
// The asteroid walk never stops early: the children of a broken asteroid come after it in the
// table and wake at its very place, so children within reach break in the same walk. In shield
// mode each costs one more charge (the count may end the frame below 0 and comes back to 0 at
// the next update), in hull mode each breaks and reports the loss once more. That is the game.
#include "PlayerShip.h"
#include "PlayerShip_local.h"
#include "WorldServices.h"

#include "Asteroid.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "NetMessage.h"
#include "PowerUp.h"

static const float kKeptVelocity = 0.25f;  // the ship keeps this much of its velocity, reversed
static const float kSizeFactor[ 3 ] = { 1.0f, 0.75f, 0.5f };  // large, medium, small
static const float kShieldFlashStart = 255.0f;

void PlayerShip::Collide() {
	CollidePowerUps();
	CollideAsteroids();
}

void PlayerShip::CollidePowerUps() {
	if ( model.entity == nullptr ) {
		return;
	}
	const float sx = model.entity->position.x;
	const float sz = model.entity->position.z;
	PowerUp *next = nullptr;
	for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = next ) {
		next = p->next;
		if ( p->solid.entity == nullptr ) {
			continue;
		}
		const int reach = p->radius + hullRadius;
		if ( !ShipTouches( sx, sz, p->solid.entity->position.x, p->solid.entity->position.z,
		                   static_cast<float>( reach ) ) ) {
			continue;
		}
		p->Remove();
		bool known = true;
		switch ( p->kind ) {
		case POWERUP_SHIELD:
			WorldPlaySound( SFX_SHIELD_PICKUP );
			shieldCount += shieldPickup;
			break;
		case POWERUP_TORPEDO:
			WorldPlaySound( SFX_TORPEDO_PICKUP );
			torpedoCount += torpedoPickup;
			break;
		case POWERUP_POWER_CELL:
			WorldPlaySound( SFX_CELL_PICKUP );
			cellCount += cellPickup;
			break;
		case POWERUP_PHASE_SHIELD:
			WorldPlaySound( SFX_PHASE_PICKUP );
			phaseCount += phasePickup;
			break;
		default:
			known = false;
			break;
		}
		// named by the host's serial: the two lists' orders can differ while a spawn or a pick-up
		// is on its way
		if ( known && TwoPlayerGame && p->serial != 0 ) {
			WorldSend( MSG_POWERUP_TAKEN, p->serial, nullptr, 0, true );
		}
	}
}

// The ship rebounds: it keeps a quarter of its own velocity, reversed, and takes the asteroid's
// velocity scaled by its bounce and the asteroid's size.
void PlayerShip::BounceOff( const float before[ 3 ], float asteroidVx, float asteroidVz, int asteroidSize ) {
	velocity[ 0 ] = -before[ 0 ] * kKeptVelocity;
	velocity[ 2 ] = -before[ 2 ] * kKeptVelocity;
	if ( asteroidSize >= 0 && asteroidSize < 3 ) {
		velocity[ 0 ] += asteroidVx * bounce * kSizeFactor[ asteroidSize ];
		velocity[ 2 ] += asteroidVz * bounce * kSizeFactor[ asteroidSize ];
	}
}

void PlayerShip::CollideAsteroids() {
	enum { MODE_PHASE, MODE_SHIELD, MODE_HULL };
	// the mode is chosen once for the whole walk
	const int mode = phaseTimer > 0.0f ? MODE_PHASE : ( shieldCount > 0 ? MODE_SHIELD : MODE_HULL );
	const float shipReach = static_cast<float>( mode == MODE_HULL ? hullRadius : shieldRadius );
	const uint8_t self = static_cast<uint8_t>( WorldOwnPlayerId() );

	for ( Asteroid *a = AsteroidTable.begin; a != nullptr && a < AsteroidTable.end; a++ ) {
		if ( !a->active || a->model.entity == nullptr || model.entity == nullptr ) {
			continue;
		}
		if ( !ShipTouches( model.entity->position.x, model.entity->position.z, a->model.entity->position.x,
		                   a->model.entity->position.z, a->radius + shipReach ) ) {
			continue;
		}
		const float before[ 3 ] = { velocity[ 0 ], velocity[ 1 ], velocity[ 2 ] };
		if ( mode == MODE_PHASE ) {
			BounceOff( before, a->velocity[ 0 ], a->velocity[ 2 ], a->size );
			a->Bounce( before );
			if ( TwoPlayerGame ) {
				NetAsteroidBump bump;
				bump.shipVelocityX = velocity[ 0 ];
				bump.shipVelocityZ = velocity[ 2 ];
				bump.asteroidVelocityX = a->velocity[ 0 ];
				bump.asteroidVelocityZ = a->velocity[ 2 ];
				bump.asteroidIndex = static_cast<uint32_t>( a->index );
				uint8_t payload[ kNetPayloadMax ];
				const int size = NetPackAsteroidBump( payload, bump );
				WorldSend( MSG_ASTEROID_BUMP, self, payload, size, true );
			}
		} else if ( mode == MODE_SHIELD ) {
			WorldPlaySound( SFX_SHIELD_HIT );
			BounceOff( before, a->velocity[ 0 ], a->velocity[ 2 ], a->size );
			a->Hit( true );
			GameStats.hits -= 1;  // a rammed asteroid adds no hit
			a->brokenHere = 2;
			shieldFlash = kShieldFlashStart;
			shieldCount -= 1;
			if ( TwoPlayerGame ) {
				NetShieldHit hit;
				hit.velocityX = velocity[ 0 ];
				hit.velocityZ = velocity[ 2 ];
				uint8_t payload[ kNetPayloadMax ];
				const int size = NetPackShieldHit( payload, hit );
				WorldSend( MSG_SHIELD_HIT, self, payload, size, true );
			}
		} else {
			a->Hit( true );
			GameStats.hits -= 1;
			a->brokenHere = 2;
			Destroy();  // only the first contact of a frame has an effect
			if ( TwoPlayerGame ) {
				WorldSend( MSG_SHIP_DESTROYED, self, nullptr, 0, true );
			}
		}
	}
}
