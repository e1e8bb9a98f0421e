// PlayerShip_Lights.cpp -- the ship's four lights, the ship model and its two shield shells.
#include "PlayerShip.h"
#include "PlayerShip_local.h"
#include "WorldServices.h"

#include <cmath>

static const float kLightHeight = 40.0f;
static const float kShieldSpinPerTick = 0.05f;   // radians
static const float kFullTurn = 6.2831853f;
static const float kShieldWobble = 25.0f;        // degrees
static const float kShieldFadePerTick = 6.0f;
static const float kPhaseShimmerFloor = 0.25f;   // the phase shell pulses between 63.75 and 255

void PlayerShip::PlaceLights() {
	const ShipMount *mounts[ LIGHT_COUNT ] = { &gun1Offset, &launcher1Offset, &launcher2Offset, &engineOffset };
	for ( int i = 0; i < LIGHT_COUNT; i++ ) {
		MountToWorld( *mounts[ i ], kLightHeight, lightPos[ i ] );
	}
}

void PlayerShip::ApplyLights() {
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

void PlayerShip::AdvanceShieldSpin() {
	shieldSpin += WorldFrameTime() * kShieldSpinPerTick;
	if ( shieldSpin > kFullTurn ) {
		shieldSpin -= kFullTurn;
	}
}

// Turns a shell by the shared spin, puts it on the ship and draws it.
void PlayerShip::DrawShieldModel( Model &shell ) {
	const float s = std::sin( shieldSpin );
	const float c = std::cos( shieldSpin );
	// the third angle is s itself, at most one degree
	shell.SetRotation( kShieldWobble * s, kShieldWobble * c, s );
	if ( model.entity != nullptr ) {
		shell.SetPosition( model.entity->position.x, model.entity->position.y, model.entity->position.z );
	}
	shell.Draw();
}

// At most one shell: the phase shield while it runs or fades, otherwise the fading flash of the
// last shield hit. A shell whose material is missing is neither faded nor drawn.
void PlayerShip::DrawShields() {
	if ( !alive ) {
		return;
	}
	const float frameTime = WorldFrameTime();

	PR_Material *phase = phaseMaterial >= 0 ? PR_GetMaterial( phaseMaterial ) : nullptr;
	if ( phase != nullptr && ( phaseTimer > 0.0f || phaseFade > 0.0f ) ) {
		AdvanceShieldSpin();
		if ( phaseTimer > 0.0f ) {
			const float s = std::sin( shieldSpin );
			phaseFade = ( std::fabs( s ) * ( 1.0f - kPhaseShimmerFloor ) + kPhaseShimmerFloor ) * 255.0f;
		} else {
			phaseFade -= frameTime * kShieldFadePerTick;
		}
		PR_SetMaterialAlpha( phase, phaseFade >= 0.0f ? static_cast<int>( phaseFade ) : 0 );
		DrawShieldModel( phaseModel );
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
	AdvanceShieldSpin();
	DrawShieldModel( shieldModel );
}
