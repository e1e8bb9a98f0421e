// The draw queue keeps what each item was queued with: matrix, material alpha, camera, viewport,
// depth test; screen quads cover their pixel rectangle at their distance.
#include "Engine.h"
#include "EngineScene_local.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Queues draws in headless mode and inspects the stored items, so no pixel is ever read. The
// set-up builds one quad entity, a material and a camera, then opens a frame; the tests queue the
// entity, change the shared state behind it and check that the items still hold the old values. A
// helper projects points of a queued item to pixels with the item's own matrix, camera and
// viewport. The frame is rendered in teardown before the objects are deleted.
class EngineQueueTest : public ::testing::Test {
protected:
	void SetUp() override {
		// Switched on before PR_Initialize and off again after PR_Shutdown, so that the mode does
		// not carry over to later tests.
		PR_SetHeadless( true );
		PR_Initialize( 20000 );
		ASSERT_EQ( 1, PR_SetMode( 640, 480, 60 ) );
		PR_InitTextures( 16 );
		PR_InitMaterials( 16 );
		PR_OpenViewport( &vp, 0, 0, 639, 479, 8 );
		PR_SetViewport( &vp );
		PR_Material m = {};
		// -1 means no texture, which makes the quad span -1 to 1 in x and z. The screen quad test
		// relies on those corners.
		m.texture = -1;
		PR_SetMaterialName( &m, "Spark" );
		PR_SetMaterialMethod( &m, T_LIGHTMAP_ADD );
		PR_SetMaterialAlpha( &m, 255 );
		material = PR_AddMaterial( &m );
		quad = PR_CreateQuadObject( material );
		entity = PR_CreateEntity( quad, "Particle" );
		camera = PR_AllocCamera();
		// 1400 units straight above the origin, looking down; an entity at the origin is therefore
		// queued with a depth near 1400.
		PR_PositionCamera( camera, 0.0f, 1400.0f, 0.0f );
		PR_SetCameraTarget( camera, 0.0f, 0.0f, 0.0f );
		camera->aspect = 640.0f / 480.0f;
		camera->nearDistance = 1000.0f;
		camera->farDistance = 16000.0f;
		PR_SetCamera( camera );
		// The frame is opened here, so a test can queue at once.
		PR_BeginFrame();
	}
	void TearDown() override {
		PR_RenderFrame();
		PR_DeleteEntity( entity );
		PR_DeleteObject( quad );
		PR_FreeCamera( camera );
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
		PR_Shutdown();
		PR_SetHeadless( false );
	}
	PR_Viewport vp = {};
	int material = -1;
	PR_Object *quad = nullptr;
	PR_Entity *entity = nullptr;
	PR_Camera *camera = nullptr;
};

TEST_F( EngineQueueTest, OneEntityServesManyParticles ) {
	// as the particle system does: move the shared entity, set its material's alpha, queue it
	for ( int i = 0; i < 3; i++ ) {
		PR_PositionEntity( entity, 10.0f * i, 0.0f, 0.0f );
		PR_ScaleEntity( entity, 1.0f + i, 1.0f + i, 1.0f + i );
		// This changes the shared table entry, so each pass overwrites the alpha of the one
		// before. The third pass queues x 20, scale 3 and alpha 102.
		PR_SetMaterialAlpha( PR_GetMaterial( material ), 100 + i );
		PR_TransformEntity( entity );
		PR_RenderEntity( entity );
	}
	// Changed after queueing: an item that pointed back to the material or the entity would now
	// show alpha 0 or x 999.
	PR_SetMaterialAlpha( PR_GetMaterial( material ), 0 );
	PR_PositionEntity( entity, 999.0f, 0.0f, 0.0f );
	ASSERT_EQ( 3, PR_QueuedCount() );
	for ( int i = 0; i < 3; i++ ) {
		const PR_DrawItem *item = PR_QueuedItem( i );
		ASSERT_NE( nullptr, item );
		EXPECT_EQ( 100 + i, item->alpha );
		EXPECT_EQ( 100 + i, item->materialCopy.alpha );
		// Row 3 of the matrix holds the translation. With no rotation, world[0][0] is the plain x
		// scale.
		EXPECT_FLOAT_EQ( 10.0f * i, item->world[3][0] );
		EXPECT_FLOAT_EQ( 1.0f + i, item->world[0][0] );
		EXPECT_EQ( material, item->material );
	}
	EXPECT_EQ( nullptr, PR_QueuedItem( 3 ) );
	PR_FlushPolygons();  // drawn (headless: dropped) and the frame goes on
	EXPECT_EQ( 0, PR_QueuedCount() );
	// The flush empties the queue but keeps the frame's count of drawn items.
	EXPECT_EQ( 3, PR_DrawnThisFrame() );
	PR_RenderEntity( entity );
	EXPECT_EQ( 1, PR_QueuedCount() );
	// A new frame drops what was queued and not yet drawn.
	PR_BeginFrame();
	EXPECT_EQ( 0, PR_QueuedCount() );
}

TEST_F( EngineQueueTest, ItemsKeepTheirCameraViewportAndDepthTest ) {
	PR_PositionEntity( entity, 0.0f, 0.0f, 0.0f );
	// The same viewport object is resized between the draws, so each item needs its own copy.
	// Edges are inclusive: 320 to 639 is 640 - 320 = 320 pixels wide.
	PR_ResizeViewport( &vp, 0, 0, 319, 239 );
	PR_RenderEntity( entity );
	PR_ResizeViewport( &vp, 320, 240, 639, 479 );
	PR_PositionCamera( camera, 0.0f, 110.0f, 0.0f );
	PR_SetZBuffer( 0 );
	PR_RenderEntity( entity );
	PR_SetZBuffer( 1 );
	// An item may be queued with no camera at all; hasCamera then records 0.
	PR_SetCamera( nullptr );
	PR_RenderEntity( entity );
	ASSERT_EQ( 3, PR_QueuedCount() );
	const PR_DrawItem *a = PR_QueuedItem( 0 ), *b = PR_QueuedItem( 1 ), *c = PR_QueuedItem( 2 );
	EXPECT_EQ( 319, a->viewport.x2 );
	EXPECT_EQ( 320, b->viewport.x1 );
	EXPECT_EQ( 320, b->viewport.width );
	EXPECT_FLOAT_EQ( 1400.0f, a->camera.position.y );
	EXPECT_FLOAT_EQ( 110.0f, b->camera.position.y );
	EXPECT_EQ( 1, a->zBuffer );
	EXPECT_EQ( 0, b->zBuffer );
	EXPECT_EQ( 1, a->hasCamera );
	EXPECT_EQ( 0, c->hasCamera );
	EXPECT_NEAR( 1400.0f, a->depth, 2.0f );  // distance plus the sprite's small radius
}

TEST_F( EngineQueueTest, DeletingAnObjectDropsItsQueuedItems ) {
	PR_Object *other = PR_CreateQuadObject( material );
	PR_Entity *e = PR_CreateEntity( other, "Overlay" );
	PR_RenderEntity( entity );
	// The item to be dropped sits between two others, so removing it has to close a gap and not
	// just shorten the queue.
	PR_DrawScreenQuad( e, 0, 0, 10, 10, 1000.0f );
	PR_RenderEntity( entity );
	PR_DeleteEntity( e );  // entities may go at once: items hold copies
	ASSERT_EQ( 3, PR_QueuedCount() );
	PR_DeleteObject( other );
	ASSERT_EQ( 2, PR_QueuedCount() );
	EXPECT_EQ( quad, PR_QueuedItem( 0 )->object );
	EXPECT_EQ( quad, PR_QueuedItem( 1 )->object );
}

// Where a camera-space point lands in the viewport, in pixels.
void ToPixels( const PR_DrawItem &item, float lx, float lz, float &px, float &py ) {
	PR_Matrix view;
	PR_GetViewMatrix( &item.camera, view );
	PR_WorkPoint = PR_Point{ lx, 0.0f, lz };
	// PR_TransformPoint works in place on the global PR_WorkPoint, so the order matters: first
	// object to world, then world to camera.
	PR_TransformPoint( item.world );
	PR_TransformPoint( view );
	// 0.017453292 is pi / 180. The result is half the height of the view at distance 1; the aspect
	// ratio widens it for x.
	const float t = std::tan( item.camera.fieldOfView * 0.5f * 0.017453292f );
	const float ndcX = PR_WorkPoint.x / ( PR_WorkPoint.z * t * item.camera.aspect );
	const float ndcY = PR_WorkPoint.y / ( PR_WorkPoint.z * t );
	// Maps -1..1 to 0..width, with y turned over because pixel rows run downwards. At a width of
	// 640, ndcX -0.6875 gives 0.3125 * 0.5 * 640 = 100. The viewport's own origin is not added.
	px = ( ndcX + 1.0f ) * 0.5f * item.viewport.width;
	py = ( 1.0f - ndcY ) * 0.5f * item.viewport.height;
}

TEST_F( EngineQueueTest, ScreenQuadCoversItsRectangleAtItsDistance ) {
	PR_DrawScreenQuad( entity, 100, 50, 300, 150, 75.0f );
	EngineDrawScreenQuadUV( -1, 10, 20, 30, 60, 800.0f, 0.25f, 0.5f, 0.5f, 0.75f, 1, 2, 3, 4 );
	ASSERT_EQ( 2, PR_QueuedCount() );
	const PR_DrawItem &q = *PR_QueuedItem( 0 );
	EXPECT_EQ( 1, q.screenQuad );
	EXPECT_EQ( 100, q.rect[0] );
	EXPECT_EQ( 150, q.rect[3] );
	EXPECT_FLOAT_EQ( 75.0f, q.depth );
	float px, py;
	// the quad object spans x and z of +-1 (untextured: 1x1); its image top (+z) is at the top
	ToPixels( q, -1.0f, 1.0f, px, py );
	EXPECT_NEAR( 100.0f, px, 0.01f );
	EXPECT_NEAR( 50.0f, py, 0.01f );
	ToPixels( q, 1.0f, -1.0f, px, py );
	EXPECT_NEAR( 300.0f, px, 0.01f );
	EXPECT_NEAR( 150.0f, py, 0.01f );
	PR_Matrix view;
	PR_GetViewMatrix( &q.camera, view );
	PR_WorkPoint = PR_Point{ 0.0f, 0.0f, 0.0f };
	PR_TransformPoint( q.world );
	PR_TransformPoint( view );
	// The centre of the quad, taken to camera space, must lie exactly the requested 75 units
	// ahead.
	EXPECT_NEAR( 75.0f, PR_WorkPoint.z, 1e-3f );

	// This one was queued from a texture index alone, so it has no object, yet its matrix places
	// the same +-1 corners: (1, -1) lands on the bottom right, 30 and 60.
	const PR_DrawItem &g = *PR_QueuedItem( 1 );
	EXPECT_EQ( nullptr, g.object );
	EXPECT_EQ( T_XTRANSLUCENT_TEXTURED, g.materialCopy.method );
	EXPECT_EQ( 4, g.alpha );
	EXPECT_EQ( 3, g.materialCopy.b );
	EXPECT_FLOAT_EQ( 0.75f, g.uv[3] );
	EXPECT_EQ( 1, g.alphaTest );
	ToPixels( g, 1.0f, -1.0f, px, py );
	EXPECT_NEAR( 30.0f, px, 0.01f );
	EXPECT_NEAR( 60.0f, py, 0.01f );
}

}  // namespace
