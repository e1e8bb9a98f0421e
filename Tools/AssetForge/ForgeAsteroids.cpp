// ForgeAsteroids.cpp -- the five kinds of asteroid, each large, medium and small
// (AT1L to AT5S, radius 140, 90 and 45 at scale 1), and the debris pieces of each
// kind (part1 to part5, materials Part1 to Part5) in the same rock.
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

}  // namespace

void ForgeAsteroids( ArchiveSet &out ) {
	const char sizes[3] = { 'L', 'M', 'S' };
	const float radius[3] = { 140.0f, 90.0f, 45.0f };
	// the outermost lumps reach about the hit radius
	const float meanShare = 0.9f;
	for ( Detail d : { DETAIL_HIGH, DETAIL_LOW } ) {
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
			// the debris of this kind, in the same rock; the particles fade it through the material
			RockKind chunkKind = k;
			chunkKind.lumps = k.lumps * 2.2f + 0.1f;
			chunkKind.stretch = V3( k.stretch.x * 1.3f, k.stretch.y * 0.7f, k.stretch.z );
			chunkKind.craters = 0;
			// a chunk is a few pixels across: 80 triangles, 20 in low detail
			const Mesh chunk = RockMesh( chunkKind, d == DETAIL_HIGH ? 2 : 1, 11.0f, 500 + kind, "Part" + digit );
			out.AddModel( d, "part" + digit, chunk, { Material( "Part" + digit, texture, 38 ) },
			              std::string( "debris of asteroid kind " ) + digit );
		}
	}
}
