// ParticleSystem.cpp -- the engine's particle pool and particle types.
//
// Offers   PR_InitParticles, PR_ShutdownParticles, the particle-type setters, PR_UpdateParticles
//          and the birth of particles for the emitters (Particle_local.h).
// The pool is one array made at Init; free records sit on a free list and live ones on a list in
// birth order, so no allocation happens between Init and Shutdown.
// The fade is kept as a float so that small per-frame changes at high frame rates still add up;
// the alpha written for drawing is its truncated value, clamped to 0..255.
// Does not offer gravity, drag or particle lives.
// Needs    the entity placement of ParticleDraw.cpp.
#include "Particle_local.h"

#include <cstring>
#include <new>

namespace {

struct ParticlePool {
	PR_Particle *     records;
	int               count;
	PR_ParticleType * types;
	int               typeCount;
	PR_Particle *     freeList;
	PR_Particle *     head;
	PR_Particle *     tail;
	int               live;
};

ParticlePool pool;

void Unlink( PR_Particle *p ) {
	if ( p->prev ) {
		p->prev->next = p->next;
	} else {
		pool.head = p->next;
	}
	if ( p->next ) {
		p->next->prev = p->prev;
	} else {
		pool.tail = p->prev;
	}
	p->prev = nullptr;
	p->next = pool.freeList;
	pool.freeList = p;
	pool.live--;
}

}  // namespace

int PR_InitParticles( int maxParticles, int maxTypes ) {
	PR_ShutdownParticles();
	if ( maxParticles < 1 || maxTypes < 1 ) {
		return 0;
	}
	pool.records = new ( std::nothrow ) PR_Particle[ maxParticles ];
	pool.types = new ( std::nothrow ) PR_ParticleType[ maxTypes ];
	if ( !pool.records || !pool.types ) {
		PR_ShutdownParticles();
		return 0;
	}
	std::memset( pool.records, 0, sizeof( PR_Particle ) * maxParticles );
	std::memset( pool.types, 0, sizeof( PR_ParticleType ) * maxTypes );
	pool.count = maxParticles;
	pool.typeCount = maxTypes;
	for ( int i = maxParticles - 1; i >= 0; i-- ) {
		pool.records[ i ].next = pool.freeList;
		pool.freeList = &pool.records[ i ];
	}
	return 1;
}

void PR_ShutdownParticles() {
	delete[] pool.records;
	delete[] pool.types;
	pool = ParticlePool();
}

PR_ParticleType *PR_GetParticleType( int type ) {
	if ( type < 0 || type >= pool.typeCount ) {
		return nullptr;
	}
	return &pool.types[ type ];
}

void PR_ResetParticleType( int type ) {
	PR_ParticleType *t = PR_GetParticleType( type );
	if ( t ) {
		*t = PR_ParticleType();
		t->sizeStart = 1.0f;
	}
}

void PR_SetParticleMoving( int type, int moving ) {
	PR_ParticleType *t = PR_GetParticleType( type );
	if ( t ) {
		t->flags = moving ? ( t->flags | PR_PARTICLE_MOVING ) : ( t->flags & ~PR_PARTICLE_MOVING );
	}
}

void PR_SetParticleFade( int type, short start, short change ) {
	PR_ParticleType *t = PR_GetParticleType( type );
	if ( t ) {
		t->fadeStart = start;
		t->fadeChange = change;
	}
}

void PR_SetParticleSize( int type, float start, float change ) {
	PR_ParticleType *t = PR_GetParticleType( type );
	if ( t ) {
		t->sizeStart = start;
		t->sizeChange = change;
	}
}

void PR_SetParticleEntity( int type, PR_Entity *entity ) {
	PR_ParticleType *t = PR_GetParticleType( type );
	if ( t ) {
		t->entity = entity;
	}
}

void PR_SetParticleUpdateCallback( int type, PR_ParticleCallback callback ) {
	PR_ParticleType *t = PR_GetParticleType( type );
	if ( t ) {
		t->updateCallback = callback;
		t->flags = callback ? ( t->flags | PR_PARTICLE_UPDATE_CALLBACK )
		                    : ( t->flags & ~PR_PARTICLE_UPDATE_CALLBACK );
	}
}

void PR_SetParticleDrawCallback( int type, PR_ParticleCallback callback ) {
	PR_ParticleType *t = PR_GetParticleType( type );
	if ( t ) {
		t->drawCallback = callback;
	}
}

bool ParticleBirth( int type, float x, float y, float z, float vx, float vy, float vz ) {
	const PR_ParticleType *t = PR_GetParticleType( type );
	if ( !t || !pool.freeList ) {
		return false;
	}
	PR_Particle *p = pool.freeList;
	pool.freeList = p->next;
	*p = PR_Particle();
	p->flags = t->flags;
	p->type = type;
	p->x = x;
	p->y = y;
	p->z = z;
	p->vx = vx;
	p->vy = vy;
	p->vz = vz;
	p->fade = t->fadeStart;
	p->fadeChange = t->fadeChange;
	p->size = t->sizeStart;
	p->sizeChange = t->sizeChange;
	p->entity = t->entity;
	p->updateCallback = t->updateCallback;
	p->drawCallback = t->drawCallback;
	p->prev = pool.tail;
	if ( pool.tail ) {
		pool.tail->next = p;
	} else {
		pool.head = p;
	}
	pool.tail = p;
	pool.live++;
	return true;
}

void PR_UpdateParticles( float frameTime ) {
	// Walk only what lived when the pass began; a record freed on the way goes back to the free
	// list after its successor was taken.
	PR_Particle *last = pool.tail;
	PR_Particle *next = nullptr;
	for ( PR_Particle *p = pool.head; p && last; p = next ) {
		next = p->next;
		const bool atLast = ( p == last );
		if ( p->flags & PR_PARTICLE_MOVING ) {
			p->x += p->vx * frameTime;
			p->y += p->vy * frameTime;
			p->z += p->vz * frameTime;
		}
		p->size += p->sizeChange * frameTime;
		if ( ( p->flags & PR_PARTICLE_UPDATE_CALLBACK ) && p->updateCallback ) {
			p->updateCallback( p );
		}
		p->fade += p->fadeChange * frameTime;
		if ( p->fade <= 0.0f || p->size <= 0.0f ) {
			Unlink( p );
		} else {
			if ( p->entity ) {
				int alpha = static_cast<int>( p->fade );
				alpha = alpha > 255 ? 255 : alpha;
				ParticlePlaceEntity( p->entity, p->x, p->y, p->z, p->size, alpha );
			}
			if ( p->drawCallback ) {
				p->drawCallback( p );
			}
		}
		if ( atLast ) {
			break;
		}
	}
}

int PR_LiveParticleCount() {
	return pool.live;
}

PR_Particle *PR_FirstParticle() {
	return pool.head;
}
