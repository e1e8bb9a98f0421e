// ForgeArchivesTest.cpp -- the forged archives hold every model, texture and sound the
// game loads, under the names the game spells them, and the engine's own loaders read
// each one with the materials the game looks up.
#include "Engine.h"
#include "EngineFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum { GAME = 1, LOW = 2, BOTH = 3 };
enum Kind { MODEL, TEXTURE, SOUND };

struct Asset {
	const char *name;  // as the game's code spells it
	Kind kind;
	int archives;
	std::vector<const char *> materials;  // the names the game finds in the model
};

// Every file the game's code loads from its data archives.
const std::vector<Asset> &GameAssets() {
	static const std::vector<Asset> assets = {
		// ships (ship set-up) and the title screen's ship views
		{ "ship0.pro", MODEL, BOTH, {} }, { "ship1.pro", MODEL, BOTH, {} },
		{ "ship2.pro", MODEL, BOTH, {} }, { "ship3.pro", MODEL, BOTH, {} },
		{ "Ship0.pro", MODEL, BOTH, {} }, { "Ship1.pro", MODEL, BOTH, {} },
		{ "Ship2.pro", MODEL, BOTH, {} }, { "Ship3.pro", MODEL, BOTH, {} },
		{ "Ship0w.pro", MODEL, BOTH, {} }, { "Ship1w.pro", MODEL, BOTH, {} },
		{ "Ship2w.pro", MODEL, BOTH, {} }, { "Ship3w.pro", MODEL, BOTH, {} },
		{ "Shield.pro", MODEL, BOTH, { "Shield" } }, { "ShieldO.pro", MODEL, BOTH, { "ShieldO" } },
		// asteroids
		{ "AT1L.pro", MODEL, BOTH, {} }, { "AT1M.pro", MODEL, BOTH, {} }, { "AT1S.pro", MODEL, BOTH, {} },
		{ "AT2L.pro", MODEL, BOTH, {} }, { "AT2M.pro", MODEL, BOTH, {} }, { "AT2S.pro", MODEL, BOTH, {} },
		{ "AT3L.pro", MODEL, BOTH, {} }, { "AT3M.pro", MODEL, BOTH, {} }, { "AT3S.pro", MODEL, BOTH, {} },
		{ "AT4L.pro", MODEL, BOTH, {} }, { "AT4M.pro", MODEL, BOTH, {} }, { "AT4S.pro", MODEL, BOTH, {} },
		{ "AT5L.pro", MODEL, BOTH, {} }, { "AT5M.pro", MODEL, BOTH, {} }, { "AT5S.pro", MODEL, BOTH, {} },
		// effect models
		{ "part1.pro", MODEL, BOTH, { "Part1" } }, { "part2.pro", MODEL, BOTH, { "Part2" } },
		{ "part3.pro", MODEL, BOTH, { "Part3" } }, { "part4.pro", MODEL, BOTH, { "Part4" } },
		{ "part5.pro", MODEL, BOTH, { "Part5" } }, { "rwave.pro", MODEL, BOTH, { "RWave" } },
		{ "rub1.pro", MODEL, BOTH, { "Rub" } }, { "rub2.pro", MODEL, BOTH, { "Rub" } }, { "rub3.pro", MODEL, BOTH, { "Rub" } },
		// power-ups
		{ "shieldpn.pro", MODEL, BOTH, {} }, { "shieldpa.pro", MODEL, BOTH, {} },
		{ "torppn.pro", MODEL, BOTH, {} }, { "torppa.pro", MODEL, BOTH, {} },
		{ "overpn.pro", MODEL, BOTH, {} }, { "overpa.pro", MODEL, BOTH, {} },
		{ "phasepn.pro", MODEL, BOTH, {} }, { "phasepa.pro", MODEL, BOTH, {} },
		// backdrops
		{ "bg1.pro", MODEL, BOTH, {} }, { "bg2.pro", MODEL, BOTH, {} }, { "bg3.pro", MODEL, BOTH, {} },
		{ "bg4.pro", MODEL, BOTH, {} }, { "bg5.pro", MODEL, BOTH, {} },
		// sprites of the effect table
		{ "ionp.pcx", TEXTURE, BOTH, {} }, { "ionpO.pcx", TEXTURE, BOTH, {} }, { "plasp.pcx", TEXTURE, BOTH, {} },
		{ "PlaspO.pcx", TEXTURE, BOTH, {} }, { "plaspO.pcx", TEXTURE, BOTH, {} }, { "torp.pcx", TEXTURE, BOTH, {} },
		{ "EngBrn.pcx", TEXTURE, BOTH, {} }, { "flash.jpg", TEXTURE, BOTH, {} },
		// head-up panels, screens, pointer, caret
		{ "OShld.dds", TEXTURE, BOTH, {} }, { "OTor.dds", TEXTURE, BOTH, {} }, { "OPhs.dds", TEXTURE, BOTH, {} },
		{ "OOver.dds", TEXTURE, BOTH, {} }, { "Title.dds", TEXTURE, BOTH, {} }, { "End.dds", TEXTURE, BOTH, {} },
		{ "Multi.dds", TEXTURE, BOTH, {} }, { "Mouse.dds", TEXTURE, BOTH, {} }, { "white.jpg", TEXTURE, BOTH, {} },
		// the sound bank reads game.dat whatever the detail setting
		{ "respawn.wav", SOUND, GAME, {} }, { "gshield.wav", SOUND, GAME, {} }, { "fprim.wav", SOUND, GAME, {} },
		{ "hshield.wav", SOUND, GAME, {} }, { "fsec.wav", SOUND, GAME, {} }, { "explode1.wav", SOUND, GAME, {} },
		{ "explode2.wav", SOUND, GAME, {} }, { "explode3.wav", SOUND, GAME, {} }, { "htorp.wav", SOUND, GAME, {} },
		{ "gtorp.wav", SOUND, GAME, {} }, { "thrust.wav", SOUND, GAME, {} }, { "click.wav", SOUND, GAME, {} },
		{ "gphase.wav", SOUND, GAME, {} }, { "uphase.wav", SOUND, GAME, {} }, { "gover.wav", SOUND, GAME, {} },
		{ "uover.wav", SOUND, GAME, {} }, { "game.wav", SOUND, GAME, {} },
	};
	return assets;
}

// Materials whose transparency the game changes every frame: they must blend.
const char *const kFadingMaterials[] = { "Shield", "ShieldO", "Part1", "Part2", "Part3", "Part4", "Part5", "RWave", "Rub" };

std::string DataFile( const char *name ) { return std::string( TRIVORN_GAME_DIR ) + "/data/" + name; }

bool Exists( const std::string &path ) {
	struct stat st;
	return stat( path.c_str(), &st ) == 0;
}

std::string ReadAll( const std::string &path ) {
	std::ifstream in( path, std::ios::binary );
	return std::string( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
}

// What one archive's models look like, for comparing the two detail levels.
struct ModelInfo {
	int triangles;
	float radius;
	PR_Point min, max;
};

class ForgeArchivesTest : public ::testing::Test {
protected:
	void SetUp() override {
		PR_SetHeadless( true );
		PR_InitTextures( 5000 );
		PR_InitMaterials( 5000 );
	}
	void TearDown() override {
		PR_CloseLibrary();
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
	}

	// Loads every model of the archive through the engine; the result by name.
	std::map<std::string, ModelInfo> LoadModels( const char *archive, int mask ) {
		std::map<std::string, ModelInfo> out;
		PR_InitMaterials( 5000 );
		PR_InitTextures( 5000 );
		PR_OpenLibrary( DataFile( archive ).c_str() );
		for ( const Asset &a : GameAssets() ) {
			if ( a.kind != MODEL || !( a.archives & mask ) ) {
				continue;
			}
			PR_Object *o = PR_LoadPRO( a.name, 0 );
			EXPECT_NE( nullptr, o ) << a.name << " in " << archive;
			if ( !o ) {
				continue;
			}
			EXPECT_GT( o->triangleCount, 0 ) << a.name;
			for ( const char *m : a.materials ) {
				EXPECT_GE( PR_FindMaterial( m ), 0 ) << a.name << " lacks material " << m << " in " << archive;
			}
			out[a.name] = ModelInfo{ o->triangleCount, o->radius, o->boundsMin, o->boundsMax };
			PR_DeleteObject( o );
		}
		return out;
	}
};

}  // namespace

TEST_F( ForgeArchivesTest, EveryModelLoadsWithItsMaterialsAndTextures ) {
	for ( const char *archive : { "game.dat", "gamelow.dat" } ) {
		ASSERT_TRUE( Exists( DataFile( archive ) ) ) << archive;
		const std::map<std::string, ModelInfo> models = LoadModels( archive, archive[4] == 'l' ? LOW : GAME );
		// every material the models brought has its texture loaded
		int materials = 0;
		for ( int i = 0; i < 5000; ++i ) {
			const PR_Material *m = PR_GetMaterial( i );
			if ( !m ) {
				continue;
			}
			++materials;
			EXPECT_GE( m->texture, 0 ) << m->name << " in " << archive;
			EXPECT_GT( PR_GetTextureWidth( m->texture ), 0 ) << m->name << " in " << archive;
		}
		EXPECT_GT( materials, 40 );
		for ( const char *name : kFadingMaterials ) {
			const PR_Material *m = PR_GetMaterial( PR_FindMaterial( name ) );
			ASSERT_NE( nullptr, m ) << name;
			EXPECT_TRUE( m->method == T_TRANSLUCENT_TEXTURED || m->method == T_XTRANSLUCENT_TEXTURED || m->method == T_LIGHTMAP_ADD )
				<< name << " must blend so that its fade shows";
		}
	}
}

TEST_F( ForgeArchivesTest, ModelsHaveTheSizesThePlayFieldExpects ) {
	const std::map<std::string, ModelInfo> models = LoadModels( "game.dat", GAME );
	size_t expected = 0;
	for ( const Asset &a : GameAssets() ) {
		expected += a.kind == MODEL ? 1 : 0;
	}
	ASSERT_EQ( expected, models.size() );
	// asteroids reach about their hit radius at scale 1
	const struct { char size; float radius; } sizes[] = { { 'L', 140.0f }, { 'M', 90.0f }, { 'S', 45.0f } };
	for ( int kind = 1; kind <= 5; ++kind ) {
		for ( const auto &s : sizes ) {
			const std::string name = "AT" + std::to_string( kind ) + s.size + ".pro";
			const ModelInfo &m = models.at( name );
			EXPECT_GT( m.radius, s.radius * 0.8f ) << name;
			EXPECT_LT( m.radius, s.radius * 1.45f ) << name;
		}
	}
	// ships: the nose (gun muzzle, z forward in the ship table) is the front of the hull
	const float gunZ[4] = { 40.0f, 42.0f, 32.0f, 35.0f };
	const float hull[4] = { 50.0f, 50.0f, 42.0f, 35.0f };
	for ( int i = 0; i < 4; ++i ) {
		const ModelInfo &m = models.at( "ship" + std::to_string( i ) + ".pro" );
		EXPECT_LE( m.min.z, -gunZ[i] ) << "ship" << i;
		EXPECT_GT( m.min.z, -gunZ[i] - 8.0f ) << "ship" << i;
		EXPECT_LT( m.radius, hull[i] * 1.15f ) << "ship" << i;
		EXPECT_GT( m.radius, hull[i] * 0.75f ) << "ship" << i;
		EXPECT_EQ( m.triangles, models.at( "Ship" + std::to_string( i ) + "w.pro" ).triangles );
	}
	EXPECT_GT( models.at( "ship0.pro" ).max.x - models.at( "ship0.pro" ).min.x,
	           models.at( "ship3.pro" ).max.x - models.at( "ship3.pro" ).min.x );
	// shells and the shock wave are scaled by the game from radius 1
	EXPECT_NEAR( 1.0f, models.at( "Shield.pro" ).radius, 0.05f );
	EXPECT_NEAR( 1.0f, models.at( "ShieldO.pro" ).radius, 0.05f );
	EXPECT_NEAR( 1.0f, models.at( "rwave.pro" ).radius, 0.1f );
	EXPECT_NEAR( 0.0f, models.at( "rwave.pro" ).max.y - models.at( "rwave.pro" ).min.y, 0.01f );
	// backdrops: seen from the game camera (1400 above the field, near 1000, far 16000), every
	// point of the sphere lies beyond the field and inside the far plane, however it turns
	for ( int i = 1; i <= 5; ++i ) {
		const ModelInfo &m = models.at( "bg" + std::to_string( i ) + ".pro" );
		EXPECT_GT( m.radius - 1400.0f, 1100.0f ) << "bg" << i;
		EXPECT_LT( m.radius + 1400.0f, 16000.0f ) << "bg" << i;
		EXPECT_NEAR( m.radius, -m.min.y, m.radius * 0.02f ) << "bg" << i << " is a sphere around the origin";
	}
}

TEST_F( ForgeArchivesTest, LowDetailHasFewerPolygonsAndSmallerTextures ) {
	const std::map<std::string, ModelInfo> high = LoadModels( "game.dat", GAME );
	const std::map<std::string, ModelInfo> low = LoadModels( "gamelow.dat", LOW );
	ASSERT_EQ( high.size(), low.size() );
	for ( const auto &h : high ) {
		EXPECT_LE( low.at( h.first ).triangles, h.second.triangles ) << h.first;
		EXPECT_NEAR( low.at( h.first ).radius, h.second.radius, h.second.radius * 0.3f ) << h.first;
	}
	for ( const char *name : { "ship0.pro", "Ship3w.pro", "Shield.pro", "AT1L.pro", "AT5S.pro", "part2.pro", "rwave.pro", "bg1.pro" } ) {
		EXPECT_LT( low.at( name ).triangles * 2, high.at( name ).triangles ) << name << " keeps too many polygons";
	}
	// sprites keep their pixel size (it is their world size); screens shrink
	std::map<std::string, int> width[2];
	const char *archives[2] = { "game.dat", "gamelow.dat" };
	for ( int k = 0; k < 2; ++k ) {
		PR_InitTextures( 5000 );
		PR_OpenLibrary( DataFile( archives[k] ).c_str() );
		for ( const Asset &a : GameAssets() ) {
			if ( a.kind == TEXTURE ) {
				width[k][a.name] = PR_GetTextureWidth( PR_LoadTexture( a.name ) );
			}
		}
	}
	for ( const char *sprite : { "ionp.pcx", "ionpO.pcx", "plasp.pcx", "PlaspO.pcx", "torp.pcx", "EngBrn.pcx", "flash.jpg" } ) {
		EXPECT_EQ( width[0][sprite], width[1][sprite] ) << sprite;
	}
	for ( const char *screen : { "Title.dds", "End.dds", "Multi.dds", "OShld.dds" } ) {
		EXPECT_LT( width[1][screen], width[0][screen] ) << screen;
	}
}

TEST_F( ForgeArchivesTest, TexturesDecodeWithTheShapesTheScreensNeed ) {
	for ( const char *archive : { "game.dat", "gamelow.dat" } ) {
		PR_InitTextures( 5000 );
		PR_OpenLibrary( DataFile( archive ).c_str() );
		for ( const Asset &a : GameAssets() ) {
			if ( a.kind != TEXTURE ) {
				continue;
			}
			const int t = PR_LoadTexture( a.name );
			ASSERT_GE( t, 0 ) << a.name << " in " << archive;
			EXPECT_GT( PR_GetTextureWidth( t ), 0 ) << a.name;
			EXPECT_GT( PR_GetTextureHeight( t ), 0 ) << a.name;
		}
		// the two spellings of the overdrive plasma name one texture
		EXPECT_EQ( PR_LoadTexture( "PlaspO.pcx" ), PR_LoadTexture( "plaspO.pcx" ) );
		// the pointer: its tip is the solid top-left texel, the far corner is clear
		const int mouse = PR_LoadTexture( "Mouse.dds" );
		EXPECT_EQ( 0xffu, PR_GetTexturePixel( mouse, 0, 0 ) >> 24 ) << archive;
		EXPECT_EQ( 0u, PR_GetTexturePixel( mouse, PR_GetTextureWidth( mouse ) - 1, PR_GetTextureHeight( mouse ) - 1 ) >> 24 );
		EXPECT_EQ( PR_GetTextureHeight( mouse ), 2 * PR_GetTextureWidth( mouse ) ) << "15 x 30 on the screen";
		// panels cut their shape out with alpha
		const int panel = PR_LoadTexture( "OShld.dds" );
		EXPECT_EQ( 0u, PR_GetTexturePixel( panel, 0, 0 ) >> 24 );
		const int half = PR_GetTextureWidth( panel ) / 2;
		EXPECT_GT( PR_GetTexturePixel( panel, half, half ) >> 24, 0x80u );
		// sprites glow on black, so their edges add nothing
		for ( const char *sprite : { "ionp.pcx", "torp.pcx", "EngBrn.pcx", "flash.jpg" } ) {
			const int s = PR_LoadTexture( sprite );
			const int w = PR_GetTextureWidth( s );
			EXPECT_LT( PR_GetTexturePixel( s, 0, 0 ) & 0xffffffu, 0x080808u ) << sprite;
			const unsigned mid = PR_GetTexturePixel( s, w / 2, w / 2 );
			EXPECT_GT( std::max( { mid & 0xffu, ( mid >> 8 ) & 0xffu, ( mid >> 16 ) & 0xffu } ), 0xc0u ) << sprite << " is bright in the middle";
		}
	}
}

// Reads the 16-bit samples of a PCM WAV; false when it is not one.
static bool ReadPcm16( const std::vector<unsigned char> &b, std::vector<short> &samples, int &rate ) {
	auto u16 = [&]( size_t o ) { return static_cast<unsigned>( b[o] | ( b[o + 1] << 8 ) ); };
	auto u32 = [&]( size_t o ) { return u16( o ) | ( u16( o + 2 ) << 16 ); };
	if ( b.size() < 44 || std::string( b.begin(), b.begin() + 4 ) != "RIFF" || std::string( b.begin() + 8, b.begin() + 12 ) != "WAVE" ) {
		return false;
	}
	bool format = false;
	for ( size_t o = 12; o + 8 <= b.size(); ) {
		const std::string id( b.begin() + o, b.begin() + o + 4 );
		const size_t len = u32( o + 4 );
		if ( id == "fmt " ) {
			format = u16( o + 8 ) == 1 && u16( o + 10 ) == 1 && u16( o + 22 ) == 16;
			rate = static_cast<int>( u32( o + 12 ) );
		} else if ( id == "data" && format && o + 8 + len <= b.size() ) {
			for ( size_t i = 0; i + 1 < len; i += 2 ) {
				samples.push_back( static_cast<short>( u16( o + 8 + i ) ) );
			}
			return !samples.empty();
		}
		o += 8 + len + ( len & 1 );
	}
	return false;
}

TEST_F( ForgeArchivesTest, SoundsAreShortCleanSixteenBitPcmInTheNormalArchive ) {
	setenv( "ALSOFT_DRIVERS", "null", 0 );
	ASSERT_EQ( 1, SND_InitializeSound() );
	SND_AllocSamples( 256 );
	PR_OpenLibrary( DataFile( "game.dat" ).c_str() );
	for ( const Asset &a : GameAssets() ) {
		if ( a.kind != SOUND ) {
			continue;
		}
		EXPECT_GE( SND_LoadWAV( a.name ), 0 ) << a.name;
		std::vector<unsigned char> bytes;
		ASSERT_TRUE( EngineReadFile( a.name, bytes ) ) << a.name;
		std::vector<short> s;
		int rate = 0;
		ASSERT_TRUE( ReadPcm16( bytes, s, rate ) ) << a.name << " is not 16-bit PCM mono";
		const float seconds = static_cast<float>( s.size() ) / rate;
		EXPECT_GT( seconds, 0.04f ) << a.name;
		EXPECT_LT( seconds, 2.5f ) << a.name;
		int peak = 0;
		for ( short v : s ) {
			peak = std::max( peak, std::abs( static_cast<int>( v ) ) );
		}
		EXPECT_LT( peak, 32000 ) << a.name << " clips";
		EXPECT_GT( peak, 8000 ) << a.name << " is too quiet";
		// it starts and ends on silence: no click
		EXPECT_LT( std::abs( static_cast<int>( s.front() ) ), 300 ) << a.name;
		EXPECT_LT( std::abs( static_cast<int>( s.back() ) ), 300 ) << a.name;
	}
	SND_FreeSamples();
	SND_ShutdownSound();
}

// A model's triangles by the places of their corners: corners written at one position are
// one point (as the eye sees the surface, whatever their normals and texture places).
struct ObjSurface {
	std::vector<std::tuple<float, float, float>> points;
	std::vector<int> triangles;  // three point indices each
};

static ObjSurface ReadSurface( const std::string &objText ) {
	ObjSurface out;
	std::map<std::tuple<float, float, float>, int> ids;
	std::vector<int> vertexId;
	size_t start = 0;
	while ( start < objText.size() ) {
		size_t end = objText.find( '\n', start );
		if ( end == std::string::npos ) {
			end = objText.size();
		}
		const std::string line = objText.substr( start, end - start );
		start = end + 1;
		float x, y, z;
		int a, b, c;
		if ( std::sscanf( line.c_str(), "v %f %f %f", &x, &y, &z ) == 3 ) {
			const auto key = std::make_tuple( x + 0.0f, y + 0.0f, z + 0.0f );  // -0 and 0 are one place
			auto it = ids.emplace( key, static_cast<int>( ids.size() ) );
			if ( it.second ) {
				out.points.push_back( key );
			}
			vertexId.push_back( it.first->second );
		} else if ( std::sscanf( line.c_str(), "f %d/%*d/%*d %d/%*d/%*d %d/%*d/%*d", &a, &b, &c ) == 3 ) {
			out.triangles.insert( out.triangles.end(), { vertexId.at( a - 1 ), vertexId.at( b - 1 ), vertexId.at( c - 1 ) } );
		}
	}
	return out;
}

// Every edge of a closed surface, found by the positions its ends are written with, is
// shared by exactly two triangles: no crack to see the clear colour through, and no
// overlap that additive drawing would show as a bright seam.
static void ExpectClosed( const std::string &objText, const std::string &name ) {
	const ObjSurface surface = ReadSurface( objText );
	std::map<std::pair<int, int>, int> edges;
	for ( size_t i = 0; i < surface.triangles.size(); i += 3 ) {
		for ( int k = 0; k < 3; ++k ) {
			const int p = surface.triangles[i + k], q = surface.triangles[i + ( k + 1 ) % 3];
			if ( p != q ) {
				++edges[std::make_pair( std::min( p, q ), std::max( p, q ) )];
			}
		}
	}
	ASSERT_FALSE( edges.empty() ) << name;
	int open = 0;
	for ( const auto &e : edges ) {
		open += e.second != 2 ? 1 : 0;
	}
	EXPECT_EQ( 0, open ) << name << ": edges not shared by exactly two triangles";
}

// How many separate pieces (sets of triangles joined by shared corners) a surface has.
static int PieceCount( const ObjSurface &surface ) {
	std::vector<int> root( surface.points.size() );
	for ( size_t i = 0; i < root.size(); ++i ) {
		root[i] = static_cast<int>( i );
	}
	auto find = [&]( int p ) {
		while ( root[p] != p ) {
			p = root[p] = root[root[p]];
		}
		return p;
	};
	for ( size_t i = 0; i < surface.triangles.size(); i += 3 ) {
		root[find( surface.triangles[i + 1] )] = find( surface.triangles[i] );
		root[find( surface.triangles[i + 2] )] = find( surface.triangles[i] );
	}
	int pieces = 0;
	for ( size_t i = 0; i < root.size(); ++i ) {
		pieces += find( static_cast<int>( i ) ) == static_cast<int>( i ) ? 1 : 0;
	}
	return pieces;
}

TEST_F( ForgeArchivesTest, BackdropsRocksAndShellsAreClosedSurfaces ) {
	for ( const char *archive : { "game.dat", "gamelow.dat" } ) {
		PR_OpenLibrary( DataFile( archive ).c_str() );
		std::vector<std::string> names = { "Shield.pro", "ShieldO.pro" };
		for ( int i = 1; i <= 5; ++i ) {
			names.push_back( "bg" + std::to_string( i ) + ".pro" );
			for ( const char *size : { "L", "M", "S" } ) {
				names.push_back( "AT" + std::to_string( i ) + size + ".pro" );
			}
		}
		for ( const std::string &name : names ) {
			std::vector<unsigned char> bytes;
			ASSERT_TRUE( EngineReadFile( name.c_str(), bytes ) ) << name;
			ExpectClosed( std::string( bytes.begin(), bytes.end() ), name + " in " + archive );
		}
	}
}

// A burst is 16 or 32 pieces, all turned alike: each kind's debris is a few closed shards
// (so the pieces look varied), cheap enough for a screen full of bursts, cheaper still in low
// detail, and no two kinds share a shape.
TEST_F( ForgeArchivesTest, DebrisIsAFewClosedShardsWithinItsBudget ) {
	const struct {
		const char *archive;
		int maxTriangles;
	} archives[] = { { "game.dat", 99 }, { "gamelow.dat", 40 } };
	for ( const auto &a : archives ) {
		PR_OpenLibrary( DataFile( a.archive ).c_str() );
		std::vector<std::vector<std::tuple<float, float, float>>> shapes;
		for ( int kind = 1; kind <= 5; ++kind ) {
			const std::string name = "part" + std::to_string( kind ) + ".pro";
			std::vector<unsigned char> bytes;
			ASSERT_TRUE( EngineReadFile( name.c_str(), bytes ) ) << name;
			const std::string text( bytes.begin(), bytes.end() );
			const ObjSurface surface = ReadSurface( text );
			const std::string where = name + " in " + a.archive;
			EXPECT_LE( static_cast<int>( surface.triangles.size() / 3 ), a.maxTriangles ) << where;
			EXPECT_GE( PieceCount( surface ), 3 ) << where << " is not a cluster of shards";
			ExpectClosed( text, where );
			std::vector<std::tuple<float, float, float>> points = surface.points;
			std::sort( points.begin(), points.end() );
			for ( size_t k = 0; k < shapes.size(); ++k ) {
				EXPECT_NE( shapes[k], points ) << where << " has the shape of part" << k + 1;
			}
			shapes.push_back( points );
		}
	}
}

TEST_F( ForgeArchivesTest, TheForgeWritesTheSameBytesEveryTime ) {
	const std::string folder = MakeTempFolder( "forge" );
	ASSERT_FALSE( folder.empty() );
	const std::string forge = std::string( TRIVORN_BINARY_DIR ) + "/Tools/AssetForge/assetforge";
	ASSERT_EQ( 0, std::system( ( "'" + forge + "' '" + folder + "' > /dev/null" ).c_str() ) );
	for ( const char *archive : { "game.dat", "gamelow.dat" } ) {
		const std::string built = ReadAll( DataFile( archive ) ), again = ReadAll( folder + "/" + archive );
		EXPECT_FALSE( again.empty() ) << archive;
		EXPECT_TRUE( built == again ) << archive << " differs from one run to the next";
	}
	RemoveFolder( folder );
}
