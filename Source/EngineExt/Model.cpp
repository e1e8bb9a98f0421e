// Model.cpp -- one placed instance of a 3D model.
#include "Model.h"

#include "Engine.h"
#include "ErrorReport.h"
#include "GameEngine.h"
#include "ObjectManager.h"

static const char kSource[] = "Source\\EngineExt\\Model";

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
	if ( node && gameEngine.objectManager ) {
		gameEngine.objectManager->Release( node );
	}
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
	if ( entity ) {
		PR_PositionEntity( entity, x, y, z );
	}
}

void Model::Move( float dx, float dy, float dz ) {
	if ( entity ) {
		PR_MoveEntity( entity, dx, dy, dz );
	}
}

void Model::SetRotation( float ax, float ay, float az ) {
	if ( entity ) {
		PR_SetEntityRotation( entity, ax, ay, az );
	}
}

void Model::Rotate( float ax, float ay, float az ) {
	if ( entity ) {
		PR_RotateEntity( entity, ax, ay, az );
	}
}

void Model::SetScale( float sx, float sy, float sz ) {
	if ( entity ) {
		PR_ScaleEntity( entity, sx, sy, sz );
	}
}

void Model::TransformPoint() {
	if ( entity ) {
		PR_TransformPoint( entity->rotation );
	}
}
