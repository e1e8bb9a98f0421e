// ParticleDraw.cpp -- places a particle type's shared entity at one particle.
//
// Offers   ParticlePlaceEntity (Particle_local.h): the entity moved to the particle, scaled
//          uniformly by its size, and the alpha written into the entity's material (or, for an
//          entity that keeps its object's material, the object's first material).
// Does not queue anything: the type's draw callback decides whether and how it is drawn.
// Needs    the entities and materials of EngineScene.h.
#include "Particle_local.h"

#include "EngineScene.h"

void ParticlePlaceEntity( PR_Entity *entity, float x, float y, float z, float size, int alpha ) {
	PR_PositionEntity( entity, x, y, z );
	PR_ScaleEntity( entity, size, size, size );
	int material = entity->material;
	if ( material < 0 && entity->object ) {
		material = entity->object->firstMaterial;
	}
	// An entity without a material (a model that failed to load its own) gets no alpha.
	PR_Material *m = PR_GetMaterial( material );
	if ( m ) {
		PR_SetMaterialAlpha( m, alpha );
	}
}
