// Drawing a queue item by item, with every state set for each, and drawing it with like items
// next to one another merged into one draw (and the back faces of closed opaque models left
// out) give the same frame: a mixed queue of the forged models -- backdrop, rocks, a ship,
// fading debris, additive sprites of one type, a mirrored rock, screen quads in two viewports
// -- drawn both ways under the display. The same queue drawn straight into the window and
// drawn off-screen gives the same frame too. Drawing each item with the shader variant made for
// it, a compressed backdrop from its decoded texels, gives the general shader's frame.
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

// Pixels whose channels differ by more than limit between two frames.
int Differing( const std::vector<unsigned int> &a, const std::vector<unsigned int> &b, int limit = 1 ) {
	int differ = 0;
	for ( size_t i = 0; i < a.size() && i < b.size(); i++ ) {
		for ( int shift = 0; shift < 24; shift += 8 ) {
			if ( std::abs( static_cast<int>( ( a[i] >> shift ) & 255 ) - static_cast<int>( ( b[i] >> shift ) & 255 ) ) > limit ) {
				differ++;
				break;
			}
		}
	}
	return differ + static_cast<int>( a.size() > b.size() ? a.size() - b.size() : b.size() - a.size() );
}

int Lit( const std::vector<unsigned int> &frame ) {
	int lit = 0;
	for ( unsigned int p : frame ) {
		lit += ( p & 0xffffff ) != 0;
	}
	return lit;
}

// The mixed queue in a window of w x h under the forged archive's scene light and field camera.
class MixedScene {
public:
	MixedScene( const char *tag, int w, int h ) : w( w ), h( h ), window( tag, w, h ) {}

	bool Open( bool frameCapture = true ) {
		if ( !window.Open( 20000, 5000, frameCapture ) ) {
			return false;
		}
		if ( PR_OpenLibrary( Archive( "game.dat" ).c_str() ) != 1 ) {
			ADD_FAILURE() << "game.dat";
			return false;
		}
		libraryOpen = true;
		capture::OpenSceneLight( scene );
		camera = capture::OpenFieldCamera( w, h );
		PR_OpenViewport( &corner, w - 80, h - 60, w - 1, h - 1, 8 );
		PR_SetViewport( &window.viewport );
		queue = new MixedQueue;
		if ( !queue->Load() ) {
			return false;
		}
		queue->Build();
		return true;
	}

	~MixedScene() {
		delete queue;
		if ( camera ) {
			PR_FreeCamera( camera );
		}
		capture::CloseSceneLight( scene );
		if ( libraryOpen ) {
			PR_CloseLibrary();
		}
	}

	// One frame of the queue, flipped; its pixels (saved as name in the test's folder).
	std::vector<unsigned int> Draw( const char *name ) {
		capture::BeginSceneFrame( window.viewport, scene );
		queue->Queue( window.viewport, corner );
		capture::EndFrame();
		PR_SaveFrame( ( window.folder + "/" + name ).c_str() );
		return Frame( w, h );
	}

	int w, h;
	capture::Window window;
	PR_LightList scene = {};
	PR_Camera *camera = nullptr;
	PR_Viewport corner = {};
	MixedQueue *queue = nullptr;
	bool libraryOpen = false;
};

TEST( EngineBatchTest, BatchedAndItemByItemDrawingGiveTheSameFrame ) {
	if ( access( Archive( "game.dat" ).c_str(), R_OK ) != 0 ) {
		GTEST_SKIP() << "the data archives are not built";
	}
	MixedScene s( "batch", 320, 256 );
	if ( !s.Open() ) {
		return;
	}
	std::vector<unsigned int> frames[2];
	for ( int batched = 0; batched < 2; batched++ ) {
		PR_SetDrawBatching( batched );
		frames[batched] = s.Draw( batched ? "batched.png" : "plain.png" );
	}
	PR_SetDrawBatching( 1 );
	EXPECT_GT( Lit( frames[1] ), s.w * s.h / 2 );  // the backdrop and the models are there
	EXPECT_EQ( 0, Differing( frames[0], frames[1] ) ) << "pixels that differ by more than 1 in a channel";
}

TEST( EngineBatchTest, ShaderVariantsAndDecodedTexturesGiveTheGeneralShadersFrame ) {
	if ( access( Archive( "game.dat" ).c_str(), R_OK ) != 0 ) {
		GTEST_SKIP() << "the data archives are not built";
	}
	MixedScene s( "variants", 320, 256 );
	if ( !s.Open() ) {
		return;
	}
	// beside the mixed queue's methods 8, 38, 40 and 69: texture alpha (10), an untextured
	// material, a white one lit by a point light, and glyphs (alpha tested, unlit)
	MixedQueue &q = *s.queue;
	const int cutout = capture::AddMaterial( "VariantCutout", T_XTEXTURED, 255, "ionp.pcx" );
	const int plain = capture::AddMaterial( "VariantPlain", T_TEXTURED, 255, "" );
	ASSERT_GE( cutout, 0 );
	ASSERT_GE( plain, 0 );
	for ( int i = 0; i < 3; i++ ) {
		q.Place( q.objects[3], -200.0f + 200.0f * i, 250.0f, 30.0f * i, 1.5f, i == 1 ? plain : cutout );
	}
	PR_AllocLightList( &s.scene, 2 );
	PR_SetLightPosition( &s.scene, 0, 2000.0f, 5000.0f, 4000.0f );
	PR_SetLightType( &s.scene, 0, PR_LIGHT_DIRECTIONAL );
	PR_SetLightColor( &s.scene, 0, 0.7f, 0.7f, 0.7f );
	PR_SetLightPosition( &s.scene, 1, 0.0f, 300.0f, 250.0f );
	PR_SetLightType( &s.scene, 1, PR_LIGHT_POINT );
	PR_SetLightColor( &s.scene, 1, 1.0f, 0.6f, 0.2f );
	PR_SetLightRange( &s.scene, 1, 900.0f );
	PR_SetLightAttenuation( &s.scene, 1, 1.0f, 0.001f, 0.0f );
	PR_LightOn( &s.scene, 0 );
	PR_LightOn( &s.scene, 1 );
	s.scene.used = 2;
	PR_Font *font = PR_LoadFont( Archive( "Vent.pft" ).c_str() );
	auto draw = [&]( const char *name ) {
		capture::BeginSceneFrame( s.window.viewport, s.scene );
		q.Queue( s.window.viewport, s.corner );
		PR_SetFont( font );
		PR_SetTextColor( 255, 220, 90 );
		PR_DrawText( 20, 200, "SCORE 012345" );
		capture::EndFrame();
		PR_SaveFrame( ( s.window.folder + "/" + name ).c_str() );
		return Frame( s.w, s.h );
	};
	PR_SetShaderVariants( 0 );
	const std::vector<unsigned int> general = draw( "general.png" );
	EXPECT_EQ( 0, PR_DecodedTextures() );
	PR_SetShaderVariants( 1 );
	// one compressed texture is decoded a frame: enough frames for the backdrop's faces in view
	for ( int i = 0; i < 6; i++ ) {
		draw( "variants.png" );
	}
	const int decoded = PR_DecodedTextures();
	const std::vector<unsigned int> variants = draw( "variants.png" );
	EXPECT_GT( decoded, 0 );  // the backdrop really is drawn from decoded texels
	EXPECT_GT( Lit( variants ), s.w * s.h / 2 );
	EXPECT_EQ( 0, Differing( general, variants, 0 ) ) << "pixels that differ in a channel";
	// a decoded texture no longer drawn goes back to its blocks after a while
	for ( int i = 0; i < 100 && PR_DecodedTextures() > 0; i++ ) {
		capture::BeginSceneFrame( s.window.viewport, s.scene );
		capture::EndFrame();
	}
	EXPECT_EQ( 0, PR_DecodedTextures() );
	const std::vector<unsigned int> again = draw( "variants-again.png" );
	PR_FreeFont( font );
	EXPECT_EQ( 0, Differing( general, again, 0 ) ) << "pixels that differ in a channel";
}

TEST( EngineBatchTest, DrawingStraightIntoTheWindowAndOffScreenGiveTheSameFrame ) {
	if ( access( Archive( "game.dat" ).c_str(), R_OK ) != 0 ) {
		GTEST_SKIP() << "the data archives are not built";
	}
	// read from the presented frame's copy and from the buffer as it stands after the flip
	for ( bool frameCapture : { true, false } ) {
		SCOPED_TRACE( frameCapture ? "frame capture" : "buffer read after the flip" );
		MixedScene s( "direct", 320, 256 );
		if ( !s.Open( frameCapture ) ) {
			return;
		}
		// the window has the screen's size and, under Mesa, a buffer of the off-screen one's format
		ASSERT_EQ( 1, PR_SetDirectDrawing( 1 ) );
		const std::vector<unsigned int> direct = s.Draw( "direct.png" );
		EXPECT_EQ( 0, PR_SetDirectDrawing( 0 ) );
		const std::vector<unsigned int> offscreen = s.Draw( "offscreen.png" );
		EXPECT_EQ( 1, PR_SetDirectDrawing( 1 ) );
		const std::vector<unsigned int> again = s.Draw( "direct-again.png" );
		EXPECT_GT( Lit( direct ), s.w * s.h / 2 );
		// Mesa keeps a window's buffer top row first and so rasterises it with y turned over:
		// a few pixels on triangle edges round the other way (9 of 81,920 here, by up to 7)
		EXPECT_LE( Differing( direct, offscreen ), s.w * s.h / 2000 ) << "pixels that differ by more than 1 in a channel";
		EXPECT_EQ( 0, Differing( direct, offscreen, 16 ) ) << "pixels that differ by more than 16 in a channel";
		EXPECT_EQ( 0, Differing( direct, again ) ) << "pixels that differ by more than 1 in a channel";
	}
}

}  // namespace

TEST( EngineBatchTest, FlushingInMidFrameGivesTheSameFrame ) {
	if ( access( Archive( "game.dat" ).c_str(), R_OK ) != 0 ) {
		GTEST_SKIP() << "the data archives are not built";
	}
	MixedScene s( "flush", 320, 256 );
	if ( !s.Open() ) {
		return;
	}
	// under Xvfb the renderer is llvmpipe: flushing is on from the start
	const int initial = PR_SetFlushEvery( 0 );
	EXPECT_GT( initial, 0 );
	for ( int i = 0; i < 6; i++ ) {
		s.Draw( "once.png" );  // the backdrop's faces in view decoded, as in the frames below
	}
	const std::vector<unsigned int> once = s.Draw( "once.png" );
	// a flush after every few draws, and one that falls inside every instanced run of particles
	std::vector<unsigned int> split[2];
	const int every[2] = { 1, 40 };
	for ( int k = 0; k < 2; k++ ) {
		EXPECT_EQ( k == 0 ? 0 : every[k - 1], PR_SetFlushEvery( every[k] ) );
		split[k] = s.Draw( k == 0 ? "every-draw.png" : "every-40.png" );
	}
	PR_SetFlushEvery( initial );
	EXPECT_GT( Lit( once ), s.w * s.h / 2 );
	for ( const std::vector<unsigned int> &frame : split ) {
		EXPECT_EQ( 0, Differing( once, frame, 0 ) ) << "pixels that differ in a channel";
	}
}
