// ForgeKit.h -- the forge's shared tools: numbers, noise, images, meshes, archives.
//
// Every family of assets (ships, asteroids, effects, power-ups, backdrops, screens,
// head-up panels, sounds) builds its files with these and hands them to an
// ArchiveSet, which the archive step writes into game.dat and gamelow.dat.
// Nothing here reads a clock or an unseeded generator: the same build gives the
// same bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// ---------------------------------------------------------------- numbers

struct Vec3 {
	float x, y, z;
};
inline Vec3 V3( float x, float y, float z ) { return Vec3{ x, y, z }; }
inline Vec3 operator+( Vec3 a, Vec3 b ) { return V3( a.x + b.x, a.y + b.y, a.z + b.z ); }
inline Vec3 operator-( Vec3 a, Vec3 b ) { return V3( a.x - b.x, a.y - b.y, a.z - b.z ); }
inline Vec3 operator*( Vec3 a, float s ) { return V3( a.x * s, a.y * s, a.z * s ); }
inline float Dot( Vec3 a, Vec3 b ) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross( Vec3 a, Vec3 b ) {
	return V3( a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x );
}
inline float Length( Vec3 a ) { return std::sqrt( Dot( a, a ) ); }
inline Vec3 Normalize( Vec3 a ) {
	const float l = Length( a );
	return l > 0.0f ? a * ( 1.0f / l ) : V3( 0.0f, 1.0f, 0.0f );
}
inline float Clamp01( float v ) { return v < 0.0f ? 0.0f : ( v > 1.0f ? 1.0f : v ); }
inline float Mix( float a, float b, float t ) { return a + ( b - a ) * t; }
inline float SmoothStep( float e0, float e1, float v ) {
	const float t = Clamp01( ( v - e0 ) / ( e1 - e0 ) );
	return t * t * ( 3.0f - 2.0f * t );
}

const float kPi = 3.14159265358979f;

// The forge's own generator (xorshift64*), so the assets never depend on the
// game's shared random numbers or the C library.
class ForgeRandom {
public:
	explicit ForgeRandom( uint64_t seed ) : state( seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull ) {
		if ( state == 0 ) {
			state = 1;
		}
	}
	uint32_t Next() {
		state ^= state >> 12;
		state ^= state << 25;
		state ^= state >> 27;
		return static_cast<uint32_t>( ( state * 0x2545F4914F6CDD1Dull ) >> 32 );
	}
	// 0 to 1, 1 excluded
	float Unit() { return ( Next() >> 8 ) * ( 1.0f / 16777216.0f ); }
	float Range( float lo, float hi ) { return lo + ( hi - lo ) * Unit(); }

private:
	uint64_t state;
};

// Smooth value noise in three dimensions, about -1 to 1; seed picks the pattern.
float Noise3( float x, float y, float z, uint32_t seed );
// Fractal sum of octaves of Noise3, about -1 to 1.
float Fbm3( Vec3 p, int octaves, uint32_t seed, float lacunarity = 2.0f, float gain = 0.5f );
// Ridged fractal noise, 0 to about 1: sharp crests where the noise crosses zero.
float Ridged3( Vec3 p, int octaves, uint32_t seed );

// ---------------------------------------------------------------- images

struct Rgba {
	float r, g, b, a;
};
inline Rgba RGBA( float r, float g, float b, float a = 1.0f ) { return Rgba{ r, g, b, a }; }

// A picture of float colours 0..1, top row first.
struct Image {
	int width = 0;
	int height = 0;
	std::vector<Rgba> pixels;

	Image() {}
	Image( int w, int h, Rgba fill = RGBA( 0, 0, 0, 1 ) ) : width( w ), height( h ), pixels( w * h, fill ) {}
	Rgba &At( int x, int y ) { return pixels[y * width + x]; }
	const Rgba &At( int x, int y ) const { return pixels[y * width + x]; }
	// Adds colour weighted by w (clipped at write time).
	void Add( int x, int y, Rgba c, float w );
	// Blends colour over the pixel with coverage w (alpha kept at least as high).
	void Blend( int x, int y, Rgba c, float w );
	// Bilinear sample with u, v 0..1 over the whole picture, edges clamped.
	Rgba Sample( float u, float v ) const;
	// A copy scaled to the given size (box filter when shrinking).
	Image Resized( int w, int h ) const;
};

// Paints a shape given by inside( x, y ) in pixel units over the picture, its
// edge smoothed by 4 x 4 samples per pixel; the shape's coverage becomes alpha.
template <typename Inside>
void FillShape( Image &img, Rgba colour, Inside inside ) {
	for ( int y = 0; y < img.height; ++y ) {
		for ( int x = 0; x < img.width; ++x ) {
			int hits = 0;
			for ( int j = 0; j < 4; ++j ) {
				for ( int i = 0; i < 4; ++i ) {
					hits += inside( x + ( i + 0.5f ) * 0.25f, y + ( j + 0.5f ) * 0.25f ) ? 1 : 0;
				}
			}
			if ( hits ) {
				img.Blend( x, y, colour, hits / 16.0f );
			}
		}
	}
}

// True when (x, y) lies inside the polygon (x, y pairs).
bool InsidePolygon( const std::vector<float> &poly, float x, float y );
// Distance from (x, y) to the polygon's outline.
float DistanceToOutline( const std::vector<float> &poly, float x, float y );

// File encoders: each returns the whole file.
Bytes EncodePcx( const Image &img );               // 24-bit, three planes, run-length packed
Bytes EncodeDds( const Image &img, bool alpha );   // uncompressed 32-bit (A8R8G8B8) or 24-bit (R8G8B8)
Bytes EncodeDxt1Dds( const Image &img );           // DXT1, opaque, top level only (ForgeDxt.cpp)
Bytes EncodeJpg( const Image &img, int quality );  // baseline JPEG

// ---------------------------------------------------------------- meshes

struct MeshVertex {
	Vec3 p;
	float u, v;
	Vec3 n;
};

struct MeshGroup {
	std::string material;
	std::vector<int> indices;  // triangles
};

struct Mesh {
	std::vector<MeshVertex> vertices;
	std::vector<MeshGroup> groups;

	int Group( const std::string &material );
	int AddVertex( Vec3 p, float u, float v, Vec3 n );
	// A triangle with the winding turned so that its face normal looks along outward.
	void AddTriangle( int group, int a, int b, int c, Vec3 outward );
	// A flat-shaded triangle of its own three vertices, wound and lit to face outward.
	void AddFlat( int group, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, const float uv[6] );
	// A flat quad a-b-c-d (in order around its edge) as two flat triangles.
	void AddFlatQuad( int group, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, const float uv[8] );
	// Turns the whole mesh by 90 degrees about x: +y goes to +z, +z to -y.
	void RotateX90();
	int TriangleCount() const;
};

// How a model's top view maps onto its texture: u along x, v along z, both over
// the square -extent..extent (the camera of the game always looks from above).
struct PlanarMap {
	float extent;
	void At( Vec3 p, float &u, float &v ) const {
		u = ( p.x / extent + 1.0f ) * 0.5f;
		v = ( p.z / extent + 1.0f ) * 0.5f;
	}
};

struct MeshMaterial {
	std::string name;
	std::string texture;  // file in the same archive
	int method;           // 8 solid, 38 fading, 40 tinted, 69 additive
	float kd[3];
	float alpha;          // 0..1
};

// The .pro text (OBJ) of a mesh that takes its materials from mtlName.
std::string WriteObj( const Mesh &mesh, const std::string &mtlName, const std::string &comment );
// The .mtl text of the materials.
std::string WriteMtl( const std::vector<MeshMaterial> &materials );

// A body of revolution-like solid along z: rings of the given number of sides
// through the stations, flat-shaded, capped at both ends, textured from above.
struct LoftStation {
	float z, halfWidth, halfHeight, y;
};
void AddLoft( Mesh &mesh, int group, float x, const std::vector<LoftStation> &stations, int sides,
              float squareness, const PlanarMap &map );
// A flat slab: a convex outline in the x-z plane (x, z pairs in order around it) from y0 to y1.
void AddPlate( Mesh &mesh, int group, const std::vector<float> &outline, float y0, float y1, const PlanarMap &map );
// The same outline with x mirrored (the other wing).
std::vector<float> MirrorX( const std::vector<float> &outline );
// A smooth sphere around the origin with its poles on the z axis; u runs once around, v pole to pole.
// Facing inward when inward is set (seen from inside).
void AddUvSphere( Mesh &mesh, int group, float radius, int segments, int rings, bool inward );

inline MeshMaterial Material( const std::string &name, const std::string &texture, int method, float alpha = 1.0f ) {
	return MeshMaterial{ name, texture, method, { 1.0f, 1.0f, 1.0f }, alpha };
}

// ---------------------------------------------------------------- archives

enum ArchiveMask { IN_GAME = 1, IN_LOW = 2, IN_BOTH = 3 };

// The detail levels a family builds: the normal archive and the low-detail one.
enum Detail { DETAIL_LOW = 0, DETAIL_HIGH = 1 };

struct ArchiveEntry {
	std::string name;
	Bytes data;
	bool compress;
};

struct ArchiveSet {
	std::vector<ArchiveEntry> game;
	std::vector<ArchiveEntry> low;

	void Add( int mask, const std::string &name, const Bytes &data, bool compress = true );
	void AddText( int mask, const std::string &name, const std::string &text );
	// model.pro and model.mtl for one detail level.
	void AddModel( Detail detail, const std::string &baseName, const Mesh &mesh,
	               const std::vector<MeshMaterial> &materials, const std::string &comment );
	// A texture for one detail level (JPG and PNG files are stored as they are, the rest packed).
	void AddTexture( Detail detail, const std::string &name, const Bytes &data );
};

inline int MaskOf( Detail d ) { return d == DETAIL_HIGH ? IN_GAME : IN_LOW; }

// How an archive's entries are written: one DOS time and date on every entry, never the
// clock's, so every build gives the same bytes; the deflate level of packed entries; and
// whether each entry carries the Unix file mode rw-r--r--.
struct ZipStamp {
	unsigned short dosTime, dosDate;
	int deflateLevel;
	bool unixMode;
};

// The data archives': 1 January 2000, 12:00, level 6, with the Unix mode.
extern const ZipStamp kArchiveStamp;

// Writes one ZIP archive, its entries in order; false when it cannot be written.
bool WriteZipArchive( const std::string &path, const std::vector<ArchiveEntry> &entries,
                      const ZipStamp &stamp = kArchiveStamp );

// ---------------------------------------------------------------- families

void ForgeShips( ArchiveSet &out );
void ForgeAsteroids( ArchiveSet &out );
void ForgeEffects( ArchiveSet &out );
void ForgePowerUps( ArchiveSet &out );
void ForgeBackdrops( ArchiveSet &out );
void ForgeScreens( ArchiveSet &out );
void ForgeHud( ArchiveSet &out );
void ForgeSounds( ArchiveSet &out );
