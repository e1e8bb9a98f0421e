// RemoteShip.cpp -- the other player's ship: set-up, the other copy's reports, and what it
// counts in the shared statistics.
#include "RemoteShip.h"
#include "PlayerShip_local.h"
#include "WorldServices.h"

#include "EffectCatalog.h"
#include "GameStats.h"

#include <cmath>
#include <cstring>

static const float kTimerAtRest = -1.0f;
static const float kLaunchHeading = 270.0f;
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
	model.Free();
	shieldModel.Free();
	phaseModel.Free();
	if ( lights.lights != nullptr ) {
		PR_FreeLightList( &lights );
	}
	Reset();
}

void RemoteShip::Load( int shipType ) {
	// a second Load (a repeated join request) must not leave a second light array or model behind
	if ( lights.lights != nullptr || model.entity != nullptr || shieldModel.entity != nullptr ||
	     phaseModel.entity != nullptr ) {
		Release();
	}
	type = shipType;

	PR_AllocLightList( &lights, LIGHT_COUNT );
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		PR_LightOff( &lights, i );
		PR_SetLightType( &lights, i, PR_LIGHT_POINT );
	}
	lights.used = LIGHT_COUNT;

	// kept by index: the material table may grow and move
	shieldModel.Load( "Shield.pro" );
	shieldMaterial = PR_FindMaterial( "Shield" );
	phaseModel.Load( "ShieldO.pro" );
	phaseMaterial = PR_FindMaterial( "ShieldO" );

	const ShipStats &stats = GetShipStats( shipType );
	const RemoteShipValues &own = GetRemoteShipValues( shipType );
	shieldRadius = stats.shieldRadius;
	thrust = stats.thrust;
	maxSpeed = stats.maxSpeed;
	const float shellScale = static_cast<float>( shieldRadius );
	shieldModel.SetScale( shellScale, shellScale, shellScale );
	phaseModel.SetScale( shellScale, shellScale, shellScale );
	model.Load( stats.modelName );

	gun1Offset = stats.gun1Offset;
	gun1Speed = stats.gun1Speed;
	gun1Effect = own.gunEffect;
	gun1OverdriveEffect = own.gunOverdriveEffect;
	gunReload = own.gunReload;
	twinGun = stats.twinGun;
	if ( twinGun ) {
		gun2Offset = stats.gun2Offset;
		gun2Speed = stats.gun2Speed;
		gun2Effect = own.gunEffect;
		gun2OverdriveEffect = own.gunOverdriveEffect;
	}
	flashPresent = stats.flashPresent;
	flashOffset = stats.flashOffset;
	flashEffect = stats.flashEffect;
	flashOverdriveEffect = stats.flashOverdriveEffect;
	launcher1Offset = stats.launcher1Offset;
	launcher1Speed = stats.launcher1Speed;
	launcher1Effect = own.launcherEffect;
	launcher2Offset = stats.launcher2Offset;
	launcher2Speed = stats.launcher2Speed;
	launcher2Effect = own.launcherEffect;
	torpedoReload = stats.torpedoReload;
	secondLauncher = stats.secondLauncher;
	torpFlash1Present = stats.torpFlash1Present;
	torpFlash1Offset = stats.torpFlash1Offset;
	torpFlash1Effect = stats.torpFlash1Effect;
	torpFlash2Present = stats.torpFlash2Present;
	torpFlash2Offset = stats.torpFlash2Offset;
	torpFlash2Effect = stats.torpFlash2Effect;
	engineOffset = stats.engineOffset;
	gunCooldown = kTimerAtRest;
	torpedoCooldown = kTimerAtRest;
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		lightFade[ i ] = stats.lightFade[ i ];
	}
	PR_SetLightColor( &lights, LIGHT_GUN, stats.light0Colour[ 0 ], stats.light0Colour[ 1 ], stats.light0Colour[ 2 ] );

	const float range = ShipHardwareTnL() ? kShipLightRangeHardwareTnL : kShipLightRangeSoftware;
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		if ( i == LIGHT_LAUNCHER1 || i == LIGHT_LAUNCHER2 ) {
			PR_SetLightColor( &lights, i, kShipLauncherLightColour[ 0 ], kShipLauncherLightColour[ 1 ],
			                  kShipLauncherLightColour[ 2 ] );
		} else if ( i == LIGHT_ENGINE ) {
			PR_SetLightColor( &lights, i, kShipEngineLightColour[ 0 ], kShipEngineLightColour[ 1 ],
			                  kShipEngineLightColour[ 2 ] );
		}
		PR_SetLightRange( &lights, i, range );
		PR_SetLightAttenuation( &lights, i, kShipLightAttenuation[ 0 ], kShipLightAttenuation[ 1 ],
		                        kShipLightAttenuation[ 2 ] );
	}

	model.SetRotation( 0.0f, kLaunchHeading, 0.0f );
	PlaceLights();
	launchPending = 1;
}

void RemoteShip::MountToWorld( const ShipMount &mount, float lift, float out[ 3 ] ) {
	PR_WorkPoint.x = mount.x;
	PR_WorkPoint.y = mount.y + lift;
	PR_WorkPoint.z = -mount.z;
	float base[ 3 ] = { 0.0f, 0.0f, 0.0f };
	if ( model.entity != nullptr ) {
		model.TransformPoint();
		base[ 0 ] = model.entity->position.x;
		base[ 1 ] = model.entity->position.y;
		base[ 2 ] = model.entity->position.z;
	}
	out[ 0 ] = PR_WorkPoint.x + base[ 0 ];
	out[ 1 ] = PR_WorkPoint.y + base[ 1 ];
	out[ 2 ] = PR_WorkPoint.z + base[ 2 ];
}

void RemoteShip::NoseVelocity( float speed, float out[ 3 ] ) {
	PR_WorkPoint.x = 0.0f;
	PR_WorkPoint.y = 0.0f;
	PR_WorkPoint.z = -speed;
	if ( model.entity != nullptr ) {
		model.TransformPoint();
	}
	out[ 0 ] = PR_WorkPoint.x;
	out[ 1 ] = PR_WorkPoint.y;
	out[ 2 ] = PR_WorkPoint.z;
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
	model.SetRotation( 0.0f, kLaunchHeading, 0.0f );
	model.SetPosition( 0.0f, 0.0f, 0.0f );
	velocity[ 0 ] = velocity[ 1 ] = velocity[ 2 ] = 0.0f;
	alive = 1;
	thrusting = 0;
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		lightTimer[ i ] = 0.0f;
	}
	phaseFade = 0.0f;
	shieldFlash = 0.0f;
	PlaceLights();
	if ( !free ) {
		// the other copy has paid already: no test against the price
		GameStats.score -= kLaunchCost;
		GameStats.respawnsUsed += 1;
	}
	launchPending = 0;
}

void RemoteShip::Thrust() {
	if ( !alive ) {
		return;
	}
	const float frameTime = WorldFrameTime();
	float push[ 3 ];
	NoseVelocity( thrust * frameTime, push );
	for ( int i = 0; i < 3; i++ ) {
		velocity[ i ] += push[ i ];
		if ( velocity[ i ] > maxSpeed ) {
			velocity[ i ] = maxSpeed;
		} else if ( velocity[ i ] < -maxSpeed ) {
			velocity[ i ] = -maxSpeed;
		}
	}
	static const float kStill[ 3 ] = { 0.0f, 0.0f, 0.0f };
	static const float kLowDetailFlameInterval = 2.5f;
	if ( WorldLowDetail() ) {
		if ( flameTimer < 0.0f ) {
			flameTimer = kLowDetailFlameInterval;
			EmitAtMount( EFFECT_ENGINE_FLAME, engineOffset, kStill );
		} else {
			flameTimer -= frameTime;
		}
	} else {
		EmitAtMount( EFFECT_ENGINE_FLAME, engineOffset, kStill );
	}
	lightTimer[ LIGHT_ENGINE ] = 1.0f;
	if ( thrustSoundTimer < 0.0f ) {
		WorldPlaySound( SFX_THRUST );
		thrustSoundTimer = 3.0f;
	}
}

static void RunDownTimer( float &timer, float frameTime ) {
	if ( !( timer < 0.0f ) ) {
		timer -= frameTime;
	}
}

static const float kFieldHalfWidth = 650.0f;
static const float kFieldHalfDepth = 825.0f;
static const float kFieldWidth = 1300.0f;
static const float kFieldDepth = 1650.0f;

static void WrapFieldPoint( float point[ 3 ] ) {
	if ( point[ 0 ] > kFieldHalfWidth ) {
		point[ 0 ] -= kFieldWidth;
	}
	if ( point[ 0 ] < -kFieldHalfWidth ) {
		point[ 0 ] += kFieldWidth;
	}
	if ( point[ 2 ] > kFieldHalfDepth ) {
		point[ 2 ] -= kFieldDepth;
	}
	if ( point[ 2 ] < -kFieldHalfDepth ) {
		point[ 2 ] += kFieldDepth;
	}
}

void RemoteShip::Update() {
	if ( !alive ) {
		return;
	}
	const float frameTime = WorldFrameTime();
	RunDownTimer( thrustSoundTimer, frameTime );
	if ( thrusting ) {
		Thrust();
	}
	RunDownTimer( overdriveTimer, frameTime );
	RunDownTimer( phaseTimer, frameTime );
	RunDownTimer( gunCooldown, frameTime );
	RunDownTimer( torpedoCooldown, frameTime );

	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		if ( lightTimer[ i ] < 0.0f ) {
			continue;
		}
		lightTimer[ i ] -= frameTime * lightFade[ i ];
		if ( lightTimer[ i ] < 0.0f ) {
			PR_LightOff( &lights, i );
		} else {
			PR_LightOn( &lights, i );
		}
		PR_SetLightIntensity( &lights, i, lightTimer[ i ] );
		PR_SetLightPosition( &lights, i, lightPos[ i ][ 0 ], lightPos[ i ][ 1 ], lightPos[ i ][ 2 ] );
	}

	const bool overdrive = overdriveTimer > 0.0f;
	if ( type == SHIP_GOLIATH || type == SHIP_NEBULA ) {
		PR_SetLightColor( &lights, LIGHT_GUN, overdrive ? 1.0f : 0.0f, 0.0f, overdrive ? 0.0f : 1.0f );
	} else if ( type == SHIP_VENGEANCE || type == SHIP_FLASH ) {
		PR_SetLightColor( &lights, LIGHT_GUN, overdrive ? 1.0f : 0.0f, 1.0f, 0.0f );
	}

	const float step[ 3 ] = { velocity[ 0 ] * frameTime, velocity[ 1 ] * frameTime, velocity[ 2 ] * frameTime };
	model.Move( step[ 0 ], step[ 1 ], step[ 2 ] );
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		for ( int c = 0; c < 3; c++ ) {
			lightPos[ i ][ c ] += step[ c ];
		}
		WrapFieldPoint( lightPos[ i ] );
	}
	if ( model.entity != nullptr ) {
		// each test reads the position the previous one left
		if ( model.entity->position.x > kFieldHalfWidth ) {
			model.Move( -kFieldWidth, 0.0f, 0.0f );
		}
		if ( model.entity->position.x < -kFieldHalfWidth ) {
			model.Move( kFieldWidth, 0.0f, 0.0f );
		}
		if ( model.entity->position.z > kFieldHalfDepth ) {
			model.Move( 0.0f, 0.0f, -kFieldDepth );
		}
		if ( model.entity->position.z < -kFieldHalfDepth ) {
			model.Move( 0.0f, 0.0f, kFieldDepth );
		}
	}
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

void RemoteShip::AdvanceShieldSpin( float &s, float &c ) {
	static const float kShieldSpinPerTick = 0.05f;
	static const float kFullTurn = 6.2831853f;
	shieldSpin += WorldFrameTime() * kShieldSpinPerTick;
	if ( shieldSpin > kFullTurn ) {
		shieldSpin -= kFullTurn;
	}
	s = std::sin( shieldSpin );
	c = std::cos( shieldSpin );
}

void RemoteShip::DrawShell( Model &shell, float s, float c ) {
	static const float kShieldWobble = 25.0f;
	shell.SetRotation( kShieldWobble * s, kShieldWobble * c, s );
	if ( model.entity != nullptr ) {
		shell.SetPosition( model.entity->position.x, model.entity->position.y, model.entity->position.z );
	}
	shell.Draw();
}

// At most one shell: the phase shield while it runs or fades, else the fading hit flash. A shell
// whose material is missing is neither faded nor drawn.
void RemoteShip::DrawShields() {
	if ( !alive ) {
		return;
	}
	static const float kShieldFadePerTick = 6.0f;
	static const float kPhaseShimmerFloor = 0.25f;
	const float frameTime = WorldFrameTime();
	float s = 0.0f;
	float c = 0.0f;

	PR_Material *phase = phaseMaterial >= 0 ? PR_GetMaterial( phaseMaterial ) : nullptr;
	if ( phase != nullptr && ( phaseTimer > 0.0f || phaseFade > 0.0f ) ) {
		AdvanceShieldSpin( s, c );
		if ( phaseTimer > 0.0f ) {
			phaseFade = ( std::fabs( s ) * ( 1.0f - kPhaseShimmerFloor ) + kPhaseShimmerFloor ) * 255.0f;
		} else {
			phaseFade -= frameTime * kShieldFadePerTick;
		}
		PR_SetMaterialAlpha( phase, phaseFade >= 0.0f ? static_cast<int>( phaseFade ) : 0 );
		DrawShell( phaseModel, s, c );
		return;
	}

	PR_Material *shield = shieldMaterial >= 0 ? PR_GetMaterial( shieldMaterial ) : nullptr;
	if ( shield == nullptr ) {
		return;
	}
	if ( shieldFlash > 0.0f ) {
		shieldFlash -= frameTime * kShieldFadePerTick;
	}
	if ( !( shieldFlash > 0.0f ) ) {
		return;
	}
	PR_SetMaterialAlpha( shield, static_cast<int>( shieldFlash ) );
	AdvanceShieldSpin( s, c );
	DrawShell( shieldModel, s, c );
}
