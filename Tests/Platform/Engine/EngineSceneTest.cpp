// Materials, models from OBJ/MTL, quad objects and light lists.
#include "Engine.h"
#include "EngineFixtures.h"
#include "EngineFolderSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises the tables a scene is built from: materials found by name or index, models that bring
// their materials with them, quads sized by a texture, and light lists copied into the active list
// each frame. The tests write their own small models, material files and images, load them through
// the engine and compare counts, bounds and table indices. Several checks depend on which slot a
// material gets, so the order of the adds and deletes matters. The model test also queues an
// entity to see which material each of its groups ends up with.
class EngineSceneTest : public EngineFolderTest {
protected:
	EngineSceneTest() : EngineFolderTest( "scene", 32, false ) {}
	void TearDown() override {
		// Runs after tests that opened no archive as well, so closing must be harmless then.
		PR_CloseLibrary();
		EngineFolderTest::TearDown();
	}
};

TEST_F( EngineSceneTest, MaterialNamesCutAndFoundFirstRegardlessOfCase ) {
	PR_Material m = {};
	PR_SetMaterialName( &m, "AVeryLongMaterialNameIndeed" );  // 27 characters
	// Cut to 19 characters. The long search name further down is still found, so a lookup has to
	// allow for the same cut.
	EXPECT_EQ( 19u, std::strlen( m.name ) );
	EXPECT_STREQ( "AVeryLongMaterialNa", m.name );
	PR_SetMaterialMethod( &m, T_LIGHTMAP_ADD );
	// Channels are held to 0..255: 300 becomes 255 and -5 becomes 0.
	PR_SetMaterialColor( &m, 300, -5, 128 );
	PR_SetMaterialAlpha( &m, 200 );
	const int a = PR_AddMaterial( &m );
	// The local struct is used again under a new name. The first entry keeps its old name, because
	// the table holds a copy.
	PR_SetMaterialName( &m, "Rub" );
	const int b = PR_AddMaterial( &m );
	const int c = PR_AddMaterial( &m );  // a second of the same name gets its own entry
	ASSERT_GE( a, 0 );
	EXPECT_NE( b, c );
	// Of two entries with the same name, the one in the earlier slot is found.
	EXPECT_EQ( b, PR_FindMaterial( "RUB" ) );
	EXPECT_EQ( a, PR_FindMaterial( "averylongmaterialnameindeed" ) );  // matched as stored
	EXPECT_EQ( -1, PR_FindMaterial( "nothing" ) );
	const PR_Material *got = PR_GetMaterial( a );
	ASSERT_NE( nullptr, got );
	EXPECT_EQ( 255, got->r );
	EXPECT_EQ( 0, got->g );
	EXPECT_EQ( 200, got->alpha );
	PR_SetMaterialAlpha( PR_GetMaterial( b ), 17 );
	EXPECT_EQ( 17, PR_GetMaterial( b )->alpha );
	// The index becomes free, and lookups by name move on to the second entry. An index kept after
	// this may come to mean another material.
	PR_DeleteMaterial( b );
	EXPECT_EQ( nullptr, PR_GetMaterial( b ) );
	EXPECT_EQ( c, PR_FindMaterial( "Rub" ) );
	EXPECT_EQ( b, PR_AddMaterial( &m ) );  // the freed slot is used again
	PR_SetMaterialAlpha( nullptr, 5 );      // a bad index's null is harmless
	PR_DeleteMaterial( 999 );
}

TEST_F( EngineSceneTest, ModelFromObjAndMtlInTheArchive ) {
	// The cube gives 12 triangles in one group; the added face makes a 13th in a second group with
	// its own material.
	const std::string obj = fixtures::CubeObj( "ship0.mtl", "Hull", 10.0f ) +
	                        "usemtl Glow\nf 1/1/1 2/2/1 3/3/1\n";
	const std::string mtl = fixtures::Mtl( "Hull", T_TEXTURED, "hull.png", 1.0f, 1.0f, 0.5f, 0.0f ) +
	                        fixtures::Mtl( "Glow", T_LIGHTMAP_ADD, "glow.png", 0.5f );
	ASSERT_TRUE( fixtures::WriteZip( "game.dat", { { "Ship0.pro", fixtures::FromText( obj ) },
	                                               { "Ship0.MTL", fixtures::FromText( mtl ) },
	                                               { "hull.png", fixtures::MakeSolidPng( 8, 8, 200, 0, 0 ) },
	                                               { "glow.png", fixtures::MakeSolidPng( 4, 4, 0, 0, 200 ) } } ) );
	PR_OpenLibrary( "game.dat" );
	PR_Object *o = PR_LoadPRO( "ship0.pro", 0 );
	ASSERT_NE( nullptr, o );
	EXPECT_EQ( 13, o->triangleCount );
	EXPECT_EQ( 2, o->groupCount );
	// The corners lie 10 from the centre along each axis, so the radius is 10 * sqrt(3) = 17.3205.
	EXPECT_NEAR( 17.3205f, o->radius, 1e-3f );
	const int hull = PR_FindMaterial( "hull" );
	const int glow = PR_FindMaterial( "Glow" );
	ASSERT_GE( hull, 0 );
	ASSERT_GE( glow, 0 );
	EXPECT_EQ( hull, o->firstMaterial );
	const PR_Material *h = PR_GetMaterial( hull );
	EXPECT_EQ( T_TEXTURED, h->method );
	EXPECT_EQ( 255, h->r );
	// 0.5 * 255 = 127.5, rounded up to 128. The alpha of the second material comes out the same
	// way.
	EXPECT_EQ( 128, h->g );
	EXPECT_EQ( 255, h->alpha );
	EXPECT_EQ( 8, PR_GetTextureWidth( h->texture ) );
	EXPECT_EQ( T_LIGHTMAP_ADD, PR_GetMaterial( glow )->method );
	EXPECT_EQ( 128, PR_GetMaterial( glow )->alpha );
	// loaded again: the materials of those names are used, none added
	PR_SetMaterialAlpha( PR_GetMaterial( glow ), 7 );
	PR_Object *again = PR_LoadPRO( "SHIP0.PRO", 0 );
	ASSERT_NE( nullptr, again );
	EXPECT_EQ( hull, again->firstMaterial );
	EXPECT_EQ( 7, PR_GetMaterial( glow )->alpha );
	PR_Material probe = {};
	PR_SetMaterialName( &probe, "probe" );
	// The next free slot comes straight after the last material of the model, so the second load
	// took none.
	EXPECT_EQ( glow + 1, PR_AddMaterial( &probe ) );
	// an entity of the model drawn with each group's material; one naming the second group's
	// material (as a model particle does) changes nothing; another material replaces the first
	PR_Entity *e = PR_CreateEntity( o, "Particle" );
	const int other = PR_FindMaterial( "probe" );
	// Each row holds the entity's material, then the material expected for each of the two groups.
	// With -1 the model's own materials are kept.
	const struct {
		int entityMaterial, first, second;
	} cases[] = { { hull, hull, glow }, { glow, hull, glow }, { other, other, glow }, { -1, hull, glow } };
	for ( const auto &c : cases ) {
		e->material = c.entityMaterial;
		// Empties the queue, so the count of 2 holds for each case by itself.
		PR_BeginFrame();
		PR_RenderEntity( e );
		ASSERT_EQ( 2, PR_QueuedCount() );
		EXPECT_EQ( c.first, PR_QueuedItem( 0 )->material ) << c.entityMaterial;
		EXPECT_EQ( c.second, PR_QueuedItem( 1 )->material ) << c.entityMaterial;
		PR_RenderFrame();
	}
	PR_DeleteEntity( e );
	PR_DeleteObject( again );
	PR_DeleteObject( o );
}

TEST_F( EngineSceneTest, MissingOrMalformedModelsGiveNull ) {
	ASSERT_TRUE( fixtures::WriteFile( "junk.pro", fixtures::FromText( "this is not\n a model \x01\x02 at all\n" ) ) );
	// There are only two vertices. The first face names a 99th, and -7 counts back from the last
	// vertex to before the first, so no usable face is left.
	ASSERT_TRUE( fixtures::WriteFile( "badidx.pro", fixtures::FromText( "v 0 0 0\nv 1 0 0\nf 1 2 99\nf -7 1 2\n" ) ) );
	ASSERT_TRUE( fixtures::WriteFile( "empty.pro", {} ) );
	for ( const char *f : { "junk.pro", "badidx.pro", "empty.pro", "missing.pro" } ) {
		EXPECT_EQ( nullptr, PR_LoadPRO( f, 0 ) ) << f;
	}
	// a model without its .mtl still loads, drawn untextured
	ASSERT_TRUE( fixtures::WriteFile( "bare.pro", fixtures::FromText( fixtures::CubeObj( "bare.mtl", "None", 1.0f ) ) ) );
	PR_Object *bare = PR_LoadPRO( "bare.pro", 0 );
	ASSERT_NE( nullptr, bare );
	EXPECT_EQ( 12, bare->triangleCount );
	PR_DeleteObject( bare );
	PR_DeleteObject( nullptr );
}

TEST_F( EngineSceneTest, QuadObjectIsTwiceTheTextureSize ) {
	// 16 by 8 texels give x from -16 to 16 and z from -8 to 8, so the quad is 32 by 16 units.
	ASSERT_TRUE( fixtures::WriteFile( "ionp.png", fixtures::MakeSolidPng( 16, 8, 255, 255, 255 ) ) );
	PR_Material m = {};
	PR_SetMaterialTexture( &m, PR_LoadTexture( "ionp.png" ) );
	PR_SetMaterialMethod( &m, T_LIGHTMAP_ADD );
	const int index = PR_AddMaterial( &m );
	PR_Object *q = PR_CreateQuadObject( index );
	ASSERT_NE( nullptr, q );
	EXPECT_FLOAT_EQ( -16.0f, q->boundsMin.x );
	EXPECT_FLOAT_EQ( 16.0f, q->boundsMax.x );
	EXPECT_FLOAT_EQ( -8.0f, q->boundsMin.z );
	EXPECT_FLOAT_EQ( 8.0f, q->boundsMax.z );
	EXPECT_FLOAT_EQ( 0.0f, q->boundsMax.y );  // in the x-z plane
	EXPECT_EQ( index, q->firstMaterial );
	EXPECT_EQ( nullptr, PR_CreateQuadObject( 31 ) );  // a free slot
	// Neither index has a material behind it, and that gives null. A material without a texture is
	// different: it still gets a quad.
	EXPECT_EQ( nullptr, PR_CreateQuadObject( -1 ) );
	PR_DeleteObject( q );
}

TEST_F( EngineSceneTest, LightsJoinTheActiveListWhileOnAndRoomLasts ) {
	PR_LightList scene = {}, ship = {};
	// Room for three lights on purpose: the scene takes one place and the ship has three switched
	// on, so one must be left out.
	PR_AllocLightList( &PR_ActiveLights, 3 );
	PR_AllocLightList( &scene, 1 );
	PR_AllocLightList( &ship, 4 );
	PR_SetLightPosition( &scene, 0, 2000.0f, 5000.0f, 4000.0f );
	PR_LightOn( &scene, 0 );
	PR_SetLightType( &scene, 0, PR_LIGHT_DIRECTIONAL );
	PR_SetLightColor( &scene, 0, 1.0f, 0.5f, 0.25f );
	PR_SetLightIntensity( &scene, 0, 2.0f );
	scene.used = 1;
	for ( int i = 0; i < 4; i++ ) {
		PR_LightOff( &ship, i );
		PR_SetLightType( &ship, i, PR_LIGHT_POINT );
		PR_SetLightRange( &ship, i, 75.0f );
		PR_SetLightAttenuation( &ship, i, 0.1f, 0.00827f, 0.0f );
	}
	ship.used = 4;
	PR_LightOn( &ship, 1 );
	PR_LightOn( &ship, 2 );
	PR_LightOn( &ship, 3 );
	PR_SetLightPosition( &ship, 2, 1.0f, 2.0f, 3.0f );
	// The list has four lights, so index 7 lies past its end.
	PR_LightOn( &ship, 7 );  // outside the list: ignored
	PR_SetLightColor( nullptr, 0, 1, 1, 1 );

	PR_BeginFrame();
	EXPECT_EQ( 0, PR_ActiveLights.used );
	PR_TransformLights( &scene );
	PR_TransformLights( &ship );  // three are on; room for two
	ASSERT_EQ( 3, PR_ActiveLights.used );
	EXPECT_FLOAT_EQ( 2.0f, PR_ActiveLights.lights[0].intensity );
	EXPECT_FLOAT_EQ( 0.5f, PR_ActiveLights.lights[0].g );
	EXPECT_EQ( PR_LIGHT_POINT, PR_ActiveLights.lights[1].type );
	// Lights are added in list order. Ship light 0 is off, 1 and 2 fill the last places and 3 is
	// dropped; z 3 identifies light 2.
	EXPECT_FLOAT_EQ( 3.0f, PR_ActiveLights.lights[2].position.z );
	EXPECT_FLOAT_EQ( 0.00827f, PR_ActiveLights.lights[2].attenuation[1] );
	PR_BeginFrame();  // a new frame empties the active list
	EXPECT_EQ( 0, PR_ActiveLights.used );
	PR_RenderFrame();

	PR_FreeLightList( &ship );
	PR_FreeLightList( &ship );  // a second free does nothing
	EXPECT_EQ( nullptr, ship.lights );
	PR_TransformLights( &ship );
	PR_FreeLightList( &scene );
	PR_FreeLightList( &PR_ActiveLights );
	// By now both this list and the active one are freed, and the call must still return quietly.
	PR_TransformLights( &scene );
}

}  // namespace
