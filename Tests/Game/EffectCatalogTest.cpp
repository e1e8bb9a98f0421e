// Tests of the effect catalogue and its callbacks: the 35 types, emission, the hit tests of
// pulses, torpedoes and shrapnel against the asteroid table, and the field clearing of a level
// change. The engine runs headless with its real particle systems.
#include "EffectCatalog.h"
#include "NetworkProcessor.h"

#include "Asteroid.h"
#include "Config.h"
#include "GameEngine.h"
#include "GameGlobals.h"
#include "GameStats.h"
#include "Random.h"
#include "WorldServices.h"
#include "WorldSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<SentMessage> &sent = SentMessages();
std::vector<int> &sounds = PlayedSounds();

float FloatAt( const std::vector<uint8_t> &bytes, size_t offset ) {
	const uint32_t bits = bytes[ offset ] | bytes[ offset + 1 ] << 8 | bytes[ offset + 2 ] << 16 |
	                      static_cast<uint32_t>( bytes[ offset + 3 ] ) << 24;
	float value;
	std::memcpy( &value, &bits, 4 );
	return value;
}

class EffectCatalogTest : public ::testing::Test {
protected:
	void SetUp() override {
		StartHeadlessWorldEngine();
		EffectCatalog::Setup();
		ResetWorldGlobals();
		GameStats.ResetForGame();
		ClearEffects = 0;
		trv::srand( 7 );
		AsteroidTable.Build( 1 );
		// Park every asteroid far apart, each test places what it needs.
		for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
			a->model.SetPosition( 0.0f, 0.0f, 0.0f );
			a->velocity[ 0 ] = a->velocity[ 2 ] = 0.0f;
		}
		At( 0 ).model.SetPosition( 400.0f, 0.0f, 500.0f );
		StartWorldRecording();
	}
	void TearDown() override {
		StopWorldRecording();
		TwoPlayerGame = 0;
		networkProcessor.playerId = 0;
		AsteroidTable.Release();
		EffectCatalog::Release();
		StopHeadlessWorldEngine();
	}
	static Asteroid &At( int index ) {
		return *AsteroidTable.At( index );
	}
	// Starts an effect exactly at (x, y, z): Emit lifts by 25.
	static PR_Emitter *StartAt( int type, float x, float z, float vx = 0.0f, float vz = 0.0f ) {
		EffectCatalog::Emit( type, x, -25.0f, z, vx, 0.0f, vz );
		return LastEmitterOfType( type );
	}
	static void Frames( int n ) {
		for ( int i = 0; i < n; i++ ) {
			EffectCatalog::Update();
		}
	}
	static bool Retired( const PR_Emitter *e ) {
		return !( e->flags & PR_EMITTER_CALLBACK ) && e->x == kRetiredPosition && e->emitZ == kRetiredPosition;
	}
};

TEST_F( EffectCatalogTest, EveryTypeHasItsCallbacksAndTimings ) {
	struct Row {
		int type;
		PR_EmitterCallback callback;
		bool emitterMoves, particleMoves;
		short life;
		int interval, burst;
	};
	const Row rows[] = {
		{ 0, HitTestShot, true, false, 90, 1, 1 },
		{ 1, HitTestOverdriveShot, true, false, 90, 1, 1 },
		{ 2, HitTestTorpedo, true, false, 200, 1, 1 },
		{ 3, WrapEmitter, false, false, 1, 1, 1 },
		{ 7, WrapEmitter, false, false, 4, 1, 5 },
		{ 8, WrapEmitter, false, true, 4, 2, 8 },
		{ 17, WrapEmitter, false, true, 4, 2, 16 },
		{ 18, nullptr, false, false, 1, 1, 1 },
		{ 19, nullptr, false, false, 20, 10, 1 },
		{ 20, nullptr, false, true, 1, 1, 2 },
		{ 23, WrapEmitter, false, true, 1, 1, 15 },
		{ 24, nullptr, false, false, 1, 1, 1 },
		{ 25, HitTestShot, true, false, 40, 1, 1 },
		{ 26, HitTestOverdriveShot, true, false, 40, 1, 1 },
		{ 29, HitTestRemoteShot, true, false, 40, 1, 1 },
		{ 30, WrapEmitter, true, false, 40, 1, 1 },
		{ 31, HitTestRemoteShot, true, false, 90, 1, 1 },
		{ 32, WrapEmitter, true, false, 90, 1, 1 },
		{ 33, HitTestRemoteShot, true, false, 200, 1, 1 },
		{ 34, WrapEmitter, false, true, 1, 1, 15 },
	};
	for ( const Row &r : rows ) {
		SCOPED_TRACE( r.type );
		const PR_EmitterType *e = PR_GetEmitterType( r.type );
		const PR_ParticleType *p = PR_GetParticleType( r.type );
		ASSERT_TRUE( e && p );
		EXPECT_EQ( e->callback, r.callback );
		EXPECT_EQ( ( e->flags & PR_EMITTER_CALLBACK ) != 0, r.callback != nullptr );
		EXPECT_EQ( ( e->flags & PR_EMITTER_MOVING ) != 0, r.emitterMoves );
		EXPECT_EQ( ( p->flags & PR_PARTICLE_MOVING ) != 0, r.particleMoves );
		EXPECT_EQ( e->life, r.life );
		EXPECT_EQ( e->interval, r.interval );
		EXPECT_EQ( e->burst, r.burst );
		EXPECT_EQ( e->particleType, r.type );
		EXPECT_EQ( p->drawCallback, DrawParticle );
		EXPECT_EQ( p->updateCallback, r.type == 23 ? HitTestShrapnel : nullptr );
	}
	for ( int t = 0; t < EFFECT_TYPE_COUNT; t++ ) {
		EXPECT_EQ( PR_GetParticleType( t )->drawCallback, DrawParticle ) << t;
	}
	EXPECT_EQ( PR_GetParticleType( 0 )->fadeStart, 200 );
	EXPECT_EQ( PR_GetParticleType( 26 )->fadeChange, -50 );
	EXPECT_FLOAT_EQ( PR_GetParticleType( 18 )->sizeChange, 4.5f );
	EXPECT_EQ( PR_GetEmitterType( 7 )->positionJitter, 25 );
	EXPECT_EQ( PR_GetEmitterType( 23 )->velocityJitter, 20 );
}

TEST_F( EffectCatalogTest, EveryTypeIsDrawnWithItsSpriteOrModel ) {
	for ( int t = 0; t < EFFECT_TYPE_COUNT; t++ ) {
		SCOPED_TRACE( t );
		ASSERT_NE( EffectCatalog::objects[ t ], nullptr );
		ASSERT_NE( EffectCatalog::entities[ t ], nullptr );
		EXPECT_STREQ( EffectCatalog::entities[ t ]->name, "Particle" );
		ASSERT_GE( EffectCatalog::materials[ t ], 0 );
		EXPECT_EQ( EffectCatalog::entities[ t ]->material, EffectCatalog::materials[ t ] );
		EXPECT_EQ( PR_GetParticleType( t )->entity, EffectCatalog::entities[ t ] );
	}
	// Each sprite type has a material of its own, additive, even where names repeat.
	const PR_Material *ion = PR_GetMaterial( EffectCatalog::materials[ EFFECT_ION_PULSE ] );
	EXPECT_STREQ( ion->name, "IonPulse" );
	EXPECT_EQ( ion->method, T_LIGHTMAP_ADD );
	EXPECT_GE( ion->texture, 0 );
	EXPECT_NE( EffectCatalog::materials[ EFFECT_ION_PULSE ], EffectCatalog::materials[ EFFECT_REMOTE_ION_PULSE ] );
	EXPECT_EQ( PR_FindMaterial( "IonPulse" ), EffectCatalog::materials[ EFFECT_REMOTE_ION_PULSE ] );  // 31 came first
	// The model types of one kind share the model loader's material by name.
	EXPECT_EQ( EffectCatalog::materials[ 8 ], EffectCatalog::materials[ 9 ] );
	EXPECT_EQ( EffectCatalog::materials[ 20 ], EffectCatalog::materials[ 22 ] );
	EXPECT_EQ( EffectCatalog::materials[ 8 ], PR_FindMaterial( "Part1" ) );
	// "PlaspO.pcx" and "plaspO.pcx" are one texture.
	EXPECT_EQ( PR_GetMaterial( EffectCatalog::materials[ 26 ] )->texture, PR_GetMaterial( EffectCatalog::materials[ 28 ] )->texture );
}

TEST_F( EffectCatalogTest, EveryLiveParticleIsQueuedWithItsPlaceSizeAndFade ) {
	PR_BeginFrame();
	EffectCatalog::Emit( EFFECT_BLAST_FLASH, 100.0f, 0.0f, -200.0f, 0.0f, 0.0f, 0.0f );
	EffectCatalog::Emit( EFFECT_TORPEDO_FLASH, -100.0f, 0.0f, 50.0f, 0.0f, 0.0f, 0.0f );
	EffectCatalog::Update();
	ASSERT_EQ( PR_QueuedCount(), 2 );
	const PR_DrawItem *flash = PR_QueuedItem( 0 );
	EXPECT_EQ( flash->material, EffectCatalog::materials[ EFFECT_BLAST_FLASH ] );
	EXPECT_EQ( flash->alpha, 255 - 5 );
	EXPECT_FLOAT_EQ( flash->world[ 3 ][ 0 ], 100.0f );
	EXPECT_FLOAT_EQ( flash->world[ 3 ][ 1 ], 25.0f );
	EXPECT_FLOAT_EQ( flash->world[ 3 ][ 2 ], -200.0f );
	const PR_DrawItem *torp = PR_QueuedItem( 1 );
	EXPECT_EQ( torp->alpha, 255 - 55 );
	EXPECT_EQ( torp->material, EffectCatalog::materials[ EFFECT_TORPEDO_FLASH ] );
	// The shared entity carries each particle's size: 5.0 - 0.15 and 0.75 - 0.0066.
	const float flashScale = std::sqrt( flash->world[ 0 ][ 0 ] * flash->world[ 0 ][ 0 ] + flash->world[ 0 ][ 1 ] * flash->world[ 0 ][ 1 ] +
	                                    flash->world[ 0 ][ 2 ] * flash->world[ 0 ][ 2 ] );
	EXPECT_NEAR( flashScale, 4.85f, 1e-4f );
	const float torpScale = std::sqrt( torp->world[ 0 ][ 0 ] * torp->world[ 0 ][ 0 ] + torp->world[ 0 ][ 1 ] * torp->world[ 0 ][ 1 ] +
	                                   torp->world[ 0 ][ 2 ] * torp->world[ 0 ][ 2 ] );
	EXPECT_NEAR( torpScale, 0.7434f, 1e-4f );
	PR_RenderFrame();
}

TEST_F( EffectCatalogTest, EmitLiftsBy25AndFailsQuietlyWhenAllEmittersRun ) {
	EffectCatalog::Emit( EFFECT_ION_FLASH, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f );
	const PR_Emitter *e = LastEmitterOfType( EFFECT_ION_FLASH );
	ASSERT_NE( e, nullptr );
	EXPECT_FLOAT_EQ( e->y, 25.0f );
	EXPECT_FLOAT_EQ( e->emitY, 25.0f );
	EXPECT_FLOAT_EQ( e->x, 1.0f );
	while ( PR_LiveEmitterCount() < 300 ) {
		EffectCatalog::Emit( EFFECT_EXPLOSION_FLASH, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
	}
	// A shot fired now does not appear, and so breaks nothing.
	At( 0 ).model.SetPosition( 0.0f, 0.0f, 100.0f );
	EffectCatalog::Emit( EFFECT_ION_PULSE, 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f );
	EXPECT_EQ( LiveEmittersOfType( EFFECT_ION_PULSE ), 0 );
	Frames( 1 );
	EXPECT_EQ( At( 0 ).active, 1 );
	// An unknown type is ignored.
	EffectCatalog::Emit( 35, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
	EffectCatalog::Emit( -1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
}

TEST_F( EffectCatalogTest, EmitterTimingOfTheCatalogueTypes ) {
	struct Case {
		int type;
		float frameTime;
		int updates;
		int particles;  // born in all
	};
	const Case cases[] = {
		{ EFFECT_BLAST_FLASH, 0.5f, 2, 1 },      // a one-shot at half a tick: on the second update
		{ 8, 1.0f, 4, 16 },                      // large debris: two bursts of 8
		{ 9, 1.0f, 4, 32 },                      // small debris: two bursts of 16
		{ EFFECT_EXPLOSION_FLASH, 1.0f, 20, 2 }, // flashes after 10 and 20 ticks
		{ EFFECT_SHRAPNEL, 1.0f, 1, 15 },
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.type );
		FrameTime = c.frameTime;
		EffectCatalog::Emit( c.type, -600.0f, 0.0f, -800.0f, 0.0f, 0.0f, 0.0f );
		int born = 0;
		for ( int u = 0; u < c.updates; u++ ) {
			EXPECT_EQ( LiveEmittersOfType( c.type ), 1 ) << "before update " << u;
			const int before = LiveParticlesOfType( c.type );
			PR_UpdateEmitters( FrameTime );
			born += LiveParticlesOfType( c.type ) - before;
		}
		EXPECT_EQ( born, c.particles );
		EXPECT_EQ( LiveEmittersOfType( c.type ), 0 );
	}
}

TEST_F( EffectCatalogTest, NormalPulseBreaksTheFirstAsteroidInTableOrderAndEnds ) {
	// The large one and a medium one both within reach of the pulse.
	At( 0 ).model.SetPosition( 100.0f, 0.0f, 0.0f );
	At( 4 ).active = 1;
	At( 4 ).model.SetPosition( -50.0f, 0.0f, 0.0f );
	PR_Emitter *pulse = StartAt( EFFECT_ION_PULSE, 0.0f, 0.0f );
	ASSERT_NE( pulse, nullptr );
	Frames( 1 );
	EXPECT_EQ( At( 0 ).active, 0 );
	EXPECT_EQ( At( 4 ).active, 1 );
	EXPECT_EQ( At( 1 ).active, 1 );  // woken at the pulse's place, but the pulse is gone
	EXPECT_EQ( GameStats.score, 5 );
	EXPECT_TRUE( Retired( pulse ) );
	EXPECT_FLOAT_EQ( pulse->life, 91.0f - 1.0f );  // full life + 1, then this update's tick
	Frames( 1 );
	EXPECT_EQ( GameStats.score, 5 );
}

TEST_F( EffectCatalogTest, TouchIsStrictAtRadiusPlusFour ) {
	struct Case {
		float distance;
		bool breaks;
	};
	const Case cases[] = { { 144.0f, false }, { 143.99f, true }, { 100.0f, true }, { 200.0f, false } };
	for ( const Case &c : cases ) {
		SCOPED_TRACE( c.distance );
		At( 0 ).active = 1;
		At( 0 ).model.SetPosition( 0.0f, 0.0f, 0.0f );
		// Diagonal as well as along an axis.
		PR_Emitter *pulse = StartAt( EFFECT_PLASMA_PULSE, c.distance, 0.0f );
		Frames( 1 );
		EXPECT_EQ( At( 0 ).active == 0, c.breaks );
		EXPECT_EQ( Retired( pulse ), c.breaks );
		At( 0 ).active = 1;
		const float d = c.distance / std::sqrt( 2.0f );
		pulse = StartAt( EFFECT_PLASMA_PULSE, d, d );
		Frames( 1 );
		EXPECT_EQ( At( 0 ).active == 0, c.breaks );
		for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
			a->active = 0;
		}
	}
}

TEST_F( EffectCatalogTest, PulsesWrapByAtMostOneField ) {
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		a->active = 0;
	}
	// At 650 it stays, at 650.5 it is brought back to -649.5.
	PR_Emitter *onEdge = StartAt( EFFECT_ION_PULSE, 650.0f, 0.0f );
	PR_Emitter *past = StartAt( EFFECT_ION_PULSE, 650.5f, 825.5f );
	Frames( 1 );
	EXPECT_FLOAT_EQ( onEdge->emitX, 650.0f );
	EXPECT_FLOAT_EQ( past->emitX, -649.5f );
	EXPECT_FLOAT_EQ( past->emitZ, -824.5f );
	EXPECT_FLOAT_EQ( past->x, 650.5f );  // the emitter itself is not wrapped
	// A pulse crossing the field twice goes on out of it the second time.
	PR_Emitter *fast = StartAt( EFFECT_ION_PULSE, 600.0f, 0.0f, 20.0f, 0.0f );
	std::vector<float> seen;
	for ( int u = 0; u < 89; u++ ) {
		Frames( 1 );
		seen.push_back( fast->emitX );
	}
	EXPECT_FLOAT_EQ( seen[ 2 ], 660.0f - 1300.0f );  // wrapped once
	EXPECT_FLOAT_EQ( seen[ 66 ], 1940.0f - 1300.0f );  // 640: still in the field
	EXPECT_FLOAT_EQ( seen[ 68 ], 1980.0f - 1300.0f );  // 680: outside, not wrapped again
	// Shrapnel wraps its own position as long as it lives.
	At( 0 ).active = 0;
	PR_Emitter *burst = StartAt( EFFECT_SHRAPNEL, 640.0f, 0.0f );
	ASSERT_NE( burst, nullptr );
	Frames( 1 );
	for ( int u = 0; u < 60; u++ ) {
		Frames( 1 );
		for ( PR_Particle *p = PR_FirstParticle(); p; p = p->next ) {
			if ( p->type == EFFECT_SHRAPNEL ) {
				ASSERT_LE( std::fabs( p->x ), 650.0f + 128.0f * 20.0f / 127.0f );
			}
		}
	}
}

TEST_F( EffectCatalogTest, OverdrivePulseBreaksEverythingItTouchesAndFliesOn ) {
	// First touch 40 from the large one's centre: the large, both medium (below 94) and all four
	// small (below 49) children break in that one update.
	At( 0 ).model.SetPosition( 0.0f, 0.0f, 0.0f );
	PR_Emitter *pulse = StartAt( EFFECT_ION_PULSE_OVERDRIVE, 40.0f, 0.0f );
	Frames( 1 );
	for ( int i = 0; i < 7; i++ ) {
		EXPECT_EQ( At( i ).active, 0 ) << i;
	}
	EXPECT_EQ( GameStats.score, 5 + 20 + 80 );
	EXPECT_EQ( LevelCleared, 1 );
	EXPECT_TRUE( pulse->flags & PR_EMITTER_CALLBACK );
	EXPECT_FLOAT_EQ( pulse->emitX, 40.0f );
	// Woken children broken at once show no debris, only their explosions.
	EXPECT_EQ( LiveEmittersOfType( EFFECT_SMALL_ASTEROID_EXPLOSION ), 4 );
	EXPECT_EQ( LiveEmittersOfType( At( 2 ).debrisEffectA ), 0 );
}

TEST_F( EffectCatalogTest, OverdrivePulseAtHundredBreaksOnlyTheLargeOneThen ) {
	At( 0 ).model.SetPosition( 0.0f, 0.0f, 0.0f );
	StartAt( EFFECT_PLASMA_PULSE_OVERDRIVE, 100.0f, 0.0f );
	Frames( 1 );
	EXPECT_EQ( At( 0 ).active, 0 );
	EXPECT_EQ( At( 1 ).active, 1 );
	EXPECT_EQ( At( 4 ).active, 1 );
	EXPECT_EQ( GameStats.score, 5 );
}

TEST_F( EffectCatalogTest, RemoteShotsBreakNothing ) {
	At( 0 ).model.SetPosition( 0.0f, 0.0f, 0.0f );
	PR_Emitter *remote = StartAt( EFFECT_REMOTE_ION_PULSE, 10.0f, 0.0f );
	PR_Emitter *remoteOverdrive = StartAt( EFFECT_REMOTE_PLASMA_PULSE_OVERDRIVE, 10.0f, 0.0f );
	PR_Emitter *remoteTorpedo = StartAt( EFFECT_REMOTE_TORPEDO, -10.0f, 0.0f );
	Frames( 1 );
	EXPECT_EQ( At( 0 ).active, 1 );
	EXPECT_EQ( GameStats.score, 0 );
	EXPECT_TRUE( Retired( remote ) );
	EXPECT_TRUE( Retired( remoteTorpedo ) );
	EXPECT_FALSE( Retired( remoteOverdrive ) );  // passes through
	EXPECT_EQ( LiveEmittersOfType( EFFECT_SHRAPNEL ), 0 );
}

TEST_F( EffectCatalogTest, TorpedoBurstsIntoShrapnelAndFlash ) {
	At( 0 ).model.SetPosition( 0.0f, 0.0f, 0.0f );
	EffectCatalog::Emit( EFFECT_TORPEDO, 130.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );  // at height 25
	PR_Emitter *torpedo = LastEmitterOfType( EFFECT_TORPEDO );
	Frames( 1 );
	EXPECT_EQ( At( 0 ).active, 0 );
	EXPECT_EQ( GameStats.score, 5 );
	EXPECT_TRUE( sent.empty() );  // a single-player torpedo sends nothing
	EXPECT_EQ( sounds, ( std::vector<int>{ 6, 8 } ) );
	EXPECT_TRUE( Retired( torpedo ) );
	EXPECT_FLOAT_EQ( torpedo->life, 201.0f - 1.0f );
	const PR_Emitter *shrapnel = LastEmitterOfType( EFFECT_SHRAPNEL );
	const PR_Emitter *flash = LastEmitterOfType( EFFECT_BLAST_FLASH );
	ASSERT_TRUE( shrapnel && flash );
	EXPECT_FLOAT_EQ( shrapnel->x, 130.0f );
	EXPECT_FLOAT_EQ( shrapnel->y, 25.0f - 15.0f );
	EXPECT_FLOAT_EQ( flash->y, 25.0f - 15.0f );
	// Started inside this update, so not yet run: no shrapnel pieces yet.
	EXPECT_EQ( LiveParticlesOfType( EFFECT_SHRAPNEL ), 0 );
	Frames( 1 );
	EXPECT_EQ( LiveParticlesOfType( EFFECT_SHRAPNEL ), 15 );
	// The shrapnel breaks the two woken medium children around it, one piece each at most.
	for ( int u = 0; u < 3; u++ ) {
		Frames( 1 );
	}
	EXPECT_EQ( At( 1 ).active, 0 );
	EXPECT_EQ( At( 4 ).active, 0 );
	EXPECT_GE( GameStats.score, 25 );
}

TEST_F( EffectCatalogTest, TwoPlayerTorpedoSendsItsBlastBeforeTheBreak ) {
	TwoPlayerGame = 1;
	networkProcessor.playerId = 2;
	At( 0 ).model.SetPosition( 0.0f, 0.0f, 0.0f );
	EffectCatalog::Emit( EFFECT_TORPEDO, -120.0f, 0.0f, 30.0f, 0.0f, 0.0f, 0.0f );
	Frames( 1 );
	ASSERT_EQ( sent.size(), 2u );
	EXPECT_EQ( sent[ 0 ].kind, 17 );
	EXPECT_EQ( sent[ 0 ].argument, 2 );
	EXPECT_TRUE( sent[ 0 ].guaranteed );
	ASSERT_EQ( sent[ 0 ].payload.size(), 12u );
	EXPECT_FLOAT_EQ( FloatAt( sent[ 0 ].payload, 0 ), -120.0f );
	EXPECT_FLOAT_EQ( FloatAt( sent[ 0 ].payload, 4 ), 25.0f );
	EXPECT_FLOAT_EQ( FloatAt( sent[ 0 ].payload, 8 ), 30.0f );
	EXPECT_EQ( sent[ 1 ].kind, 9 );
	EXPECT_EQ( sent[ 1 ].argument, 0 );
	EXPECT_TRUE( sent[ 1 ].guaranteed );
}

TEST_F( EffectCatalogTest, ShrapnelBreaksOneAsteroidPerPieceWhateverItsHeight ) {
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		a->active = 0;
	}
	At( 0 ).active = 1;
	At( 0 ).model.SetPosition( 300.0f, -500.0f, 300.0f );
	At( 2 ).active = 1;
	At( 2 ).model.SetPosition( 300.0f, 0.0f, 300.0f );
	PR_SetEmitterBurst( EFFECT_SHRAPNEL, 1 );
	PR_SetEmitterVelocityJitter( EFFECT_SHRAPNEL, 0 );
	StartAt( EFFECT_SHRAPNEL, 300.0f, 300.0f );
	Frames( 1 );
	EXPECT_EQ( At( 0 ).active, 0 );
	EXPECT_EQ( At( 2 ).active, 1 );
	const PR_Particle *piece = PR_FirstParticle();
	ASSERT_NE( piece, nullptr );
	EXPECT_FALSE( piece->flags & PR_PARTICLE_UPDATE_CALLBACK );
	EXPECT_FLOAT_EQ( piece->x, kRetiredPosition );
	Frames( 1 );
	EXPECT_EQ( At( 2 ).active, 1 );
}

TEST_F( EffectCatalogTest, ClearEffectsRetiresWhatHasACallbackAndLeavesTheRest ) {
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		a->active = 0;
	}
	const int withCallback[] = { 0, 1, 2, 3, 7, 8, 25, 26, 29, 30, 31, 32, 33, 34, 23 };
	const int without[] = { 18, 19, 20, 21, 22, 24 };
	std::vector<PR_Emitter *> retired, kept;
	for ( int t : withCallback ) {
		retired.push_back( StartAt( t, 0.0f, 0.0f, 1.0f, 0.0f ) );
	}
	// Pulse trails, flames, debris and both players' shrapnel pieces already out.
	Frames( 1 );
	retired.clear();
	for ( PR_Emitter *e = PR_FirstEmitter(); e; e = e->next ) {
		retired.push_back( e );
	}
	for ( int t : without ) {
		kept.push_back( StartAt( t, 10.0f, 10.0f ) );
	}
	ASSERT_GT( LiveParticlesOfType( EFFECT_SHRAPNEL ), 0 );
	ASSERT_GT( LiveParticlesOfType( EFFECT_REMOTE_SHRAPNEL ), 0 );
	std::vector<PR_Particle *> bornBefore;
	for ( PR_Particle *p = PR_FirstParticle(); p; p = p->next ) {
		bornBefore.push_back( p );
	}
	ClearEffects = 1;
	EffectCatalog::Update();
	ClearEffects = 0;
	for ( PR_Emitter *e : retired ) {
		EXPECT_TRUE( Retired( e ) ) << e->type;
	}
	for ( PR_Emitter *e : kept ) {
		EXPECT_FLOAT_EQ( e->emitX, 10.0f ) << e->type;
	}
	// Particles already born stay and fade, but for the own shrapnel, which is taken away.
	for ( PR_Particle *p : bornBefore ) {
		if ( p->type == EFFECT_SHRAPNEL ) {
			EXPECT_FLOAT_EQ( p->x, kRetiredPosition );
			EXPECT_FALSE( p->flags & PR_PARTICLE_UPDATE_CALLBACK );
		} else {
			EXPECT_LT( std::fabs( p->x ), 1000.0f ) << p->type;
		}
	}
	// The shock wave, flash and rubble play on into the next level.
	Frames( 1 );
	EXPECT_GT( LiveParticlesOfType( EFFECT_SHOCK_WAVE ), 0 );
	EXPECT_GT( LiveParticlesOfType( EFFECT_RUBBLE_1 ), 0 );
	EXPECT_GT( LiveParticlesOfType( EFFECT_BLAST_FLASH ), 0 );
}

TEST_F( EffectCatalogTest, ScriptedShotsClearASeededLevel ) {
	AsteroidTable.Build( 3 );
	int shots = 0;
	for ( int frame = 0; frame < 5000 && !LevelCleared; frame++ ) {
		// Every 10 frames a pulse from 60 units in front of the first active asteroid, aimed at it.
		if ( frame % 10 == 0 ) {
			for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
				if ( a->active ) {
					StartAt( EFFECT_ION_PULSE, a->X() - a->radius - 60.0f, a->Z(), 20.0f, 0.0f );
					shots++;
					break;
				}
			}
		}
		for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
			a->Update();
		}
		EffectCatalog::Update();
	}
	EXPECT_EQ( LevelCleared, 1 );
	EXPECT_EQ( GameStats.score, 3 * ( 5 + 2 * 10 + 4 * 20 ) );
	EXPECT_EQ( GameStats.totalScore, GameStats.score );
	EXPECT_EQ( GameStats.hits, 21 );
	EXPECT_GE( shots, 21 );
}

TEST_F( EffectCatalogTest, SecondGameSetsUpAgainAndFreesWhatTheFirstMade ) {
	const int before = PR_FindMaterial( "IonPulse" );
	const int texture = PR_GetMaterial( before )->texture;
	EXPECT_GT( PR_GetTextureUsers( texture ), 0 );
	EffectCatalog::Release();
	EXPECT_EQ( PR_LiveEmitterCount(), 0 );
	EXPECT_EQ( PR_StartEmitter( 0, 0, 0, 0, 0, 0, 0 ), nullptr );
	EXPECT_EQ( PR_FindMaterial( "IonPulse" ), -1 );
	EXPECT_EQ( PR_GetTextureUsers( texture ), 0 );
	EffectCatalog::Setup();
	EXPECT_EQ( PR_FindMaterial( "IonPulse" ), before );  // the same slots, nothing piled up
	EffectCatalog::Setup();  // twice without Release: the first is freed
	EXPECT_EQ( PR_FindMaterial( "IonPulse" ), before );
	EffectCatalog::Emit( EFFECT_ION_PULSE, 0, 0, 0, 1, 0, 0 );
	EXPECT_EQ( PR_LiveEmitterCount(), 1 );
}

}  // namespace
