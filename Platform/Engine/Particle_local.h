// Particle_local.h -- private to the particle and emitter systems.
#pragma once

#include "EngineParticles.h"

// Births one particle of a type at a point with a velocity; false when the pool is full or the
// type is unknown.
bool ParticleBirth( int type, float x, float y, float z, float vx, float vy, float vz );

// Places a type's shared entity at a particle: position, uniform scale, and the alpha written into
// the entity's material.
void ParticlePlaceEntity( PR_Entity *entity, float x, float y, float z, float size, int alpha );
