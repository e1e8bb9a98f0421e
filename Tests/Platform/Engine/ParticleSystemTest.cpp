// Tests of the engine's particle and emitter systems: emission timing, pools, step order,
// callbacks and the placing of the shared entity.
#include "Engine.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const int kParticles = 750;
const int kEmitters = 300;
const int kTypes = 35;

class ParticleSystemTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_EQ( PR_InitParticles( kParticles, kTypes ), 1 );
		ASSERT_EQ( PR_InitEmitters( kEmitters, kTypes ), 1 );
		for ( int t = 0; t < kTypes; t++ ) {
			PR_ResetParticleType( t );
			PR_SetParticleFade( t, 255, -1 );
			PR_ResetEmitterType( t );
			PR_LinkEmitterParticle( t, t );
		}
	}
	void TearDown() override {
		PR_ShutdownEmitters();
		PR_ShutdownParticles();
	}

	static int CountParticles( int type ) {
		int n = 0;
		for ( PR_Particle *p = PR_FirstParticle(); p; p = p->next ) {
			n += p->type == type;
		}
		return n;
	}
	static void Step( float frameTime ) {
		PR_UpdateEmitters( frameTime );
		PR_UpdateParticles( frameTime );
	}
};

// Sets an emitter type the way the game's effects use them.
void DefineEmitter( int type, short life, int interval, int burst ) {
	PR_SetEmitterLife( type, life );
	PR_SetEmitterInterval( type, interval );
	PR_SetEmitterBurst( type, burst );
}

TEST_F( ParticleSystemTest, OneShotAtHalfTickEmitsOnceWhenATickHasAccumulated ) {
	DefineEmitter( 24, 1, 1, 1 );
	ASSERT_NE( PR_StartEmitter( 24, 0, 0, 0, 0, 0, 0 ), nullptr );
	Step( 0.5f );
	EXPECT_EQ( PR_LiveParticleCount(), 0 );
	EXPECT_EQ( PR_LiveEmitterCount(), 1 );
	Step( 0.5f );
	EXPECT_EQ( PR_LiveParticleCount(), 1 );
	EXPECT_EQ( PR_LiveEmitterCount(), 0 );
	Step( 0.5f );
	EXPECT_EQ( PR_LiveParticleCount(), 1 );
}

TEST_F( ParticleSystemTest, BurstsPerWholeIntervalUntilTheLifeRunsOut ) {
	struct Case {
		short life;
		int interval;
		int burst;
		float frameTime;
		int updates;            // until the emitter is freed
		std::vector<int> bornAfter;  // particles alive after each update
	};
	const Case cases[] = {
		{ 4, 2, 8, 1.0f, 4, { 0, 8, 8, 16 } },                  // large debris
		{ 4, 2, 16, 1.0f, 4, { 0, 16, 16, 32 } },               // small debris
		{ 4, 2, 8, 4.0f, 1, { 16 } },                           // a long frame: both bursts at once
		{ 20, 10, 1, 1.0f, 20, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2 } },  // flash
		{ 90, 1, 1, 0.75f, 120, { 0, 1, 2, 3, 3, 4 } },        // remainder carried over
		{ 1, 0, 15, 1.0f, 1, { 15 } },                          // interval below 1 taken as 1
	};
	for ( const Case &c : cases ) {
		SCOPED_TRACE( testing::Message() << "life " << c.life << " interval " << c.interval << " frame " << c.frameTime );
		TearDown();
		SetUp();
		DefineEmitter( 8, c.life, c.interval, c.burst );
		ASSERT_NE( PR_StartEmitter( 8, 0, 0, 0, 0, 0, 0 ), nullptr );
		for ( int u = 0; u < c.updates; u++ ) {
			EXPECT_EQ( PR_LiveEmitterCount(), 1 ) << "update " << u;
			Step( c.frameTime );
			if ( u < static_cast<int>( c.bornAfter.size() ) ) {
				EXPECT_EQ( PR_LiveParticleCount(), c.bornAfter[ u ] ) << "update " << u;
			}
		}
		EXPECT_EQ( PR_LiveEmitterCount(), 0 );
	}
}

TEST_F( ParticleSystemTest, StartRefusedWhenPoolFullTypeUnknownOrNoPools ) {
	DefineEmitter( 3, 90, 1, 1 );
	for ( int i = 0; i < kEmitters; i++ ) {
		ASSERT_NE( PR_StartEmitter( 3, 0, 0, 0, 0, 0, 0 ), nullptr ) << i;
	}
	EXPECT_EQ( PR_StartEmitter( 3, 0, 0, 0, 0, 0, 0 ), nullptr );
	EXPECT_EQ( PR_LiveEmitterCount(), kEmitters );
	EXPECT_EQ( PR_StartEmitter( -1, 0, 0, 0, 0, 0, 0 ), nullptr );
	EXPECT_EQ( PR_StartEmitter( kTypes, 0, 0, 0, 0, 0, 0 ), nullptr );
	PR_ShutdownEmitters();
	EXPECT_EQ( PR_StartEmitter( 3, 0, 0, 0, 0, 0, 0 ), nullptr );
	PR_UpdateEmitters( 1.0f );  // nothing to do, nothing breaks
}

TEST_F( ParticleSystemTest, ParticlePoolFullSkipsTheRestOfTheBurst ) {
	DefineEmitter( 9, 40, 1, 100 );
	ASSERT_NE( PR_StartEmitter( 9, 0, 0, 0, 0, 0, 0 ), nullptr );
	for ( int u = 0; u < 10; u++ ) {
		Step( 1.0f );
	}
	EXPECT_EQ( PR_LiveParticleCount(), kParticles );
	// Freed records are taken again.
	PR_SetEmitterLife( 9, 1 );
	PR_ShutdownParticles();
	ASSERT_EQ( PR_InitParticles( 10, kTypes ), 1 );
	PR_ResetParticleType( 9 );
	PR_SetParticleFade( 9, 1, -1 );
	ASSERT_NE( PR_StartEmitter( 9, 0, 0, 0, 0, 0, 0 ), nullptr );
	Step( 1.0f );  // born and dead in the same update (fade 1 - 1 = 0)
	EXPECT_EQ( PR_LiveParticleCount(), 0 );
	ASSERT_NE( PR_StartEmitter( 9, 0, 0, 0, 0, 0, 0 ), nullptr );
	PR_SetParticleFade( 9, 5, -1 );
	Step( 1.0f );
	EXPECT_EQ( PR_LiveParticleCount(), 10 );
}

// Records what the emitter callback saw.
struct EmitterSeen {
	int calls = 0;
	float x = 0, emitX = 0, timer = -1;
	int particlesThen = -1;
	PR_Emitter *started = nullptr;
};
EmitterSeen seen;

void RecordEmitter( PR_Emitter *e ) {
	seen.calls++;
	seen.x = e->x;
	seen.emitX = e->emitX;
	seen.timer = e->timer;
	seen.particlesThen = PR_LiveParticleCount();
	e->emitZ = 500.0f;  // the callback moves the birth point
	if ( !seen.started ) {
		seen.started = PR_StartEmitter( 0, 1, 2, 3, 0, 0, 0 );
	}
}

TEST_F( ParticleSystemTest, EmitterMovesThenCallsBackThenEmits ) {
	seen = EmitterSeen();
	PR_SetEmitterMoving( 0, 1 );
	DefineEmitter( 0, 90, 1, 1 );
	PR_SetEmitterCallback( 0, RecordEmitter );
	PR_Emitter *e = PR_StartEmitter( 0, 100, 25, 0, 10, 0, 0 );
	ASSERT_NE( e, nullptr );
	EXPECT_FLOAT_EQ( e->emitY, 25.0f );
	EXPECT_EQ( e->fullLife, 90 );
	EXPECT_FLOAT_EQ( e->life, 90.0f );
	PR_UpdateEmitters( 0.5f );
	EXPECT_EQ( seen.calls, 1 );
	EXPECT_FLOAT_EQ( seen.x, 105.0f );
	EXPECT_FLOAT_EQ( seen.emitX, 105.0f );
	EXPECT_FLOAT_EQ( seen.timer, 0.0f );  // before the emissions
	EXPECT_FLOAT_EQ( e->life, 89.5f );
	// The emitter started by the callback waits for the next update.
	ASSERT_NE( seen.started, nullptr );
	EXPECT_FLOAT_EQ( seen.started->timer, 0.0f );
	EXPECT_FLOAT_EQ( seen.started->x, 1.0f );
	PR_UpdateEmitters( 0.5f );
	EXPECT_EQ( seen.calls, 3 );  // both emitters now
	ASSERT_EQ( PR_LiveParticleCount(), 1 );
	const PR_Particle *p = PR_FirstParticle();
	EXPECT_FLOAT_EQ( p->x, 110.0f );
	EXPECT_FLOAT_EQ( p->z, 500.0f );
	// A cleared callback flag stops the calls; a still emitter stays put.
	e->flags &= ~PR_EMITTER_CALLBACK;
	seen.started->flags &= ~PR_EMITTER_CALLBACK;
	PR_UpdateEmitters( 1.0f );
	EXPECT_EQ( seen.calls, 3 );
	EXPECT_FLOAT_EQ( e->x, 120.0f );
}

TEST_F( ParticleSystemTest, JitterSpreadsBirthsAndGivesVelocity ) {
	trv::srand( 1234 );
	DefineEmitter( 23, 1, 1, 15 );
	PR_SetEmitterVelocityJitter( 23, 20 );
	PR_SetEmitterPositionJitter( 23, 5 );
	PR_SetParticleMoving( 23, 1 );
	ASSERT_NE( PR_StartEmitter( 23, 10, 20, 30, 0, 0, 0 ), nullptr );
	PR_UpdateEmitters( 1.0f );
	ASSERT_EQ( PR_LiveParticleCount(), 15 );
	float spreadX = 0.0f;
	for ( PR_Particle *p = PR_FirstParticle(); p; p = p->next ) {
		EXPECT_LE( std::fabs( p->x - 10.0f ), 128.0f * 5 / 127 );
		EXPECT_LE( std::fabs( p->y - 20.0f ), 128.0f * 5 / 127 );
		EXPECT_LE( std::fabs( p->vz ), 128.0f * 20 / 127 );
		spreadX += std::fabs( p->vx );
	}
	EXPECT_GT( spreadX, 15.0f );
	// Without jitter every particle is born at the emit point with no velocity.
	DefineEmitter( 4, 1, 1, 3 );
	ASSERT_NE( PR_StartEmitter( 4, 1, 2, 3, 9, 9, 9 ), nullptr );
	PR_UpdateEmitters( 1.0f );
	EXPECT_EQ( CountParticles( 4 ), 3 );
	for ( PR_Particle *p = PR_FirstParticle(); p; p = p->next ) {
		if ( p->type == 4 ) {
			EXPECT_EQ( p->x, 1.0f );
			EXPECT_EQ( p->vx, 0.0f );
		}
	}
	// The same seed gives the same births: position x, y, z first, then velocity x, y, z.
	trv::srand( 1234 );
	const int px = trv::rand() % ( 256 * 5 ) - 128 * 5;
	trv::rand();
	trv::rand();
	const int vx = trv::rand() % ( 256 * 20 ) - 128 * 20;
	EXPECT_FLOAT_EQ( PR_FirstParticle()->x, 10.0f + px / 127.0f );
	EXPECT_FLOAT_EQ( PR_FirstParticle()->vx, vx / 127.0f );
}

struct ParticleSeen {
	int updates = 0;
	int draws = 0;
	float sizeAtUpdate = 0, fadeAtUpdate = 0, xAtUpdate = 0;
	float entityX = 0, entityScale = 0;
	int alpha = -1;
	bool retire = false;
};
ParticleSeen pseen;
PR_Entity *sharedEntity = nullptr;

void RecordUpdate( PR_Particle *p ) {
	pseen.updates++;
	pseen.sizeAtUpdate = p->size;
	pseen.fadeAtUpdate = p->fade;
	pseen.xAtUpdate = p->x;
	if ( pseen.retire ) {
		p->flags &= ~PR_PARTICLE_UPDATE_CALLBACK;
		p->x = 10000.0f;
	}
}

void RecordDraw( PR_Particle *p ) {
	pseen.draws++;
	pseen.entityX = p->entity->position.x;
	pseen.entityScale = p->entity->scale.x;
	pseen.alpha = PR_GetMaterial( p->entity->material )->alpha;
}

TEST_F( ParticleSystemTest, ParticleStepOrderAndEntityPlacement ) {
	pseen = ParticleSeen();
	PR_SetHeadless( true );
	PR_InitMaterials( 16 );
	PR_Material m = {};
	m.texture = -1;
	PR_SetMaterialName( &m, "Test" );
	PR_SetMaterialAlpha( &m, 255 );
	const int material = PR_AddMaterial( &m );
	ASSERT_GE( material, 0 );
	// The particle system only places the entity; it needs no object behind it.
	PR_Entity entity = {};
	entity.material = material;
	entity.scale = { 1.0f, 1.0f, 1.0f };
	sharedEntity = &entity;

	PR_SetParticleMoving( 2, 1 );
	PR_SetParticleFade( 2, 200, -25 );
	PR_SetParticleSize( 2, 0.65f, -0.066f );
	PR_SetParticleEntity( 2, sharedEntity );
	PR_SetParticleUpdateCallback( 2, RecordUpdate );
	PR_SetParticleDrawCallback( 2, RecordDraw );
	DefineEmitter( 2, 1, 1, 1 );
	PR_SetEmitterVelocityJitter( 2, 1 );
	ASSERT_NE( PR_StartEmitter( 2, 50, 0, 0, 0, 0, 0 ), nullptr );
	Step( 1.0f );
	ASSERT_EQ( PR_LiveParticleCount(), 1 );
	const PR_Particle *p = PR_FirstParticle();
	// Born in the update and stepped once: moved, shrunk, called back, faded, placed, drawn.
	EXPECT_FLOAT_EQ( pseen.xAtUpdate, 50.0f + p->vx );
	EXPECT_FLOAT_EQ( pseen.sizeAtUpdate, 0.65f - 0.066f );
	EXPECT_FLOAT_EQ( pseen.fadeAtUpdate, 200.0f );
	EXPECT_FLOAT_EQ( p->fade, 175.0f );
	EXPECT_EQ( pseen.draws, 1 );
	EXPECT_FLOAT_EQ( pseen.entityX, p->x );
	EXPECT_FLOAT_EQ( pseen.entityScale, p->size );
	EXPECT_EQ( pseen.alpha, 175 );
	// Retired by its callback: no more update calls, still drawn until it fades.
	pseen.retire = true;
	Step( 1.0f );
	EXPECT_EQ( pseen.updates, 2 );
	EXPECT_FLOAT_EQ( p->x, 10000.0f );  // set by the callback after the move
	Step( 1.0f );
	EXPECT_EQ( pseen.updates, 2 );
	EXPECT_EQ( pseen.draws, 3 );
	// 200 - 8 x 25 = 0: dies in the eighth update and is not drawn then.
	for ( int u = 3; u < 8; u++ ) {
		Step( 1.0f );
	}
	EXPECT_EQ( PR_LiveParticleCount(), 0 );
	EXPECT_EQ( pseen.draws, 7 );

	sharedEntity = nullptr;
	PR_ShutdownMaterials();
}

TEST_F( ParticleSystemTest, FadeKeepsItsFractionAtHighFrameRates ) {
	// 255 / -1 at a tenth of a tick per frame: the fade must still fall, and the particle die.
	DefineEmitter( 18, 1, 1, 1 );
	PR_SetParticleSize( 18, 1.0f, 4.5f );
	ASSERT_NE( PR_StartEmitter( 18, 0, 0, 0, 0, 0, 0 ), nullptr );
	Step( 1.0f );
	ASSERT_EQ( PR_LiveParticleCount(), 1 );
	for ( int u = 0; u < 100; u++ ) {
		Step( 0.1f );
	}
	EXPECT_NEAR( PR_FirstParticle()->fade, 244.0f, 0.01f );
	EXPECT_NEAR( PR_FirstParticle()->size, 1.0f + 4.5f * 11.0f, 0.01f );
	int frames = 0;
	while ( PR_LiveParticleCount() > 0 && frames < 10000 ) {
		Step( 0.1f );
		frames++;
	}
	EXPECT_EQ( PR_LiveParticleCount(), 0 );
	EXPECT_NEAR( frames, 2440, 2 );
}

TEST_F( ParticleSystemTest, ShrinkingParticleDiesAtSizeZero ) {
	DefineEmitter( 6, 1, 1, 1 );
	PR_SetParticleSize( 6, 0.75f, -0.25f );
	ASSERT_NE( PR_StartEmitter( 6, 0, 0, 0, 0, 0, 0 ), nullptr );
	Step( 1.0f );  // 0.5
	Step( 1.0f );  // 0.25
	EXPECT_EQ( PR_LiveParticleCount(), 1 );
	Step( 1.0f );  // 0
	EXPECT_EQ( PR_LiveParticleCount(), 0 );
}

TEST_F( ParticleSystemTest, RetiredEmitterRunsItsLifeAgainUnseen ) {
	DefineEmitter( 1, 90, 1, 1 );
	PR_SetEmitterMoving( 1, 1 );
	PR_Emitter *e = PR_StartEmitter( 1, 0, 0, 0, 5, 0, 0 );
	ASSERT_NE( e, nullptr );
	for ( int u = 0; u < 50; u++ ) {
		PR_UpdateEmitters( 1.0f );
	}
	e->life = e->fullLife + 1.0f;
	int updates = 0;
	while ( PR_LiveEmitterCount() > 0 && updates < 1000 ) {
		PR_UpdateEmitters( 1.0f );
		updates++;
	}
	EXPECT_EQ( updates, 91 );
}

}  // namespace
