// PlayerShip_Lights.cpp -- the ship's four lights, the ship model and its two shield shells.
#include "PlayerShip.h"
#include "PlayerShip_local.h"
#include "ShipParts.h"
#include "WorldServices.h"

#include <cmath>

static const float kLightHeight = 40.0f;

void PlayerShip::PlaceLights() {
	// The order must match the LIGHT_ constants, because i also indexes lightPos: entry 3 is
	// LIGHT_ENGINE.
	const ShipMount *mounts[ LIGHT_COUNT ] = { &gun1Offset, &launcher1Offset, &launcher2Offset, &engineOffset };
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		MountToWorld( *mounts[ i ], kLightHeight, lightPos[ i ] );
	}
}

void PlayerShip::ApplyLights() {
	// Destroy leaves the light timers running, so this test is what darkens a lost ship.
	if ( !alive ) {
		return;
	}
	PR_TransformLights( &lights );
}

void PlayerShip::Draw() {
	if ( !alive ) {
		return;
	}
	model.Draw();
}

void PlayerShip::DrawShields() {
	if ( !alive ) {
		return;
	}
	// Update never touches shieldFlash, which a shield hit sets to 255; it is handed over here
	// with the frame time.
	ShipDrawShields( ShipShells{ model, shieldModel, phaseModel, shieldMaterial, phaseMaterial, phaseTimer, phaseFade,
	                             shieldSpin, shieldFlash },
	                 WorldFrameTime() );
}
