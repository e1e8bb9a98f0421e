// RemoteShip.cpp -- the other player's ship: set-up, the other copy's reports, and what it
// counts in the shared statistics.
#include "RemoteShip.h"
#include "PlayerShip_local.h"
#include "ShipParts.h"
#include "WorldServices.h"

#include "EffectCatalog.h"
#include "GameStats.h"

#include <cmath>
#include <cstring>

static const float kTimerAtRest = -1.0f;
static const int kLaunchCost = 500;
static const float kMuzzleLight = 4.0f;
static const float kLauncherLight = 1.0f;
static const float kPowerDuration = 300.0f;
static const float kShieldFlashStart = 255.0f;
static const float kLightHeight = 40.0f;
static const float kRubbleDrop = 80.0f;

static const RemoteShipValues kRemoteValues[ SHIP_TYPE_COUNT ] = {
	{ 20.0f, EFFECT_REMOTE_ION_PULSE, EFFECT_REMOTE_ION_PULSE_OVERDRIVE, EFFECT_REMOTE_TORPEDO },        // Goliath
	{ 18.0f, EFFECT_REMOTE_ION_PULSE, EFFECT_REMOTE_ION_PULSE_OVERDRIVE, EFFECT_REMOTE_TORPEDO },        // Nebula
	{ 8.0f, EFFECT_REMOTE_PLASMA_PULSE, EFFECT_REMOTE_PLASMA_PULSE_OVERDRIVE, EFFECT_REMOTE_TORPEDO },   // Vengeance
	{ 6.0f, EFFECT_REMOTE_PLASMA_PULSE, EFFECT_REMOTE_PLASMA_PULSE_OVERDRIVE, EFFECT_REMOTE_TORPEDO }    // Flash
};

const RemoteShipValues &GetRemoteShipValues( int type ) {
	return kRemoteValues[ ( type >= 0 && type < SHIP_TYPE_COUNT ) ? type : SHIP_VENGEANCE ];
}

static const ShipMount kNoMount = { 0.0f, 0.0f, 0.0f };

RemoteShip::RemoteShip() {
	std::memset( &lights, 0, sizeof( lights ) );
	shieldMaterial = -1;
	phaseMaterial = -1;
	Reset();
}

void RemoteShip::Reset() {
	alive = 0;
	shieldMaterial = -1;
	phaseMaterial = -1;
	phaseFade = 0.0f;
	shieldSpin = 0.0f;
	shieldFlash = 0.0f;
	overdriveTimer = kTimerAtRest;
	phaseTimer = kTimerAtRest;
	shieldRadius = 0;
	velocity[ 0 ] = velocity[ 1 ] = velocity[ 2 ] = 0.0f;
	thrustSoundTimer = 0.0f;
	flameTimer = kTimerAtRest;
	flashPresent = 0;
	flashOffset = kNoMount;
	flashEffect = 0;
	flashOverdriveEffect = 0;
	torpFlash1Present = 0;
	torpFlash1Offset = kNoMount;
	torpFlash1Effect = 0;
	torpFlash2Present = 0;
	torpFlash2Offset = kNoMount;
	torpFlash2Effect = 0;
	gun1Effect = 0;
	gun1OverdriveEffect = 0;
	gun1Offset = kNoMount;
	gun1Speed = 0.0f;
	gunReload = 0.0f;
	gunCooldown = 0.0f;
	gun2Effect = 0;
	gun2OverdriveEffect = 0;
	gun2Offset = kNoMount;
	gun2Speed = 0.0f;
	twinGun = 0;
	launcher1Effect = 0;
	launcher1Offset = kNoMount;
	launcher1Speed = 0.0f;
	torpedoReload = 0.0f;
	torpedoCooldown = 0.0f;
	launcher2Effect = 0;
	launcher2Offset = kNoMount;
	launcher2Speed = 0.0f;
	secondLauncher = 0;
	engineOffset = kNoMount;
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		lightPos[ i ][ 0 ] = 0.0f;
		lightPos[ i ][ 1 ] = kLightHeight;
		lightPos[ i ][ 2 ] = 0.0f;
		lightFade[ i ] = 0.0f;
		lightTimer[ i ] = kTimerAtRest;
	}
	type = TYPE_NONE;
	thrusting = 0;
	thrust = 0.0f;
	maxSpeed = 0.0f;
	launchPending = 0;
}

void RemoteShip::Release() {
	ShipFreeParts( *this );
	Reset();
}

void RemoteShip::Load( int shipType ) {
	// a second Load (a repeated join request) must not leave a second light array or model behind
	if ( ShipHoldsParts( *this ) ) {
		Release();
	}
	type = shipType;

	ShipLoadShells( *this );

	const ShipStats &stats = GetShipStats( shipType );
	const RemoteShipValues &own = GetRemoteShipValues( shipType );
	ShipTakeMounts( *this, stats );
	const float shellScale = static_cast<float>( shieldRadius );
	shieldModel.SetScale( shellScale, shellScale, shellScale );
	phaseModel.SetScale( shellScale, shellScale, shellScale );
	model.Load( stats.modelName );
	gun1Effect = own.gunEffect;
	gun1OverdriveEffect = own.gunOverdriveEffect;
	gunReload = own.gunReload;
	if ( twinGun ) {
		gun2Effect = own.gunEffect;
		gun2OverdriveEffect = own.gunOverdriveEffect;
	} else {
		gun2Offset = kNoMount;  // only the Goliath has a second gun
		gun2Speed = 0.0f;
	}
	launcher1Effect = own.launcherEffect;
	launcher2Effect = own.launcherEffect;
	gunCooldown = kTimerAtRest;
	torpedoCooldown = kTimerAtRest;
	ShipSetUpLights( lights, stats );

	model.SetRotation( 0.0f, kShipLaunchHeading, 0.0f );
	PlaceLights();
	launchPending = 1;
}

void RemoteShip::MountToWorld( const ShipMount &mount, float lift, float out[ 3 ] ) {
	ShipMountToWorld( model, mount, lift, out );
}

void RemoteShip::NoseVelocity( float speed, float out[ 3 ] ) {
	ShipNoseVelocity( model, speed, out );
}

void RemoteShip::EmitAtMount( int effect, const ShipMount &mount, const float shotVelocity[ 3 ] ) {
	float position[ 3 ];
	MountToWorld( mount, 0.0f, position );
	ShipEmit( effect, position, shotVelocity );
}

void RemoteShip::PlaceLights() {
	const ShipMount *mounts[ LIGHT_COUNT ] = { &gun1Offset, &launcher1Offset, &launcher2Offset, &engineOffset };
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		MountToWorld( *mounts[ i ], kLightHeight, lightPos[ i ] );
	}
}

// The other copy has already checked its counts and timers: a report always counts here, so
// that both copies keep the same statistics.
void RemoteShip::UsePowerUp( int kind ) {
	if ( kind == USE_POWER_CELL ) {
		WorldPlaySound( SFX_CELL_USE );
		GameStats.powerCellsUsed += 1;
		overdriveTimer = kPowerDuration;
	} else if ( kind == USE_PHASE_SHIELD ) {
		WorldPlaySound( SFX_PHASE_USE );
		GameStats.phaseShieldsUsed += 1;
		phaseTimer = kPowerDuration;
		shieldSpin = 0.0f;
	}
}

// The sender fired only when its own reload allowed, so every report is a shot, counted even
// when this copy no longer shows the ship (it vanished at a level change reached first here).
void RemoteShip::Fire( int weapon ) {
	static const float kStill[ 3 ] = { 0.0f, 0.0f, 0.0f };
	const bool overdrive = overdriveTimer > 0.0f;
	if ( weapon == WEAPON_PRIMARY ) {
		GameStats.shotsFired += twinGun ? 2 : 1;
		gunCooldown = gunReload;
		if ( !alive ) {
			return;
		}
		WorldPlaySound( SFX_PRIMARY_FIRE );
		float shot[ 3 ];
		NoseVelocity( gun1Speed, shot );
		EmitAtMount( overdrive ? gun1OverdriveEffect : gun1Effect, gun1Offset, shot );
		if ( twinGun ) {
			NoseVelocity( gun2Speed, shot );
			EmitAtMount( overdrive ? gun2OverdriveEffect : gun2Effect, gun2Offset, shot );
		}
		if ( flashPresent ) {
			EmitAtMount( overdrive ? flashOverdriveEffect : flashEffect, flashOffset, kStill );
		}
		lightTimer[ LIGHT_GUN ] = kMuzzleLight;
	} else if ( weapon == WEAPON_TORPEDO ) {
		GameStats.torpedoesFired += 1;  // once, however many launchers fire
		torpedoCooldown = torpedoReload;
		if ( !alive ) {
			return;
		}
		WorldPlaySound( SFX_TORPEDO_FIRE );
		float shot[ 3 ];
		NoseVelocity( launcher1Speed, shot );
		EmitAtMount( launcher1Effect, launcher1Offset, shot );
		if ( secondLauncher ) {
			NoseVelocity( launcher2Speed, shot );
			EmitAtMount( launcher2Effect, launcher2Offset, shot );
		}
		if ( torpFlash1Present ) {
			EmitAtMount( torpFlash1Effect, torpFlash1Offset, kStill );
		}
		if ( torpFlash2Present ) {
			EmitAtMount( torpFlash2Effect, torpFlash2Offset, kStill );
		}
		lightTimer[ LIGHT_LAUNCHER1 ] = kLauncherLight;
		lightTimer[ LIGHT_LAUNCHER2 ] = kLauncherLight;
	}
}

void RemoteShip::SetHeading( float headingDegrees ) {
	if ( !alive ) {
		return;
	}
	model.SetRotation( 0.0f, headingDegrees, 0.0f );
	PlaceLights();
}

void RemoteShip::SetState( float x, float z, float headingDegrees, float vx, float vz, uint8_t aliveFlag ) {
	velocity[ 0 ] = vx;
	velocity[ 1 ] = 0.0f;
	velocity[ 2 ] = vz;
	alive = aliveFlag ? 1 : 0;
	model.SetPosition( x, 0.0f, z );
	if ( alive ) {
		model.SetRotation( 0.0f, headingDegrees, 0.0f );
		PlaceLights();
	}
}

void RemoteShip::SetVelocity( float vx, float vz ) {
	shieldFlash = kShieldFlashStart;
	velocity[ 0 ] = vx;
	velocity[ 1 ] = 0.0f;
	velocity[ 2 ] = vz;
}

// Every effect is shown whatever the detail setting; the model stays where the ship was lost.
void RemoteShip::Destroy() {
	if ( !alive ) {
		return;
	}
	alive = 0;
	thrusting = 0;
	float at[ 3 ] = { 0.0f, 0.0f, 0.0f };
	if ( model.entity != nullptr ) {
		at[ 0 ] = model.entity->position.x;
		at[ 1 ] = model.entity->position.y;
		at[ 2 ] = model.entity->position.z;
	}
	const float low[ 3 ] = { at[ 0 ], at[ 1 ] - kRubbleDrop, at[ 2 ] };
	const float still[ 3 ] = { 0.0f, 0.0f, 0.0f };
	WorldPlaySound( SFX_SHIP_LOST );
	ShipEmit( EFFECT_EXPLOSION_FLASH, at, still );
	ShipEmit( EFFECT_RUBBLE_1, low, still );
	ShipEmit( EFFECT_RUBBLE_2, low, still );
	ShipEmit( EFFECT_RUBBLE_3, low, still );
	ShipEmit( EFFECT_SHOCK_WAVE, at, still );
	ShipEmit( EFFECT_SHOCK_WAVE, at, still );
	ShipEmit( EFFECT_DEBRIS_FIRST + 1, at, still );
}

// A launch report means the other ship did launch: it is shown and, when paid, counted even if
// a late state report left the ship shown here. Only a game already over here ignores it.
void RemoteShip::Launch( uint8_t free ) {
	if ( GameStats.score < 0 ) {
		return;
	}
	WorldPlaySound( SFX_LAUNCH );
	ShipEnterField( *this );
	thrusting = 0;
	PayForLaunch( free );
	launchPending = 0;
}

// The other copy has paid already: no test against the price. Two relaunches bought on both
// copies at once (each paid from the score before it heard of the other's) cannot both be paid
// from it: the score stops at 0 on both, and both relaunches count.
void RemoteShip::PayForLaunch( uint8_t free ) {
	if ( free || GameStats.score < 0 ) {
		return;
	}
	GameStats.score = GameStats.score > kLaunchCost ? GameStats.score - kLaunchCost : 0;
	GameStats.respawnsUsed += 1;
}

void RemoteShip::Thrust() {
	if ( !alive ) {
		return;
	}
	ShipThrust( ShipEngine{ model, velocity, thrust, maxSpeed, engineOffset, flameTimer, lightTimer[ LIGHT_ENGINE ],
	                        thrustSoundTimer },
	            WorldFrameTime() );
}

void RemoteShip::Update() {
	if ( !alive ) {
		return;
	}
	const float frameTime = WorldFrameTime();
	ShipRunDown( thrustSoundTimer, frameTime );
	if ( thrusting ) {
		Thrust();
	}
	ShipRunDown( overdriveTimer, frameTime );
	ShipRunDown( phaseTimer, frameTime );
	ShipRunDown( gunCooldown, frameTime );
	ShipRunDown( torpedoCooldown, frameTime );
	ShipFadeLights( lights, lightTimer, lightFade, lightPos, frameTime );
	ShipGunLightColour( lights, type, overdriveTimer > 0.0f );
	ShipMoveAndWrap( model, lightPos, velocity, frameTime );
}

void RemoteShip::ApplyLights() {
	if ( alive && lights.lights != nullptr ) {
		PR_TransformLights( &lights );
	}
}

void RemoteShip::Draw() {
	if ( alive ) {
		model.Draw();
	}
}

// At most one shell: the phase shield while it runs or fades, else the fading hit flash.
void RemoteShip::DrawShields() {
	if ( !alive ) {
		return;
	}
	ShipDrawShields( ShipShells{ model, shieldModel, phaseModel, shieldMaterial, phaseMaterial, phaseTimer, phaseFade,
	                             shieldSpin, shieldFlash },
	                 WorldFrameTime() );
}
