// ShipStats.cpp -- one row per ship type.
#include "ShipStats.h"

#include "EffectCatalog.h"

// The effects the ships fire.
static const int kIonPulse = EFFECT_ION_PULSE;
// The O names are the overdrive partners. A row names the plain effect first and its partner
// straight after, and both are plain ints, so a swapped pair would still compile.
static const int kIonPulseO = EFFECT_ION_PULSE_OVERDRIVE;
// The torpedo has no overdrive partner, so each row repeats this one value for launcher 1 and
// launcher 2.
static const int kTorpedo = EFFECT_TORPEDO;
static const int kBlueFlash = EFFECT_ION_FLASH;
static const int kBlueFlashO = EFFECT_ION_FLASH_OVERDRIVE;
static const int kTorpFlash = EFFECT_TORPEDO_FLASH;
// The plasma set arms the Vengeance and Flash rows, the ion set the Goliath and Nebula rows.
static const int kPlasmaPulse = EFFECT_PLASMA_PULSE;
static const int kPlasmaPulseO = EFFECT_PLASMA_PULSE_OVERDRIVE;
static const int kPlasmaFlash = EFFECT_PLASMA_FLASH;
static const int kPlasmaFlashO = EFFECT_PLASMA_FLASH_OVERDRIVE;

// Indexed by ShipType, so the rows must stay in enum order. Values match the fields of ShipStats
// by position: a field added there needs a value at the same place in every row. In the Goliath's
// row, 4, 4, 0, 2 means 4 shield charges at the start and 4 per pickup, then no torpedoes at the
// start and 2 per pickup.
static const ShipStats shipStats[ SHIP_TYPE_COUNT ] = {
	// Goliath: slow, heavy shields, twin ion guns
	{
		"ship0.pro", 3.0f, 0.035f, 10.0f, 0.25f, 75, 50,
		4, 4, 0, 2, 0, 2, 0, 2, { 1000, 2000 },
		kIonPulse, kIonPulseO, { 12.0f, 0.0f, 40.0f }, 14.0f, 23.0f, 1,
		kIonPulse, kIonPulseO, { -12.0f, 0.0f, 40.0f }, 14.0f,
		1, { 0.0f, 0.0f, 40.0f }, kBlueFlash, kBlueFlashO,
		kTorpedo, kTorpedo, { 30.0f, 0.0f, -10.0f }, { -30.0f, 0.0f, -10.0f }, 8.0f, 8.0f, 17.0f, 1,
		// the Goliath's launch flashes sit 15 units ahead of its launchers
		1, 1, { 30.0f, 0.0f, 5.0f }, { -30.0f, 0.0f, 5.0f }, kTorpFlash, kTorpFlash,
		{ 0.0f, 0.0f, -35.0f }, { 0.2f, 0.2f, 0.2f, 1.0f }, { 0.0f, 0.0f, 1.0f },
	},
	// Nebula
	{
		"ship1.pro", 4.0f, 0.08f, 10.0f, 0.5f, 65, 50,
		3, 3, 0, 2, 0, 1, 0, 1, { 800, 1600 },
		kIonPulse, kIonPulseO, { 0.0f, 0.0f, 42.0f }, 11.0f, 16.0f, 0,
		0, 0, { 0.0f, 0.0f, 0.0f }, 0.0f,
		1, { 0.0f, 0.0f, 42.0f }, kBlueFlash, kBlueFlashO,
		kTorpedo, kTorpedo, { 33.0f, 0.0f, 14.0f }, { -33.0f, 0.0f, 14.0f }, 10.0f, 10.0f, 17.0f, 1,
		1, 1, { 33.0f, 0.0f, 14.0f }, { -33.0f, 0.0f, 14.0f }, kTorpFlash, kTorpFlash,
		{ 0.0f, 0.0f, -40.0f }, { 0.2f, 0.2f, 0.2f, 1.0f }, { 0.0f, 0.0f, 1.0f },
	},
	// Vengeance: plasma gun
	{
		"ship2.pro", 5.0f, 0.15f, 10.0f, 0.75f, 55, 42,
		2, 2, 0, 1, 0, 1, 0, 1, { 600, 1200 },
		kPlasmaPulse, kPlasmaPulseO, { 0.0f, 0.0f, 32.0f }, 18.0f, 12.0f, 0,
		0, 0, { 0.0f, 0.0f, 0.0f }, 0.0f,
		1, { 0.0f, 0.0f, 32.0f }, kPlasmaFlash, kPlasmaFlashO,
		kTorpedo, kTorpedo, { 33.0f, 0.0f, 2.0f }, { -33.0f, 0.0f, 2.0f }, 12.0f, 12.0f, 16.0f, 1,
		1, 1, { 33.0f, 0.0f, 2.0f }, { -33.0f, 0.0f, 2.0f }, kTorpFlash, kTorpFlash,
		{ 0.0f, 0.0f, -28.0f }, { 0.3f, 0.2f, 0.2f, 1.0f }, { 0.0f, 1.0f, 0.0f },
	},
	// Flash: fastest, one shield charge, gains nothing from power cells or phase shields
	{
		"ship3.pro", 6.0f, 0.35f, 10.0f, 1.0f, 45, 35,
		1, 1, 0, 1, 0, 0, 0, 0, { 500, 1000 },
		kPlasmaPulse, kPlasmaPulseO, { 0.0f, 0.0f, 35.0f }, 18.0f, 6.0f, 0,
		0, 0, { 0.0f, 0.0f, 0.0f }, 0.0f,
		1, { 0.0f, 0.0f, 35.0f }, kPlasmaFlash, kPlasmaFlashO,
		kTorpedo, kTorpedo, { 26.0f, 0.0f, 5.0f }, { -26.0f, 0.0f, 5.0f }, 12.0f, 12.0f, 15.0f, 1,
		1, 1, { 26.0f, 0.0f, 5.0f }, { -26.0f, 0.0f, 5.0f }, kTorpFlash, kTorpFlash,
		{ 0.0f, 0.0f, -25.0f }, { 0.3f, 0.2f, 0.2f, 1.0f }, { 0.0f, 1.0f, 0.0f },
	},
};

// The reference points into the static table, so it stays valid for the whole run and nobody owns
// or frees it.
const ShipStats &GetShipStats( int type ) {
	// Testing the types by name keeps a number such as -1 or 7 from indexing outside the table. A
	// new type must be added to this test as well, or its row is never returned.
	if ( type == SHIP_GOLIATH || type == SHIP_NEBULA || type == SHIP_FLASH ) {
		return shipStats[ type ];
	}
	// Type 2 arrives here along with the unknown numbers.
	return shipStats[ SHIP_VENGEANCE ];
}
