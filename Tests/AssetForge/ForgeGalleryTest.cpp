// ForgeGalleryTest.cpp -- under a display: the forged models drawn by the engine as the
// game shows them, saved as pictures a person can look at (in <build>/artifacts/):
// the ships and their title-screen twins, the power-ups, a play field with every
// asteroid kind, shields and glows over a backdrop, the five backdrops, and the game's own
// effects, each caught at its peak, at 1024x768 and 1280x1024.
#include "CaptureSupport.h"
#include "EffectCatalog.h"
#include "Engine.h"
#include "GameEngine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

namespace {

const int kWidth = 1024, kHeight = 768;

std::string ArtifactPath( const char *name ) {
	const std::string dir = std::string( TRIVORN_BINARY_DIR ) + "/artifacts";
	mkdir( dir.c_str(), 0755 );
	return dir + "/" + name;
}

// Mean brightness (0..255) of a pixel rectangle of the presented frame, and its share of
// pixels brighter than a threshold.
struct Patch {
	float mean;
	float lit;
};

Patch Measure( int x1, int y1, int x2, int y2, int threshold ) {
	double sum = 0.0;
	int lit = 0, n = 0;
	for ( int y = y1; y < y2; y += 2 ) {
		for ( int x = x1; x < x2; x += 2 ) {
			const unsigned p = PR_ReadFramePixel( x, y );
			const int v = ( ( ( p >> 16 ) & 255 ) + ( ( p >> 8 ) & 255 ) + ( p & 255 ) ) / 3;
			sum += v;
			lit += v > threshold ? 1 : 0;
			++n;
		}
	}
	return Patch{ static_cast<float>( sum / n ), static_cast<float>( lit ) / n };
}

class ForgeGalleryTest : public ::testing::Test {
protected:
	void SetUp() override {
		if ( !window.Open( 200000 ) ) {
			return;
		}
		PR_OpenLibrary( ( std::string( TRIVORN_GAME_DIR ) + "/data/game.dat" ).c_str() );
		camera = PR_AllocCamera();
		PR_InitCamera( camera );
		PR_SetCameraMode( camera, 1 );
		PR_SetCamera( camera );
		capture::OpenSceneLight( lights );
	}
	void TearDown() override {
		if ( !camera ) {
			return;
		}
		for ( PR_Entity *e : entities ) {
			PR_DeleteEntity( e );
		}
		for ( PR_Object *o : objects ) {
			PR_DeleteObject( o );
		}
		capture::CloseSceneLight( lights );
		PR_FreeCamera( camera );
		PR_CloseLibrary();
	}

	PR_Entity *Load( const char *file ) {
		PR_Object *o = PR_LoadPRO( file, 0 );
		EXPECT_NE( nullptr, o ) << file;
		if ( !o ) {
			return nullptr;
		}
		objects.push_back( o );
		PR_Entity *e = PR_CreateEntity( o, "Model" );
		entities.push_back( e );
		return e;
	}
	// A glow as the effects draw it: an additive quad of the sprite texture.
	PR_Entity *Sprite( const char *texture ) {
		PR_Object *q = PR_CreateQuadObject( capture::AddMaterial( texture, T_LIGHTMAP_ADD, 255, texture ) );
		objects.push_back( q );
		PR_Entity *e = PR_CreateEntity( q, "Particle" );
		entities.push_back( e );
		return e;
	}
	void Draw( PR_Entity *e ) {
		if ( e ) {
			PR_TransformEntity( e );
			PR_RenderEntity( e );
		}
	}
	void Look( float height, float aspect, float nearD, float farD ) {
		capture::LookDown( camera, height, aspect, nearD, farD );
	}
	void BeginFrame() {
		PR_ResizeViewport( &vp, 0, 0, kWidth - 1, kHeight - 1 );
		PR_SetViewport( &vp );
		capture::BeginSceneFrame( vp, lights );
	}
	// One cell of a grid of views; the viewport's pixel rectangle.
	void Cell( int x1, int y1, int x2, int y2 ) {
		PR_FlushPolygons();
		PR_ResizeViewport( &vp, x1, y1, x2 - 1, y2 - 1 );
		PR_SetViewport( &vp );
	}
	void EndFrame( const char *artifact ) {
		capture::EndFrame();
		EXPECT_EQ( 1, PR_SaveFrame( ArtifactPath( artifact ).c_str() ) );
	}

	capture::Window window{ "gallery", kWidth, kHeight };
	PR_Viewport &vp = window.viewport;
	PR_Camera *camera = nullptr;
	PR_LightList lights = {};
	std::vector<PR_Entity *> entities;
	std::vector<PR_Object *> objects;
};

}  // namespace

TEST_F( ForgeGalleryTest, ShipsAndPowerUps ) {
	// as on the title screen: 110 above each ship, turned to 270 so the nose points up
	PR_Entity *ships[8];
	const char *names[8] = { "ship0.pro", "ship1.pro", "ship2.pro", "ship3.pro",
	                         "Ship0w.pro", "Ship1w.pro", "Ship2w.pro", "Ship3w.pro" };
	for ( int i = 0; i < 8; ++i ) {
		ships[i] = Load( names[i] );
		PR_SetEntityRotation( ships[i], 0.0f, 270.0f, 0.0f );
	}
	const char *ups[8] = { "shieldpn.pro", "shieldpa.pro", "torppn.pro", "torppa.pro",
	                       "overpn.pro", "overpa.pro", "phasepn.pro", "phasepa.pro" };
	PR_Entity *powerUps[8];
	for ( int i = 0; i < 8; ++i ) {
		powerUps[i] = Load( ups[i] );
		if ( i / 2 != 1 ) {
			PR_SetEntityRotation( powerUps[i], 90.0f, 30.0f, 0.0f );
		}
	}
	const int cell = 256;
	PR_SetLightIntensity( &lights, 0, 2.0f );
	BeginFrame();
	for ( int i = 0; i < 8; ++i ) {
		Cell( ( i % 4 ) * cell, ( i / 4 ) * cell, ( i % 4 + 1 ) * cell, ( i / 4 + 1 ) * cell );
		Look( 110.0f, 1.0f, 50.0f, 10000.0f );
		Draw( ships[i] );
	}
	for ( int i = 0; i < 4; ++i ) {
		Cell( i * cell, 2 * cell, ( i + 1 ) * cell, 3 * cell );
		Look( 150.0f, 1.0f, 50.0f, 10000.0f );
		Draw( powerUps[2 * i] );
		Draw( powerUps[2 * i + 1] );
	}
	EndFrame( "assets-ships.png" );
	for ( int i = 0; i < 4; ++i ) {
		const Patch chosen = Measure( i * cell, 0, ( i + 1 ) * cell, cell, 20 );
		const Patch idle = Measure( i * cell, cell, ( i + 1 ) * cell, 2 * cell, 20 );
		EXPECT_GT( chosen.lit, 0.08f ) << names[i] << " fills its view";
		EXPECT_LT( chosen.lit, 0.9f ) << names[i] << " fits its view";
		EXPECT_GT( chosen.mean, idle.mean * 1.3f ) << names[i + 4] << " is the dimmed look";
		EXPECT_GT( Measure( i * cell, 2 * cell, ( i + 1 ) * cell, 3 * cell, 20 ).lit, 0.05f ) << ups[2 * i];
	}
	// the Goliath is the biggest hull, the Flash the smallest
	EXPECT_GT( Measure( 0, 0, cell, cell, 20 ).lit, Measure( 3 * cell, 0, 4 * cell, cell, 20 ).lit );
}

TEST_F( ForgeGalleryTest, PlayFieldWithEveryAsteroidKind ) {
	PR_Entity *backdrop = Load( "bg1.pro" );
	PR_RotateEntity( backdrop, 0.0f, 0.0f, 90.0f );
	// the field as the game camera sees it: screen up is +x, screen right is -z
	PR_Entity *rocks[15];
	const char sizes[3] = { 'L', 'M', 'S' };
	for ( int k = 0; k < 5; ++k ) {
		for ( int s = 0; s < 3; ++s ) {
			const std::string name = "AT" + std::to_string( k + 1 ) + sizes[s] + ".pro";
			rocks[k * 3 + s] = Load( name.c_str() );
			PR_PositionEntity( rocks[k * 3 + s], 380.0f - s * 330.0f, 0.0f, 640.0f - k * 320.0f );
			PR_SetEntityRotation( rocks[k * 3 + s], 20.0f * k, 35.0f * s, 10.0f );
		}
	}
	PR_Entity *ship = Load( "ship1.pro" );
	PR_SetEntityRotation( ship, 0.0f, 270.0f, 0.0f );
	PR_PositionEntity( ship, -560.0f, 0.0f, 0.0f );
	PR_Entity *shield = Load( "Shield.pro" );
	PR_ScaleEntity( shield, 65.0f, 65.0f, 65.0f );
	PR_PositionEntity( shield, -560.0f, 0.0f, 0.0f );
	PR_SetMaterialAlpha( PR_GetMaterial( PR_FindMaterial( "Shield" ) ), 160 );
	const struct {
		const char *texture;
		float size, x, z;
	} glows[] = { { "ionp.pcx", 0.65f, -430.0f, 60.0f }, { "ionpO.pcx", 0.65f, -430.0f, 130.0f }, { "plasp.pcx", 0.65f, -430.0f, -60.0f },
	              { "PlaspO.pcx", 0.65f, -430.0f, -130.0f }, { "torp.pcx", 0.35f, -500.0f, 200.0f }, { "EngBrn.pcx", 0.2f, -610.0f, 0.0f },
	              { "flash.jpg", 2.5f, -520.0f, -450.0f } };
	std::vector<PR_Entity *> sprites;
	for ( const auto &g : glows ) {
		PR_Entity *e = Sprite( g.texture );
		PR_ScaleEntity( e, g.size, g.size, g.size );
		PR_PositionEntity( e, g.x, 25.0f, g.z );
		sprites.push_back( e );
	}
	PR_Entity *wave = Load( "rwave.pro" );
	PR_ScaleEntity( wave, 120.0f, 120.0f, 120.0f );
	PR_PositionEntity( wave, -520.0f, 25.0f, -450.0f );

	// the backdrop alone first: it shows through the whole screen, inside the far plane
	BeginFrame();
	Look( 1400.0f, float( kWidth ) / kHeight, 1000.0f, 16000.0f );
	Draw( backdrop );
	EndFrame( "assets-backdrop.png" );
	const Patch sky = Measure( 0, 0, kWidth, kHeight, 60 );
	EXPECT_GT( sky.mean, 3.0f );
	EXPECT_GT( sky.lit, 0.001f ) << "stars";

	BeginFrame();
	Draw( backdrop );
	for ( PR_Entity *r : rocks ) {
		Draw( r );
	}
	Draw( ship );
	for ( PR_Entity *e : sprites ) {
		Draw( e );
	}
	Draw( wave );
	PR_FlushPolygons();
	Draw( shield );
	EndFrame( "assets-field.png" );
	// each rock covers its place: screen x = 512 - z * 0.588, y = 384 - x * 0.588
	const float perUnit = kHeight / 2.0f / ( 1400.0f * 0.46630766f );
	for ( int k = 0; k < 5; ++k ) {
		for ( int s = 0; s < 3; ++s ) {
			const float x = 380.0f - s * 330.0f, z = 640.0f - k * 320.0f;
			const int sx = static_cast<int>( kWidth / 2 - z * perUnit ), sy = static_cast<int>( kHeight / 2 - x * perUnit );
			const int r = static_cast<int>( 20.0f * perUnit );
			EXPECT_GT( Measure( sx - r, sy - r, sx + r, sy + r, 25 ).lit, 0.5f ) << "AT" << k + 1 << sizes[s];
		}
	}
}

TEST_F( ForgeGalleryTest, TitleScreenFramesTheShipViews ) {
	// the background as the title screen draws it, and each ship in its own viewport,
	// the slots scaled from the 1280 x 1024 layout to this window
	PR_Object *quad = PR_CreateQuadObject( capture::AddMaterial( "TitleBK", T_TEXTURED, 255, "Title.dds" ) );
	objects.push_back( quad );
	PR_Entity *background = PR_CreateEntity( quad, "Overlay" );
	entities.push_back( background );
	const int slots[4][4] = { { 805, 553, 998, 745 }, { 1055, 553, 1248, 745 }, { 805, 791, 998, 984 }, { 1055, 791, 1248, 984 } };
	PR_Entity *ships[4];
	for ( int i = 0; i < 4; ++i ) {
		ships[i] = Load( ( i == 1 ? std::string( "Ship1.pro" ) : "Ship" + std::to_string( i ) + "w.pro" ).c_str() );
		PR_SetEntityRotation( ships[i], 0.0f, 270.0f, 0.0f );
	}
	PR_SetLightIntensity( &lights, 0, 2.0f );
	BeginFrame();
	Look( 110.0f, 1.0f, 50.0f, 10000.0f );
	int rect[4][4];
	for ( int i = 0; i < 4; ++i ) {
		rect[i][0] = slots[i][0] * kWidth / 1280;
		rect[i][1] = slots[i][1] * kHeight / 1024;
		rect[i][2] = slots[i][2] * kWidth / 1280;
		rect[i][3] = slots[i][3] * kHeight / 1024;
		Cell( rect[i][0], rect[i][1], rect[i][2], rect[i][3] );
		Draw( ships[i] );
	}
	Cell( 0, 0, kWidth, kHeight );
	PR_DrawScreenQuad( background, 0, 0, kWidth, kHeight, 1000.0f );
	EndFrame( "assets-title.png" );
	for ( int i = 0; i < 4; ++i ) {
		// the frame hugs the view: its border lies just outside the rectangle
		const Patch border = Measure( rect[i][0] - 7, rect[i][1] + 20, rect[i][0] + 1, rect[i][3] - 20, 60 );
		const Patch inside = Measure( rect[i][0] + 8, rect[i][1] + 20, rect[i][0] + 16, rect[i][3] - 20, 60 );
		EXPECT_GT( border.lit, 0.15f ) << "slot " << i << " is framed";
		EXPECT_LT( inside.lit, 0.05f ) << "slot " << i << " is plain inside";
		// the ship stands in the middle of its view
		const int cx = ( rect[i][0] + rect[i][2] ) / 2, cy = ( rect[i][1] + rect[i][3] ) / 2;
		EXPECT_GT( Measure( cx - 6, cy - 6, cx + 6, cy + 6, 15 ).lit, 0.5f ) << "slot " << i;
	}
	// the chosen ship is the bright one, lit by the title's strong light but not washed out:
	// hardly any of its pixels is near white
	const Patch chosen = Measure( rect[1][0], rect[1][1], rect[1][2], rect[1][3], 20 );
	const Patch idle = Measure( rect[0][0], rect[0][1], rect[0][2], rect[0][3], 20 );
	EXPECT_GT( chosen.mean, idle.mean );
	EXPECT_LT( Measure( rect[1][0], rect[1][1], rect[1][2], rect[1][3], 235 ).lit, 0.01f ) << "the chosen ship is blown out";
}

TEST_F( ForgeGalleryTest, FiveBackdrops ) {
	PR_Entity *bg[5];
	for ( int i = 0; i < 5; ++i ) {
		bg[i] = Load( ( "bg" + std::to_string( i + 1 ) + ".pro" ).c_str() );
		PR_RotateEntity( bg[i], 17.0f * i, 23.0f * i, 90.0f );
	}
	BeginFrame();
	const int w = kWidth / 3, h = kHeight / 2;
	float means[5];
	for ( int i = 0; i < 5; ++i ) {
		Cell( ( i % 3 ) * w, ( i / 3 ) * h, ( i % 3 + 1 ) * w, ( i / 3 + 1 ) * h );
		Look( 1400.0f, float( w ) / h, 1000.0f, 16000.0f );
		Draw( bg[i] );
	}
	EndFrame( "assets-backdrops.png" );
	for ( int i = 0; i < 5; ++i ) {
		means[i] = Measure( ( i % 3 ) * w, ( i / 3 ) * h, ( i % 3 + 1 ) * w, ( i / 3 + 1 ) * h, 60 ).mean;
		EXPECT_GT( means[i], 3.0f ) << "bg" << i + 1;
		EXPECT_LT( means[i], 120.0f ) << "bg" << i + 1 << " stays a background";
	}
}

namespace {

// Each effect as the game starts it, seen by the game's camera over an empty field; every
// start is timed so that all of them stand at their peak in the last frame.
struct EffectShot {
	const char *what;
	int types[6];   // started together at one place; -1 ends the list
	float x, z;     // the place (field units; screen up is +x, right is -z)
	float vz;       // velocity along z (moving effects)
	int ticks;      // how long before the last frame it starts
};

const EffectShot kEffectShots[] = {
	{ "torpedo", { EFFECT_TORPEDO, -1 }, 330.0f, 720.0f, -12.0f, 20 },
	{ "small-asteroid explosion", { EFFECT_SMALL_ASTEROID_EXPLOSION, EFFECT_DEBRIS_FIRST, EFFECT_DEBRIS_FIRST + 1, -1 }, 330.0f, 200.0f,
	  0.0f, 4 },
	{ "debris", { EFFECT_DEBRIS_FIRST + 4, EFFECT_DEBRIS_FIRST + 5, -1 }, 330.0f, -200.0f, 0.0f, 20 },
	{ "lost ship", { EFFECT_EXPLOSION_FLASH, EFFECT_RUBBLE_1, EFFECT_RUBBLE_2, EFFECT_RUBBLE_3, EFFECT_SHOCK_WAVE, EFFECT_DEBRIS_FIRST + 1 },
	  330.0f, -600.0f, 0.0f, 22 },
	{ "torpedo blast", { EFFECT_SHRAPNEL, EFFECT_BLAST_FLASH, -1 }, -330.0f, 600.0f, 0.0f, 4 },
	{ "ion pulse", { EFFECT_ION_PULSE, -1 }, -330.0f, 240.0f, -15.0f, 8 },
	{ "muzzle flash", { EFFECT_ION_FLASH, -1 }, -330.0f, -200.0f, 0.0f, 2 },
	{ "shock wave alone", { EFFECT_SHOCK_WAVE, -1 }, -330.0f, -600.0f, 0.0f, 30 },
};
const int kLastTick = 30;

void ShootEffects( int width, int height, const char *artifact ) {
	capture::Window window( "effects", width, height );
	if ( !window.Open( 200000 ) ) {
		return;
	}
	PR_OpenLibrary( ( std::string( TRIVORN_GAME_DIR ) + "/data/game.dat" ).c_str() );
	PR_Camera *camera = capture::OpenFieldCamera( width, height );
	PR_LightList scene = {};
	capture::OpenSceneLight( scene );
	EffectCatalog::Setup();
	FrameTime = 1.0f;
	for ( int tick = 0; tick <= kLastTick; ++tick ) {
		for ( const EffectShot &e : kEffectShots ) {
			if ( kLastTick - tick == e.ticks ) {
				for ( int t : e.types ) {
					if ( t < 0 ) {
						break;
					}
					EffectCatalog::Emit( t, e.x, 0.0f, e.z, 0.0f, 0.0f, e.vz );
				}
			}
		}
		capture::BeginSceneFrame( window.viewport, scene );
		EffectCatalog::Update();
		capture::EndFrame();
	}
	EXPECT_EQ( 1, PR_SaveFrame( ArtifactPath( artifact ).c_str() ) );

	// The light each effect throws around its place, a square a fifth of the field high.
	const float perUnit = ( height / 2.0f ) / ( capture::kFieldCameraHeight * std::tan( 25.0f * 3.14159265f / 180.0f ) );
	const int half = static_cast<int>( 120.0f * perUnit );
	auto around = [&]( float x, float z ) {
		int sx = 0, sy = 0;
		capture::FieldToScreen( x, z, width, height, sx, sy );
		return capture::LightAround( sx, sy, half, width, height );
	};
	const capture::Light torpedo = around( 330.0f, 720.0f - 12.0f * 20 );
	const capture::Light pulse = around( -330.0f, 240.0f - 15.0f * 8 );
	const capture::Light explosion = around( 330.0f, 200.0f );
	const capture::Light debris = around( 330.0f, -200.0f );
	const capture::Light wave = around( -330.0f, -600.0f );
	const int area = ( 2 * half + 1 ) * ( 2 * half + 1 );
	// a torpedo is a bigger, brighter shot than a pulse, and reddish: not a star
	EXPECT_GT( torpedo.lit, pulse.lit * 3 / 2 ) << "the torpedo stands out";
	EXPECT_GT( torpedo.red, torpedo.blue * 2 ) << "the torpedo glows orange";
	EXPECT_GT( torpedo.red / std::max( torpedo.lit, 1 ), 120 ) << "the torpedo is bright";
	// the small explosion fills a good part of its square; debris shows as pieces
	EXPECT_GT( explosion.lit, area / 12 ) << "the small explosion reads";
	EXPECT_GT( debris.lit, area / 80 ) << "the debris is seen";
	EXPECT_LT( debris.lit, area / 2 ) << "the debris is pieces, not a blot";
	// the shock wave at 30 ticks: a ring of radius 136 whose crest is lit all round
	int sx = 0, sy = 0;
	capture::FieldToScreen( -330.0f, -600.0f, width, height, sx, sy );
	const int r = static_cast<int>( 136.0f * 0.9f * perUnit );
	int crestLit = 0;
	for ( int i = 0; i < 16; ++i ) {
		const float a = 2.0f * 3.14159265f * i / 16;
		const capture::Light c = capture::LightAround( sx + static_cast<int>( r * std::cos( a ) ), sy + static_cast<int>( r * std::sin( a ) ),
		                                               static_cast<int>( 12.0f * perUnit ) + 1, width, height );
		crestLit += c.lit > 0 ? 1 : 0;
	}
	EXPECT_GE( crestLit, 14 ) << "the shock wave's ring";
	EXPECT_GT( wave.lit, 0 );

	EffectCatalog::Release();
	capture::CloseSceneLight( scene );
	PR_FreeCamera( camera );
	PR_CloseLibrary();
}

}  // namespace

TEST( ForgeEffectGalleryTest, EffectsAtTheirPeakAt1024x768 ) {
	ShootEffects( 1024, 768, "effects-1024x768.png" );
}

TEST( ForgeEffectGalleryTest, EffectsAtTheirPeakAt1280x1024 ) {
	ShootEffects( 1280, 1024, "effects-1280x1024.png" );
}
