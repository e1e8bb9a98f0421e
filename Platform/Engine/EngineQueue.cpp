// EngineQueue.cpp -- the draw queue, in place of the old engine's per-frame polygon lists.
//
// Offers   PR_RenderEntity: one record per triangle group of the entity's object, holding a
//          copy of the world matrix, the material (and so its alpha and colour), the depth-test
//          switch, the camera and the viewport as they are at the call, so one entity and one
//          material can serve every particle of a type and the viewport may change between
//          models. PR_DrawScreenQuad(UV) and the engine's tinted glyph quads; the records for
//          tests; the flush (opaque first in queue order, then translucent far to near).
// Headless the records are kept and dropped at the flush as if drawn.
#include "EngineCore.h"
#include "EngineFrame_local.h"
#include "EngineGl_local.h"
#include "EngineMath_local.h"
#include "EngineObject_local.h"
#include "EngineScene_local.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<PR_DrawItem> queue;
int drawnThisFrame = 0;

bool IsTranslucent( const PR_DrawItem &item ) {
	const int m = item.materialCopy.method;
	return item.alphaTest || m == T_XTEXTURED || m == T_TRANSLUCENT_TEXTURED || m == T_XTRANSLUCENT_TEXTURED || m == T_LIGHTMAP_ADD;
}

const PR_Viewport &CurrentViewport() {
	static PR_Viewport whole;
	if ( PR_RenderState.currentViewport && PR_RenderState.currentViewport->width > 0 ) {
		return *PR_RenderState.currentViewport;
	}
	const int w = PR_RenderState.screenWidth > 0 ? PR_RenderState.screenWidth : 1;
	const int h = PR_RenderState.screenHeight > 0 ? PR_RenderState.screenHeight : 1;
	whole = PR_Viewport{ 0, 0, w - 1, h - 1, w, h, 0 };
	return whole;
}

// The common part of a record: camera, viewport, depth test, the material as it is now.
void StartItem( PR_DrawItem &item, int material ) {
	item = PR_DrawItem{};
	item.viewport = CurrentViewport();
	item.zBuffer = PR_RenderState.zBuffer;
	item.hasCamera = PR_CurrentCamera ? 1 : 0;
	if ( PR_CurrentCamera ) {
		item.camera = *PR_CurrentCamera;
	} else {
		PR_InitCamera( &item.camera );
		item.camera.aspect = static_cast<float>( item.viewport.width ) / static_cast<float>( item.viewport.height );
	}
	item.material = material;
	const PR_Material *m = PR_GetMaterial( material );
	if ( m ) {
		item.materialCopy = *m;
	} else {
		item.materialCopy.method = T_TEXTURED;
		item.materialCopy.texture = -1;
		item.materialCopy.r = item.materialCopy.g = item.materialCopy.b = 255;
		item.materialCopy.alpha = 255;
	}
	item.alpha = item.materialCopy.alpha;
	item.uv[0] = item.uv[1] = 0.0f;
	item.uv[2] = item.uv[3] = 1.0f;
}

float DistanceFromCamera( const PR_Camera &c, const PR_Matrix world ) {
	const float dx = world[3][0] - c.position.x, dy = world[3][1] - c.position.y, dz = world[3][2] - c.position.z;
	return std::sqrt( dx * dx + dy * dy + dz * dz );
}

float LargestScale( const PR_Matrix w ) {
	float s = 0.0f;
	for ( int i = 0; i < 3; i++ ) {
		s = std::fmax( s, std::sqrt( w[i][0] * w[i][0] + w[i][1] * w[i][1] + w[i][2] * w[i][2] ) );
	}
	return s;
}

// The world matrix that puts a quad of half sizes hw (x) and hd (z) over the pixel rectangle of
// the viewport at that distance in front of the camera, its face (+y) toward the camera.
void ScreenQuadMatrix( const PR_DrawItem &item, float hw, float hd, int x1, int y1, int x2, int y2, float depth, PR_Matrix out ) {
	const PR_Viewport &vp = item.viewport;
	const PR_Camera &c = item.camera;
	const float fov = c.fieldOfView > 0.0f && c.fieldOfView < 180.0f ? c.fieldOfView : 50.0f;
	const float tanHalf = std::tan( fov * 0.5f * engine::kDegToRad );
	const float aspect = c.aspect > 0.0f ? c.aspect : 1.0f;
	auto camX = [&]( int px ) { return ( 2.0f * px / vp.width - 1.0f ) * depth * tanHalf * aspect; };
	auto camY = [&]( int py ) { return ( 1.0f - 2.0f * py / vp.height ) * depth * tanHalf; };
	const float left = camX( x1 ), right = camX( x2 ), top = camY( y1 ), bottom = camY( y2 );
	PR_Matrix q;
	engine::Identity( q );
	q[0][0] = ( right - left ) / ( 2.0f * hw );
	q[1][1] = 0.0f;
	q[1][2] = -1.0f;
	q[2][1] = ( top - bottom ) / ( 2.0f * hd );
	q[2][2] = 0.0f;
	q[3][0] = ( left + right ) * 0.5f;
	q[3][1] = ( top + bottom ) * 0.5f;
	q[3][2] = depth;
	PR_Matrix view, inverse;
	PR_GetViewMatrix( &c, view );
	engine::InverseRigid( inverse, view );
	engine::Multiply( out, q, inverse );
}

void QueueScreenQuad( PR_DrawItem &item, const PR_Object *object, int x1, int y1, int x2, int y2, float depth ) {
	float hw = 1.0f, hd = 1.0f;
	if ( object && object->data && object->data->quad ) {
		hw = object->data->halfWidth;
		hd = object->data->halfDepth;
	}
	item.object = object;
	item.group = 0;
	item.screenQuad = 1;
	item.rect[0] = x1;
	item.rect[1] = y1;
	item.rect[2] = x2;
	item.rect[3] = y2;
	item.depth = depth;
	ScreenQuadMatrix( item, hw, hd, x1, y1, x2, y2, depth, item.world );
	queue.push_back( item );
}

}  // namespace

void EngineQueueClear() {
	queue.clear();
	drawnThisFrame = 0;
}

void EngineQueueFlush() {
	std::vector<const PR_DrawItem *> order;
	order.reserve( queue.size() );
	for ( const PR_DrawItem &item : queue ) {
		if ( !IsTranslucent( item ) ) {
			order.push_back( &item );
		}
	}
	const size_t opaque = order.size();
	for ( const PR_DrawItem &item : queue ) {
		if ( IsTranslucent( item ) ) {
			order.push_back( &item );
		}
	}
	std::stable_sort( order.begin() + static_cast<std::ptrdiff_t>( opaque ), order.end(),
	                  []( const PR_DrawItem *a, const PR_DrawItem *b ) { return a->depth > b->depth; } );
	EngineGlDraw( order, PR_ActiveLights );
	drawnThisFrame += static_cast<int>( queue.size() );
	queue.clear();
}

void EngineQueueForgetObject( const PR_Object *object ) {
	queue.erase( std::remove_if( queue.begin(), queue.end(), [object]( const PR_DrawItem &item ) { return item.object == object; } ),
	             queue.end() );
}

void PR_RenderEntity( PR_Entity *entity ) {
	if ( !entity || !entity->object || !entity->object->data ) {
		return;
	}
	if ( entity->changed ) {
		PR_TransformEntity( entity );
	}
	const PR_Object *object = entity->object;
	const std::vector<EngineGroup> &groups = object->data->groups;
	// the entity's material stands in for the first group's, unless it is one of the
	// object's own materials already (a model particle names the material of its group)
	bool ownMaterial = entity->material < 0;
	for ( const EngineGroup &group : groups ) {
		ownMaterial = ownMaterial || group.material == entity->material;
	}
	for ( size_t g = 0; g < groups.size(); g++ ) {
		const int material = g == 0 && !ownMaterial ? entity->material : groups[g].material;
		PR_DrawItem item;
		StartItem( item, material );
		item.object = object;
		item.group = static_cast<int>( g );
		engine::Copy( item.world, entity->world );
		item.depth = DistanceFromCamera( item.camera, item.world ) + object->radius * LargestScale( item.world );
		queue.push_back( item );
	}
}

void PR_DrawScreenQuad( PR_Entity *entity, int x1, int y1, int x2, int y2, float depth ) {
	PR_DrawScreenQuadUV( entity, x1, y1, x2, y2, depth, 0.0f, 0.0f, 1.0f, 1.0f );
}

void PR_DrawScreenQuadUV( PR_Entity *entity, int x1, int y1, int x2, int y2, float depth, float u1, float v1, float u2, float v2 ) {
	if ( !entity || !entity->object ) {
		return;
	}
	PR_DrawItem item;
	StartItem( item, entity->material >= 0 ? entity->material : entity->object->firstMaterial );
	item.uv[0] = u1;
	item.uv[1] = v1;
	item.uv[2] = u2;
	item.uv[3] = v2;
	QueueScreenQuad( item, entity->object, x1, y1, x2, y2, depth );
	engine::Copy( entity->world, queue.back().world );
	entity->changed = 0;
}

void EngineDrawScreenQuadUV( int texture, int x1, int y1, int x2, int y2, float depth, float u1, float v1, float u2, float v2,
                             unsigned char r, unsigned char g, unsigned char b, unsigned char a ) {
	PR_DrawItem item;
	StartItem( item, -1 );
	item.materialCopy.method = T_XTRANSLUCENT_TEXTURED;
	item.materialCopy.texture = texture;
	item.materialCopy.r = r;
	item.materialCopy.g = g;
	item.materialCopy.b = b;
	item.materialCopy.alpha = a;
	item.alpha = a;
	item.alphaTest = 1;
	item.uv[0] = u1;
	item.uv[1] = v1;
	item.uv[2] = u2;
	item.uv[3] = v2;
	QueueScreenQuad( item, nullptr, x1, y1, x2, y2, depth );
}

void PR_SetDrawBatching( int on ) {
	EngineGlSetBatching( on != 0 );
}

void PR_SetShaderVariants( int on ) {
	EngineGlSetVariants( on != 0 );
}

int PR_SetFlushEvery( int triangles ) {
	return EngineGlSetFlushEvery( triangles );
}

int PR_DecodedTextures() {
	return EngineGlDecodedTextures();
}

int PR_QueuedCount() {
	return static_cast<int>( queue.size() );
}

const PR_DrawItem *PR_QueuedItem( int i ) {
	if ( i < 0 || static_cast<size_t>( i ) >= queue.size() ) {
		return nullptr;
	}
	return &queue[i];
}

int PR_DrawnThisFrame() {
	return drawnThisFrame;
}
