// EngineCamera.cpp -- cameras, in place of the old engine's cameras.
//
// Offers   PR_AllocCamera, PR_InitCamera, position, target, mode, PR_SetCamera, PR_FreeCamera,
//          PR_CurrentCamera and the view matrix. Mode 1 looks from the position at the target;
//          the up vector is world +y, or world +x when looking straight up or down, so a
//          camera looking down shows +x as screen up and -z as screen right.
#include "EngineMath_local.h"

#include <cmath>
#include <new>

PR_Camera *PR_CurrentCamera = nullptr;

namespace {

const float kDefaultFieldOfView = 50.0f;
const float kDefaultAspect = 4.0f / 3.0f;
const float kDefaultNear = 1.0f;
const float kDefaultFar = 10000.0f;

}  // namespace

PR_Camera *PR_AllocCamera() {
	PR_Camera *camera = new ( std::nothrow ) PR_Camera;
	if ( camera ) {
		PR_InitCamera( camera );
	}
	return camera;
}

void PR_InitCamera( PR_Camera *camera ) {
	if ( !camera ) {
		return;
	}
	camera->position = PR_Point{ 0.0f, 0.0f, 0.0f };
	camera->target = PR_Point{ 0.0f, 0.0f, 1.0f };
	camera->mode = PR_CAMERA_TARGET;
	camera->aspect = kDefaultAspect;
	camera->nearDistance = kDefaultNear;
	camera->farDistance = kDefaultFar;
	camera->fieldOfView = kDefaultFieldOfView;
}

void PR_PositionCamera( PR_Camera *camera, float x, float y, float z ) {
	if ( camera ) {
		camera->position = PR_Point{ x, y, z };
	}
}

void PR_SetCameraTarget( PR_Camera *camera, float x, float y, float z ) {
	if ( camera ) {
		camera->target = PR_Point{ x, y, z };
	}
}

void PR_SetCameraMode( PR_Camera *camera, int mode ) {
	if ( camera ) {
		camera->mode = mode;
	}
}

void PR_SetCamera( PR_Camera *camera ) {
	PR_CurrentCamera = camera;
}

void PR_FreeCamera( PR_Camera *camera ) {
	if ( !camera ) {
		return;
	}
	if ( PR_CurrentCamera == camera ) {
		PR_CurrentCamera = nullptr;
	}
	delete camera;
}

void PR_GetViewMatrix( const PR_Camera *camera, PR_Matrix out ) {
	engine::Identity( out );
	if ( !camera ) {
		return;
	}
	PR_Point forward = engine::Normalize( engine::Sub( camera->target, camera->position ) );
	if ( engine::Dot( forward, forward ) == 0.0f ) {
		forward = PR_Point{ 0.0f, 0.0f, 1.0f };
	}
	PR_Point up = PR_Point{ 0.0f, 1.0f, 0.0f };
	if ( std::fabs( forward.y ) > 0.999f ) {
		up = PR_Point{ 1.0f, 0.0f, 0.0f };
	}
	const PR_Point right = engine::Normalize( engine::Cross( up, forward ) );
	up = engine::Cross( forward, right );
	const PR_Point axes[3] = { right, up, forward };
	for ( int j = 0; j < 3; j++ ) {
		out[0][j] = ( j == 0 ? right.x : j == 1 ? up.x : forward.x );
		out[1][j] = ( j == 0 ? right.y : j == 1 ? up.y : forward.y );
		out[2][j] = ( j == 0 ? right.z : j == 1 ? up.z : forward.z );
		out[3][j] = -engine::Dot( camera->position, axes[j] );
	}
}
