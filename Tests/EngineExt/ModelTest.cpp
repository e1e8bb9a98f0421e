// Model: one entity per instance on an object shared through the cache.
#include "Model.h"

#include "Engine.h"
#include "EngineFixtures.h"
#include "EngineFolderSupport.h"
#include "GameEngine.h"
#include "ObjectManager.h"

#include <gtest/gtest.h>

namespace {

// Gives each test an object manager of its own, made once the base set-up has the engine and
// folder ready, and taken down before the base closes them again.
class ModelTest : public EngineFolderTest {
protected:
	ModelTest() : EngineFolderTest( "model", 16, true ) {}
	void SetUp() override {
		EngineFolderTest::SetUp();
		// A fatal assertion in the base SetUp returns from that function alone, so this check is
		// what stops the rest from running on a half-made engine.
		if ( HasFatalFailure() ) {
			return;
		}
		gameEngine.objectManager = new ObjectManager;
		// Both files hold the same cube, so the tests can tell the two objects apart by name and
		// node but not by shape.
		for ( const char *n : { "Ship0.pro", "Rock.pro" } ) {
			ASSERT_TRUE( fixtures::WriteFile( n, fixtures::FromText( fixtures::CubeObj( "x.mtl", "Skin", 2.0f ) ) ) );
		}
	}
	void TearDown() override {
		gameEngine.objectManager->Clear();
		delete gameEngine.objectManager;
		gameEngine.objectManager = nullptr;
		EngineFolderTest::TearDown();
	}
};

TEST_F( ModelTest, EmptyModelDoesNothing ) {
	Model m;
	EXPECT_EQ( nullptr, m.entity );
	EXPECT_EQ( nullptr, m.node );
	m.Free();
	m.Free();
	m.SetPosition( 1, 2, 3 );
	m.Move( 1, 2, 3 );
	m.SetRotation( 1, 2, 3 );
	m.Rotate( 1, 2, 3 );
	m.SetScale( 1, 2, 3 );
	PR_BeginFrame();
	m.Draw();
	EXPECT_EQ( 0, PR_QueuedCount() );
	PR_WorkPoint = PR_Point{ 1.0f, 2.0f, 3.0f };
	m.TransformPoint();  // left as it is
	EXPECT_FLOAT_EQ( 2.0f, PR_WorkPoint.y );
	PR_RenderFrame();
}

// The two names differ in case alone and must still reach one node, counted twice. Placement
// belongs to the entity, so a moves to 10 + 1 = 11 while b stays at 0.
TEST_F( ModelTest, SharedObjectSeparateEntities ) {
	Model a, b;
	a.Load( "Ship0.pro" );
	b.Load( "ship0.pro" );
	ASSERT_NE( nullptr, a.entity );
	EXPECT_EQ( a.node, b.node );
	EXPECT_NE( a.entity, b.entity );
	EXPECT_EQ( 2, a.node->referenceCount );
	EXPECT_STREQ( "Model", a.entity->name );
	a.SetPosition( 10.0f, 0.0f, 5.0f );
	a.Move( 1.0f, 2.0f, 3.0f );
	EXPECT_FLOAT_EQ( 11.0f, a.entity->position.x );
	EXPECT_FLOAT_EQ( 0.0f, b.entity->position.x );
	a.Free();
	EXPECT_EQ( nullptr, a.entity );
	EXPECT_EQ( 1, b.node->referenceCount );
	PR_BeginFrame();
	b.Draw();  // still drawable
	EXPECT_EQ( 1, PR_QueuedCount() );
	PR_RenderFrame();
	b.Free();
	EXPECT_EQ( nullptr, gameEngine.objectManager->root );  // the last one unloads the object
}

TEST_F( ModelTest, LoadOverALoadedModelFreesItFirst ) {
	Model m;
	m.Load( "Ship0.pro" );
	ObjectNode *ship = m.node;
	m.Load( "Rock.pro" );
	EXPECT_NE( ship, m.node );
	// the ship's only reference went with the reload
	EXPECT_STREQ( "Rock.pro", gameEngine.objectManager->root->name );
	EXPECT_EQ( nullptr, gameEngine.objectManager->root->left );
	EXPECT_EQ( nullptr, gameEngine.objectManager->root->right );
	m.Free();
}

// The point is turned by the entity's angles, with position and scale left out. A turn of 90 about
// y takes (x, y, z) to (z, y, -x), so (1, 2, 3) becomes (3, 2, -1).
TEST_F( ModelTest, TransformPointTurnsWithoutPlacing ) {
	Model m;
	m.Load( "Ship0.pro" );
	m.SetPosition( 100.0f, 50.0f, 25.0f );
	m.SetScale( 3.0f, 3.0f, 3.0f );
	PR_WorkPoint = PR_Point{ 1.0f, 2.0f, 3.0f };
	m.TransformPoint();
	EXPECT_FLOAT_EQ( 1.0f, PR_WorkPoint.x );
	EXPECT_FLOAT_EQ( 2.0f, PR_WorkPoint.y );
	EXPECT_FLOAT_EQ( 3.0f, PR_WorkPoint.z );
	m.SetRotation( 0.0f, 90.0f, 0.0f );
	PR_WorkPoint = PR_Point{ 1.0f, 2.0f, 3.0f };
	m.TransformPoint();
	EXPECT_NEAR( 3.0f, PR_WorkPoint.x, 1e-5f );   // the axis of the turn is kept,
	EXPECT_NEAR( 2.0f, PR_WorkPoint.y, 1e-5f );   // the other two exchanged, one sign changed
	EXPECT_NEAR( -1.0f, PR_WorkPoint.z, 1e-5f );
	// Rotate adds to the angle already set: 90 + 180 = 270. At 270 the point (0, 0, -1) lands on
	// (1, 0, 0).
	m.Rotate( 0.0f, 180.0f, 0.0f );
	EXPECT_FLOAT_EQ( 270.0f, m.entity->angles.y );
	PR_WorkPoint = PR_Point{ 0.0f, 0.0f, -1.0f };  // the nose
	m.TransformPoint();
	EXPECT_NEAR( 1.0f, PR_WorkPoint.x, 1e-5f );
	m.Free();
}

// EXPECT_EXIT runs the load in a child process, so the exit does not end the test run. The message
// is matched as a pattern against the child's error output.
TEST_F( ModelTest, MissingModelIsFatal ) {
	Model m;
	EXPECT_EXIT( m.Load( "nothere.pro" ), ::testing::ExitedWithCode( 1 ), "Unable to load model." );
}

}  // namespace
