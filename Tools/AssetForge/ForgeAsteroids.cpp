// ForgeAsteroids.cpp -- the five kinds of asteroid, each large, medium and small
// (AT1L to AT5S, radius 140, 90 and 45 at scale 1), and the debris pieces of each
// kind (part1 to part5, materials Part1 to Part5): clusters of pale shards with a hot edge.
//
// A rock is a subdivided icosahedron pushed in and out by fractal noise and
// craters; its texture is the same noise field painted onto the sphere, so it
// has no seam.
#include "ForgeKit.h"

#include <map>
#include <tuple>

namespace {

struct RockKind {
	const char *comment;
	Vec3 stretch;        // per-axis scale of the shape
	float lumps;         // how far the noise moves the surface (share of the radius)
	float frequency;     // size of the lumps
	float ridges;        // share of ridged noise in the shape
	int craters;
	Rgba dark, light, vein;
	float veins;         // share of the vein colour
};

const RockKind kKinds[5] = {
	{ "grey, cratered stone", V3( 1.0f, 0.92f, 1.05f ), 0.13f, 1.5f, 0.0f, 8,
	  RGBA( 0.22f, 0.21f, 0.20f ), RGBA( 0.62f, 0.60f, 0.57f ), RGBA( 0.80f, 0.78f, 0.74f ), 0.15f },
	{ "rusty iron, long and battered", V3( 1.35f, 0.80f, 0.90f ), 0.15f, 1.8f, 0.2f, 4,
	  RGBA( 0.20f, 0.11f, 0.06f ), RGBA( 0.62f, 0.36f, 0.18f ), RGBA( 0.75f, 0.55f, 0.35f ), 0.3f },
	{ "dark basalt with veins of ice", V3( 1.05f, 1.0f, 0.95f ), 0.10f, 2.2f, 0.6f, 3,
	  RGBA( 0.08f, 0.08f, 0.10f ), RGBA( 0.30f, 0.31f, 0.35f ), RGBA( 0.55f, 0.85f, 1.0f ), 0.55f },
	{ "red, very lumpy", V3( 1.1f, 0.95f, 1.0f ), 0.26f, 1.0f, 0.1f, 2,
	  RGBA( 0.25f, 0.06f, 0.04f ), RGBA( 0.70f, 0.25f, 0.14f ), RGBA( 0.95f, 0.60f, 0.35f ), 0.2f },
	{ "pale sandstone with sharp ridges", V3( 0.95f, 1.0f, 1.15f ), 0.16f, 1.4f, 0.9f, 5,
	  RGBA( 0.36f, 0.30f, 0.18f ), RGBA( 0.86f, 0.78f, 0.55f ), RGBA( 1.0f, 0.95f, 0.80f ), 0.25f },
};

struct Crater {
	Vec3 centre;
	float size, depth;
};

// Direction on the unit sphere <-> texture coordinates (u around y, v from bottom to top).
void SphereUv( Vec3 d, float &u, float &v ) {
	u = 0.5f + std::atan2( d.x, d.z ) / ( 2.0f * kPi );
	v = 0.5f + std::asin( std::max( -1.0f, std::min( 1.0f, d.y ) ) ) / kPi;
}

Vec3 UvDirection( float u, float v ) {
	const float lon = ( u - 0.5f ) * 2.0f * kPi, lat = ( v - 0.5f ) * kPi;
	return V3( std::cos( lat ) * std::sin( lon ), std::sin( lat ), std::cos( lat ) * std::cos( lon ) );
}

// The icosahedron with each face cut into n x n triangles (20 n^2 in all): unit directions
// and triangles. Points on a shared edge are made once, so the surface is closed.
void Icosphere( int n, std::vector<Vec3> &pts, std::vector<int> &tris ) {
	const float t = ( 1.0f + std::sqrt( 5.0f ) ) * 0.5f;
	std::vector<Vec3> corner = { V3( -1, t, 0 ), V3( 1, t, 0 ), V3( -1, -t, 0 ), V3( 1, -t, 0 ), V3( 0, -1, t ), V3( 0, 1, t ),
	                             V3( 0, -1, -t ), V3( 0, 1, -t ), V3( t, 0, -1 ), V3( t, 0, 1 ), V3( -t, 0, -1 ), V3( -t, 0, 1 ) };
	const int faces[60] = { 0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
	                        3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1 };
	pts.clear();
	tris.clear();
	std::map<std::tuple<long, long, long>, int> made;
	auto point = [&]( Vec3 p ) {
		p = Normalize( p );
		const std::tuple<long, long, long> key( std::lround( p.x * 1e5f ), std::lround( p.y * 1e5f ), std::lround( p.z * 1e5f ) );
		auto it = made.find( key );
		if ( it != made.end() ) {
			return it->second;
		}
		pts.push_back( p );
		made[key] = static_cast<int>( pts.size() ) - 1;
		return static_cast<int>( pts.size() ) - 1;
	};
	for ( int f = 0; f < 20; ++f ) {
		const Vec3 a = corner[faces[f * 3]], b = corner[faces[f * 3 + 1]], c = corner[faces[f * 3 + 2]];
		// the grid of the face: row i from a toward b, column j from a toward c
		std::vector<std::vector<int>> grid( n + 1 );
		for ( int i = 0; i <= n; ++i ) {
			for ( int j = 0; i + j <= n; ++j ) {
				grid[i].push_back( point( a + ( b - a ) * ( static_cast<float>( i ) / n ) + ( c - a ) * ( static_cast<float>( j ) / n ) ) );
			}
		}
		for ( int i = 0; i < n; ++i ) {
			for ( int j = 0; i + j < n; ++j ) {
				tris.insert( tris.end(), { grid[i][j], grid[i + 1][j], grid[i][j + 1] } );
				if ( i + j + 1 < n ) {
					tris.insert( tris.end(), { grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1] } );
				}
			}
		}
	}
}

// The height of the rock's surface in a direction, 1 = the mean radius.
float RockHeight( const RockKind &k, Vec3 d, uint32_t seed, const std::vector<Crater> &craters ) {
	const Vec3 p = d * k.frequency;
	float h = Fbm3( p, 6, seed, 2.0f, 0.6f ) * ( 1.0f - k.ridges ) + ( Ridged3( p, 5, seed + 9 ) - 0.5f ) * k.ridges * 1.4f;
	h *= k.lumps;
	// a broad warp first, so no rock is a ball
	h += k.lumps * 1.3f * Fbm3( d * 0.7f + V3( 3.1f, 7.3f, 1.7f ), 2, seed + 77 );
	for ( const Crater &c : craters ) {
		const float a = std::acos( std::max( -1.0f, std::min( 1.0f, Dot( d, c.centre ) ) ) ) / c.size;
		if ( a < 1.0f ) {
			h -= c.depth * ( 1.0f - a * a );
		}
		h += c.depth * 0.45f * std::exp( -( a - 1.0f ) * ( a - 1.0f ) * 12.0f );
	}
	return 1.0f + h;
}

std::vector<Crater> MakeCraters( int count, uint32_t seed ) {
	ForgeRandom rng( seed );
	std::vector<Crater> out;
	for ( int i = 0; i < count; ++i ) {
		const float z = rng.Range( -1.0f, 1.0f ), a = rng.Range( 0.0f, 2.0f * kPi ), r = std::sqrt( 1.0f - z * z );
		out.push_back( Crater{ V3( r * std::cos( a ), r * std::sin( a ), z ), rng.Range( 0.18f, 0.5f ), rng.Range( 0.06f, 0.13f ) } );
	}
	return out;
}

// One rock of the given mean radius as a smooth mesh of one material.
Mesh RockMesh( const RockKind &k, int cuts, float radius, uint32_t seed, const std::string &material ) {
	std::vector<Vec3> dirs;
	std::vector<int> tris;
	Icosphere( cuts, dirs, tris );
	const std::vector<Crater> craters = MakeCraters( k.craters, seed * 7 + 3 );
	std::vector<Vec3> pos( dirs.size() );
	for ( size_t i = 0; i < dirs.size(); ++i ) {
		const float h = RockHeight( k, dirs[i], seed, craters );
		const Vec3 p = dirs[i] * ( radius * h );
		pos[i] = V3( p.x * k.stretch.x, p.y * k.stretch.y, p.z * k.stretch.z );
	}
	std::vector<Vec3> normals( dirs.size(), V3( 0, 0, 0 ) );
	for ( size_t i = 0; i < tris.size(); i += 3 ) {
		const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
		Vec3 n = Cross( pos[b] - pos[a], pos[c] - pos[a] );
		if ( Dot( n, dirs[a] + dirs[b] + dirs[c] ) < 0.0f ) {
			n = n * -1.0f;
		}
		normals[a] = normals[a] + n;
		normals[b] = normals[b] + n;
		normals[c] = normals[c] + n;
	}
	Mesh mesh;
	const int g = mesh.Group( material );
	for ( size_t i = 0; i < dirs.size(); ++i ) {
		float u, v;
		SphereUv( dirs[i], u, v );
		mesh.AddVertex( pos[i], u, v, normals[i] );
	}
	// triangles across the back seam take copies of their vertices one turn on
	std::map<int, int> wrapped;
	for ( size_t i = 0; i < tris.size(); i += 3 ) {
		int idx[3] = { tris[i], tris[i + 1], tris[i + 2] };
		float umin = 1.0f, umax = 0.0f;
		for ( int j = 0; j < 3; ++j ) {
			umin = std::min( umin, mesh.vertices[idx[j]].u );
			umax = std::max( umax, mesh.vertices[idx[j]].u );
		}
		if ( umax - umin > 0.5f ) {
			for ( int j = 0; j < 3; ++j ) {
				if ( mesh.vertices[idx[j]].u < 0.5f ) {
					auto it = wrapped.find( idx[j] );
					if ( it == wrapped.end() ) {
						const MeshVertex v = mesh.vertices[idx[j]];
						it = wrapped.emplace( idx[j], mesh.AddVertex( v.p, v.u + 1.0f, v.v, v.n ) ).first;
					}
					idx[j] = it->second;
				}
			}
		}
		mesh.AddTriangle( g, idx[0], idx[1], idx[2], dirs[tris[i]] + dirs[tris[i + 1]] + dirs[tris[i + 2]] );
	}
	return mesh;
}

// The rock's colours over the whole sphere, from the same noise as its shape.
Image RockTexture( const RockKind &k, int w, int h, uint32_t seed ) {
	Image img( w, h );
	for ( int py = 0; py < h; ++py ) {
		for ( int px = 0; px < w; ++px ) {
			const Vec3 d = UvDirection( ( px + 0.5f ) / w, 1.0f - ( py + 0.5f ) / h );
			const float base = 0.5f + 0.5f * Fbm3( d * 3.0f, 5, seed + 50 );
			const float grain = 0.5f + 0.5f * Noise3( d.x * 40.0f, d.y * 40.0f, d.z * 40.0f, seed + 51 );
			const float vein = SmoothStep( 0.82f, 0.95f, Ridged3( d * 2.5f, 3, seed + 52 ) ) * k.veins;
			const float t = Clamp01( base * 0.8f + grain * 0.3f - 0.05f );
			Rgba c = RGBA( Mix( k.dark.r, k.light.r, t ), Mix( k.dark.g, k.light.g, t ), Mix( k.dark.b, k.light.b, t ) );
			c = RGBA( Mix( c.r, k.vein.r, vein ), Mix( c.g, k.vein.g, vein ), Mix( c.b, k.vein.b, vein ) );
			img.At( px, py ) = c;
		}
	}
	return img;
}


// ---- debris ----
//
// A debris piece is a few pixels across and tumbles over the fireball of the break, and all
// pieces of one effect share one orientation. So each model is a small cluster of shards of
// different shapes, sizes and turns (the pieces look varied however they all turn), with
// facets that glint as they tumble, painted lighter than the rock with a hot
// orange edge, so they stand out from the fireball and from the dark backdrop alike.

const char kDebrisTexture[] = "debris.jpg";
const int kDebrisTextureWidth = 64, kDebrisTextureHeight = 128, kDebrisBand = 16;

// The tint of each kind's shards: the pale stone, its darker grain, and the hot edge.
struct DebrisTint {
	Rgba pale, grain, hot;
};

const DebrisTint kDebrisTints[5] = {
	{ RGBA( 0.96f, 0.95f, 0.92f ), RGBA( 0.78f, 0.77f, 0.74f ), RGBA( 1.0f, 0.66f, 0.25f ) },  // grey stone
	{ RGBA( 1.0f, 0.74f, 0.46f ), RGBA( 0.86f, 0.52f, 0.28f ), RGBA( 1.0f, 0.92f, 0.50f ) },   // rusty iron
	{ RGBA( 0.76f, 0.93f, 1.0f ), RGBA( 0.56f, 0.70f, 0.84f ), RGBA( 1.0f, 0.64f, 0.30f ) },   // ice from the basalt's veins
	{ RGBA( 1.0f, 0.70f, 0.56f ), RGBA( 0.86f, 0.42f, 0.30f ), RGBA( 1.0f, 0.94f, 0.58f ) },   // red stone
	{ RGBA( 1.0f, 0.97f, 0.82f ), RGBA( 0.86f, 0.78f, 0.56f ), RGBA( 1.0f, 0.62f, 0.25f ) },   // sandstone
};

// One texture for all kinds: a band of rows per kind; across each band u runs from the white
// hot core (u = 0) through the kind's hot colour into its grained pale stone (u above 0.35).
Image DebrisTexture() {
	Image img( kDebrisTextureWidth, kDebrisTextureHeight );
	for ( int py = 0; py < kDebrisTextureHeight; ++py ) {
		const DebrisTint &t = kDebrisTints[std::min( 4, py / kDebrisBand )];
		for ( int px = 0; px < kDebrisTextureWidth; ++px ) {
			const float u = ( px + 0.5f ) / kDebrisTextureWidth;
			const float grain = Clamp01( 0.5f + 0.6f * Noise3( px * 0.45f, py * 0.45f, 0.5f, 4242 ) );
			Rgba c = RGBA( Mix( t.grain.r, t.pale.r, grain ), Mix( t.grain.g, t.pale.g, grain ), Mix( t.grain.b, t.pale.b, grain ) );
			const float hot = 1.0f - SmoothStep( 0.08f, 0.38f, u );
			c = RGBA( Mix( c.r, t.hot.r, hot ), Mix( c.g, t.hot.g, hot ), Mix( c.b, t.hot.b, hot ) );
			const float core = 1.0f - SmoothStep( 0.0f, 0.1f, u );
			c = RGBA( Mix( c.r, 1.0f, core ), Mix( c.g, 0.97f, core ), Mix( c.b, 0.85f, core ) );
			img.At( px, py ) = c;
		}
	}
	return img;
}

// The closed solids a shard is cut from, as unit directions and triangles.
enum ShardShape { SHARD_SLIVER, SHARD_CHIP, SHARD_WEDGE, SHARD_LUMP };

void ShardSolid( ShardShape shape, std::vector<Vec3> &dirs, std::vector<int> &tris ) {
	dirs.clear();
	tris.clear();
	switch ( shape ) {
	case SHARD_SLIVER:  // tetrahedron, 4 triangles
		dirs = { V3( 1, 1, 1 ), V3( 1, -1, -1 ), V3( -1, 1, -1 ), V3( -1, -1, 1 ) };
		tris = { 0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2 };
		break;
	case SHARD_CHIP:  // octahedron, 8 triangles
		dirs = { V3( 1, 0, 0 ), V3( -1, 0, 0 ), V3( 0, 1, 0 ), V3( 0, -1, 0 ), V3( 0, 0, 1 ), V3( 0, 0, -1 ) };
		tris = { 0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, 0, 4, 3, 4, 1, 3, 1, 5, 3, 5, 0, 3 };
		break;
	case SHARD_WEDGE:  // pentagonal bipyramid, 10 triangles
		dirs = { V3( 0, 1, 0 ), V3( 0, -1, 0 ) };
		for ( int i = 0; i < 5; ++i ) {
			const float a = 2.0f * kPi * i / 5;
			dirs.push_back( V3( std::cos( a ), 0.0f, std::sin( a ) ) );
		}
		for ( int i = 0; i < 5; ++i ) {
			const int a = 2 + i, b = 2 + ( i + 1 ) % 5;
			tris.insert( tris.end(), { 0, a, b, 1, b, a } );
		}
		break;
	case SHARD_LUMP:  // icosahedron, 20 triangles
		Icosphere( 1, dirs, tris );
		break;
	}
	for ( Vec3 &v : dirs ) {
		v = Normalize( v );
	}
}

Vec3 TurnXyz( Vec3 p, float ax, float ay, float az ) {
	p = V3( p.x, p.y * std::cos( ax ) - p.z * std::sin( ax ), p.y * std::sin( ax ) + p.z * std::cos( ax ) );
	p = V3( p.x * std::cos( ay ) + p.z * std::sin( ay ), p.y, -p.x * std::sin( ay ) + p.z * std::cos( ay ) );
	return V3( p.x * std::cos( az ) - p.y * std::sin( az ), p.x * std::sin( az ) + p.y * std::cos( az ), p.z );
}

// One shard: the solid with its corners pushed in and out, stretched, turned and moved to
// its place in the cluster. The corners nearest one side glow hot.
void AddShard( Mesh &mesh, int group, ShardShape shape, float size, Vec3 place, int band, ForgeRandom &rng ) {
	std::vector<Vec3> dirs;
	std::vector<int> tris;
	ShardSolid( shape, dirs, tris );
	const Vec3 stretch = V3( rng.Range( 0.8f, 1.5f ), rng.Range( 0.45f, 0.8f ), rng.Range( 0.6f, 1.1f ) );
	const float ax = rng.Range( 0.0f, 2.0f * kPi ), ay = rng.Range( 0.0f, 2.0f * kPi ), az = rng.Range( 0.0f, 2.0f * kPi );
	const Vec3 hotSide = Normalize( V3( rng.Range( -1.0f, 1.0f ), rng.Range( -1.0f, 1.0f ), rng.Range( -1.0f, 1.0f ) ) );
	const float stone = rng.Range( 0.5f, 0.9f );
	// rows of the kind's band, clear of its neighbours' colours
	const float vMid = 1.0f - ( band * kDebrisBand + kDebrisBand * 0.5f ) / kDebrisTextureHeight;
	const float vSpread = kDebrisBand * 0.25f / kDebrisTextureHeight;
	std::vector<Vec3> pos( dirs.size() );
	std::vector<float> u( dirs.size() ), v( dirs.size() );
	for ( size_t i = 0; i < dirs.size(); ++i ) {
		const Vec3 p = dirs[i] * ( size * rng.Range( 0.75f, 1.15f ) );
		pos[i] = place + TurnXyz( V3( p.x * stretch.x, p.y * stretch.y, p.z * stretch.z ), ax, ay, az );
		const float heat = SmoothStep( 0.1f, 0.8f, Dot( dirs[i], hotSide ) );
		u[i] = Mix( stone + rng.Range( -0.08f, 0.08f ), 0.02f, heat );
		v[i] = vMid + rng.Range( -vSpread, vSpread );
	}
	// Blended models are drawn without depth writes or culling, so a shard's far faces often
	// land over its near ones, and the shared orientation is anything at all. So the corners of
	// every face take normals that point three ways apart (three corners of a tetrahedron, turned
	// anyhow): whichever face shows and however the cluster is turned, most faces have a lit
	// corner, and the light runs across them as glints.
	const Vec3 spread[3] = { V3( 1, 1, 1 ), V3( 1, -1, -1 ), V3( -1, 1, -1 ) };
	for ( size_t i = 0; i < tris.size(); i += 3 ) {
		const float nx = rng.Range( 0.0f, 2.0f * kPi ), ny = rng.Range( 0.0f, 2.0f * kPi ), nz = rng.Range( 0.0f, 2.0f * kPi );
		int corner[3];
		for ( int k = 0; k < 3; ++k ) {
			const int at = tris[i + k];
			corner[k] = mesh.AddVertex( pos[at], u[at], v[at], TurnXyz( Normalize( spread[k] ), nx, ny, nz ) );
		}
		mesh.AddTriangle( group, corner[0], corner[1], corner[2], ( pos[tris[i]] + pos[tris[i + 1]] + pos[tris[i + 2]] ) * ( 1.0f / 3.0f ) - place );
	}
}

// The cluster of a kind: one lump, wedges, chips and slivers around it, each kind its own
// mix and layout (high detail 48 triangles, low detail 22).
Mesh DebrisMesh( int kind, bool high, const std::string &material ) {
	struct Shard {
		ShardShape shape;
		float size, reach;  // mean radius, distance of its centre from the cluster's
	};
	static const std::vector<Shard> kHigh = { { SHARD_LUMP, 11.0f, 2.0f }, { SHARD_WEDGE, 7.5f, 17.0f },
	                                          { SHARD_CHIP, 5.5f, 19.0f }, { SHARD_SLIVER, 6.0f, 18.0f }, { SHARD_CHIP, 4.0f, 14.0f } };
	static const std::vector<Shard> kLow = { { SHARD_CHIP, 11.0f, 2.0f }, { SHARD_WEDGE, 7.5f, 17.0f }, { SHARD_SLIVER, 6.0f, 18.0f } };
	ForgeRandom rng( 700 + kind );
	Mesh mesh;
	const int g = mesh.Group( material );
	const float start = rng.Range( 0.0f, 2.0f * kPi );
	const std::vector<Shard> &shards = high ? kHigh : kLow;
	for ( size_t i = 0; i < shards.size(); ++i ) {
		// spread round the centre, some above and some below
		const float a = start + 2.0f * kPi * i / shards.size() + rng.Range( -0.4f, 0.4f );
		const float r = shards[i].reach * rng.Range( 0.8f, 1.1f );
		const Vec3 place = V3( r * std::cos( a ), rng.Range( -0.4f, 0.4f ) * r, r * std::sin( a ) );
		AddShard( mesh, g, shards[i].shape, shards[i].size * rng.Range( 0.85f, 1.15f ), place, kind - 1, rng );
	}
	return mesh;
}

}  // namespace

void ForgeAsteroids( ArchiveSet &out ) {
	const char sizes[3] = { 'L', 'M', 'S' };
	const float radius[3] = { 140.0f, 90.0f, 45.0f };
	// the outermost lumps reach about the hit radius
	const float meanShare = 0.9f;
	for ( Detail d : { DETAIL_HIGH, DETAIL_LOW } ) {
		out.AddTexture( d, kDebrisTexture, EncodeJpg( DebrisTexture(), 92 ) );
		for ( int kind = 1; kind <= 5; ++kind ) {
			const RockKind &k = kKinds[kind - 1];
			const std::string digit = std::to_string( kind );
			const std::string texture = "at" + digit + "rock.jpg";
			const int tw = d == DETAIL_HIGH ? 256 : 128;
			out.AddTexture( d, texture, EncodeJpg( RockTexture( k, tw, tw / 2, 1000 + kind ), 90 ) );
			for ( int s = 0; s < 3; ++s ) {
				// as many triangles as a rock of that size shows on screen, so that a whole
				// level-36 field stays under 13,000: high detail 320, 180 and 80 triangles for
				// large, medium and small, low detail 80, 80 and 20
				const int highCuts[3] = { 4, 3, 2 }, lowCuts[3] = { 2, 2, 1 };
				const int cuts = d == DETAIL_HIGH ? highCuts[s] : lowCuts[s];
				const Mesh mesh = RockMesh( k, cuts, radius[s] * meanShare, 10 * kind + s, "AT" + digit + "Rock" );
				out.AddModel( d, std::string( "AT" ) + digit + sizes[s], mesh, { Material( "AT" + digit + "Rock", texture, 8 ) },
				              std::string( "asteroid kind " ) + digit + ": " + k.comment );
			}
			// the debris of this kind: a cluster of light shards with hot edges; the particles
			// fade it through the material
			out.AddModel( d, "part" + digit, DebrisMesh( kind, d == DETAIL_HIGH, "Part" + digit ),
			              { Material( "Part" + digit, kDebrisTexture, 38 ) }, std::string( "debris of asteroid kind " ) + digit );
		}
	}
}
