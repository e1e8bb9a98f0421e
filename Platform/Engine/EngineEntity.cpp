// EngineEntity.cpp -- entities and the work point, in place of the old engine's entities.
//
// Offers   PR_CreateEntity / PR_DeleteEntity, placing, turning (angles kept beside the
//          matrix), scaling, PR_TransformEntity (world = scale . rotation . translation) and
//          PR_TransformPoint on PR_WorkPoint. PR_RenderEntity lives with the draw queue.
#include "EngineMath_local.h"

#include <cstring>
#include <new>

// Keeps an entity's scale, rotation and position apart and builds its world matrix from them on
// request. The setters change only those parts and raise changed; PR_TransformEntity combines them
// and lowers the flag, so world is stale between the two. PR_WorkPoint is one shared point that
// PR_TransformPoint overwrites in place, so load it before each separate transform.
PR_Point PR_WorkPoint = { 0.0f, 0.0f, 0.0f };

PR_Entity *PR_CreateEntity( PR_Object *object, const char *name ) {
	if ( !object ) {
		return nullptr;
	}
	PR_Entity *e = new ( std::nothrow ) PR_Entity;
	if ( !e ) {
		return nullptr;
	}
	// The zero fill also ends the name: at most size - 1 characters are copied below, so the last
	// byte stays 0.
	std::memset( e, 0, sizeof( *e ) );
	if ( name ) {
		std::strncpy( e->name, name, sizeof( e->name ) - 1 );
	}
	e->object = object;
	e->material = object->firstMaterial;
	e->scale = PR_Point{ 1.0f, 1.0f, 1.0f };
	engine::Identity( e->rotation );
	engine::Identity( e->world );
	e->changed = 1;
	return e;
}

void PR_DeleteEntity( PR_Entity *entity ) {
	delete entity;
}

void PR_PositionEntity( PR_Entity *entity, float x, float y, float z ) {
	if ( entity ) {
		entity->position = PR_Point{ x, y, z };
		entity->changed = 1;
	}
}

void PR_MoveEntity( PR_Entity *entity, float dx, float dy, float dz ) {
	if ( entity ) {
		entity->position.x += dx;
		entity->position.y += dy;
		entity->position.z += dz;
		entity->changed = 1;
	}
}

void PR_SetEntityRotation( PR_Entity *entity, float ax, float ay, float az ) {
	if ( !entity ) {
		return;
	}
	entity->angles = PR_Point{ ax, ay, az };
	engine::RotationXYZ( entity->rotation, ax, ay, az );
	entity->changed = 1;
}

void PR_RotateEntity( PR_Entity *entity, float ax, float ay, float az ) {
	if ( !entity ) {
		return;
	}
	entity->angles.x += ax;
	entity->angles.y += ay;
	entity->angles.z += az;
	PR_Matrix step;
	engine::RotationXYZ( step, ax, ay, az );
	// The step is on the right, so it acts after the existing rotation, about the fixed axes. The
	// summed angles are only a tally: after turns about different axes, RotationXYZ of them need
	// not give this matrix.
	engine::Multiply( entity->rotation, entity->rotation, step );
	entity->changed = 1;
}

void PR_ScaleEntity( PR_Entity *entity, float sx, float sy, float sz ) {
	if ( entity ) {
		entity->scale = PR_Point{ sx, sy, sz };
		entity->changed = 1;
	}
}

void PR_TransformEntity( PR_Entity *entity ) {
	if ( !entity ) {
		return;
	}
	PR_Matrix &w = entity->world;
	const float s[3] = { entity->scale.x, entity->scale.y, entity->scale.z };
	for ( int i = 0; i < 3; i++ ) {
		for ( int j = 0; j < 3; j++ ) {
			// Scaling row i stretches the entity's own axis i before the turn: scale (2, 1, 1)
			// doubles row 0 only.
			w[i][j] = s[i] * entity->rotation[i][j];
		}
		w[i][3] = 0.0f;
	}
	w[3][0] = entity->position.x;
	w[3][1] = entity->position.y;
	w[3][2] = entity->position.z;
	w[3][3] = 1.0f;
	entity->changed = 0;
}

void PR_TransformPoint( const PR_Matrix m ) {
	PR_WorkPoint = engine::TransformPoint( PR_WorkPoint, m );
}
