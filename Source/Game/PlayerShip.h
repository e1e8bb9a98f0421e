// PlayerShip.h -- the local player's ship: flight, weapons, power-ups, collisions, lights, shields.
//
// One record lives in the game screen for the whole run: loaded for a ship type at every game
// start, released at every game end. The ship enters the field only through Launch. Points on
// the ship (guns, flashes, launchers, engine, lights) are mounts in the ship's own frame with z
// forward; they are applied as (x, y, -z), turned by the model and added to its position.
// Countdown timers are ticks reduced by the frame time while not below 0; an action is ready,
// or a power off, once its timer is below 0; -1 is a timer at rest.
#pragma once

#include "Engine.h"
#include "Model.h"
#include "ShipStats.h"

class PlayerShip {
public:
	// Weapons of Fire.
	enum { WEAPON_PRIMARY = 0, WEAPON_TORPEDO = 1 };
	// Kinds of UsePowerUp.
	enum { USE_POWER_CELL = 0, USE_PHASE_SHIELD = 1 };
	// Slots of GetPowerUpCount (the head-up display's counters).
	enum { COUNT_SHIELD = 0, COUNT_PHASE = 1, COUNT_CELL = 2, COUNT_TORPEDO = 3 };
	// The four lights.
	enum { LIGHT_GUN = 0, LIGHT_LAUNCHER1 = 1, LIGHT_LAUNCHER2 = 2, LIGHT_ENGINE = 3, LIGHT_COUNT = 4 };

	PlayerShip();

	// Every field to its cleared value; models and lights are not freed (Release does that).
	void Reset();
	// Loads the ship of a type (any type but 0, 1 and 3 flies as a Vengeance and keeps its own
	// number). A loaded ship is released first. The ship is left waiting at the launch point.
	void Load( int shipType );
	// Frees the models and the lights; the record is cleared.
	void Release();

	// Lights and drawing.
	void PlaceLights();
	void ApplyLights();
	void Draw();
	void DrawShields();

	// Weapons and power-ups.
	void Fire( int weapon );
	void UsePowerUp( int kind );
	int GetPowerUpCount( int slot ) const;

	// Flight.
	void TurnLeft();
	void TurnRight();
	void Thrust();
	void Update();
	// True when the ship was launched; manual false is the automatic relaunch.
	bool Launch( unsigned char manual );
	void Destroy();

	// Power-up pick-ups and asteroid contacts; run by Update.
	void Collide();

	// The record; the level loop, the head-up display and the network game read and write some
	// of these fields directly.
	unsigned char alive;
	float turnRate;
	float thrust;
	float maxSpeed;
	Model model;
	Model shieldModel;
	int shieldMaterial;       // index in the engine's material table, -1 none
	Model phaseModel;
	int phaseMaterial;        // index, -1 none
	float phaseFade;
	float shieldSpin;
	float shieldFlash;
	float bounce;
	int shieldPickup;
	int shieldStart;
	int shieldCount;
	int torpedoPickup;
	int torpedoStart;
	int torpedoCount;
	int cellPickup;
	float overdriveTimer;
	int cellStart;
	int cellCount;
	int phasePickup;
	float phaseTimer;
	int phaseStart;
	int phaseCount;
	int shieldRadius;
	int hullRadius;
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
	int spawnInterval[ 2 ];
	unsigned char turned;
	unsigned char firedPrimary;   // shots and torpedo launches not yet reported to the partner
	unsigned char firedTorpedo;
	unsigned char thrustReported;

private:
	// World point of a mount raised by lift on the ship's y axis.
	void MountToWorld( const ShipMount &mount, float lift, float out[ 3 ] );
	// World direction of the nose at a speed.
	void NoseVelocity( float speed, float out[ 3 ] );
	void FireGun( const ShipMount &mount, float speed, int effect, int overdriveEffect );
	void EmitAtMount( int effect, const ShipMount &mount );
	void BounceOff( const float before[ 3 ], float asteroidVx, float asteroidVz, int asteroidSize );
	void CollidePowerUps();
	void CollideAsteroids();
};
