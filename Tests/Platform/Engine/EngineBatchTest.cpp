// Drawing a queue item by item, with every state set for each, and drawing it with like items
// next to one another merged into one draw (and the back faces of closed opaque models left
// out) give the same frame: a mixed queue of the forged models -- backdrop, rocks, a ship,
// fading debris, additive sprites of one type, a mirrored rock, screen quads in two viewports
// -- drawn both ways under the display.
#include "CaptureSupport.h"
#include "Engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Archive( const char *name ) {
	return std::string( TRIVORN_GAME_DIR ) + "/data/" + name;
}

struct Placed {
	PR_Entity *entity;
	int material;  // -1: the object's own
	int alpha;     // the material's alpha at the call, when material >= 0
};

class MixedQueue {
public:
	bool Load() {
		const char *models[] = { "bg1.pro", "AT1L.pro", "AT2M.pro", "AT3S.pro", "ship0.pro", "part1.pro", "rwave.pro" };
		for ( const char *m : models ) {
			PR_Object *o = PR_LoadPRO( m, 0 );
			if ( !o ) {
				ADD_FAILURE() << m;
				return false;
			}
			objects.push_back( o );
		}
		sprite = capture::AddMaterial( "BatchSprite", T_LIGHTMAP_ADD, 255, "ionp.pcx" );
		panel = capture::AddMaterial( "BatchPanel", T_XTRANSLUCENT_TEXTURED, 200, "OShld.dds" );
		debris = PR_FindMaterial( "Part1" );
		quad = PR_CreateQuadObject( sprite );
		panelQuad = PR_CreateQuadObject( panel );
		panelEntity = PR_CreateEntity( panelQuad, "Panel" );
		return sprite >= 0 && panel >= 0 && debris >= 0 && quad && panelEntity;
	}

	~MixedQueue() {
		for ( Placed &p : placed ) {
			PR_DeleteEntity( p.entity );
		}
		for ( PR_Object *o : objects ) {
			PR_DeleteObject( o );
		}
		PR_DeleteEntity( panelEntity );
		for ( PR_Object *o : { quad, panelQuad } ) {
			if ( o ) {
				PR_DeleteObject( o );
			}
		}
	}

	void Place( PR_Object *o, float x, float z, float turn, float scale, int material = -1, int alpha = 255 ) {
		PR_Entity *e = PR_CreateEntity( o, "Batch" );
		PR_PositionEntity( e, x, 0.0f, z );
		PR_SetEntityRotation( e, 20.0f, turn, 10.0f );
		PR_ScaleEntity( e, scale, scale, scale );
		PR_TransformEntity( e );
		placed.push_back( Placed{ e, material, alpha } );
	}

	// The scene: every kind of item, with runs of like ones and single ones between them.
	void Build() {
		Place( objects[0], 0.0f, 0.0f, 33.0f, 1.0f );
		for ( int i = 0; i < 4; i++ ) {
			Place( objects[1], -500.0f + 330.0f * i, 380.0f, 40.0f * i, 1.0f );
		}
		Place( objects[2], 300.0f, -80.0f, 10.0f, 1.0f );
		Place( objects[2], -300.0f, -80.0f, 70.0f, -1.0f );  // mirrored: its faces turn the other way
		for ( int i = 0; i < 6; i++ ) {
			Place( objects[3], -450.0f + 180.0f * i, -420.0f, 25.0f * i, 1.0f );
		}
		Place( objects[4], 0.0f, 0.0f, 270.0f, 1.0f );
		for ( int i = 0; i < 24; i++ ) {
			Place( objects[5], -360.0f + 30.0f * i, 150.0f + 8.0f * ( i % 5 ), 15.0f * i, 2.0f, debris, 40 + 8 * i );
		}
		for ( int i = 0; i < 30; i++ ) {
			Place( quad, -400.0f + 27.0f * i, -250.0f + 9.0f * ( i % 7 ), 0.0f, 1.0f + 0.1f * ( i % 4 ) );
		}
		Place( objects[6], 120.0f, 40.0f, 0.0f, 1.5f );
	}

	void Queue( PR_Viewport &whole, PR_Viewport &corner ) {
		for ( Placed &p : placed ) {
			if ( p.material >= 0 ) {
				PR_SetMaterialAlpha( PR_GetMaterial( p.material ), p.alpha );
				p.entity->material = p.material;
			}
			PR_RenderEntity( p.entity );
		}
		PR_FlushPolygons();
		for ( int i = 0; i < 8; i++ ) {
			PR_DrawScreenQuad( panelEntity, 10 + 30 * i, 10, 38 + 30 * i, 40, 900.0f );
		}
		PR_SetViewport( &corner );
		for ( int i = 0; i < 5; i++ ) {
			PR_DrawScreenQuadUV( panelEntity, 5 + 12 * i, 5, 15 + 12 * i, 30, 900.0f, 0.0f, 0.0f, 0.5f, 1.0f );
		}
		PR_SetViewport( &whole );
	}

	std::vector<PR_Object *> objects;
	std::vector<Placed> placed;
	PR_Object *quad = nullptr, *panelQuad = nullptr;
	PR_Entity *panelEntity = nullptr;
	int sprite = -1, panel = -1, debris = -1;
};

std::vector<unsigned int> Frame( int w, int h ) {
	std::vector<unsigned int> pixels;
	for ( int y = 0; y < h; y++ ) {
		for ( int x = 0; x < w; x++ ) {
			pixels.push_back( PR_ReadFramePixel( x, y ) );
		}
	}
	return pixels;
}

TEST( EngineBatchTest, BatchedAndItemByItemDrawingGiveTheSameFrame ) {
	if ( access( Archive( "game.dat" ).c_str(), R_OK ) != 0 ) {
		GTEST_SKIP() << "the data archives are not built";
	}
	const int w = 320, h = 256;
	capture::Window window( "batch", w, h );
	if ( !window.Open() ) {
		return;
	}
	ASSERT_EQ( 1, PR_OpenLibrary( Archive( "game.dat" ).c_str() ) );
	PR_LightList scene = {};
	capture::OpenSceneLight( scene );
	PR_Camera *camera = capture::OpenFieldCamera( w, h );
	PR_Viewport corner = {};
	PR_OpenViewport( &corner, w - 80, h - 60, w - 1, h - 1, 8 );
	PR_SetViewport( &window.viewport );
	{
		MixedQueue queue;
		ASSERT_TRUE( queue.Load() );
		queue.Build();
		std::vector<unsigned int> frames[2];
		for ( int batched = 0; batched < 2; batched++ ) {
			PR_SetDrawBatching( batched );
			capture::BeginSceneFrame( window.viewport, scene );
			queue.Queue( window.viewport, corner );
			capture::EndFrame();
			frames[batched] = Frame( w, h );
			PR_SaveFrame( ( window.folder + ( batched ? "/batched.png" : "/plain.png" ) ).c_str() );
		}
		PR_SetDrawBatching( 1 );
		int differ = 0, lit = 0;
		for ( size_t i = 0; i < frames[0].size(); i++ ) {
			lit += ( frames[1][i] & 0xffffff ) != 0;
			const unsigned int a = frames[0][i], b = frames[1][i];
			for ( int shift = 0; shift < 24; shift += 8 ) {
				if ( std::abs( static_cast<int>( ( a >> shift ) & 255 ) - static_cast<int>( ( b >> shift ) & 255 ) ) > 1 ) {
					differ++;
					break;
				}
			}
		}
		EXPECT_GT( lit, w * h / 2 );  // the backdrop and the models are there
		EXPECT_EQ( 0, differ ) << "pixels that differ by more than 1 in a channel";
	}
	PR_FreeCamera( camera );
	capture::CloseSceneLight( scene );
	PR_CloseLibrary();
}

}  // namespace
