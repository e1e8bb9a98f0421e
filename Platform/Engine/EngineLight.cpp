// EngineLight.cpp -- light lists and the frame's active lights, in place of the old engine's lights.
//
// Offers   PR_AllocLightList / PR_FreeLightList, the light setters, PR_TransformLights (the
//          lights that are on join PR_ActiveLights, at most its capacity and 10), and
//          PR_ActiveLights itself, emptied by PR_BeginFrame.
// Does not transform anything: lights are kept in world space and the shaders use them so.
#include "EngineScene.h"

#include <new>

PR_LightList PR_ActiveLights = { nullptr, 0, 0 };

namespace {

PR_Light *LightAt( PR_LightList *list, int index ) {
	if ( !list || !list->lights || index < 0 || index >= list->capacity ) {
		return nullptr;
	}
	return &list->lights[index];
}

}  // namespace

void PR_AllocLightList( PR_LightList *list, int capacity ) {
	if ( !list ) {
		return;
	}
	PR_FreeLightList( list );
	if ( capacity <= 0 ) {
		return;
	}
	list->lights = new ( std::nothrow ) PR_Light[capacity];
	if ( !list->lights ) {
		return;
	}
	for ( int i = 0; i < capacity; i++ ) {
		list->lights[i] = PR_Light{ 0, PR_LIGHT_DIRECTIONAL, 1.0f, 1.0f, 1.0f, 1.0f, { 0.0f, 0.0f, 0.0f }, 0.0f, { 1.0f, 0.0f, 0.0f } };
	}
	list->capacity = capacity;
	list->used = 0;
}

void PR_FreeLightList( PR_LightList *list ) {
	if ( !list ) {
		return;
	}
	delete[] list->lights;
	list->lights = nullptr;
	list->capacity = 0;
	list->used = 0;
}

void PR_LightOn( PR_LightList *list, int index ) {
	if ( PR_Light *l = LightAt( list, index ) ) {
		l->on = 1;
	}
}

void PR_LightOff( PR_LightList *list, int index ) {
	if ( PR_Light *l = LightAt( list, index ) ) {
		l->on = 0;
	}
}

void PR_SetLightType( PR_LightList *list, int index, int type ) {
	if ( PR_Light *l = LightAt( list, index ) ) {
		l->type = type;
	}
}

void PR_SetLightColor( PR_LightList *list, int index, float r, float g, float b ) {
	if ( PR_Light *l = LightAt( list, index ) ) {
		l->r = r;
		l->g = g;
		l->b = b;
	}
}

void PR_SetLightIntensity( PR_LightList *list, int index, float intensity ) {
	if ( PR_Light *l = LightAt( list, index ) ) {
		l->intensity = intensity;
	}
}

void PR_SetLightPosition( PR_LightList *list, int index, float x, float y, float z ) {
	if ( PR_Light *l = LightAt( list, index ) ) {
		l->position = PR_Point{ x, y, z };
	}
}

void PR_SetLightRange( PR_LightList *list, int index, float range ) {
	if ( PR_Light *l = LightAt( list, index ) ) {
		l->range = range;
	}
}

void PR_SetLightAttenuation( PR_LightList *list, int index, float c, float l, float q ) {
	if ( PR_Light *light = LightAt( list, index ) ) {
		light->attenuation[0] = c;
		light->attenuation[1] = l;
		light->attenuation[2] = q;
	}
}

void PR_TransformLights( PR_LightList *list ) {
	if ( !list || !list->lights || list == &PR_ActiveLights || !PR_ActiveLights.lights ) {
		return;
	}
	int limit = PR_ActiveLights.capacity < PR_MAX_ACTIVE_LIGHTS ? PR_ActiveLights.capacity : PR_MAX_ACTIVE_LIGHTS;
	const int count = list->used < list->capacity ? list->used : list->capacity;
	for ( int i = 0; i < count && PR_ActiveLights.used < limit; i++ ) {
		if ( list->lights[i].on ) {
			PR_ActiveLights.lights[PR_ActiveLights.used++] = list->lights[i];
		}
	}
}
