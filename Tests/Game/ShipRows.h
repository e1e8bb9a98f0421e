// ShipRows.h -- each ship type's row of the tuning table written out by hand, for the tests of
// the table and of a ship loaded from it. The last rows are numbers outside 0..3: any other
// number flies as a Vengeance.
#pragma once

#include "ShipStats.h"

struct ShipRow {
	int type;
	const char *model;
	float turnRate, thrust, bounce;
	int shieldRadius, hullRadius;
	int shieldStart, shieldPickup, torpedoPickup, cellPickup, phasePickup;
	int spawn0, spawn1;
	int gun1Effect, gun1OverdriveEffect;
	ShipMount gun1;
	float gun1Speed, gunReload;
	int twinGun;
	ShipMount flash;
	int flashEffect, flashOverdriveEffect;
	ShipMount launcher1;
	float launcherSpeed, torpedoReload;
	ShipMount torpFlash1;
	ShipMount engine;
	float fade0;
	float colour0[ 3 ];
};

inline const ShipRow kShipRows[] = {
	{ 0, "ship0.pro", 3, 0.035f, 0.25f, 75, 50, 4, 4, 2, 2, 2, 1000, 2000, 0, 1, { 12, 0, 40 }, 14, 23, 1,
	  { 0, 0, 40 }, 4, 5, { 30, 0, -10 }, 8, 17, { 30, 0, 5 }, { 0, 0, -35 }, 0.2f, { 0, 0, 1 } },
	{ 1, "ship1.pro", 4, 0.08f, 0.5f, 65, 50, 3, 3, 2, 1, 1, 800, 1600, 0, 1, { 0, 0, 42 }, 11, 16, 0,
	  { 0, 0, 42 }, 4, 5, { 33, 0, 14 }, 10, 17, { 33, 0, 14 }, { 0, 0, -40 }, 0.2f, { 0, 0, 1 } },
	{ 2, "ship2.pro", 5, 0.15f, 0.75f, 55, 42, 2, 2, 1, 1, 1, 600, 1200, 25, 26, { 0, 0, 32 }, 18, 12, 0,
	  { 0, 0, 32 }, 27, 28, { 33, 0, 2 }, 12, 16, { 33, 0, 2 }, { 0, 0, -28 }, 0.3f, { 0, 1, 0 } },
	{ 3, "ship3.pro", 6, 0.35f, 1.0f, 45, 35, 1, 1, 1, 0, 0, 500, 1000, 25, 26, { 0, 0, 35 }, 18, 6, 0,
	  { 0, 0, 35 }, 27, 28, { 26, 0, 5 }, 12, 15, { 26, 0, 5 }, { 0, 0, -25 }, 0.3f, { 0, 1, 0 } },
	// any other number flies as a Vengeance
	{ 7, "ship2.pro", 5, 0.15f, 0.75f, 55, 42, 2, 2, 1, 1, 1, 600, 1200, 25, 26, { 0, 0, 32 }, 18, 12, 0,
	  { 0, 0, 32 }, 27, 28, { 33, 0, 2 }, 12, 16, { 33, 0, 2 }, { 0, 0, -28 }, 0.3f, { 0, 1, 0 } },
	{ -1, "ship2.pro", 5, 0.15f, 0.75f, 55, 42, 2, 2, 1, 1, 1, 600, 1200, 25, 26, { 0, 0, 32 }, 18, 12, 0,
	  { 0, 0, 32 }, 27, 28, { 33, 0, 2 }, 12, 16, { 33, 0, 2 }, { 0, 0, -28 }, 0.3f, { 0, 1, 0 } },
	{ 9, "ship2.pro", 5, 0.15f, 0.75f, 55, 42, 2, 2, 1, 1, 1, 600, 1200, 25, 26, { 0, 0, 32 }, 18, 12, 0,
	  { 0, 0, 32 }, 27, 28, { 33, 0, 2 }, 12, 16, { 33, 0, 2 }, { 0, 0, -28 }, 0.3f, { 0, 1, 0 } },
};
