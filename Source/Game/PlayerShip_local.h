// PlayerShip_local.h -- what the ship's source files share.
#pragma once

// Sound slots the ship plays.
enum {
	SFX_LAUNCH = 0,
	SFX_SHIELD_PICKUP = 1,
	SFX_PRIMARY_FIRE = 2,
	SFX_SHIELD_HIT = 3,
	SFX_TORPEDO_FIRE = 4,
	SFX_SHIP_LOST = 7,
	SFX_TORPEDO_PICKUP = 9,
	SFX_THRUST = 10,
	SFX_PHASE_PICKUP = 12,
	SFX_PHASE_USE = 13,
	SFX_CELL_PICKUP = 14,
	SFX_CELL_USE = 16
};

// The ship's lights are point lights of this range under hardware transform and lighting.
bool ShipHardwareTnL();
// The configuration's automatic relaunch.
bool ShipAutoLaunch();
// Starts an effect at a point with a velocity.
void ShipEmit( int effect, const float position[ 3 ], const float velocity[ 3 ] );

// Two objects touch when their x/z centres are closer than the reach, strictly. The two axis
// tests only reject early; the distance decides.
bool ShipTouches( float sx, float sz, float ox, float oz, float reach );
