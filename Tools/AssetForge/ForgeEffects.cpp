// ForgeEffects.cpp -- the effects' sprites and models: pulse, torpedo, flame and
// flash glows (ionp, ionpO, plasp, PlaspO, torp, EngBrn .pcx, flash.jpg), the shock
// wave ring (rwave, "RWave") and the wreckage of a lost ship (rub1 to rub3, "Rub").
//
// A sprite is drawn additively on a quad two texture widths across, scaled by
// the effect's size, so each texture's pixel size sets its size in the world;
// the sprites keep their size in the low-detail archive for that reason.
#include "ForgeKit.h"

namespace {

struct Sprite {
	const char *name;
	int size;        // pixels; the quad is twice as many world units at size 1
	Rgba core, halo;
	float coreSize;  // share of the radius that is white-hot
	float sharpness; // how fast the halo falls off
	bool flicker;    // a ragged flame instead of a clean glow
	float spikes;    // strength of a four-pointed flare across the glow (0: none)
};

// World sizes: an ion pulse (size 0.65) is a 42-unit glow, its muzzle flash
// (2.0) 128; a torpedo (0.35) 67 with its flare, its shrapnel (0.3) 58; an engine
// flame and each puff of a small asteroid's explosion (0.2) 51; an explosion flash
// (5.0) 320.
const Sprite kSprites[] = {
	{ "ionp.pcx", 32, RGBA( 0.85f, 0.95f, 1.0f ), RGBA( 0.20f, 0.50f, 1.0f ), 0.32f, 1.3f, false, 0.0f },
	{ "ionpO.pcx", 32, RGBA( 1.0f, 0.90f, 0.90f ), RGBA( 1.0f, 0.15f, 0.20f ), 0.34f, 1.3f, false, 0.0f },
	{ "plasp.pcx", 32, RGBA( 0.90f, 1.0f, 0.85f ), RGBA( 0.20f, 1.0f, 0.30f ), 0.32f, 1.3f, false, 0.0f },
	{ "PlaspO.pcx", 32, RGBA( 1.0f, 1.0f, 0.85f ), RGBA( 1.0f, 0.85f, 0.15f ), 0.34f, 1.3f, false, 0.0f },
	// a torpedo is a hot white star with a wide orange-red flare, unlike any pulse or star
	{ "torp.pcx", 96, RGBA( 1.0f, 1.0f, 0.92f ), RGBA( 1.0f, 0.40f, 0.12f ), 0.26f, 0.75f, false, 1.0f },
	// a ragged fireball: the engine flame, and the puffs of a small asteroid's explosion
	{ "EngBrn.pcx", 128, RGBA( 1.0f, 0.95f, 0.70f ), RGBA( 1.0f, 0.42f, 0.06f ), 0.26f, 1.1f, true, 0.0f },
};

Image GlowImage( const Sprite &s ) {
	Image img( s.size, s.size );
	for ( int y = 0; y < s.size; ++y ) {
		for ( int x = 0; x < s.size; ++x ) {
			const float dx = ( x + 0.5f ) / s.size * 2.0f - 1.0f, dy = ( y + 0.5f ) / s.size * 2.0f - 1.0f;
			float r = std::sqrt( dx * dx + dy * dy );
			if ( s.flicker ) {
				const float a = std::atan2( dy, dx );
				r *= 1.0f + 0.18f * Noise3( std::cos( a ) * 2.5f, std::sin( a ) * 2.5f, r * 3.0f, 91 );
			}
			// the outermost pixels stay black so the quad's edge never shows
			const float edge = 1.0f - SmoothStep( 0.85f, 0.98f, std::sqrt( dx * dx + dy * dy ) );
			float halo = std::pow( Clamp01( 1.0f - r ), s.sharpness ) * edge;
			float hot = ( 1.0f - SmoothStep( 0.0f, s.coreSize, r ) ) * edge;
			if ( s.spikes > 0.0f ) {
				// thin rays along both axes, fading toward the quad's edge, with a hot line inside
				const float ax = std::fabs( dx ), ay = std::fabs( dy );
				const float ray = std::exp( -ay * 28.0f ) * Clamp01( 1.0f - ax ) + std::exp( -ax * 28.0f ) * Clamp01( 1.0f - ay );
				halo += s.spikes * 0.9f * ray * edge;
				hot += s.spikes * 0.5f * ray * ray * edge;
			}
			img.At( x, y ) = RGBA( Clamp01( s.halo.r * halo + s.core.r * hot ), Clamp01( s.halo.g * halo + s.core.g * hot ),
			                       Clamp01( s.halo.b * halo + s.core.b * hot ) );
		}
	}
	return img;
}

// The explosion flash: a white core, a yellow body and faint rays.
Image FlashImage( int size ) {
	Image img( size, size );
	for ( int y = 0; y < size; ++y ) {
		for ( int x = 0; x < size; ++x ) {
			const float dx = ( x + 0.5f ) / size * 2.0f - 1.0f, dy = ( y + 0.5f ) / size * 2.0f - 1.0f;
			const float r = std::sqrt( dx * dx + dy * dy ), a = std::atan2( dy, dx );
			const float rays = 0.5f + 0.5f * std::cos( a * 8.0f ) * std::cos( a * 3.0f );
			const float edge = 1.0f - SmoothStep( 0.85f, 0.98f, r );
			const float body = std::pow( Clamp01( 1.0f - r ), 1.6f ) * ( 0.8f + 0.35f * rays ) * edge;
			const float hot = 1.0f - SmoothStep( 0.0f, 0.3f, r );
			img.At( x, y ) = RGBA( Clamp01( body * 1.0f + hot ), Clamp01( body * 0.75f + hot ), Clamp01( body * 0.35f + hot * 0.9f ) );
		}
	}
	return img;
}

// The shock wave: a flat ring in the x-z plane facing up, radius about 1.
Mesh RingMesh( int segments ) {
	Mesh mesh;
	const int g = mesh.Group( "RWave" );
	const float inner = 0.72f, outer = 1.05f;
	for ( int i = 0; i < segments; ++i ) {
		const float a0 = 2.0f * kPi * i / segments, a1 = 2.0f * kPi * ( i + 1 ) / segments;
		const float u0 = static_cast<float>( i ) / segments, u1 = static_cast<float>( i + 1 ) / segments;
		const Vec3 p0 = V3( std::cos( a0 ) * inner, 0, std::sin( a0 ) * inner ), p1 = V3( std::cos( a0 ) * outer, 0, std::sin( a0 ) * outer );
		const Vec3 p2 = V3( std::cos( a1 ) * outer, 0, std::sin( a1 ) * outer ), p3 = V3( std::cos( a1 ) * inner, 0, std::sin( a1 ) * inner );
		const float uv[8] = { u0, 0.0f, u0, 1.0f, u1, 1.0f, u1, 0.0f };
		mesh.AddFlatQuad( g, p0, p1, p2, p3, V3( 0, 1, 0 ), uv );
	}
	return mesh;
}

// Across the ring (v from inside to outside): a bright crest near the outer edge.
Image RingImage( int w, int h ) {
	Image img( w, h );
	for ( int y = 0; y < h; ++y ) {
		const float v = 1.0f - ( y + 0.5f ) / h;
		// a broad, bright crest toward the outer edge, a white-hot line on it, a wash behind it
		const float crest = std::exp( -( v - 0.72f ) * ( v - 0.72f ) * 22.0f );
		const float line = std::exp( -( v - 0.78f ) * ( v - 0.78f ) * 300.0f );
		const float wash = SmoothStep( 0.0f, 0.7f, v ) * ( 1.0f - SmoothStep( 0.8f, 1.0f, v ) ) * 0.45f;
		const float fade = 1.0f - SmoothStep( 0.9f, 1.0f, v );
		for ( int x = 0; x < w; ++x ) {
			const float a = 2.0f * kPi * ( x + 0.5f ) / w;
			const float n = 0.75f + 0.35f * Fbm3( V3( std::cos( a ) * 3.0f, std::sin( a ) * 3.0f, v * 2.0f ), 3, 17 );
			const float i = ( crest * 1.3f + wash ) * n * fade;
			const float l = line * fade;
			img.At( x, y ) = RGBA( Clamp01( i * 0.70f + l ), Clamp01( i * 0.95f + l ), Clamp01( i * 1.25f + l ) );
		}
	}
	return img;
}

// A twisted shard of hull plating: a jagged, flattened polyhedron.
Mesh ShardMesh( uint32_t seed, int points ) {
	ForgeRandom rng( seed );
	Mesh mesh;
	const int g = mesh.Group( "Rub" );
	const float len = rng.Range( 9.0f, 15.0f ), wid = rng.Range( 5.0f, 9.0f ), thick = rng.Range( 1.2f, 2.5f );
	// a ring of points around the shard's outline, raised and lowered at random
	std::vector<Vec3> top, bottom;
	for ( int i = 0; i < points; ++i ) {
		const float a = 2.0f * kPi * i / points;
		const float r = rng.Range( 0.6f, 1.0f );
		const float x = std::cos( a ) * wid * r, z = std::sin( a ) * len * r, twist = rng.Range( -2.0f, 2.0f ) + x * 0.25f;
		top.push_back( V3( x, thick + twist, z ) );
		bottom.push_back( V3( x, -thick + twist, z ) );
	}
	const Vec3 ct = V3( 0, thick, 0 ), cb = V3( 0, -thick, 0 );
	for ( int i = 0; i < points; ++i ) {
		const int j = ( i + 1 ) % points;
		const float uv[8] = { top[i].x / 16 + 0.5f, top[i].z / 16 + 0.5f, top[j].x / 16 + 0.5f, top[j].z / 16 + 0.5f,
		                      0.5f, 0.5f, 0.5f, 0.5f };
		const float uvt[6] = { 0.5f, 0.5f, uv[0], uv[1], uv[2], uv[3] };
		mesh.AddFlat( g, ct, top[i], top[j], V3( 0, 1, 0 ), uvt );
		mesh.AddFlat( g, cb, bottom[i], bottom[j], V3( 0, -1, 0 ), uvt );
		const float uvs[8] = { uv[0], 0.0f, uv[2], 0.0f, uv[2], 0.2f, uv[0], 0.2f };
		const Vec3 out = ( top[i] + top[j] ) * 0.5f - ct;
		mesh.AddFlatQuad( g, bottom[i], bottom[j], top[j], top[i], V3( out.x, 0, out.z ), uvs );
	}
	return mesh;
}

// Scorched grey plating with glowing, burnt edges.
Image ShardImage( int size ) {
	Image img( size, size );
	for ( int y = 0; y < size; ++y ) {
		for ( int x = 0; x < size; ++x ) {
			const float u = ( x + 0.5f ) / size, v = ( y + 0.5f ) / size;
			const float n = 0.5f + 0.5f * Fbm3( V3( u * 6.0f, v * 6.0f, 2.0f ), 4, 33 );
			const float r = std::sqrt( ( u - 0.5f ) * ( u - 0.5f ) + ( v - 0.5f ) * ( v - 0.5f ) ) * 2.0f;
			const float burn = SmoothStep( 0.55f, 0.95f, r + 0.25f * n );
			const float g = 0.25f + 0.3f * n;
			img.At( x, y ) = RGBA( Mix( g, 1.0f, burn * 0.8f ), Mix( g, 0.45f, burn * 0.8f ), Mix( g * 1.05f, 0.1f, burn ) );
		}
	}
	return img;
}

}  // namespace

void ForgeEffects( ArchiveSet &out ) {
	for ( Detail d : { DETAIL_HIGH, DETAIL_LOW } ) {
		for ( const Sprite &s : kSprites ) {
			out.AddTexture( d, s.name, EncodePcx( GlowImage( s ) ) );
		}
		out.AddTexture( d, "flash.jpg", EncodeJpg( FlashImage( 32 ), 95 ) );

		out.AddModel( d, "rwave", RingMesh( d == DETAIL_HIGH ? 64 : 24 ), { Material( "RWave", "rwave.jpg", 69 ) },
		              "shock wave of a lost ship: a flat ring of radius 1 that the game grows" );
		const int rw = d == DETAIL_HIGH ? 256 : 128;
		out.AddTexture( d, "rwave.jpg", EncodeJpg( RingImage( rw, rw / 4 ), 92 ) );

		for ( int i = 1; i <= 3; ++i ) {
			out.AddModel( d, "rub" + std::to_string( i ), ShardMesh( 70 + i, d == DETAIL_HIGH ? 9 : 5 ),
			              { Material( "Rub", "rub.jpg", 38 ) }, "wreckage of a lost ship" );
		}
		out.AddTexture( d, "rub.jpg", EncodeJpg( ShardImage( d == DETAIL_HIGH ? 64 : 32 ), 90 ) );
	}
}
