// PlayerShip_Weapons.cpp -- primary guns, torpedo launchers, power cells and phase shields.
#include "PlayerShip.h"
#include "PlayerShip_local.h"
#include "WorldServices.h"

#include "GameGlobals.h"
#include "GameStats.h"
#include "NetMessage.h"

static const float kMuzzleLight = 4.0f;
static const float kLauncherLight = 1.0f;
static const float kPowerDuration = 300.0f;  // overdrive and phase shield, five seconds

void PlayerShip::EmitAtMount( int effect, const ShipMount &mount ) {
	float position[ 3 ];
	MountToWorld( mount, 0.0f, position );
	const float still[ 3 ] = { 0.0f, 0.0f, 0.0f };
	ShipEmit( effect, position, still );
}

// A shot flies along the nose at its own speed; the ship's velocity is not added.
void PlayerShip::FireGun( const ShipMount &mount, float speed, int effect, int overdriveEffect ) {
	float position[ 3 ];
	float shot[ 3 ];
	MountToWorld( mount, 0.0f, position );
	NoseVelocity( speed, shot );
	ShipEmit( overdriveTimer > 0.0f ? overdriveEffect : effect, position, shot );
}

void PlayerShip::Fire( int weapon ) {
	if ( !alive ) {
		return;
	}
	if ( weapon == WEAPON_PRIMARY ) {
		if ( !( gunCooldown < 0.0f ) ) {
			return;
		}
		// counted, not flagged: every shot is reported, also two within one report interval
		if ( firedPrimary < 255 ) {
			firedPrimary += 1;
		}
		WorldPlaySound( SFX_PRIMARY_FIRE );
		FireGun( gun1Offset, gun1Speed, gun1Effect, gun1OverdriveEffect );
		GameStats.shotsFired += 1;
		gunCooldown = gunReload;
		if ( twinGun ) {
			FireGun( gun2Offset, gun2Speed, gun2Effect, gun2OverdriveEffect );
			GameStats.shotsFired += 1;
		}
		if ( flashPresent ) {
			EmitAtMount( overdriveTimer > 0.0f ? flashOverdriveEffect : flashEffect, flashOffset );
		}
		lightTimer[ LIGHT_GUN ] = kMuzzleLight;
	} else if ( weapon == WEAPON_TORPEDO ) {
		if ( !( torpedoCooldown < 0.0f ) || torpedoCount <= 0 ) {
			return;
		}
		if ( firedTorpedo < 255 ) {
			firedTorpedo += 1;
		}
		WorldPlaySound( SFX_TORPEDO_FIRE );
		GameStats.torpedoesFired += 1;
		// both launchers fire on one press, which spends one torpedo
		FireGun( launcher1Offset, launcher1Speed, launcher1Effect, launcher1Effect );
		torpedoCooldown = torpedoReload;
		if ( secondLauncher ) {
			FireGun( launcher2Offset, launcher2Speed, launcher2Effect, launcher2Effect );
		}
		if ( torpFlash1Present ) {
			EmitAtMount( torpFlash1Effect, torpFlash1Offset );
		}
		if ( torpFlash2Present ) {
			EmitAtMount( torpFlash2Effect, torpFlash2Offset );
		}
		lightTimer[ LIGHT_LAUNCHER1 ] = kLauncherLight;
		lightTimer[ LIGHT_LAUNCHER2 ] = kLauncherLight;
		torpedoCount -= 1;
	}
}

// Needs no live ship: a power used while waiting is spent at once, and its time runs from the
// next launch.
void PlayerShip::UsePowerUp( int kind ) {
	if ( kind == USE_POWER_CELL ) {
		if ( cellCount <= 0 || !( overdriveTimer < 0.0f ) ) {
			return;
		}
		if ( TwoPlayerGame ) {
			WorldSend( MSG_POWER_CELL_USED, static_cast<uint8_t>( WorldOwnPlayerId() ), nullptr, 0, true );
		}
		WorldPlaySound( SFX_CELL_USE );
		GameStats.powerCellsUsed += 1;
		cellCount -= 1;
		overdriveTimer = kPowerDuration;
	} else if ( kind == USE_PHASE_SHIELD ) {
		if ( phaseCount <= 0 || !( phaseTimer < 0.0f ) ) {
			return;
		}
		if ( TwoPlayerGame ) {
			WorldSend( MSG_PHASE_USED, static_cast<uint8_t>( WorldOwnPlayerId() ), nullptr, 0, true );
		}
		WorldPlaySound( SFX_PHASE_USE );
		GameStats.phaseShieldsUsed += 1;
		phaseCount -= 1;
		phaseTimer = kPowerDuration;
		shieldSpin = 0.0f;
	}
}
