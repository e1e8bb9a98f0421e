// PlayerShip.cpp -- the ship record: clearing, loading for a type, releasing, mounts.
#include "PlayerShip.h"
#include "PlayerShip_local.h"
#include "ShipParts.h"
#include "WorldServices.h"

#include "Config.h"
#include "EffectCatalog.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "Render.h"

#include <cmath>

// Keeps a ship record's life cycle, from blank through loaded for a type and back to blank, plus a
// few small helpers for the ship code. Load copies the type's figures out of ShipStats, then sets
// what depends on them: shell scale, mounts, lights and starting counts. Release gives up the
// parts before it blanks the fields, and Load calls it first when the record still holds parts.
// The functions at the end test round contact and forward to the renderer, the configuration and
// the effect catalog.
static const float kTimerAtRest = -1.0f;
static const float kLightHeight = 40.0f;     // each light sits this far above its mount

PlayerShip::PlayerShip() {
	// Reset leaves the light array fields alone, so they get their empty values here, before
	// anything can ask whether the ship holds parts.
	lights.lights = nullptr;
	lights.capacity = 0;
	lights.used = 0;
	Reset();
}

// Blanks the plain fields only and frees nothing; on a loaded ship use Release, which drops the
// parts first.
void PlayerShip::Reset() {
	static const ShipMount none = { 0.0f, 0.0f, 0.0f };
	alive = 0;
	turnRate = 0.0f;
	thrust = 0.0f;
	maxSpeed = 0.0f;
	shieldMaterial = -1;
	phaseMaterial = -1;
	phaseFade = 0.0f;
	shieldSpin = 0.0f;
	shieldFlash = 0.0f;
	bounce = 0.0f;
	shieldPickup = 0;
	shieldStart = 0;
	shieldCount = 0;
	torpedoPickup = 0;
	torpedoStart = 0;
	torpedoCount = 0;
	cellPickup = 0;
	overdriveTimer = kTimerAtRest;
	cellStart = 0;
	cellCount = 0;
	phasePickup = 0;
	phaseTimer = kTimerAtRest;
	phaseStart = 0;
	phaseCount = 0;
	shieldRadius = 0;
	hullRadius = 0;
	velocity[ 0 ] = velocity[ 1 ] = velocity[ 2 ] = 0.0f;
	thrustSoundTimer = 0.0f;
	flameTimer = kTimerAtRest;
	flashPresent = 0;
	flashOffset = none;
	flashEffect = 0;
	flashOverdriveEffect = 0;
	torpFlash1Present = 0;
	torpFlash1Offset = none;
	torpFlash1Effect = 0;
	torpFlash2Present = 0;
	torpFlash2Offset = none;
	torpFlash2Effect = 0;
	gun1Effect = 0;
	gun1OverdriveEffect = 0;
	gun1Offset = none;
	gun1Speed = 0.0f;
	gunReload = 0.0f;
	gunCooldown = 0.0f;
	gun2Effect = 0;
	gun2OverdriveEffect = 0;
	gun2Offset = none;
	gun2Speed = 0.0f;
	twinGun = 0;
	launcher1Effect = 0;
	launcher1Offset = none;
	launcher1Speed = 0.0f;
	torpedoReload = 0.0f;
	torpedoCooldown = 0.0f;
	launcher2Effect = 0;
	launcher2Offset = none;
	launcher2Speed = 0.0f;
	secondLauncher = 0;
	engineOffset = none;
	// the light array itself is freed by Release only
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		// The rest position is that of a light whose mount is at the origin: 40 above it, at (0,
		// 40, 0).
		lightPos[ i ][ 0 ] = 0.0f;
		lightPos[ i ][ 1 ] = kLightHeight;
		lightPos[ i ][ 2 ] = 0.0f;
		lightFade[ i ] = 0.0f;
		lightTimer[ i ] = kTimerAtRest;
	}
	type = 0;
	spawnInterval[ 0 ] = spawnInterval[ 1 ] = 0;
	turned = 0;
	firedPrimary = 0;
	firedTorpedo = 0;
	thrustReported = 0;
}

void PlayerShip::Release() {
	ShipFreeParts( *this );
	Reset();
}

void PlayerShip::Load( int shipType ) {
	// a ship loaded before (a second Load without Release) is released first, so no second
	// light array and no stale count or model stays behind
	if ( ShipHoldsParts( *this ) ) {
		Release();
	}

	// Set after the release above, because Reset puts type back to 0.
	type = shipType;

	ShipLoadShells( *this );

	const ShipStats &stats = GetShipStats( shipType );
	torpedoStart = stats.torpedoStart;
	torpedoPickup = stats.torpedoPickup;
	cellStart = stats.cellStart;
	cellPickup = stats.cellPickup;
	phaseStart = stats.phaseStart;
	phasePickup = stats.phasePickup;
	shieldStart = stats.shieldStart;
	shieldPickup = stats.shieldPickup;
	spawnInterval[ 0 ] = stats.spawnInterval[ 0 ];
	spawnInterval[ 1 ] = stats.spawnInterval[ 1 ];
	bounce = stats.bounce;
	shieldRadius = stats.shieldRadius;
	hullRadius = stats.hullRadius;
	// Reads the shieldRadius copied just above, so both shells follow the type's radius: a radius
	// of 30 scales each axis by 30.
	const float shellScale = static_cast<float>( shieldRadius );
	shieldModel.SetScale( shellScale, shellScale, shellScale );
	phaseModel.SetScale( shellScale, shellScale, shellScale );
	model.Load( stats.modelName );
	turnRate = stats.turnRate;
	ShipTakeMounts( *this, stats );
	gun1Effect = stats.gun1Effect;
	gun1OverdriveEffect = stats.gun1OverdriveEffect;
	gunReload = stats.gunReload;
	gun2Effect = stats.gun2Effect;
	gun2OverdriveEffect = stats.gun2OverdriveEffect;
	launcher1Effect = stats.launcher1Effect;
	launcher2Effect = stats.launcher2Effect;
	// Reset leaves both cooldowns at 0; a loaded ship starts with them at the rest value of -1
	// instead.
	gunCooldown = kTimerAtRest;
	torpedoCooldown = kTimerAtRest;
	ShipSetUpLights( lights, stats );

	model.SetRotation( 0.0f, kShipLaunchHeading, 0.0f );
	PlaceLights();

	// Needs the start values copied above. Loading again refills the counts, so whatever was left
	// from before is lost.
	torpedoCount = torpedoStart;
	cellCount = cellStart;
	phaseCount = phaseStart;
	shieldCount = shieldStart;

	// Must come after the copy from stats, which it overwrites: in a two-player game the interval
	// is the same for each ship type.
	if ( TwoPlayerGame ) {
		spawnInterval[ 0 ] = kTwoPlayerSpawnInterval[ 0 ];
		spawnInterval[ 1 ] = kTwoPlayerSpawnInterval[ 1 ];
	}
}

int PlayerShip::GetPowerUpCount( int slot ) const {
	switch ( slot ) {
	case COUNT_SHIELD: return shieldCount;
	case COUNT_PHASE: return phaseCount;
	case COUNT_CELL: return cellCount;
	case COUNT_TORPEDO: return torpedoCount;
	default: return 0;
	}
}

void PlayerShip::MountToWorld( const ShipMount &mount, float lift, float out[ 3 ] ) {
	ShipMountToWorld( model, mount, lift, out );
}

void PlayerShip::NoseVelocity( float speed, float out[ 3 ] ) {
	ShipNoseVelocity( model, speed, out );
}

// True when the two points lie closer than reach on the x-z plane. Exactly reach apart is no
// contact, and a reach of zero or less never touches.
bool ShipTouches( float sx, float sz, float ox, float oz, float reach ) {
	const float dx = ox - sx;
	const float dz = oz - sz;
	// Rejects distant pairs without a square root. Written as negated "less than" so that a NaN
	// coordinate also ends here as no contact. With reach 10, offsets 8 and 7 pass this box but
	// fail below, at about 10.6.
	if ( !( std::fabs( dx ) < reach ) || !( std::fabs( dz ) < reach ) ) {
		return false;
	}
	return std::sqrt( dx * dx + dz * dz ) < reach;
}

bool ShipHardwareTnL() {
	// Before a renderer exists, the answer comes from the global render state instead.
	if ( gameEngine.render != nullptr ) {
		return gameEngine.render->UsesHardwareTnL();
	}
	return PR_RenderState.hardwareTnL != 0;
}

bool ShipAutoLaunch() {
	return DevConfig.autoLaunch != 0;
}

void ShipEmit( int effect, const float position[ 3 ], const float velocity[ 3 ] ) {
	EffectCatalog::Emit( effect, position[ 0 ], position[ 1 ], position[ 2 ], velocity[ 0 ], velocity[ 1 ],
	                     velocity[ 2 ] );
}
