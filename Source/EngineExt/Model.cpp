// Model.cpp -- one placed instance of a 3D model.
#include "Model.h"

#include "Engine.h"
#include "ErrorReport.h"
#include "GameEngine.h"
#include "ObjectManager.h"

// Keeps an engine entity of its own on an object borrowed from the shared cache. Load acquires the
// cache node and builds the entity on node->object; placement and drawing then go to that entity
// alone. A null entity means empty, and those calls then do nothing.
static const char kSource[] = "Source\\EngineExt\\Model";

// One of the engine's three-value entity calls, made only while there is an entity.
static void ApplyToEntity( PR_Entity *entity, void ( *call )( PR_Entity *, float, float, float ), float a, float b,
                           float c ) {
	if ( entity ) {
		call( entity, a, b, c );
	}
}

Model::Model() : entity( nullptr ), node( nullptr ) {}

void Model::Load( const char *fileName ) {
	// loading over a loaded Model would leak its entity and its cache reference
	Free();
	if ( !gameEngine.objectManager ) {
		FatalError( "Unable to load model.", kSource, __LINE__ );
	}
	node = gameEngine.objectManager->Acquire( fileName );
	if ( !node ) {
		FatalError( "Unable to load model.", kSource, __LINE__ );
	}
	entity = PR_CreateEntity( node->object, "Model" );
	if ( !entity ) {
		FatalError( "Unable to load entity.", kSource, __LINE__ );
	}
}

void Model::Free() {
	if ( entity ) {
		PR_DeleteEntity( entity );
	}
	// The entity was built on node->object, so it is deleted before the reference is given back.
	// With the object manager already gone there is nothing to give it back to, and the node is
	// just dropped.
	if ( node && gameEngine.objectManager ) {
		gameEngine.objectManager->Release( node );
	}
	// Cleared pointers let Free run twice, and let Load call it on an empty Model.
	entity = nullptr;
	node = nullptr;
}

void Model::Draw() {
	if ( !entity ) {
		return;
	}
	PR_TransformEntity( entity );
	PR_RenderEntity( entity );
}

void Model::SetPosition( float x, float y, float z ) {
	ApplyToEntity( entity, PR_PositionEntity, x, y, z );
}

void Model::Move( float dx, float dy, float dz ) {
	ApplyToEntity( entity, PR_MoveEntity, dx, dy, dz );
}

void Model::SetRotation( float ax, float ay, float az ) {
	ApplyToEntity( entity, PR_SetEntityRotation, ax, ay, az );
}

void Model::Rotate( float ax, float ay, float az ) {
	ApplyToEntity( entity, PR_RotateEntity, ax, ay, az );
}

void Model::SetScale( float sx, float sy, float sz ) {
	ApplyToEntity( entity, PR_ScaleEntity, sx, sy, sz );
}

void Model::TransformPoint() {
	if ( entity ) {
		PR_TransformPoint( entity->rotation );
	}
}
