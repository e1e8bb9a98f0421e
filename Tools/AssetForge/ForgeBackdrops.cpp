// ForgeBackdrops.cpp -- the five space scenes (bg1 to bg5) that turn slowly around
// the play field.
//
// Each is a sphere of radius 9000 round the origin, seen from inside: the game's
// camera sits 1400 above the field with its far plane at 16000, so the whole
// shell lies between 7600 and 10400 away, behind everything in play, whichever
// way the backdrop turns. The sphere is a cube pushed out to a ball, one texture
// per face, each painted from the same field of stars and nebula over every
// direction, so the faces meet without seams and there are no poles.
#include "ForgeKit.h"

#include <thread>

namespace {

const float kBackdropRadius = 9000.0f;

struct Scene {
	const char *comment;
	Rgba cloudA, cloudB, highlight;
	float cover;      // how much of the sky the nebula fills, 0..1
	float frequency;  // size of its clouds
	float dust;       // dark lanes through it
	int stars;        // over the whole sphere
	Vec3 band;        // axis of a bright band of stars and glow; zero for none
	float bandGlow;
	uint32_t seed;
};

const Scene kScenes[5] = {
	{ "deep field: faint violet veils and a rich star field", RGBA( 0.20f, 0.10f, 0.35f ), RGBA( 0.05f, 0.10f, 0.30f ),
	  RGBA( 0.70f, 0.60f, 1.0f ), 0.45f, 1.3f, 0.3f, 9000, V3( 0.3f, 0.8f, 0.5f ), 0.10f, 11 },
	{ "blue nebula with dark dust lanes", RGBA( 0.05f, 0.25f, 0.55f ), RGBA( 0.10f, 0.45f, 0.60f ),
	  RGBA( 0.75f, 0.95f, 1.0f ), 0.65f, 1.0f, 0.6f, 6000, V3( 0, 0, 0 ), 0.0f, 22 },
	{ "emerald clouds lit gold at their crests", RGBA( 0.03f, 0.30f, 0.20f ), RGBA( 0.10f, 0.40f, 0.08f ),
	  RGBA( 0.95f, 0.95f, 0.50f ), 0.45f, 1.6f, 0.5f, 6000, V3( 0, 0, 0 ), 0.0f, 33 },
	{ "crimson storm of gas", RGBA( 0.45f, 0.05f, 0.05f ), RGBA( 0.55f, 0.22f, 0.04f ),
	  RGBA( 1.0f, 0.75f, 0.45f ), 0.75f, 1.2f, 0.5f, 5000, V3( 0, 0, 0 ), 0.0f, 44 },
	{ "a golden band of the galaxy across the sky", RGBA( 0.35f, 0.25f, 0.08f ), RGBA( 0.20f, 0.12f, 0.05f ),
	  RGBA( 1.0f, 0.90f, 0.60f ), 0.28f, 1.4f, 0.7f, 12000, V3( 0.2f, 0.3f, 0.93f ), 0.35f, 55 },
};

struct Face {
	Vec3 n, u, v;
};

const Face kFaces[6] = {
	{ V3( 1, 0, 0 ), V3( 0, 0, 1 ), V3( 0, 1, 0 ) },  { V3( -1, 0, 0 ), V3( 0, 0, -1 ), V3( 0, 1, 0 ) },
	{ V3( 0, 1, 0 ), V3( 1, 0, 0 ), V3( 0, 0, 1 ) },  { V3( 0, -1, 0 ), V3( 1, 0, 0 ), V3( 0, 0, -1 ) },
	{ V3( 0, 0, 1 ), V3( -1, 0, 0 ), V3( 0, 1, 0 ) }, { V3( 0, 0, -1 ), V3( 1, 0, 0 ), V3( 0, 1, 0 ) },
};

Vec3 FaceDirection( const Face &f, float s, float t ) { return Normalize( f.n + f.u * s + f.v * t ); }

// Texture coordinate of face parameter s or t (-1..1): the edge texels sit exactly
// on the cube's edges, so both faces of an edge show the same colour there.
float FaceUv( float s, int size ) { return ( ( s + 1.0f ) * 0.5f * ( size - 1 ) + 0.5f ) / size; }

Rgba SkyColour( const Scene &sc, Vec3 d ) {
	Vec3 p = d * ( sc.frequency * 1.7f ) + V3( 5.1f, 2.3f, 7.7f );
	// the clouds are pulled along a second noise field into streaks and filaments
	p = p + V3( Fbm3( p + V3( 1.7f, 9.2f, 0.0f ), 3, sc.seed + 11 ), Fbm3( p + V3( 8.3f, 2.8f, 4.1f ), 3, sc.seed + 12 ),
	            Fbm3( p + V3( 0.5f, 4.4f, 7.9f ), 3, sc.seed + 13 ) ) * 0.9f;
	const float n = 0.5f + 0.5f * Fbm3( p, 7, sc.seed, 2.0f, 0.55f );
	const float shape = 0.5f + 0.5f * Fbm3( p * 0.5f, 3, sc.seed + 1 );
	float density = SmoothStep( 0.5f - 0.5f * sc.cover, 0.95f, 0.5f + ( n - 0.5f ) * 2.0f + ( shape - 0.5f ) * 1.6f );
	const float dust = SmoothStep( 0.55f, 0.75f, 0.5f + 0.5f * Fbm3( p * 2.3f, 4, sc.seed + 2 ) );
	density *= 1.0f - sc.dust * dust;
	float glow = 0.0f;
	if ( sc.bandGlow > 0.0f ) {
		const float off = Dot( d, Normalize( sc.band ) );
		glow = sc.bandGlow * std::exp( -off * off * 18.0f ) * ( 0.6f + 0.4f * n ) * ( 1.0f - sc.dust * dust * 0.8f );
	}
	const float mixAB = 0.5f + 0.5f * Fbm3( p * 0.8f + V3( 3, 1, 4 ), 3, sc.seed + 3 );
	const float crest = SmoothStep( 0.7f, 1.0f, density ) * 0.5f;
	Rgba c = RGBA( Mix( sc.cloudA.r, sc.cloudB.r, mixAB ), Mix( sc.cloudA.g, sc.cloudB.g, mixAB ), Mix( sc.cloudA.b, sc.cloudB.b, mixAB ) );
	// brighter knots inside the clouds, so a wide cloud is not one flat wash
	const float i = density * ( 0.3f + 1.1f * n * n ), h = crest * density * 0.25f + glow * 0.5f;
	// a soft shoulder keeps the brightest clouds well below the play field's glows
	auto tone = []( float x ) { return 0.75f * ( 1.0f - std::exp( -1.4f * x ) ); };
	return RGBA( tone( c.r * i + sc.highlight.r * h ) + 0.004f, tone( c.g * i + sc.highlight.g * h ) + 0.004f,
	             tone( c.b * i + sc.highlight.b * h ) + 0.008f );
}

// A star as a small round spot; the brightest get a faint cross of light.
void SplatStar( Image &img, float cx, float cy, float sigma, Rgba colour, float brightness, bool glint ) {
	const int reach = static_cast<int>( std::ceil( sigma * 3.0f + ( glint ? sigma * 6.0f : 0.0f ) ) );
	const int x0 = static_cast<int>( std::floor( cx ) ), y0 = static_cast<int>( std::floor( cy ) );
	for ( int y = y0 - reach; y <= y0 + reach + 1; ++y ) {
		for ( int x = x0 - reach; x <= x0 + reach + 1; ++x ) {
			const float dx = x - cx, dy = y - cy;
			float w = std::exp( -( dx * dx + dy * dy ) / ( 2.0f * sigma * sigma ) );
			if ( glint ) {
				const float ax = std::exp( -dy * dy / ( 0.5f * sigma * sigma ) ) * std::exp( -std::fabs( dx ) / ( sigma * 2.5f ) );
				const float ay = std::exp( -dx * dx / ( 0.5f * sigma * sigma ) ) * std::exp( -std::fabs( dy ) / ( sigma * 2.5f ) );
				w += 0.35f * ( ax + ay );
			}
			img.Add( x, y, colour, w * brightness );
		}
	}
}

void PaintScene( const Scene &sc, int size, Image faces[6] ) {
	for ( int f = 0; f < 6; ++f ) {
		faces[f] = Image( size, size );
		for ( int py = 0; py < size; ++py ) {
			const float t = -1.0f + 2.0f * ( size - 1 - py ) / ( size - 1 );
			for ( int px = 0; px < size; ++px ) {
				const float s = -1.0f + 2.0f * px / ( size - 1 );
				faces[f].At( px, py ) = SkyColour( sc, FaceDirection( kFaces[f], s, t ) );
			}
		}
	}
	ForgeRandom rng( sc.seed * 1000 + 7 );
	const float pixelScale = size / 1024.0f;
	for ( int i = 0; i < sc.stars; ++i ) {
		// a direction spread evenly over the sphere, more of them in the band
		const float z = rng.Range( -1.0f, 1.0f ), a = rng.Range( 0.0f, 2.0f * kPi ), r = std::sqrt( 1.0f - z * z );
		Vec3 d = V3( r * std::cos( a ), r * std::sin( a ), z );
		const float keep = rng.Unit();
		if ( sc.bandGlow > 0.0f ) {
			const float off = Dot( d, Normalize( sc.band ) );
			if ( keep > 0.35f + 0.65f * std::exp( -off * off * 12.0f ) ) {
				continue;
			}
		}
		const float mag = rng.Unit();
		const float brightness = 0.15f + 1.0f * mag * mag * mag * mag;
		const float sigma = std::max( 0.55f, ( 0.6f + 0.9f * mag * mag ) * pixelScale );
		const float temp = rng.Unit();
		const Rgba colour = temp < 0.3f ? RGBA( 0.75f, 0.85f, 1.0f )
		                                : ( temp < 0.8f ? RGBA( 1.0f, 1.0f, 1.0f ) : RGBA( 1.0f, 0.85f, 0.6f ) );
		const bool glint = mag > 0.985f;
		for ( int f = 0; f < 6; ++f ) {
			const float dn = Dot( d, kFaces[f].n );
			if ( dn <= 0.4f ) {
				continue;
			}
			const float s = Dot( d, kFaces[f].u ) / dn, t = Dot( d, kFaces[f].v ) / dn;
			const float margin = 0.05f;
			if ( std::fabs( s ) > 1.0f + margin || std::fabs( t ) > 1.0f + margin ) {
				continue;
			}
			const float px = ( s + 1.0f ) * 0.5f * ( size - 1 ), py = ( size - 1 ) - ( t + 1.0f ) * 0.5f * ( size - 1 );
			SplatStar( faces[f], px, py, sigma, colour, brightness, glint );
		}
	}
}

Mesh SphereMesh( int grid, const std::string &prefix, int textureSize ) {
	Mesh mesh;
	for ( int f = 0; f < 6; ++f ) {
		const int g = mesh.Group( prefix + "Sky" + std::to_string( f ) );
		const int base = static_cast<int>( mesh.vertices.size() );
		for ( int j = 0; j <= grid; ++j ) {
			for ( int i = 0; i <= grid; ++i ) {
				const float s = -1.0f + 2.0f * i / grid, t = -1.0f + 2.0f * j / grid;
				// the corner is taken from whole numbers on the cube, so two faces that share an
				// edge compute the very same vertices there: no crack, and no overlap that the
				// additive drawing would show as a bright seam
				const Face &fc = kFaces[f];
				const Vec3 lattice = fc.n * static_cast<float>( grid ) + fc.u * static_cast<float>( 2 * i - grid ) +
				                     fc.v * static_cast<float>( 2 * j - grid );
				const Vec3 d = Normalize( lattice );
				mesh.AddVertex( d * kBackdropRadius, FaceUv( s, textureSize ), FaceUv( t, textureSize ), d * -1.0f );
			}
		}
		for ( int j = 0; j < grid; ++j ) {
			for ( int i = 0; i < grid; ++i ) {
				const int a = base + j * ( grid + 1 ) + i, b = a + 1, c = a + grid + 1, dd = c + 1;
				const Vec3 in = mesh.vertices[a].n;
				mesh.AddTriangle( g, a, b, dd, in );
				mesh.AddTriangle( g, a, dd, c, in );
			}
		}
	}
	return mesh;
}

}  // namespace

// The six faces of backdrop scene 0..4 at the given size, as painted before compression (the
// encoder's test compares the two).
void PaintBackdropFaces( int scene, int size, Image faces[6] ) { PaintScene( kScenes[scene], size, faces ); }

void ForgeBackdrops( ArchiveSet &out ) {
	const int highSize = 1024, lowSize = 512;
	// the five scenes paint and compress at once, each on a thread of its own; the result does
	// not depend on the order. The faces are DXT1: an eighth of their RGBA size on the card, and
	// the game holds every backdrop there from the start of a game
	Bytes files[2][5][6];
	std::vector<std::thread> painters;
	for ( int b = 0; b < 5; ++b ) {
		painters.emplace_back( [b, &files]() {
			Image faces[6];
			PaintScene( kScenes[b], highSize, faces );
			for ( int f = 0; f < 6; ++f ) {
				files[DETAIL_HIGH][b][f] = EncodeDxt1Dds( faces[f] );
				files[DETAIL_LOW][b][f] = EncodeDxt1Dds( faces[f].Resized( lowSize, lowSize ) );
			}
		} );
	}
	for ( std::thread &t : painters ) {
		t.join();
	}
	for ( Detail d : { DETAIL_HIGH, DETAIL_LOW } ) {
		const int size = d == DETAIL_HIGH ? highSize : lowSize;
		for ( int b = 0; b < 5; ++b ) {
			const std::string name = "bg" + std::to_string( b + 1 );
			const std::string prefix = "Bg" + std::to_string( b + 1 );
			std::vector<MeshMaterial> materials;
			for ( int f = 0; f < 6; ++f ) {
				const std::string texture = name + "_" + std::to_string( f ) + ".dds";
				materials.push_back( Material( prefix + "Sky" + std::to_string( f ), texture, 69 ) );
				out.AddTexture( d, texture, files[d][b][f] );
			}
			out.AddModel( d, name, SphereMesh( d == DETAIL_HIGH ? 16 : 6, prefix, size ), materials,
			              std::string( "backdrop: " ) + kScenes[b].comment + "; a sphere of radius 9000 seen from inside" );
		}
	}
}
