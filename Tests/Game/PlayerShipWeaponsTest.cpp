// PlayerShipWeaponsTest.cpp -- primary pulses, torpedoes, power cells and phase shields.
#include "PlayerShipFixture.h"

#include <cmath>

using PlayerShipWeaponsTest = ShipWorld;

namespace {

// Height and vertical speed are fixed here because the weapon effects checked with it start at the
// same height and fly level; callers give just the values that differ.
void ExpectEffect( const StartedEffect &e, int type, float x, float z, float vx, float vz ) {
	EXPECT_EQ( e.type, type );
	EXPECT_NEAR( e.x, x, 1e-3f );
	EXPECT_NEAR( e.y, 25.0f, 1e-3f );  // every effect is raised by 25
	EXPECT_NEAR( e.z, z, 1e-3f );
	EXPECT_NEAR( e.vx, vx, 1e-3f );
	EXPECT_NEAR( e.vy, 0.0f, 1e-3f );
	EXPECT_NEAR( e.vz, vz, 1e-3f );
}

}  // namespace

// Heading 270: the nose is +x, a mount's x is world z.
TEST_F( PlayerShipWeaponsTest, GoliathFiresTwoIonPulsesAndAFlash ) {
	// The two guns sit 12 to either side, and one flash appears midway between them. shotsFired
	// counts pulses, so a press adds 2, though the sound plays once.
	LaunchShip( 0 );
	// The pulses still leave at 14 along the nose, not 19.
	ship.velocity[ 0 ] = 5.0f;  // not added to the shots
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	const std::vector<StartedEffect> effects = Effects();
	ASSERT_EQ( effects.size(), 3u );
	ExpectEffect( effects[ 0 ], EFFECT_ION_PULSE, 40.0f, 12.0f, 14.0f, 0.0f );
	ExpectEffect( effects[ 1 ], EFFECT_ION_PULSE, 40.0f, -12.0f, 14.0f, 0.0f );
	ExpectEffect( effects[ 2 ], EFFECT_ION_FLASH, 40.0f, 0.0f, 0.0f, 0.0f );
	EXPECT_EQ( GameStats.shotsFired, 2 );
	EXPECT_EQ( CountSounds( 2 ), 1 );
	EXPECT_EQ( ship.firedPrimary, 1 );
	EXPECT_FLOAT_EQ( ship.lightTimer[ 0 ], 4.0f );
	EXPECT_FLOAT_EQ( ship.gunCooldown, 23.0f );

	// not ready again until the cooldown runs out
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	EXPECT_EQ( GameStats.shotsFired, 2 );
}

// The single gun is on the centre line, so pulse and flash share one starting point and z is 0.
// Muzzle distance and pulse speed differ by type.
TEST_F( PlayerShipWeaponsTest, OtherShipsFireOnePulse ) {
	struct { int type, pulse, flash; float muzzle, speed; } cases[] = {
		{ 1, EFFECT_ION_PULSE, EFFECT_ION_FLASH, 42.0f, 11.0f },
		{ 2, EFFECT_PLASMA_PULSE, EFFECT_PLASMA_FLASH, 32.0f, 18.0f },
		{ 3, EFFECT_PLASMA_PULSE, EFFECT_PLASMA_FLASH, 35.0f, 18.0f },
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( c.type );
		LaunchShip( c.type );
		// The statistics are not part of the ship, so the count is cleared for each type.
		GameStats.shotsFired = 0;
		ship.Fire( PlayerShip::WEAPON_PRIMARY );
		const std::vector<StartedEffect> effects = Effects();
		ASSERT_EQ( effects.size(), 2u );
		ExpectEffect( effects[ 0 ], c.pulse, c.muzzle, 0.0f, c.speed, 0.0f );
		ExpectEffect( effects[ 1 ], c.flash, c.muzzle, 0.0f, 0.0f, 0.0f );
		EXPECT_EQ( GameStats.shotsFired, 1 );
		ship.Release();
	}
}

// Overdrive ends at exactly 0, whereas a cooldown at 0 still blocks. Any time above 0, even half a
// tick, changes both the pulse and its flash.
TEST_F( PlayerShipWeaponsTest, OverdrivePulsesOnlyWhileTheTimerIsAboveZero ) {
	LaunchShip( 2 );
	ship.overdriveTimer = 0.0f;
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	EXPECT_EQ( CountEffects( EFFECT_PLASMA_PULSE ), 1 );
	EXPECT_EQ( CountEffects( EFFECT_PLASMA_FLASH ), 1 );

	ResetEffectPools();
	// The first shot started the reload, and without this the second press would be refused.
	ship.gunCooldown = -1.0f;
	ship.overdriveTimer = 0.5f;
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	EXPECT_EQ( CountEffects( EFFECT_PLASMA_PULSE_OVERDRIVE ), 1 );
	EXPECT_EQ( CountEffects( EFFECT_PLASMA_FLASH_OVERDRIVE ), 1 );
	EXPECT_EQ( CountEffects( EFFECT_PLASMA_PULSE ), 0 );

	LaunchShip( 0 );
	ship.overdriveTimer = 100.0f;
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	EXPECT_EQ( CountEffects( EFFECT_ION_PULSE_OVERDRIVE ), 2 );
	EXPECT_EQ( CountEffects( EFFECT_ION_FLASH_OVERDRIVE ), 1 );
}

// One press takes one torpedo from the stock and starts one from each launcher. torpedoesFired
// counts the press, unlike shotsFired, which counts each pulse.
TEST_F( PlayerShipWeaponsTest, ATorpedoPressSpendsOneAndFliesTwo ) {
	LaunchShip( 0 );
	ship.torpedoCount = 1;
	ship.Fire( PlayerShip::WEAPON_TORPEDO );
	const std::vector<StartedEffect> effects = Effects();
	ASSERT_EQ( effects.size(), 4u );
	// the Goliath's launchers sit 10 behind its middle, its launch flashes 5 ahead
	ExpectEffect( effects[ 0 ], EFFECT_TORPEDO, -10.0f, 30.0f, 8.0f, 0.0f );
	ExpectEffect( effects[ 1 ], EFFECT_TORPEDO, -10.0f, -30.0f, 8.0f, 0.0f );
	ExpectEffect( effects[ 2 ], EFFECT_TORPEDO_FLASH, 5.0f, 30.0f, 0.0f, 0.0f );
	ExpectEffect( effects[ 3 ], EFFECT_TORPEDO_FLASH, 5.0f, -30.0f, 0.0f, 0.0f );
	EXPECT_EQ( ship.torpedoCount, 0 );
	EXPECT_EQ( GameStats.torpedoesFired, 1 );
	EXPECT_EQ( CountSounds( 4 ), 1 );
	EXPECT_EQ( ship.firedTorpedo, 1 );
	EXPECT_FLOAT_EQ( ship.torpedoCooldown, 17.0f );
	EXPECT_FLOAT_EQ( ship.lightTimer[ 1 ], 1.0f );
	EXPECT_FLOAT_EQ( ship.lightTimer[ 2 ], 1.0f );

	// none left: nothing at all, not even a sound
	ship.torpedoCooldown = -1.0f;
	ship.firedTorpedo = 0;
	ship.Fire( PlayerShip::WEAPON_TORPEDO );
	EXPECT_EQ( Effects().size(), 4u );
	EXPECT_EQ( CountSounds( 4 ), 1 );
	EXPECT_EQ( ship.firedTorpedo, 0 );
	EXPECT_EQ( GameStats.torpedoesFired, 1 );
}

// Fire does nothing before the launch, so the two torpedoes are kept. The last call passes a
// weapon number that is neither of the two.
TEST_F( PlayerShipWeaponsTest, AWaitingShipFiresNothing ) {
	ship.Load( 0 );
	ship.torpedoCount = 2;
	ship.Fire( PlayerShip::WEAPON_PRIMARY );
	ship.Fire( PlayerShip::WEAPON_TORPEDO );
	ship.Fire( 2 );
	EXPECT_TRUE( Effects().empty() );
	EXPECT_TRUE( PlayedSounds().empty() );
	EXPECT_EQ( GameStats.shotsFired, 0 );
	EXPECT_EQ( ship.torpedoCount, 2 );
	EXPECT_EQ( ship.firedPrimary, 0 );
}

// Each power runs 300 ticks, five seconds at 60 ticks a second. The two can run side by side, but
// a second use of the same one is refused and keeps its count.
TEST_F( PlayerShipWeaponsTest, PowerCellAndPhaseShieldRunFiveSecondsOneAtATime ) {
	LaunchShip( 0 );
	ship.cellCount = 2;
	ship.phaseCount = 2;
	ship.shieldSpin = 3.0f;
	ship.UsePowerUp( PlayerShip::USE_POWER_CELL );
	ship.UsePowerUp( PlayerShip::USE_PHASE_SHIELD );
	EXPECT_FLOAT_EQ( ship.overdriveTimer, 300.0f );
	EXPECT_FLOAT_EQ( ship.phaseTimer, 300.0f );
	// Starting the phase shield sets the spin back to 0, so the shell's motion begins from the
	// same point each time.
	EXPECT_FLOAT_EQ( ship.shieldSpin, 0.0f );
	EXPECT_EQ( ship.cellCount, 1 );
	EXPECT_EQ( ship.phaseCount, 1 );
	EXPECT_EQ( GameStats.powerCellsUsed, 1 );
	EXPECT_EQ( GameStats.phaseShieldsUsed, 1 );
	EXPECT_EQ( CountSounds( 16 ), 1 );
	EXPECT_EQ( CountSounds( 13 ), 1 );

	// a second one waits until the first has run out
	ship.UsePowerUp( PlayerShip::USE_POWER_CELL );
	ship.UsePowerUp( PlayerShip::USE_PHASE_SHIELD );
	ship.UsePowerUp( 2 );
	EXPECT_EQ( ship.cellCount, 1 );
	EXPECT_EQ( ship.phaseCount, 1 );
	EXPECT_EQ( GameStats.powerCellsUsed, 1 );
	// Still the two sounds of the first uses: a refused use is silent.
	EXPECT_EQ( PlayedSounds().size(), 2u );
}

// Unlike Fire, UsePowerUp works on a waiting ship: the cell is spent and counted at once. The
// timer holds at 300 until the ship flies, and the first update after the launch takes it to 299.
TEST_F( PlayerShipWeaponsTest, APowerUsedWhileWaitingIsSpentAndRunsAfterTheLaunch ) {
	ship.Load( 1 );
	ship.cellCount = 1;
	ship.UsePowerUp( PlayerShip::USE_POWER_CELL );
	EXPECT_EQ( ship.cellCount, 0 );
	EXPECT_EQ( GameStats.powerCellsUsed, 1 );
	ship.Update();
	EXPECT_FLOAT_EQ( ship.overdriveTimer, 300.0f );
	FreeLaunch = 1;
	ASSERT_TRUE( ship.Launch( 1 ) );
	ship.Update();
	EXPECT_FLOAT_EQ( ship.overdriveTimer, 299.0f );
}

// Each use sends one guaranteed message with the player's id and no payload; the kind alone tells
// which power it was, 19 for a cell and 18 for a phase shield.
TEST_F( PlayerShipWeaponsTest, TwoPlayerPowerUseIsReported ) {
	TwoPlayerGame = 1;
	networkProcessor.playerId = 1;
	ship.Load( 0 );
	ship.cellCount = 1;
	ship.phaseCount = 1;
	ship.UsePowerUp( PlayerShip::USE_POWER_CELL );
	ship.UsePowerUp( PlayerShip::USE_PHASE_SHIELD );
	ASSERT_EQ( SentMessages().size(), 2u );
	EXPECT_EQ( SentMessages()[ 0 ].kind, 19 );
	EXPECT_EQ( SentMessages()[ 1 ].kind, 18 );
	for ( const SentMessage &m : SentMessages() ) {
		EXPECT_EQ( m.argument, 1 );
		EXPECT_TRUE( m.payload.empty() );
		EXPECT_TRUE( m.guaranteed );
	}
	// the same in single play sends nothing
	TwoPlayerGame = 0;
	SentMessages().clear();
	ship.cellCount = 1;
	// The first cell is still running, and a refused use would send nothing in any mode. Ending it
	// makes sure that this use goes through.
	ship.overdriveTimer = -1.0f;
	ship.UsePowerUp( PlayerShip::USE_POWER_CELL );
	EXPECT_TRUE( SentMessages().empty() );
}
