// ForgeMesh.cpp -- the forge's meshes and their model files (.pro as OBJ text, .mtl).
#include "ForgeKit.h"

#include <cstdio>

// Finds the group by its material name or appends an empty one. Groups are only ever appended
// here, so an index handed out earlier stays valid, and asking twice for one material gives the
// same group.
int Mesh::Group( const std::string &material ) {
	for ( size_t i = 0; i < groups.size(); ++i ) {
		if ( groups[i].material == material ) {
			return static_cast<int>( i );
		}
	}
	groups.push_back( MeshGroup{ material, {} } );
	return static_cast<int>( groups.size() ) - 1;
}

// Equal vertices are not merged, and the index returned counts from 0. A zero normal becomes
// straight up through Normalize.
int Mesh::AddVertex( Vec3 p, float u, float v, Vec3 n ) {
	vertices.push_back( MeshVertex{ p, u, v, Normalize( n ) } );
	return static_cast<int>( vertices.size() ) - 1;
}

void Mesh::AddTriangle( int group, int a, int b, int c, Vec3 outward ) {
	const Vec3 pa = vertices[a].p, pb = vertices[b].p, pc = vertices[c].p;
	const Vec3 n = Cross( pb - pa, pc - pa );
	std::vector<int> &idx = groups[group].indices;
	idx.push_back( a );
	// The cross product's sign tells which way a-b-c faces; swapping the last two corners reverses
	// it. A triangle edge-on to outward gives 0 and keeps the order it came in. The stored vertex
	// normals are not touched.
	if ( Dot( n, outward ) >= 0.0f ) {
		idx.push_back( b );
		idx.push_back( c );
	} else {
		idx.push_back( c );
		idx.push_back( b );
	}
}

void Mesh::AddFlat( int group, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, const float uv[6] ) {
	Vec3 n = Cross( b - a, c - a );
	// The cross product's length is twice the area. Returning before any vertex is added leaves no
	// orphans, and lets a quad with two coinciding corners shrink to a single triangle.
	if ( Length( n ) < 1e-8f ) {
		return;  // a sliver with no area
	}
	if ( Dot( n, outward ) < 0.0f ) {
		n = n * -1.0f;
	}
	// The corners are not shared with neighbouring faces, since each vertex holds one normal and
	// sharing would smooth the edge. Passing n on as the outward direction makes winding and
	// lighting agree.
	const int ia = AddVertex( a, uv[0], uv[1], n );
	const int ib = AddVertex( b, uv[2], uv[3], n );
	const int ic = AddVertex( c, uv[4], uv[5], n );
	AddTriangle( group, ia, ib, ic, n );
}

// Splits along the diagonal a-c, so the corners must run around the edge; a crossed order would
// give overlapping triangles.
void Mesh::AddFlatQuad( int group, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, const float uv[8] ) {
	const float t1[6] = { uv[0], uv[1], uv[2], uv[3], uv[4], uv[5] };
	const float t2[6] = { uv[0], uv[1], uv[4], uv[5], uv[6], uv[7] };
	AddFlat( group, a, b, c, outward, t1 );
	AddFlat( group, a, c, d, outward, t2 );
}

// This is a true rotation, not a mirroring, so the triangles keep their winding and the indices
// stay as they are. Texture coordinates do not change either: a picture mapped from above before
// the turn ends up on the faces looking along z.
void Mesh::RotateX90() {
	for ( MeshVertex &v : vertices ) {
		v.p = V3( v.p.x, -v.p.z, v.p.y );
		v.n = V3( v.n.x, -v.n.z, v.n.y );
	}
}

int Mesh::TriangleCount() const {
	size_t n = 0;
	for ( const MeshGroup &g : groups ) {
		n += g.indices.size() / 3;
	}
	return static_cast<int>( n );
}

std::string WriteObj( const Mesh &mesh, const std::string &mtlName, const std::string &comment ) {
	std::string s;
	s.reserve( mesh.vertices.size() * 96 );
	char line[160];
	s += "# " + comment + "\n";
	s += "# Trivorn model: nose along -z, y up, world units. Edit with any OBJ tool.\n";
	s += "mtllib " + mtlName + "\n";
	// Positions, texture coordinates and normals are written as three lists in the same vertex
	// order, so one number serves for all three in a face line.
	for ( const MeshVertex &v : mesh.vertices ) {
		std::snprintf( line, sizeof( line ), "v %.4f %.4f %.4f\n", v.p.x, v.p.y, v.p.z );
		s += line;
	}
	for ( const MeshVertex &v : mesh.vertices ) {
		std::snprintf( line, sizeof( line ), "vt %.5f %.5f\n", v.u, v.v );
		s += line;
	}
	for ( const MeshVertex &v : mesh.vertices ) {
		std::snprintf( line, sizeof( line ), "vn %.4f %.4f %.4f\n", v.n.x, v.n.y, v.n.z );
		s += line;
	}
	for ( const MeshGroup &g : mesh.groups ) {
		if ( g.indices.empty() ) {
			continue;
		}
		s += "usemtl " + g.material + "\n";
		for ( size_t i = 0; i + 2 < g.indices.size(); i += 3 ) {
			// OBJ counts from 1, the mesh from 0. The loop condition drops an incomplete triangle
			// at the end of a group.
			const int a = g.indices[i] + 1, b = g.indices[i + 1] + 1, c = g.indices[i + 2] + 1;
			std::snprintf( line, sizeof( line ), "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c );
			s += line;
		}
	}
	return s;
}

std::string WriteMtl( const std::vector<MeshMaterial> &materials ) {
	std::string s = "# Trivorn materials: Kd colour, d alpha, map_Kd texture, method = rendering method\n"
	                "# (8 solid, 10 alpha tested, 38 texture x alpha, 40 texture x colour and alpha, 69 additive)\n";
	char line[160];
	for ( const MeshMaterial &m : materials ) {
		// Names are appended to the string directly and only numbers pass through the fixed
		// buffer, so a long name is not cut off.
		s += "\nnewmtl " + m.name + "\n";
		std::snprintf( line, sizeof( line ), "Kd %.3f %.3f %.3f\nd %.3f\n", m.kd[0], m.kd[1], m.kd[2], m.alpha );
		s += line;
		if ( !m.texture.empty() ) {
			s += "map_Kd " + m.texture + "\n";
		}
		std::snprintf( line, sizeof( line ), "method %d\n", m.method );
		s += line;
	}
	return s;
}

void AddLoft( Mesh &mesh, int group, float x, const std::vector<LoftStation> &stations, int sides,
              float squareness, const PlanarMap &map ) {
	// ring k of station i; squareness 0 gives an ellipse, towards 1 a box
	auto ringPoint = [&]( const LoftStation &s, int k ) {
		// The half step puts flat sides, not corners, at top and bottom for four sides: the angles
		// are 45, 135, 225 and 315 degrees.
		const float a = 2.0f * kPi * ( k + 0.5f ) / sides;
		const float c = std::cos( a ), sn = std::sin( a );
		// The exponent falls from 1 to 0.4 as squareness goes from 0 to 1, pushing points
		// outwards: 0.7071 at 45 degrees becomes about 0.87. The power is taken of the absolute
		// value and the sign put back, because a negative base with a fractional exponent gives
		// NaN.
		const float e = 1.0f - 0.6f * squareness;
		const float cx = ( c < 0.0f ? -1.0f : 1.0f ) * std::pow( std::fabs( c ), e );
		const float sy = ( sn < 0.0f ? -1.0f : 1.0f ) * std::pow( std::fabs( sn ), e );
		return V3( x + s.halfWidth * cx, s.y + s.halfHeight * sy, s.z );
	};
	auto uvOf = [&]( Vec3 p, float *uv ) { map.At( p, uv[0], uv[1] ); };
	for ( size_t i = 0; i + 1 < stations.size(); ++i ) {
		const LoftStation &s0 = stations[i], &s1 = stations[i + 1];
		const Vec3 axis = V3( x, ( s0.y + s1.y ) * 0.5f, ( s0.z + s1.z ) * 0.5f );
		for ( int k = 0; k < sides; ++k ) {
			const Vec3 a = ringPoint( s0, k ), b = ringPoint( s0, ( k + 1 ) % sides );
			const Vec3 c = ringPoint( s1, ( k + 1 ) % sides ), d = ringPoint( s1, k );
			float uv[8];
			uvOf( a, uv );
			uvOf( b, uv + 2 );
			uvOf( c, uv + 4 );
			uvOf( d, uv + 6 );
			// Outward is the direction from the body's axis to the middle of the face, so it only
			// points sideways, even where the body tapers.
			const Vec3 mid = ( a + b + c + d ) * 0.25f;
			Vec3 out = mid - axis;
			out.z = 0.0f;
			mesh.AddFlatQuad( group, a, b, c, d, out, uv );
		}
	}
	for ( int end = 0; end < 2; ++end ) {
		const LoftStation &s = end == 0 ? stations.front() : stations.back();
		// An end that narrows to nothing needs no cap. The caps face -z at the first station and
		// +z at the last, so stations must be listed with rising z.
		if ( s.halfWidth <= 0.0f || s.halfHeight <= 0.0f ) {
			continue;
		}
		const Vec3 centre = V3( x, s.y, s.z );
		const Vec3 out = V3( 0.0f, 0.0f, end == 0 ? -1.0f : 1.0f );
		for ( int k = 0; k < sides; ++k ) {
			const Vec3 a = ringPoint( s, k ), b = ringPoint( s, ( k + 1 ) % sides );
			float uv[6];
			uvOf( centre, uv );
			uvOf( a, uv + 2 );
			uvOf( b, uv + 4 );
			mesh.AddFlat( group, centre, a, b, out, uv );
		}
	}
}

std::vector<float> MirrorX( const std::vector<float> &outline ) {
	std::vector<float> m;
	// Mirroring reverses the direction around the outline, so the points are read from last to
	// first to restore it: { 1, 2, 3, 4 } becomes { -3, 4, -1, 2 }.
	for ( size_t i = outline.size(); i >= 2; i -= 2 ) {
		m.push_back( -outline[i - 2] );
		m.push_back( outline[i - 1] );
	}
	return m;
}

void AddPlate( Mesh &mesh, int group, const std::vector<float> &outline, float y0, float y1, const PlanarMap &map ) {
	const size_t n = outline.size() / 2;
	float cx = 0.0f, cz = 0.0f;
	for ( size_t i = 0; i < n; ++i ) {
		cx += outline[2 * i];
		cz += outline[2 * i + 1];
	}
	cx /= n;
	cz /= n;
	// The index wraps, so the last edge closes back to point 0.
	auto pt = [&]( size_t i, float y ) { return V3( outline[2 * ( i % n )], y, outline[2 * ( i % n ) + 1] ); };
	auto uvOf = [&]( Vec3 p, float *uv ) { map.At( p, uv[0], uv[1] ); };
	// Both faces are fans from point 0, which cover the outline correctly only when it is convex;
	// n points give n - 2 triangles a face.
	for ( size_t i = 1; i + 1 < n; ++i ) {
		for ( int side = 0; side < 2; ++side ) {
			const float y = side == 0 ? y1 : y0;
			const Vec3 a = pt( 0, y ), b = pt( i, y ), c = pt( i + 1, y );
			float uv[6];
			uvOf( a, uv );
			uvOf( b, uv + 2 );
			uvOf( c, uv + 4 );
			mesh.AddFlat( group, a, b, c, V3( 0.0f, side == 0 ? 1.0f : -1.0f, 0.0f ), uv );
		}
	}
	for ( size_t i = 0; i < n; ++i ) {
		const Vec3 a = pt( i, y0 ), b = pt( i + 1, y0 ), c = pt( i + 1, y1 ), d = pt( i, y1 );
		float uv[8];
		uvOf( a, uv );
		uvOf( b, uv + 2 );
		uvOf( c, uv + 4 );
		uvOf( d, uv + 6 );
		// For a convex outline the line from the mean of the points to an edge's middle leads
		// outside, whichever way around the points are listed.
		const Vec3 out = V3( ( a.x + b.x ) * 0.5f - cx, 0.0f, ( a.z + b.z ) * 0.5f - cz );
		mesh.AddFlatQuad( group, a, b, c, d, out, uv );
	}
}

void AddUvSphere( Mesh &mesh, int group, float radius, int segments, int rings, bool inward ) {
	// The mesh may already hold vertices, so the indices start from its current count.
	const int base = static_cast<int>( mesh.vertices.size() );
	for ( int r = 0; r <= rings; ++r ) {
		const float polar = kPi * r / rings;
		// The first column is repeated at the end with u = 1; sharing it would squeeze the whole
		// texture backwards into the last strip.
		for ( int s = 0; s <= segments; ++s ) {
			const float az = 2.0f * kPi * s / segments;
			const Vec3 d = V3( std::sin( polar ) * std::cos( az ), std::sin( polar ) * std::sin( az ), -std::cos( polar ) );
			mesh.AddVertex( d * radius, static_cast<float>( s ) / segments, 1.0f - static_cast<float>( r ) / rings,
			                inward ? d * -1.0f : d );
		}
	}
	for ( int r = 0; r < rings; ++r ) {
		for ( int s = 0; s < segments; ++s ) {
			const int a = base + r * ( segments + 1 ) + s, b = a + 1;
			const int c = a + segments + 1, d = c + 1;
			// Taken from the stored normals, so the winding follows inward without a second test.
			const Vec3 out = mesh.vertices[a].n + mesh.vertices[d].n;
			// At a pole a whole row falls on one point, so one triangle of each cell has no area
			// and is left out. With 8 segments and 4 rings, 48 triangles remain.
			if ( r > 0 ) {
				mesh.AddTriangle( group, a, b, d, out );
			}
			if ( r < rings - 1 ) {
				mesh.AddTriangle( group, a, d, c, out );
			}
		}
	}
}
