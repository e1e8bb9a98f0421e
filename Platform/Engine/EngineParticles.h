// EngineParticles.h -- the engine's particle and emitter systems.
//
// Replaces the original engine's particle service with fixed pools written here.
// Offers   PR_InitParticles / PR_ShutdownParticles and PR_InitEmitters / PR_ShutdownEmitters
//          (pools of free records and zeroed type tables); particle-type setters (reset, moving,
//          fade, size, entity, update and draw callbacks) and emitter-type setters (reset, moving,
//          life, interval, burst, position and velocity jitter, linked particle type, callback);
//          PR_StartEmitter; PR_UpdateEmitters and PR_UpdateParticles with the frame time.
// Steps    an emitter: move (a moving one takes its emit position from its new position),
//          callback, emissions (the timer grows by the frame time, one burst per whole interval,
//          the remainder carried over), life (a one-shot emitter is freed right after its first
//          emission, any other when its remaining life falls to 0 or below).
//          A particle: move (moving types only), size change, update callback, fade, death (fade
//          or size at 0 or below), then its type's entity is placed at it, scaled by its size,
//          the fade written as its material's alpha, and the draw callback called.
// Callbacks run synchronously on the calling thread, inside the two update calls. A callback may
//          change the record it is handed and start emitters; an emitter started from inside
//          PR_UpdateEmitters is first updated by the next PR_UpdateEmitters.
// Does not offer gravity, drag or particle lives; no effect of the game uses them. Starting an
//          emitter with no pools, an unknown type or no free record answers null; emissions with
//          no free particle skip the missing ones silently.
// Jitter   (rand() mod 256r - 128r) / 127 on each axis, x then y then z, from the shared trv::rand.
// Needs    the engine's entities and materials (EngineScene.h) to place and draw the particles.
#pragma once

struct PR_Entity;
struct PR_Particle;
struct PR_Emitter;

typedef void ( *PR_ParticleCallback )( PR_Particle *particle );
typedef void ( *PR_EmitterCallback )( PR_Emitter *emitter );

// Particle flags (type and record)
enum {
	PR_PARTICLE_MOVING          = 0x01,  // moves by its velocity x frame time
	PR_PARTICLE_UPDATE_CALLBACK = 0x02,  // the update callback is called while set
};

// Emitter flags (type and record)
enum {
	PR_EMITTER_MOVING   = 0x01,  // moves by its velocity x frame time, emit position follows
	PR_EMITTER_CALLBACK = 0x02,  // the callback is called while set
};

struct PR_ParticleType {
	unsigned int        flags;
	short               fadeStart;
	short               fadeChange;   // per tick
	float               sizeStart;
	float               sizeChange;   // per tick
	PR_Entity *         entity;       // shared by every particle of the type
	PR_ParticleCallback updateCallback;
	PR_ParticleCallback drawCallback;
};

struct PR_Particle {
	unsigned int        flags;
	int                 type;
	float               x, y, z;
	float               vx, vy, vz;
	float               fade;         // kept as a fraction; its truncated value is the alpha
	float               fadeChange;
	float               size;
	float               sizeChange;
	PR_Entity *         entity;
	PR_ParticleCallback updateCallback;
	PR_ParticleCallback drawCallback;
	// pool links, the engine's own
	PR_Particle *       prev;
	PR_Particle *       next;
};

struct PR_EmitterType {
	unsigned int       flags;
	short              life;          // ticks; 1 or less: freed after the first emission
	int                interval;      // ticks, at least 1
	int                burst;         // particles per emission
	int                positionJitter;
	int                velocityJitter;
	int                particleType;
	PR_EmitterCallback callback;
};

struct PR_Emitter {
	unsigned int       flags;
	int                type;
	float              x, y, z;           // where the emitter is
	float              emitX, emitY, emitZ;  // where its particles are born
	float              vx, vy, vz;
	float              life;              // remaining, ticks
	short              fullLife;          // the type's life when started
	float              timer;             // ticks since the last emission
	int                interval;
	int                burst;
	int                positionJitter;
	int                velocityJitter;
	int                particleType;
	PR_EmitterCallback callback;
	// pool links, the engine's own
	PR_Emitter *       prev;
	PR_Emitter *       next;
};

// Pools. Init frees pools made before. Results 1 made, 0 refused (counts below 1).
int  PR_InitParticles( int maxParticles, int maxTypes );
void PR_ShutdownParticles();
int  PR_InitEmitters( int maxEmitters, int maxTypes );
void PR_ShutdownEmitters();

// Particle types; an unknown type is ignored.
void PR_ResetParticleType( int type );  // no flags, start size 1.0, no fade, no entity, no callbacks
void PR_SetParticleMoving( int type, int moving );
void PR_SetParticleFade( int type, short start, short change );
void PR_SetParticleSize( int type, float start, float change );
void PR_SetParticleEntity( int type, PR_Entity *entity );
void PR_SetParticleUpdateCallback( int type, PR_ParticleCallback callback );  // sets the flag too
void PR_SetParticleDrawCallback( int type, PR_ParticleCallback callback );
PR_ParticleType *PR_GetParticleType( int type );  // null when unknown

// Emitter types; an unknown type is ignored.
void PR_ResetEmitterType( int type );  // no flags, burst 1, interval 1, life 0, no jitter, particle type = type
void PR_SetEmitterMoving( int type, int moving );
void PR_SetEmitterLife( int type, short ticks );
void PR_SetEmitterInterval( int type, int ticks );  // below 1 taken as 1
void PR_SetEmitterBurst( int type, int count );
void PR_SetEmitterPositionJitter( int type, int r );
void PR_SetEmitterVelocityJitter( int type, int r );
void PR_LinkEmitterParticle( int emitterType, int particleType );
void PR_SetEmitterCallback( int type, PR_EmitterCallback callback );  // sets the flag too
PR_EmitterType *PR_GetEmitterType( int type );  // null when unknown

// A free emitter takes the type's settings, the position (also its emit position), the velocity,
// the type's life and timer 0. Null when there are no pools, the type is unknown or none is free.
PR_Emitter *PR_StartEmitter( int type, float x, float y, float z, float vx, float vy, float vz );

// One step of every live emitter / particle by the frame time (ticks of 1/60 s).
void PR_UpdateEmitters( float frameTime );
void PR_UpdateParticles( float frameTime );

// Bookkeeping for tests and benchmarks.
int PR_LiveEmitterCount();
int PR_LiveParticleCount();
PR_Emitter *PR_FirstEmitter();     // live list in update order; ->next for the rest
PR_Particle *PR_FirstParticle();
