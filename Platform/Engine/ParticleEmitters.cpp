// ParticleEmitters.cpp -- the engine's emitter pool and emitter types.
//
// Offers   PR_InitEmitters, PR_ShutdownEmitters, the emitter-type setters, PR_StartEmitter and
//          PR_UpdateEmitters.
// The pool is one array made at Init: free records on a free list, live ones on a list in start
// order. An update walks only the emitters that were live when it began, so an emitter started by
// a callback waits for the next update, and starting one from a callback is always safe.
// Does not offer gravity or drag.
// Needs    trv::rand for the jitter, the particle births of ParticleSystem.cpp.
#include "Particle_local.h"

#include "Random.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

const int kMaxBurstsPerUpdate = 1000;

struct EmitterPool {
	PR_Emitter *     records;
	int              count;
	PR_EmitterType * types;
	int              typeCount;
	PR_Emitter *     freeList;
	PR_Emitter *     head;
	PR_Emitter *     tail;
	int              live;
};

EmitterPool pool;

void Release( PR_Emitter *e ) {
	if ( e->prev ) {
		e->prev->next = e->next;
	} else {
		pool.head = e->next;
	}
	if ( e->next ) {
		e->next->prev = e->prev;
	} else {
		pool.tail = e->prev;
	}
	e->prev = nullptr;
	e->next = pool.freeList;
	pool.freeList = e;
	pool.live--;
}

// About plus or minus r on one axis.
float Jitter( int r ) {
	if ( r <= 0 ) {
		return 0.0f;
	}
	return static_cast<float>( trv::rand() % ( 256 * r ) - 128 * r ) / 127.0f;
}

void EmitBurst( const PR_Emitter *e ) {
	for ( int i = 0; i < e->burst; i++ ) {
		float x = e->emitX;
		float y = e->emitY;
		float z = e->emitZ;
		if ( e->positionJitter > 0 ) {
			x += Jitter( e->positionJitter );
			y += Jitter( e->positionJitter );
			z += Jitter( e->positionJitter );
		}
		float vx = 0.0f;
		float vy = 0.0f;
		float vz = 0.0f;
		if ( e->velocityJitter > 0 ) {
			vx = Jitter( e->velocityJitter );
			vy = Jitter( e->velocityJitter );
			vz = Jitter( e->velocityJitter );
		}
		if ( !ParticleBirth( e->particleType, x, y, z, vx, vy, vz ) ) {
			return;  // the particle pool is full: the rest of the burst is skipped
		}
	}
}

}  // namespace

int PR_InitEmitters( int maxEmitters, int maxTypes ) {
	PR_ShutdownEmitters();
	if ( maxEmitters < 1 || maxTypes < 1 ) {
		return 0;
	}
	pool.records = new ( std::nothrow ) PR_Emitter[ maxEmitters ];
	pool.types = new ( std::nothrow ) PR_EmitterType[ maxTypes ];
	if ( !pool.records || !pool.types ) {
		PR_ShutdownEmitters();
		return 0;
	}
	std::memset( pool.records, 0, sizeof( PR_Emitter ) * maxEmitters );
	std::memset( pool.types, 0, sizeof( PR_EmitterType ) * maxTypes );
	pool.count = maxEmitters;
	pool.typeCount = maxTypes;
	for ( int i = maxEmitters - 1; i >= 0; i-- ) {
		pool.records[ i ].next = pool.freeList;
		pool.freeList = &pool.records[ i ];
	}
	return 1;
}

void PR_ShutdownEmitters() {
	delete[] pool.records;
	delete[] pool.types;
	pool = EmitterPool();
}

PR_EmitterType *PR_GetEmitterType( int type ) {
	if ( type < 0 || type >= pool.typeCount ) {
		return nullptr;
	}
	return &pool.types[ type ];
}

void PR_ResetEmitterType( int type ) {
	PR_EmitterType *t = PR_GetEmitterType( type );
	if ( t ) {
		*t = PR_EmitterType();
		t->burst = 1;
		t->interval = 1;
		t->particleType = type;
	}
}

void PR_SetEmitterMoving( int type, int moving ) {
	PR_EmitterType *t = PR_GetEmitterType( type );
	if ( t ) {
		t->flags = moving ? ( t->flags | PR_EMITTER_MOVING ) : ( t->flags & ~PR_EMITTER_MOVING );
	}
}

void PR_SetEmitterLife( int type, short ticks ) {
	PR_EmitterType *t = PR_GetEmitterType( type );
	if ( t ) {
		t->life = ticks;
	}
}

void PR_SetEmitterInterval( int type, int ticks ) {
	PR_EmitterType *t = PR_GetEmitterType( type );
	if ( t ) {
		t->interval = ticks < 1 ? 1 : ticks;
	}
}

void PR_SetEmitterBurst( int type, int count ) {
	PR_EmitterType *t = PR_GetEmitterType( type );
	if ( t ) {
		t->burst = count;
	}
}

void PR_SetEmitterPositionJitter( int type, int r ) {
	PR_EmitterType *t = PR_GetEmitterType( type );
	if ( t ) {
		t->positionJitter = r;
	}
}

void PR_SetEmitterVelocityJitter( int type, int r ) {
	PR_EmitterType *t = PR_GetEmitterType( type );
	if ( t ) {
		t->velocityJitter = r;
	}
}

void PR_LinkEmitterParticle( int emitterType, int particleType ) {
	PR_EmitterType *t = PR_GetEmitterType( emitterType );
	if ( t ) {
		t->particleType = particleType;
	}
}

void PR_SetEmitterCallback( int type, PR_EmitterCallback callback ) {
	PR_EmitterType *t = PR_GetEmitterType( type );
	if ( t ) {
		t->callback = callback;
		t->flags = callback ? ( t->flags | PR_EMITTER_CALLBACK ) : ( t->flags & ~PR_EMITTER_CALLBACK );
	}
}

PR_Emitter *PR_StartEmitter( int type, float x, float y, float z, float vx, float vy, float vz ) {
	const PR_EmitterType *t = PR_GetEmitterType( type );
	if ( !t || !pool.freeList ) {
		return nullptr;
	}
	PR_Emitter *e = pool.freeList;
	pool.freeList = e->next;
	*e = PR_Emitter();
	e->flags = t->flags;
	e->type = type;
	e->x = e->emitX = x;
	e->y = e->emitY = y;
	e->z = e->emitZ = z;
	e->vx = vx;
	e->vy = vy;
	e->vz = vz;
	e->fullLife = t->life;
	e->life = t->life;
	e->timer = 0.0f;
	e->interval = t->interval < 1 ? 1 : t->interval;
	e->burst = t->burst;
	e->positionJitter = t->positionJitter;
	e->velocityJitter = t->velocityJitter;
	e->particleType = t->particleType;
	e->callback = t->callback;
	e->prev = pool.tail;
	if ( pool.tail ) {
		pool.tail->next = e;
	} else {
		pool.head = e;
	}
	pool.tail = e;
	pool.live++;
	return e;
}

void PR_UpdateEmitters( float frameTime ) {
	PR_Emitter *last = pool.tail;
	PR_Emitter *next = nullptr;
	for ( PR_Emitter *e = pool.head; e && last; e = next ) {
		const bool atLast = ( e == last );
		if ( e->flags & PR_EMITTER_MOVING ) {
			e->x += e->vx * frameTime;
			e->y += e->vy * frameTime;
			e->z += e->vz * frameTime;
			e->emitX = e->x;
			e->emitY = e->y;
			e->emitZ = e->z;
		}
		if ( ( e->flags & PR_EMITTER_CALLBACK ) && e->callback ) {
			e->callback( e );
		}
		bool emitted = false;
		e->timer += frameTime;
		const float interval = static_cast<float>( e->interval );
		if ( e->timer >= interval ) {
			// One burst per whole interval, the remainder carried over; after a long stall the
			// bursts are capped (the particle pool could not hold more anyway).
			const float whole = std::floor( e->timer / interval );
			e->timer -= whole * interval;
			const int bursts = whole > kMaxBurstsPerUpdate ? kMaxBurstsPerUpdate : static_cast<int>( whole );
			for ( int i = 0; i < bursts; i++ ) {
				EmitBurst( e );
			}
			emitted = true;
		}
		// The successor is taken after the callback: a callback starts emitters only at the tail.
		next = e->next;
		if ( e->fullLife <= 1 ) {
			if ( emitted ) {
				Release( e );
			}
		} else {
			e->life -= frameTime;
			if ( e->life <= 0.0f ) {
				Release( e );
			}
		}
		if ( atLast ) {
			break;
		}
	}
}

int PR_LiveEmitterCount() {
	return pool.live;
}

PR_Emitter *PR_FirstEmitter() {
	return pool.head;
}
