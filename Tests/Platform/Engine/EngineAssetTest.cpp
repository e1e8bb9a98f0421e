// The built data archives: every model and texture in them loads, and a ship drawn as the
// title screen draws it shows on the screen. Skipped when the assets are not built.
#include "CaptureSupport.h"
#include "Engine.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Lists an archive's entries through libzip, apart from the engine, then has the engine open the
// same archive and load the entries by those names, so an entry its own lookup misses shows up as
// a failure. The fixture sets up the texture and material tables that loading fills, and the
// second test draws into a window of its own and judges the result by sampling pixels.
std::string Archive( const char *name ) {
	return std::string( TRIVORN_GAME_DIR ) + "/data/" + name;
}

// An archive that cannot be opened gives an empty list, which the caller's ASSERT_FALSE turns into
// a failure. The names are copied into strings because libzip owns the returned pointers and
// zip_discard ends their life.
std::vector<std::string> Entries( const std::string &path ) {
	std::vector<std::string> names;
	int error = 0;
	zip_t *z = zip_open( path.c_str(), ZIP_RDONLY, &error );
	if ( !z ) {
		return names;
	}
	for ( zip_int64_t i = 0; i < zip_get_num_entries( z, 0 ); i++ ) {
		names.push_back( zip_get_name( z, static_cast<zip_uint64_t>( i ), 0 ) );
	}
	zip_discard( z );
	return names;
}

bool EndsWith( const std::string &s, const char *tail ) {
	const std::string t = tail;
	// The size test comes first so the pointer never lands before the start of s. For "SHIP0.PRO"
	// and ".pro" the offset is 9 - 4 = 5.
	return s.size() >= t.size() && strcasecmp( s.c_str() + s.size() - t.size(), tail ) == 0;
}

class EngineAssetTest : public ::testing::Test {
protected:
	void SetUp() override {
		if ( access( Archive( "game.dat" ).c_str(), R_OK ) != 0 ) {
			GTEST_SKIP() << "the data archives are not built";
		}
		PR_InitTextures( 5000 );
		PR_InitMaterials( 5000 );
	}
	void TearDown() override {
		PR_CloseLibrary();
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
	}
};

TEST_F( EngineAssetTest, EveryModelAndTextureLoads ) {
	PR_SetHeadless( true );
	for ( const char *archive : { "game.dat", "gamelow.dat" } ) {
		SCOPED_TRACE( archive );
		const std::vector<std::string> names = Entries( Archive( archive ) );
		ASSERT_FALSE( names.empty() );
		PR_OpenLibrary( Archive( archive ).c_str() );
		int models = 0;
		for ( const std::string &n : names ) {
			if ( EndsWith( n, ".pro" ) ) {
				PR_Object *o = PR_LoadPRO( n.c_str(), 0 );
				ASSERT_NE( nullptr, o ) << n;
				EXPECT_GT( o->triangleCount, 0 ) << n;
				EXPECT_GE( o->firstMaterial, 0 ) << n;
				const PR_Material *m = PR_GetMaterial( o->firstMaterial );
				ASSERT_NE( nullptr, m ) << n;
				// A model can load while its texture does not, so a non-null object is not proof
				// enough.
				EXPECT_GE( m->texture, 0 ) << n << ": its texture did not load";
				PR_DeleteObject( o );
				models++;
			} else if ( EndsWith( n, ".jpg" ) || EndsWith( n, ".pcx" ) || EndsWith( n, ".dds" ) || EndsWith( n, ".tga" ) ||
			            EndsWith( n, ".bmp" ) || EndsWith( n, ".png" ) ) {
				const int t = PR_LoadTexture( n.c_str() );
				EXPECT_GE( t, 0 ) << n;
				EXPECT_GT( PR_GetTextureWidth( t ), 0 ) << n;
			}
		}
		// Without this, an archive with no .pro entries would pass unchecked.
		EXPECT_GT( models, 0 );
		PR_CloseLibrary();
	}
	PR_SetHeadless( false );
}

TEST_F( EngineAssetTest, ShipSeenFromAboveAsOnTheTitleScreen ) {
	const int w = 256, h = 256;
	capture::Window window( "assetframe", w, h );
	if ( !window.Open() ) {
		return;
	}
	PR_Viewport &vp = window.viewport;
	PR_OpenLibrary( Archive( "game.dat" ).c_str() );
	PR_Object *ship = PR_LoadPRO( "Ship0.pro", 0 );
	ASSERT_NE( nullptr, ship );
	PR_Entity *e = PR_CreateEntity( ship, "Model" );
	PR_Camera *camera = PR_AllocCamera();
	PR_PositionCamera( camera, 0.0f, 110.0f, 0.0f );
	PR_SetCameraTarget( camera, 0.0f, 0.0f, 0.0f );
	camera->aspect = 1.0f;
	// The camera is 110 above the ship's origin, so only parts less than 60 above that origin lie
	// beyond the near plane.
	camera->nearDistance = 50.0f;
	camera->farDistance = 10000.0f;
	PR_SetCamera( camera );
	PR_LightList lights = {};
	PR_AllocLightList( &PR_ActiveLights, 2 );
	PR_AllocLightList( &lights, 2 );
	PR_SetLightPosition( &lights, 0, 2000.0f, 5000.0f, 4000.0f );
	PR_LightOn( &lights, 0 );
	PR_SetLightColor( &lights, 0, 1.0f, 1.0f, 1.0f );
	PR_SetLightIntensity( &lights, 0, 2.0f );
	lights.used = 1;
	PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
	PR_ClearViewport( &vp, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
	PR_BeginFrame();
	PR_TransformLights( &lights );
	PR_SetEntityRotation( e, 0.0f, 270.0f, 0.0f );
	// Builds the world matrix from the rotation, so it has to follow PR_SetEntityRotation.
	PR_TransformEntity( e );
	PR_RenderEntity( e );
	PR_RenderFrame();
	PR_Flip( 0 );
	EXPECT_EQ( 1, PR_SaveFrame( ( window.folder + "/ship.png" ).c_str() ) );
	int lit = 0;
	for ( int y = 0; y < h; y += 4 ) {
		for ( int x = 0; x < w; x += 4 ) {
			// Compares the packed value, so the highest channel decides: 0x210000 counts as lit,
			// 0x00ffff does not. Every fourth pixel each way gives 64 * 64 = 4096 samples.
			lit += ( PR_ReadFramePixel( x, y ) & 0xffffff ) > 0x202020 ? 1 : 0;
		}
	}
	EXPECT_GT( lit, 40 );                              // the ship covers part of the view
	EXPECT_LT( lit, 64 * 64 - 40 );                    // and not all of it
	EXPECT_NE( 0u, PR_ReadFramePixel( w / 2, h / 2 ) & 0xffffff );  // its middle is there
	EXPECT_EQ( 0u, PR_ReadFramePixel( 0, 0 ) & 0xffffff );          // the corner is the clear colour
	PR_FreeLightList( &lights );
	PR_FreeLightList( &PR_ActiveLights );
	PR_FreeCamera( camera );
	// The entity points at the object, so it goes first.
	PR_DeleteEntity( e );
	PR_DeleteObject( ship );
}

}  // namespace
