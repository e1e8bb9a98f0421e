// ShipStats.h -- the tuning table of the four ship types.
//
// Types: 0 Goliath, 1 Nebula, 2 Vengeance, 3 Flash. Any other type number flies
// with the Vengeance's values. Mounts are (x, y, z) in the ship's own frame with
// z counted forward along the nose; the minus sign of the model's -z nose is
// applied where a mount is used, never stored here.
#pragma once

enum ShipType {
	SHIP_GOLIATH = 0,
	SHIP_NEBULA = 1,
	SHIP_VENGEANCE = 2,
	SHIP_FLASH = 3,
	SHIP_TYPE_COUNT = 4
};

struct ShipMount {
	float x, y, z;
};

struct ShipStats {
	const char *modelName;
	float turnRate;          // degrees per tick
	float thrust;            // acceleration along the nose per tick
	float maxSpeed;          // limit of each velocity component
	float bounce;            // share of an asteroid's velocity passed on at contact
	int shieldRadius;
	int hullRadius;
	int shieldStart, shieldPickup;
	int torpedoStart, torpedoPickup;
	int cellStart, cellPickup;
	int phaseStart, phasePickup;
	int spawnInterval[ 2 ];  // single play; every type uses kTwoPlayerSpawnInterval in a two-player game

	int gun1Effect, gun1OverdriveEffect;
	ShipMount gun1Offset;
	float gun1Speed;
	float gunReload;
	unsigned char twinGun;
	int gun2Effect, gun2OverdriveEffect;  // 0 where the ship has no second gun
	ShipMount gun2Offset;
	float gun2Speed;

	unsigned char flashPresent;
	ShipMount flashOffset;
	int flashEffect, flashOverdriveEffect;

	int launcher1Effect, launcher2Effect;
	ShipMount launcher1Offset, launcher2Offset;
	float launcher1Speed, launcher2Speed;
	float torpedoReload;
	unsigned char secondLauncher;

	unsigned char torpFlash1Present, torpFlash2Present;
	ShipMount torpFlash1Offset, torpFlash2Offset;
	int torpFlash1Effect, torpFlash2Effect;

	ShipMount engineOffset;
	float lightFade[ 4 ];    // what each light timer loses per tick
	float light0Colour[ 3 ]; // muzzle light outside overdrive
};

// The row of a type; types outside 0..3 get the Vengeance row.
const ShipStats &GetShipStats( int type );

// Values every type shares.
constexpr int kTwoPlayerSpawnInterval[ 2 ] = { 500, 1000 };
constexpr float kShipLauncherLightColour[ 3 ] = { 0.86f, 0.57f, 0.44f };  // lights 1 and 2
constexpr float kShipEngineLightColour[ 3 ] = { 1.0f, 0.57f, 0.44f };     // light 3
constexpr float kShipLightRangeHardwareTnL = 75.0f;
constexpr float kShipLightRangeSoftware = 200.0f;
constexpr float kShipLightAttenuation[ 3 ] = { 0.1f, 0.00827f, 0.0f };    // constant, linear, quadratic
