// ShipParts.h -- what the local ship and the other player's ship do alike: their four lights,
// the move with its wrap at the field edges, and the shield shells.
#pragma once

#include "Engine.h"
#include "Model.h"
#include "ShipStats.h"

enum { SHIP_LIGHT_COUNT = 4 };

// A countdown timer of a ship: reduced by the frame time while it is not below 0.
inline void ShipRunDown( float &timer, float frameTime ) {
	if ( !( timer < 0.0f ) ) {
		timer -= frameTime;
	}
}

// The world point of a mount raised by lift: (x, y + lift, -z) turned by the model and added to
// its position (an unloaded model: unturned at the origin).
void ShipMountToWorld( Model &model, const ShipMount &mount, float lift, float out[ 3 ] );
// The world direction of the nose at a speed.
void ShipNoseVelocity( Model &model, float speed, float out[ 3 ] );

// The state one tick of thrust changes.
struct ShipEngine {
	Model &model;
	float *velocity;          // 3 components
	float thrust;
	float maxSpeed;
	const ShipMount &engineOffset;
	float &flameTimer;
	float &engineLight;       // the engine light's timer
	float &thrustSoundTimer;
};
// One frame of thrust along the nose: each velocity component limited on its own (a diagonal
// reaches maxSpeed x 1.414), the engine flame (in low detail once per 2.5 ticks), the engine
// light, the thrust sound every 3 ticks.
void ShipThrust( ShipEngine engine, float frameTime );

// The heading of every launch.
const float kShipLaunchHeading = 270.0f;

// Frees the ship's three models and its light list (a second call frees nothing).
template <typename Ship>
void ShipFreeParts( Ship &ship ) {
	ship.model.Free();
	ship.shieldModel.Free();
	ship.phaseModel.Free();
	if ( ship.lights.lights != nullptr ) {
		PR_FreeLightList( &ship.lights );
	}
}

// True when a model or the light list is still held (a Load must release first).
template <typename Ship>
bool ShipHoldsParts( const Ship &ship ) {
	return ship.lights.lights != nullptr || ship.model.entity != nullptr || ship.shieldModel.entity != nullptr ||
	       ship.phaseModel.entity != nullptr;
}

// Both shield shells and their materials, kept by index: the material table may grow and move.
template <typename Ship>
void ShipLoadShells( Ship &ship ) {
	ship.shieldModel.Load( "Shield.pro" );
	ship.shieldMaterial = PR_FindMaterial( "Shield" );
	ship.phaseModel.Load( "ShieldO.pro" );
	ship.phaseMaterial = PR_FindMaterial( "ShieldO" );
}

// A launch puts the ship at the field's centre heading +x, at rest, its lights out at the next
// update, no shell showing, the lights at its mounts.
template <typename Ship>
void ShipEnterField( Ship &ship ) {
	ship.model.SetRotation( 0.0f, kShipLaunchHeading, 0.0f );
	ship.model.SetPosition( 0.0f, 0.0f, 0.0f );
	ship.velocity[ 0 ] = ship.velocity[ 1 ] = ship.velocity[ 2 ] = 0.0f;
	ship.alive = 1;
	for ( int i = 0; i < SHIP_LIGHT_COUNT; i++ ) {
		ship.lightTimer[ i ] = 0.0f;
	}
	ship.phaseFade = 0.0f;
	ship.shieldFlash = 0.0f;
	ship.PlaceLights();
}

// The values of the type that both ships take alike: mounts, speeds, flashes, launchers, the
// engine, light fades, thrust, top speed and shield radius.
template <typename Ship>
void ShipTakeMounts( Ship &ship, const ShipStats &stats ) {
	ship.shieldRadius = stats.shieldRadius;
	ship.thrust = stats.thrust;
	ship.maxSpeed = stats.maxSpeed;
	ship.engineOffset = stats.engineOffset;
	ship.gun1Offset = stats.gun1Offset;
	ship.gun1Speed = stats.gun1Speed;
	ship.twinGun = stats.twinGun;
	ship.gun2Offset = stats.gun2Offset;
	ship.gun2Speed = stats.gun2Speed;
	ship.flashPresent = stats.flashPresent;
	ship.flashOffset = stats.flashOffset;
	ship.flashEffect = stats.flashEffect;
	ship.flashOverdriveEffect = stats.flashOverdriveEffect;
	ship.launcher1Offset = stats.launcher1Offset;
	ship.launcher1Speed = stats.launcher1Speed;
	ship.launcher2Offset = stats.launcher2Offset;
	ship.launcher2Speed = stats.launcher2Speed;
	ship.torpedoReload = stats.torpedoReload;
	ship.secondLauncher = stats.secondLauncher;
	ship.torpFlash1Present = stats.torpFlash1Present;
	ship.torpFlash1Offset = stats.torpFlash1Offset;
	ship.torpFlash1Effect = stats.torpFlash1Effect;
	ship.torpFlash2Present = stats.torpFlash2Present;
	ship.torpFlash2Offset = stats.torpFlash2Offset;
	ship.torpFlash2Effect = stats.torpFlash2Effect;
	for ( int i = 0; i < SHIP_LIGHT_COUNT; i++ ) {
		ship.lightFade[ i ] = stats.lightFade[ i ];
	}
}

// The four point lights of a ship of these values: allocated, off, light 0 in its colour,
// lights 1 to 3 in the launcher and engine colours, range by the renderer, attenuation.
void ShipSetUpLights( PR_LightList &lights, const ShipStats &stats );
// One frame of the lights: each light whose timer is not below 0 loses frameTime x its fade,
// goes off once below 0 (on otherwise), and takes its intensity and position.
void ShipFadeLights( PR_LightList &lights, float timers[ SHIP_LIGHT_COUNT ], const float fades[ SHIP_LIGHT_COUNT ],
                     const float positions[ SHIP_LIGHT_COUNT ][ 3 ], float frameTime );
// Light 0 by type: red or blue (Goliath, Nebula), yellow or green (Vengeance, Flash) with or
// without overdrive; any other type keeps its colour.
void ShipGunLightColour( PR_LightList &lights, int type, bool overdrive );
// The model moves by velocity x frameTime and the light positions with it, each wrapping on its
// own; then the model wraps (each edge test reads the position the previous one left).
void ShipMoveAndWrap( Model &model, float positions[ SHIP_LIGHT_COUNT ][ 3 ], const float velocity[ 3 ], float frameTime );

// The shield shells of a ship and what fades them.
struct ShipShells {
	Model &ship;
	Model &shield;
	Model &phase;
	int shieldMaterial;   // -1 none
	int phaseMaterial;    // -1 none
	float phaseTimer;
	float &phaseFade;
	float &shieldSpin;
	float &shieldFlash;
};
// At most one shell: the phase shield while it runs or fades, otherwise the fading flash of the
// last shield hit. A shell whose material is missing is neither faded nor drawn.
void ShipDrawShields( ShipShells shells, float frameTime );
