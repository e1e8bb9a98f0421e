// Entities and cameras: the rotation order, the work point, the world matrix, the camera's view.
#include "Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kTol = 1e-4f;

class EngineEntityTest : public ::testing::Test {
protected:
	void SetUp() override {
		PR_InitMaterials( 8 );
		PR_InitTextures( 8 );
		PR_Material m = {};
		m.texture = -1;
		PR_SetMaterialMethod( &m, T_TEXTURED );
		material = PR_AddMaterial( &m );
		object = PR_CreateQuadObject( material );
		ASSERT_NE( nullptr, object );
		entity = PR_CreateEntity( object, "Model" );
		ASSERT_NE( nullptr, entity );
	}
	void TearDown() override {
		PR_DeleteEntity( entity );
		PR_DeleteObject( object );
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
	}
	PR_Point Turn( float x, float y, float z ) {
		PR_WorkPoint = PR_Point{ x, y, z };
		PR_TransformPoint( entity->rotation );
		return PR_WorkPoint;
	}
	int material = -1;
	PR_Object *object = nullptr;
	PR_Entity *entity = nullptr;
};

#define EXPECT_POINT( px, py, pz, p )       \
	do {                                    \
		EXPECT_NEAR( px, ( p ).x, kTol );   \
		EXPECT_NEAR( py, ( p ).y, kTol );   \
		EXPECT_NEAR( pz, ( p ).z, kTol );   \
	} while ( 0 )

TEST_F( EngineEntityTest, NewEntityDefaults ) {
	EXPECT_STREQ( "Model", entity->name );
	EXPECT_EQ( object, entity->object );
	EXPECT_EQ( material, entity->material );
	EXPECT_POINT( 0.0f, 0.0f, 0.0f, entity->position );
	EXPECT_POINT( 1.0f, 1.0f, 1.0f, entity->scale );
	EXPECT_POINT( 3.0f, -2.0f, 5.0f, Turn( 3.0f, -2.0f, 5.0f ) );
	EXPECT_EQ( nullptr, PR_CreateEntity( nullptr, "x" ) );
}

TEST_F( EngineEntityTest, HeadingTurnsTheNose ) {
	const struct {
		float heading, x, z;
	} cases[] = {
		{ 0.0f, 0.0f, -1.0f },
		{ 90.0f, -1.0f, 0.0f },
		{ 180.0f, 0.0f, 1.0f },
		{ 270.0f, 1.0f, 0.0f },  // the launch heading points the nose to +x
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( c.heading );
		PR_SetEntityRotation( entity, 0.0f, c.heading, 0.0f );
		EXPECT_POINT( c.x, 0.0f, c.z, Turn( 0.0f, 0.0f, -1.0f ) );
		EXPECT_FLOAT_EQ( c.heading, entity->angles.y );
	}
}

TEST_F( EngineEntityTest, RotationOrderIsXThenYThenZ ) {
	PR_SetEntityRotation( entity, 90.0f, 90.0f, 0.0f );
	// x first takes +y to +z (y' = y cos - z sin, z' = z cos + y sin), then y takes +z to +x
	EXPECT_POINT( 1.0f, 0.0f, 0.0f, Turn( 0.0f, 1.0f, 0.0f ) );
	PR_SetEntityRotation( entity, 0.0f, 90.0f, 90.0f );
	// y takes +x to -z, which z leaves alone
	EXPECT_POINT( 0.0f, 0.0f, -1.0f, Turn( 1.0f, 0.0f, 0.0f ) );
	// y leaves +y alone, then z (x' = x cos - y sin, y' = y cos + x sin) turns it to -x
	EXPECT_POINT( -1.0f, 0.0f, 0.0f, Turn( 0.0f, 1.0f, 0.0f ) );
}

TEST_F( EngineEntityTest, RotateAddsAnglesAndIncrements ) {
	PR_SetEntityRotation( entity, 0.0f, 200.0f, 0.0f );
	for ( int i = 0; i < 70; i++ ) {
		PR_RotateEntity( entity, 0.0f, 1.0f, 0.0f );
	}
	EXPECT_NEAR( 270.0f, entity->angles.y, 1e-3f );  // kept unwrapped
	EXPECT_NEAR( 1.0f, Turn( 0.0f, 0.0f, -1.0f ).x, 1e-3f );
	PR_RotateEntity( entity, 10.0f, 0.0f, 5.0f );
	EXPECT_NEAR( 10.0f, entity->angles.x, kTol );
	EXPECT_NEAR( 5.0f, entity->angles.z, kTol );
	// still a rotation: lengths kept, no translation row
	const PR_Point p = Turn( 3.0f, 4.0f, 12.0f );
	EXPECT_NEAR( 13.0f, std::sqrt( p.x * p.x + p.y * p.y + p.z * p.z ), 1e-3f );
	EXPECT_FLOAT_EQ( 0.0f, entity->rotation[3][0] );
	EXPECT_FLOAT_EQ( 1.0f, entity->rotation[3][3] );
}

TEST_F( EngineEntityTest, TransformPointUsesTheTranslationRow ) {
	PR_Matrix m = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 10, 20, 30, 1 } };
	PR_WorkPoint = PR_Point{ 1.0f, 2.0f, 3.0f };
	PR_TransformPoint( m );
	EXPECT_POINT( 11.0f, 22.0f, 33.0f, PR_WorkPoint );
}

TEST_F( EngineEntityTest, WorldMatrixIsScaleRotationTranslation ) {
	PR_ScaleEntity( entity, 2.0f, 3.0f, 4.0f );
	PR_SetEntityRotation( entity, 0.0f, 270.0f, 0.0f );
	PR_PositionEntity( entity, 100.0f, 5.0f, -50.0f );
	PR_MoveEntity( entity, 1.0f, 1.0f, 1.0f );
	EXPECT_POINT( 101.0f, 6.0f, -49.0f, entity->position );
	PR_TransformEntity( entity );
	PR_WorkPoint = PR_Point{ 0.0f, 1.0f, -1.0f };
	PR_TransformPoint( entity->world );
	// (0, 3, -4) scaled, the nose turned to +x, then placed
	EXPECT_POINT( 105.0f, 9.0f, -49.0f, PR_WorkPoint );
}

TEST_F( EngineEntityTest, CameraLookingDownHasPlusXUpAndMinusZRight ) {
	PR_Camera *c = PR_AllocCamera();
	ASSERT_NE( nullptr, c );
	PR_PositionCamera( c, 0.0f, 1400.0f, 0.0f );
	PR_SetCameraTarget( c, 0.0f, 0.0f, 0.0f );
	PR_SetCameraMode( c, 1 );
	PR_Matrix view;
	PR_GetViewMatrix( c, view );
	const struct {
		PR_Point world, cam;
	} cases[] = {
		{ { 0, 0, 0 }, { 0, 0, 1400 } },
		{ { 100, 0, 0 }, { 0, 100, 1400 } },   // +x is screen up
		{ { 0, 0, -100 }, { 100, 0, 1400 } },  // -z is screen right
		{ { 0, 400, 0 }, { 0, 0, 1000 } },
	};
	for ( const auto &k : cases ) {
		PR_WorkPoint = k.world;
		PR_TransformPoint( view );
		EXPECT_POINT( k.cam.x, k.cam.y, k.cam.z, PR_WorkPoint );
	}
	PR_SetCamera( c );
	EXPECT_EQ( c, PR_CurrentCamera );
	PR_FreeCamera( c );
	EXPECT_EQ( nullptr, PR_CurrentCamera );  // never left pointing at a freed camera
}

}  // namespace
