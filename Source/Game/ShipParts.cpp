// ShipParts.cpp -- the lights, the move and wrap, and the shield shells that both ships share.
#include "ShipParts.h"
#include "PlayerShip_local.h"
#include "WorldServices.h"

#include "EffectCatalog.h"

#include <cmath>

// Works out the thrust, movement, lights and shield shells of a ship from state the caller owns
// and passes by reference or pointer; no ship state is kept here between calls. Thrust changes the
// velocity and refills the engine light's timer, ShipFadeLights turns the timers into light
// intensities, and ShipMoveAndWrap applies the velocity to the model and the light positions.
// Points are turned through the engine's global PR_WorkPoint, so each helper overwrites it and
// copies the result out at once.
static const float kFieldHalfWidth = 650.0f;
static const float kFieldHalfDepth = 825.0f;
// Each full size must stay twice its half, so that a wrap lands just inside the opposite edge: 651
// - 1300 = -649.
static const float kFieldWidth = 1300.0f;
static const float kFieldDepth = 1650.0f;

static const float kShieldSpinPerTick = 0.05f;   // radians
static const float kFullTurn = 6.2831853f;
static const float kShieldWobble = 25.0f;        // degrees
static const float kShieldFadePerTick = 6.0f;
static const float kPhaseShimmerFloor = 0.25f;   // the phase shell pulses between 63.75 and 255
static const float kLowDetailFlameInterval = 2.5f;
static const float kThrustSoundInterval = 3.0f;
static const float kEngineLight = 1.0f;

void ShipMountToWorld( Model &model, const ShipMount &mount, float lift, float out[ 3 ] ) {
	PR_WorkPoint.x = mount.x;
	PR_WorkPoint.y = mount.y + lift;
	// The nose points along -z in ShipNoseVelocity as well, so a mount with positive z sits toward
	// the nose.
	PR_WorkPoint.z = -mount.z;
	if ( model.entity == nullptr ) {
		out[ 0 ] = PR_WorkPoint.x;
		out[ 1 ] = PR_WorkPoint.y;
		out[ 2 ] = PR_WorkPoint.z;
		return;
	}
	model.TransformPoint();
	// The transform only turns the point, so the ship's position has to be added here.
	out[ 0 ] = PR_WorkPoint.x + model.entity->position.x;
	out[ 1 ] = PR_WorkPoint.y + model.entity->position.y;
	out[ 2 ] = PR_WorkPoint.z + model.entity->position.z;
}

// The result is a direction times speed, so the model's position is not added. Without an entity
// it stays unturned at (0, 0, -speed).
void ShipNoseVelocity( Model &model, float speed, float out[ 3 ] ) {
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

// The struct is passed by value, but its references and velocity pointer reach the ship's own
// fields, so the changes made here last.
void ShipThrust( ShipEngine engine, float frameTime ) {
	float push[ 3 ];
	ShipNoseVelocity( engine.model, engine.thrust * frameTime, push );
	for ( int i = 0; i < 3; i++ ) {
		engine.velocity[ i ] += push[ i ];
		if ( engine.velocity[ i ] > engine.maxSpeed ) {
			engine.velocity[ i ] = engine.maxSpeed;
		} else if ( engine.velocity[ i ] < -engine.maxSpeed ) {
			engine.velocity[ i ] = -engine.maxSpeed;
		}
	}
	float flame[ 3 ];
	ShipMountToWorld( engine.model, engine.engineOffset, 0.0f, flame );
	const float still[ 3 ] = { 0.0f, 0.0f, 0.0f };
	if ( WorldLowDetail() ) {
		// A timer at rest (-1) gives a flame at once. With a frame time of 1 it then reads 2.5,
		// 1.5, 0.5 and -0.5, and the next flame comes on the call after that.
		if ( engine.flameTimer < 0.0f ) {
			engine.flameTimer = kLowDetailFlameInterval;
			ShipEmit( EFFECT_ENGINE_FLAME, flame, still );
		} else {
			engine.flameTimer -= frameTime;
		}
	} else {
		ShipEmit( EFFECT_ENGINE_FLAME, flame, still );
	}
	// Refilled on every call, so the engine light holds while thrust lasts and fades out through
	// ShipFadeLights once it stops.
	engine.engineLight = kEngineLight;
	// This timer is only restarted here; the caller has to run it down, as RemoteShip::Update does
	// before it thrusts.
	if ( engine.thrustSoundTimer < 0.0f ) {
		WorldPlaySound( SFX_THRUST );
		engine.thrustSoundTimer = kThrustSoundInterval;
	}
}

void ShipSetUpLights( PR_LightList &lights, const ShipStats &stats ) {
	// No earlier list is freed here, so the caller must release one it still holds, as
	// RemoteShip::Load does.
	PR_AllocLightList( &lights, SHIP_LIGHT_COUNT );
	for ( int i = 0; i < SHIP_LIGHT_COUNT; i++ ) {
		PR_LightOff( &lights, i );
		PR_SetLightType( &lights, i, PR_LIGHT_POINT );
	}
	lights.used = SHIP_LIGHT_COUNT;
	PR_SetLightColor( &lights, 0, stats.light0Colour[ 0 ], stats.light0Colour[ 1 ], stats.light0Colour[ 2 ] );
	const float range = ShipHardwareTnL() ? kShipLightRangeHardwareTnL : kShipLightRangeSoftware;
	for ( int i = 0; i < SHIP_LIGHT_COUNT; i++ ) {
		// Light 0 matches neither branch and keeps the type's colour set above; it takes only the
		// range and attenuation.
		if ( i == 1 || i == 2 ) {
			PR_SetLightColor( &lights, i, kShipLauncherLightColour[ 0 ], kShipLauncherLightColour[ 1 ],
			                  kShipLauncherLightColour[ 2 ] );
		} else if ( i == 3 ) {
			PR_SetLightColor( &lights, i, kShipEngineLightColour[ 0 ], kShipEngineLightColour[ 1 ],
			                  kShipEngineLightColour[ 2 ] );
		}
		PR_SetLightRange( &lights, i, range );
		PR_SetLightAttenuation( &lights, i, kShipLightAttenuation[ 0 ], kShipLightAttenuation[ 1 ],
		                        kShipLightAttenuation[ 2 ] );
	}
}

void ShipFadeLights( PR_LightList &lights, float timers[ SHIP_LIGHT_COUNT ], const float fades[ SHIP_LIGHT_COUNT ],
                     const float positions[ SHIP_LIGHT_COUNT ][ 3 ], float frameTime ) {
	for ( int i = 0; i < SHIP_LIGHT_COUNT; i++ ) {
		// A timer of exactly 0 still gets a pass. ShipEnterField relies on this: it sets the
		// timers to 0, and the next pass takes them below 0 and switches the lights off.
		if ( timers[ i ] < 0.0f ) {
			continue;
		}
		// The timer doubles as the intensity. From 4 with a fade of 0.5 and a frame time of 1, the
		// next frame shows 3.5.
		timers[ i ] -= frameTime * fades[ i ];
		if ( timers[ i ] < 0.0f ) {
			PR_LightOff( &lights, i );
		} else {
			PR_LightOn( &lights, i );
		}
		PR_SetLightIntensity( &lights, i, timers[ i ] );
		PR_SetLightPosition( &lights, i, positions[ i ][ 0 ], positions[ i ][ 1 ], positions[ i ][ 2 ] );
	}
}

void ShipGunLightColour( PR_LightList &lights, int type, bool overdrive ) {
	if ( type == SHIP_GOLIATH || type == SHIP_NEBULA ) {
		PR_SetLightColor( &lights, 0, overdrive ? 1.0f : 0.0f, 0.0f, overdrive ? 0.0f : 1.0f );
	} else if ( type == SHIP_VENGEANCE || type == SHIP_FLASH ) {
		PR_SetLightColor( &lights, 0, overdrive ? 1.0f : 0.0f, 1.0f, 0.0f );
	}
}

// Shifts by at most one field size per axis for a point beyond an edge: x = 660 becomes -640,
// while exactly 650 stays. Height is not touched.
static void WrapPoint( float point[ 3 ] ) {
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

void ShipMoveAndWrap( Model &model, float positions[ SHIP_LIGHT_COUNT ][ 3 ], const float velocity[ 3 ], float frameTime ) {
	const float step[ 3 ] = { velocity[ 0 ] * frameTime, velocity[ 1 ] * frameTime, velocity[ 2 ] * frameTime };
	model.Move( step[ 0 ], step[ 1 ], step[ 2 ] );
	for ( int i = 0; i < SHIP_LIGHT_COUNT; i++ ) {
		for ( int c = 0; c < 3; c++ ) {
			positions[ i ][ c ] += step[ c ];
		}
		// A light can cross an edge before its ship does: with the ship at x = 645 and a light at
		// 655, only the light jumps, to -645.
		WrapPoint( positions[ i ] );
	}
	if ( model.entity == nullptr ) {
		return;
	}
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

static void AdvanceSpin( float &spin, float frameTime ) {
	spin += frameTime * kShieldSpinPerTick;
	// One subtraction is enough while a frame adds less than a full turn, which holds up to about
	// 125 ticks.
	if ( spin > kFullTurn ) {
		spin -= kFullTurn;
	}
}

// Turns a shell by the shared spin, puts it on the ship and draws it.
static void DrawShell( const ShipShells &shells, Model &shell ) {
	// Sine and cosine make the shell rock instead of spinning round: a spin of 0 gives the angles
	// (0, 25, 0), a quarter turn gives (25, 0, 1).
	const float s = std::sin( shells.shieldSpin );
	const float c = std::cos( shells.shieldSpin );
	// the third angle is s itself, at most one degree
	shell.SetRotation( kShieldWobble * s, kShieldWobble * c, s );
	if ( shells.ship.entity != nullptr ) {
		shell.SetPosition( shells.ship.entity->position.x, shells.ship.entity->position.y, shells.ship.entity->position.z );
	}
	shell.Draw();
}

void ShipDrawShields( ShipShells shells, float frameTime ) {
	PR_Material *phase = shells.phaseMaterial >= 0 ? PR_GetMaterial( shells.phaseMaterial ) : nullptr;
	if ( phase != nullptr && ( shells.phaseTimer > 0.0f || shells.phaseFade > 0.0f ) ) {
		AdvanceSpin( shells.shieldSpin, frameTime );
		if ( shells.phaseTimer > 0.0f ) {
			const float s = std::sin( shells.shieldSpin );
			shells.phaseFade = ( std::fabs( s ) * ( 1.0f - kPhaseShimmerFloor ) + kPhaseShimmerFloor ) * 255.0f;
		} else {
			// The fade starts from wherever the shimmer stopped, so it takes between about 11
			// ticks (from 63.75) and 42.5 ticks (from 255).
			shells.phaseFade -= frameTime * kShieldFadePerTick;
		}
		// The last fade step can pass 0, for example 3 - 6 = -3, so the alpha is held at 0 for
		// that frame.
		PR_SetMaterialAlpha( phase, shells.phaseFade >= 0.0f ? static_cast<int>( shells.phaseFade ) : 0 );
		DrawShell( shells, shells.phase );
		// Leaving here also holds shieldFlash still, so a hit taken under the phase shield shows
		// its flash once that shell has gone.
		return;
	}
	PR_Material *shield = shells.shieldMaterial >= 0 ? PR_GetMaterial( shells.shieldMaterial ) : nullptr;
	if ( shield == nullptr ) {
		return;
	}
	if ( shells.shieldFlash > 0.0f ) {
		shells.shieldFlash -= frameTime * kShieldFadePerTick;
	}
	// Tested again after the reduction, so the alpha set below comes from a value above 0 and
	// needs no clamp.
	if ( !( shells.shieldFlash > 0.0f ) ) {
		return;
	}
	PR_SetMaterialAlpha( shield, static_cast<int>( shells.shieldFlash ) );
	AdvanceSpin( shells.shieldSpin, frameTime );
	DrawShell( shells, shells.shield );
}
