// ForgeNoise.cpp -- the forge's value noise: rock surfaces, nebulae, engine rumble.
#include "ForgeKit.h"

namespace {

// All arithmetic is unsigned, so overflow and negative coordinates wrap in a defined way and the
// same cell and seed give the same value in every build.
inline uint32_t Hash( int x, int y, int z, uint32_t seed ) {
	uint32_t h = seed * 0x27d4eb2du;
	h ^= static_cast<uint32_t>( x ) * 0x8da6b343u;
	h ^= static_cast<uint32_t>( y ) * 0xd8163841u;
	h ^= static_cast<uint32_t>( z ) * 0xcb1ab31fu;
	h ^= h >> 15;
	h *= 0x2c1b3c6du;
	h ^= h >> 12;
	h *= 0x297a2d39u;
	h ^= h >> 15;
	return h;
}

inline float Lattice( int x, int y, int z, uint32_t seed ) {
	// Keeps 24 bits, which a float holds exactly: 0 maps to -1 and 16777215 to 1.
	return ( Hash( x, y, z, seed ) & 0xffffff ) * ( 2.0f / 16777215.0f ) - 1.0f;
}

// Runs from 0 to 1 with zero slope and curvature at both ends, so no creases show where cells
// meet.
inline float Fade( float t ) { return t * t * t * ( t * ( t * 6.0f - 15.0f ) + 10.0f ); }

}  // namespace

float Noise3( float x, float y, float z, uint32_t seed ) {
	// A plain cast would round towards zero and break the pattern at the origin: -0.25 must fall
	// in cell -1 with fraction 0.75.
	const float fx = std::floor( x ), fy = std::floor( y ), fz = std::floor( z );
	const int ix = static_cast<int>( fx ), iy = static_cast<int>( fy ), iz = static_cast<int>( fz );
	const float tx = Fade( x - fx ), ty = Fade( y - fy ), tz = Fade( z - fz );
	const float c000 = Lattice( ix, iy, iz, seed ), c100 = Lattice( ix + 1, iy, iz, seed );
	const float c010 = Lattice( ix, iy + 1, iz, seed ), c110 = Lattice( ix + 1, iy + 1, iz, seed );
	const float c001 = Lattice( ix, iy, iz + 1, seed ), c101 = Lattice( ix + 1, iy, iz + 1, seed );
	const float c011 = Lattice( ix, iy + 1, iz + 1, seed ), c111 = Lattice( ix + 1, iy + 1, iz + 1, seed );
	const float x00 = Mix( c000, c100, tx ), x10 = Mix( c010, c110, tx );
	const float x01 = Mix( c001, c101, tx ), x11 = Mix( c011, c111, tx );
	return Mix( Mix( x00, x10, ty ), Mix( x01, x11, ty ), tz );
}

float Fbm3( Vec3 p, int octaves, uint32_t seed, float lacunarity, float gain ) {
	float sum = 0.0f, amp = 1.0f, norm = 0.0f;
	for ( int i = 0; i < octaves; ++i ) {
		// Each octave gets its own seed, so the layers do not repeat one lattice at different
		// scales.
		sum += amp * Noise3( p.x, p.y, p.z, seed + i * 131u );
		norm += amp;
		amp *= gain;
		p = p * lacunarity;
	}
	// Dividing by the summed weights, 1.75 for three octaves at gain 0.5, keeps the range; octaves
	// must be at least 1.
	return sum / norm;
}

float Ridged3( Vec3 p, int octaves, uint32_t seed ) {
	float sum = 0.0f, amp = 1.0f, norm = 0.0f;
	for ( int i = 0; i < octaves; ++i ) {
		const float n = 1.0f - std::fabs( Noise3( p.x, p.y, p.z, seed + i * 577u ) );
		// Squaring narrows the crests: noise 0 gives 1, but 0.5 only 0.25.
		sum += amp * n * n;
		norm += amp;
		amp *= 0.5f;
		p = p * 2.0f;
	}
	return sum / norm;
}
