// RemoteShip.h -- the other player's ship in a two-player game, as this copy shows it.
//
// It does not steer itself: the network game processor drives it with the other copy's reports
// (launch, loss, periodic state, heading, thrust, shots, torpedoes, power cells, phase shields,
// the velocity changes of its collisions). Between reports it flies on by its own velocity,
// accelerates along its heading while the other player holds thrust, and wraps at the field
// edges. It looks and sounds like the local ship; its shots (effect types 29 to 33) break
// nothing, and it takes part in no collision here: the other copy reports what its ship did.
//
// What the other player's ship spends is counted in this copy's GameStats as well (shots,
// torpedoes, power cells, phase shields, paid relaunches), so both copies keep the same totals.
#pragma once

#include "Engine.h"
#include "Model.h"
#include "ShipStats.h"

#include <cstdint>

class RemoteShip {
public:
	// Weapons of Fire and kinds of UsePowerUp (as the local ship's).
	enum { WEAPON_PRIMARY = 0, WEAPON_TORPEDO = 1 };
	enum { USE_POWER_CELL = 0, USE_PHASE_SHIELD = 1 };
	enum { LIGHT_GUN = 0, LIGHT_LAUNCHER1 = 1, LIGHT_LAUNCHER2 = 2, LIGHT_ENGINE = 3, LIGHT_COUNT = 4 };
	// type while no ship is loaded.
	enum { TYPE_NONE = -2 };

	RemoteShip();

	// Every field to its cleared value; the models and the light list are left alone.
	void Reset();
	// Frees the models and the light list (a second call frees nothing), then Reset.
	void Release();
	// Loads the ship of a type (types outside 0..3 fly with the Vengeance's values); it waits,
	// not alive, with a launch pending. A loaded ship is released first.
	void Load( int shipType );

	// The other copy's reports.
	void UsePowerUp( int kind );
	void Fire( int weapon );
	void SetHeading( float heading );
	void SetState( float x, float z, float heading, float vx, float vz, uint8_t aliveFlag );
	void SetVelocity( float vx, float vz );
	void Destroy();
	void Launch( uint8_t free );
	// The price of a paid launch, taken from the score (never below 0), and the relaunch counted.
	void PayForLaunch( uint8_t free );

	// Light positions at the four mounts of the ship where it is now.
	void PlaceLights();
	// One tick of thrust along the nose (run by Update while thrusting).
	void Thrust();
	// Once per frame of play, after the local ship's update.
	void Update();
	// Drawing, each after the local ship's counterpart.
	void ApplyLights();
	void Draw();
	void DrawShields();

	unsigned char alive;
	Model model;
	Model shieldModel;
	int shieldMaterial;       // index in the engine's material table, -1 none
	Model phaseModel;
	int phaseMaterial;        // index, -1 none
	float phaseFade;
	float shieldSpin;
	float shieldFlash;
	float overdriveTimer;
	float phaseTimer;
	int shieldRadius;
	float velocity[ 3 ];
	float thrustSoundTimer;
	float flameTimer;
	unsigned char flashPresent;
	ShipMount flashOffset;
	int flashEffect;
	int flashOverdriveEffect;
	unsigned char torpFlash1Present;
	ShipMount torpFlash1Offset;
	int torpFlash1Effect;
	unsigned char torpFlash2Present;
	ShipMount torpFlash2Offset;
	int torpFlash2Effect;
	int gun1Effect;
	int gun1OverdriveEffect;
	ShipMount gun1Offset;
	float gun1Speed;
	float gunReload;
	float gunCooldown;
	int gun2Effect;
	int gun2OverdriveEffect;
	ShipMount gun2Offset;
	float gun2Speed;
	unsigned char twinGun;
	int launcher1Effect;
	ShipMount launcher1Offset;
	float launcher1Speed;
	float torpedoReload;
	float torpedoCooldown;
	int launcher2Effect;
	ShipMount launcher2Offset;
	float launcher2Speed;
	unsigned char secondLauncher;
	ShipMount engineOffset;
	PR_LightList lights;
	float lightPos[ LIGHT_COUNT ][ 3 ];
	float lightFade[ LIGHT_COUNT ];
	float lightTimer[ LIGHT_COUNT ];
	int type;
	unsigned char thrusting;
	float thrust;
	float maxSpeed;
	unsigned char launchPending;

private:
	RemoteShip( const RemoteShip & ) = delete;
	RemoteShip &operator=( const RemoteShip & ) = delete;

	void MountToWorld( const ShipMount &mount, float lift, float out[ 3 ] );
	void NoseVelocity( float speed, float out[ 3 ] );
	void EmitAtMount( int effect, const ShipMount &mount, const float velocity[ 3 ] );
};

// The remote ship's own values per type (the rest comes from the type's ShipStats).
struct RemoteShipValues {
	float gunReload;
	int gunEffect;            // both guns
	int gunOverdriveEffect;
	int launcherEffect;       // both launchers
};
const RemoteShipValues &GetRemoteShipValues( int type );
