// ForgePowerUps.cpp -- the four power-ups, each a solid model and a translucent
// halo: shield charge (shieldpn, shieldpa), torpedo (torppn, torppa), power cell
// (overpn, overpa) and phase shield (phasepn, phasepa).
//
// The game stands every power-up but the torpedo up by 90 degrees about x, so
// those are built facing along z (their faces look at the camera once turned);
// the torpedo lies in the play field as built, nose along -z.
#include "ForgeKit.h"

namespace {

std::vector<float> Polygon( int sides, float radius, float turn ) {
	std::vector<float> out;
	for ( int i = 0; i < sides; ++i ) {
		const float a = turn + 2.0f * kPi * i / sides;
		out.push_back( std::cos( a ) * radius );
		out.push_back( std::sin( a ) * radius );
	}
	return out;
}

// A face picture for a token: metal rim, coloured field and an emblem drawn by inside().
template <typename Inside>
Image TokenImage( int size, Rgba field, Rgba emblem, Inside inside ) {
	Image img( size, size );
	for ( int y = 0; y < size; ++y ) {
		for ( int x = 0; x < size; ++x ) {
			const float u = ( x + 0.5f ) / size * 2.0f - 1.0f, v = 1.0f - ( y + 0.5f ) / size * 2.0f;
			const float n = 0.9f + 0.1f * Noise3( u * 6.0f, v * 6.0f, 0.3f, 5 );
			const float r = std::sqrt( u * u + v * v );
			Rgba c = RGBA( field.r * n * ( 1.0f - 0.3f * r ), field.g * n * ( 1.0f - 0.3f * r ), field.b * n * ( 1.0f - 0.3f * r ) );
			if ( r > 0.8f ) {
				c = RGBA( 0.55f * n, 0.58f * n, 0.62f * n );
			}
			if ( inside( u, v ) ) {
				c = emblem;
			}
			img.At( x, y ) = c;
		}
	}
	return img;
}

// A soft ring of light for the halos; the centre stays faint.
Image HaloImage( int size, Rgba colour, float ringAt, float swirl ) {
	Image img( size, size );
	for ( int y = 0; y < size; ++y ) {
		for ( int x = 0; x < size; ++x ) {
			const float u = ( x + 0.5f ) / size * 2.0f - 1.0f, v = ( y + 0.5f ) / size * 2.0f - 1.0f;
			const float r = std::sqrt( u * u + v * v ), a = std::atan2( v, u );
			const float ring = std::exp( -( r - ringAt ) * ( r - ringAt ) * 30.0f );
			const float arms = swirl > 0.0f ? 0.5f + 0.5f * std::sin( a * 3.0f + r * swirl ) : 1.0f;
			const float edge = 1.0f - SmoothStep( 0.85f, 1.0f, r );
			const float i = ( ring * ( 0.6f + 0.4f * arms ) + 0.15f * ( 1.0f - r ) ) * edge;
			img.At( x, y ) = RGBA( Clamp01( colour.r * i ), Clamp01( colour.g * i ), Clamp01( colour.b * i ) );
		}
	}
	return img;
}

void AddPowerUp( ArchiveSet &out, Detail d, const std::string &base, Mesh &solid, const std::string &solidMat,
                 const Image &solidTex, Mesh &halo, const std::string &haloMat, const Image &haloTex, const char *comment ) {
	out.AddModel( d, base + "n", solid, { Material( solidMat, base + "n.jpg", 8 ) }, comment );
	out.AddModel( d, base + "a", halo, { Material( haloMat, base + "a.jpg", 69 ) }, std::string( comment ) + ", its glow" );
	out.AddTexture( d, base + "n.jpg", EncodeJpg( solidTex, 90 ) );
	out.AddTexture( d, base + "a.jpg", EncodeJpg( haloTex, 90 ) );
}

}  // namespace

void ForgePowerUps( ArchiveSet &out ) {
	for ( Detail d : { DETAIL_HIGH, DETAIL_LOW } ) {
		const int tex = d == DETAIL_HIGH ? 128 : 64;
		const int sides = d == DETAIL_HIGH ? 16 : 8;

		// shield charge (pick-up radius 60): a blue hexagonal token with a white shield
		{
			const PlanarMap map{ 36.0f };
			Mesh solid;
			const int g = solid.Group( "ShieldPn" );
			AddPlate( solid, g, Polygon( 6, 36.0f, kPi / 6.0f ), -5.0f, 5.0f, map );
			AddPlate( solid, g, Polygon( 6, 24.0f, kPi / 6.0f ), -7.0f, 7.0f, map );
			solid.RotateX90();
			Mesh halo;
			AddPlate( halo, halo.Group( "ShieldPa" ), Polygon( 6, 56.0f, kPi / 6.0f ), -0.5f, 0.5f, PlanarMap{ 56.0f } );
			halo.RotateX90();
			auto shield = []( float u, float v ) {
				const float w = 0.42f * ( v > 0.0f ? 1.0f : 1.0f + v * 1.2f );
				return v < 0.4f && v > -0.5f && std::fabs( u ) < w;
			};
			AddPowerUp( out, d, "shieldp", solid, "ShieldPn",
			            TokenImage( tex, RGBA( 0.10f, 0.30f, 0.85f ), RGBA( 0.92f, 0.96f, 1.0f ), shield ), halo, "ShieldPa",
			            HaloImage( tex, RGBA( 0.35f, 0.65f, 1.0f ), 0.7f, 0.0f ), "shield charge" );
		}
		// torpedo (pick-up radius 45): a red and white torpedo with fins
		{
			const PlanarMap map{ 40.0f };
			Mesh solid;
			const int g = solid.Group( "TorpPn" );
			AddLoft( solid, g, 0.0f, { { -34, 0.5f, 0.5f, 0 }, { -26, 6, 6, 0 }, { -16, 8, 8, 0 }, { 20, 8, 8, 0 }, { 28, 5, 5, 0 } },
			         sides, 0.0f, map );
			AddPlate( solid, g, { -22, 14, 22, 14, 22, 30, -22, 30 }, -1.2f, 1.2f, map );
			Mesh halo;
			AddLoft( halo, halo.Group( "TorpPa" ), 0.0f,
			         { { -46, 2, 2, 0 }, { -30, 16, 12, 0 }, { 24, 16, 12, 0 }, { 40, 2, 2, 0 } }, sides, 0.0f, PlanarMap{ 46.0f } );
			Image body( tex, tex );
			for ( int y = 0; y < tex; ++y ) {
				for ( int x = 0; x < tex; ++x ) {
					const float z = 40.0f * ( 2.0f * ( 1.0f - ( y + 0.5f ) / tex ) - 1.0f );
					const bool band = std::fmod( z + 400.0f, 12.0f ) < 4.0f;
					const bool nose = z < -20.0f;
					body.At( x, y ) = nose ? RGBA( 0.95f, 0.85f, 0.2f ) : ( band ? RGBA( 0.9f, 0.9f, 0.9f ) : RGBA( 0.75f, 0.12f, 0.08f ) );
				}
			}
			AddPowerUp( out, d, "torpp", solid, "TorpPn", body, halo, "TorpPa", HaloImage( tex, RGBA( 1.0f, 0.55f, 0.2f ), 0.5f, 0.0f ),
			            "torpedo" );
		}
		// power cell (pick-up radius 55): a yellow cell with a red bolt, lying across the field once turned
		{
			const PlanarMap map{ 36.0f };
			Mesh solid;
			const int g = solid.Group( "OverPn" );
			AddLoft( solid, g, 0.0f,
			         { { -36, 6, 6, 0 }, { -32, 14, 14, 0 }, { 32, 14, 14, 0 }, { 36, 6, 6, 0 } }, sides, 0.0f, map );
			solid.RotateX90();
			Mesh halo;
			AddLoft( halo, halo.Group( "OverPa" ), 0.0f, { { -50, 4, 4, 0 }, { -36, 24, 24, 0 }, { 36, 24, 24, 0 }, { 50, 4, 4, 0 } },
			         sides, 0.0f, PlanarMap{ 50.0f } );
			halo.RotateX90();
			auto bolt = []( float u, float v ) {
				const float x = u - v * 0.35f;
				return std::fabs( v ) < 0.75f && std::fabs( x - ( v > 0.0f ? 0.08f : -0.08f ) ) < 0.12f;
			};
			AddPowerUp( out, d, "overp", solid, "OverPn", TokenImage( tex, RGBA( 0.95f, 0.75f, 0.10f ), RGBA( 0.85f, 0.08f, 0.05f ), bolt ),
			            halo, "OverPa", HaloImage( tex, RGBA( 1.0f, 0.35f, 0.15f ), 0.55f, 0.0f ), "power cell" );
		}
		// phase shield (pick-up radius 60): a violet ring around a gem, in a swirl
		{
			const PlanarMap map{ 40.0f };
			Mesh solid;
			const int g = solid.Group( "PhasePn" );
			const std::vector<float> outer = Polygon( sides, 38.0f, 0.0f ), inner = Polygon( sides, 26.0f, 0.0f );
			for ( int i = 0; i < sides; ++i ) {
				const int j = ( i + 1 ) % sides;
				// one convex segment of the ring
				AddPlate( solid, g, { inner[2 * i], inner[2 * i + 1], outer[2 * i], outer[2 * i + 1], outer[2 * j], outer[2 * j + 1],
				                      inner[2 * j], inner[2 * j + 1] },
				          -5.0f, 5.0f, map );
			}
			AddLoft( solid, g, 0.0f, { { -14, 0.5f, 0.5f, 0 }, { 0, 14, 14, 0 }, { 14, 0.5f, 0.5f, 0 } }, 4, 0.0f, map );
			solid.RotateX90();
			Mesh halo;
			AddPlate( halo, halo.Group( "PhasePa" ), Polygon( sides * 2, 58.0f, 0.0f ), -0.5f, 0.5f, PlanarMap{ 58.0f } );
			halo.RotateX90();
			auto gem = []( float u, float v ) { return std::fabs( u ) + std::fabs( v ) < 0.3f; };
			AddPowerUp( out, d, "phasep", solid, "PhasePn", TokenImage( tex, RGBA( 0.45f, 0.15f, 0.75f ), RGBA( 0.85f, 0.9f, 1.0f ), gem ),
			            halo, "PhasePa", HaloImage( tex, RGBA( 0.8f, 0.4f, 1.0f ), 0.75f, 9.0f ), "phase shield" );
		}
	}
}
