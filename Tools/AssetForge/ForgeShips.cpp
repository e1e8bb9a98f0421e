// ForgeShips.cpp -- the four ship hulls (ship0 to ship3), their dimmed title-screen
// twins (Ship0w to Ship3w) and the two shield shells (Shield, ShieldO).
//
// Ships point their nose along -z. Mounts of the ship table are given with z
// forward, so a gun at (12, 0, 40) sits at model (12, 0, -40): every hull puts a
// barrel tip, a launcher pod and an engine nozzle where its mounts are.
#include "ForgeKit.h"

#include <functional>

namespace {

struct Livery {
	Rgba base, accent, panel;
	float stripeWidth;  // world units either side of the centre line
	int chevrons;
};

struct ShipDesign {
	const char *comment;
	float extent;  // half size of the top-view texture square
	Livery livery;
	// builds the hull into the mesh: hull, trim, canopy and glow groups, the number of ring sides
	std::function<void( Mesh &, int, int, int, int, int, const PlanarMap & )> build;
};

// ---------------------------------------------------------------- hulls

void BuildGoliath( Mesh &m, int hull, int trim, int canopy, int glow, int sides, const PlanarMap &map ) {
	// a broad armoured fuselage
	AddLoft( m, hull, 0.0f,
	         { { -46, 3, 3, 0 }, { -38, 7, 5, 0 }, { -24, 13, 9, 1 }, { 10, 18, 11, 1 }, { 30, 16, 9, 0 }, { 40, 12, 7, 0 } },
	         sides, 0.7f, map );
	AddLoft( m, canopy, 0.0f, { { -32, 2, 1, 7 }, { -26, 6, 4, 9 }, { -14, 6, 4, 10 }, { -8, 3, 2, 9 } }, sides, 0.2f, map );
	// twin ion cannons; their muzzles are the gun mounts at x 12 and -12
	for ( int s = -1; s <= 1; s += 2 ) {
		AddLoft( m, trim, 12.0f * s, { { -43, 2.6f, 2.6f, 4 }, { -22, 3.0f, 3.0f, 4 }, { -12, 4.5f, 4.5f, 4 } }, sides, 0.0f, map );
	}
	// heavy launcher pods on stub wings; the launchers sit at x 30 and -30, z 10
	const std::vector<float> stub = { 14, -6, 30, -2, 30, 26, 14, 30 };
	AddPlate( m, hull, stub, -2.5f, 2.5f, map );
	AddPlate( m, hull, MirrorX( stub ), -2.5f, 2.5f, map );
	for ( int s = -1; s <= 1; s += 2 ) {
		AddLoft( m, trim, 30.0f * s, { { -7, 3, 3, 0 }, { -4, 6, 5, 0 }, { 26, 7, 6, 0 }, { 32, 5, 4, 0 } }, sides, 0.6f, map );
		AddLoft( m, glow, 30.0f * s, { { -7.5f, 2.2f, 2.2f, 0 }, { -7.0f, 2.2f, 2.2f, 0 } }, sides, 0.0f, map );
	}
	// the engine block and its nozzles at z 35 and beyond
	AddLoft( m, trim, 0.0f, { { 30, 13, 8, 0 }, { 44, 14, 8, 0 } }, sides, 0.8f, map );
	for ( int s = -1; s <= 1; s += 2 ) {
		AddLoft( m, glow, 6.5f * s, { { 44, 5, 5, 0 }, { 46, 5, 5, 0 } }, sides, 0.0f, map );
	}
}

void BuildNebula( Mesh &m, int hull, int trim, int canopy, int glow, int sides, const PlanarMap &map ) {
	AddLoft( m, hull, 0.0f,
	         { { -44, 1.5f, 1.5f, 0 }, { -36, 6, 4, 0 }, { -10, 10, 7, 0 }, { 20, 11, 7, 0 }, { 36, 9, 6, 0 } }, sides, 0.4f, map );
	AddLoft( m, canopy, 0.0f, { { -30, 1.5f, 1, 4 }, { -24, 5, 3.5f, 6 }, { -12, 5, 3.5f, 6 }, { -6, 2, 1.5f, 5 } }, sides, 0.1f, map );
	// forward-swept wings carrying the launchers at their tips (x 33 and -33, z -14)
	const std::vector<float> wing = { 9, -4, 31, -22, 37, -10, 9, 24 };
	AddPlate( m, hull, wing, -1.5f, 1.5f, map );
	AddPlate( m, hull, MirrorX( wing ), -1.5f, 1.5f, map );
	for ( int s = -1; s <= 1; s += 2 ) {
		AddLoft( m, trim, 33.0f * s, { { -24, 1.5f, 1.5f, 0 }, { -20, 3, 3, 0 }, { -6, 3.5f, 3, 0 }, { -2, 2, 2, 0 } }, sides, 0.3f, map );
		AddLoft( m, glow, 33.0f * s, { { -24.5f, 1.2f, 1.2f, 0 }, { -24.0f, 1.2f, 1.2f, 0 } }, sides, 0.0f, map );
		// tail planes
		const std::vector<float> fin = { 9.0f * s, 22, 20.0f * s, 34, 20.0f * s, 40, 9.0f * s, 36 };
		AddPlate( m, trim, fin, -1.0f, 1.0f, map );
	}
	// the engine at z 40
	AddLoft( m, trim, 0.0f, { { 30, 8, 6, 0 }, { 42, 9, 6, 0 } }, sides, 0.5f, map );
	AddLoft( m, glow, 0.0f, { { 42, 6.5f, 4.5f, 0 }, { 44, 6.5f, 4.5f, 0 } }, sides, 0.5f, map );
	// the gun in the nose
	AddLoft( m, trim, 0.0f, { { -45, 1.2f, 1.2f, 1.5f }, { -30, 1.6f, 1.6f, 1.5f } }, sides, 0.0f, map );
}

void BuildVengeance( Mesh &m, int hull, int trim, int canopy, int glow, int sides, const PlanarMap &map ) {
	AddLoft( m, hull, 0.0f, { { -34, 1.5f, 1.5f, 0 }, { -24, 6, 4, 0 }, { 0, 9, 6, 0 }, { 24, 10, 6, 0 }, { 30, 8, 5, 0 } },
	         sides, 0.5f, map );
	AddLoft( m, canopy, 0.0f, { { -22, 1.5f, 1, 3.5f }, { -17, 4.5f, 3, 5 }, { -7, 4.5f, 3, 5 }, { -2, 2, 1.5f, 4 } }, sides, 0.1f, map );
	// a delta wing with the launchers at its tips (x 33 and -33, z -2)
	const std::vector<float> wing = { 6, -18, 35, 8, 35, 18, 6, 26 };
	AddPlate( m, hull, wing, -1.2f, 1.2f, map );
	AddPlate( m, hull, MirrorX( wing ), -1.2f, 1.2f, map );
	for ( int s = -1; s <= 1; s += 2 ) {
		AddLoft( m, trim, 33.0f * s, { { -9, 1.2f, 1.2f, 0 }, { -5, 2.5f, 2.5f, 0 }, { 12, 2.5f, 2.5f, 0 }, { 16, 1.5f, 1.5f, 0 } }, sides, 0.2f, map );
		AddLoft( m, glow, 33.0f * s, { { -9.5f, 1.0f, 1.0f, 0 }, { -9.0f, 1.0f, 1.0f, 0 } }, sides, 0.0f, map );
	}
	// the engine at z 28 and the plasma gun in the nose
	AddLoft( m, trim, 0.0f, { { 22, 8, 5, 0 }, { 33, 8.5f, 5.5f, 0 } }, sides, 0.6f, map );
	AddLoft( m, glow, 0.0f, { { 33, 6, 4, 0 }, { 35, 6, 4, 0 } }, sides, 0.6f, map );
	AddLoft( m, glow, 0.0f, { { -35, 1.0f, 1.0f, 1.0f }, { -33, 1.3f, 1.3f, 1.0f } }, sides, 0.0f, map );
}

void BuildFlash( Mesh &m, int hull, int trim, int canopy, int glow, int sides, const PlanarMap &map ) {
	// a needle of a hull in front of an engine as big as the rest of the ship
	AddLoft( m, hull, 0.0f, { { -37, 1.2f, 1.2f, 0 }, { -26, 4, 3, 0 }, { -8, 6, 4.5f, 0 }, { 8, 7, 5, 0 } }, sides, 0.3f, map );
	AddLoft( m, canopy, 0.0f, { { -22, 1.2f, 0.8f, 2.8f }, { -18, 3.5f, 2.5f, 4 }, { -10, 3.5f, 2.5f, 4 }, { -6, 1.5f, 1, 3.5f } }, sides, 0.1f, map );
	AddLoft( m, trim, 0.0f, { { 3, 8, 6, 0 }, { 12, 12, 9, 0 }, { 28, 11.5f, 8.5f, 0 }, { 32, 9.5f, 7.5f, 0 } }, sides, 0.5f, map );
	AddLoft( m, glow, 0.0f, { { 32, 8, 6, 0 }, { 34, 8, 6, 0 } }, sides, 0.5f, map );
	// swept wings with the launchers at their tips (x 26 and -26, z -5)
	const std::vector<float> wing = { 5, -14, 24, -9, 27, 2, 10, 12 };
	AddPlate( m, hull, wing, -1.0f, 1.0f, map );
	AddPlate( m, hull, MirrorX( wing ), -1.0f, 1.0f, map );
	for ( int s = -1; s <= 1; s += 2 ) {
		AddLoft( m, trim, 26.0f * s, { { -12, 1.0f, 1.0f, 0 }, { -9, 2, 2, 0 }, { 2, 2, 2, 0 } }, sides, 0.2f, map );
		AddLoft( m, glow, 26.0f * s, { { -12.5f, 0.8f, 0.8f, 0 }, { -12.0f, 0.8f, 0.8f, 0 } }, sides, 0.0f, map );
	}
	AddLoft( m, glow, 0.0f, { { -38, 0.8f, 0.8f, 0.5f }, { -36, 1.0f, 1.0f, 0.5f } }, sides, 0.0f, map );
}

const ShipDesign kShips[4] = {
	{ "Goliath: large, heavily armoured, twin ion cannons", 50.0f,
	  { RGBA( 0.55f, 0.08f, 0.06f ), RGBA( 0.85f, 0.70f, 0.25f ), RGBA( 0.30f, 0.04f, 0.03f ), 5.0f, 3 }, BuildGoliath },
	{ "Nebula: fast, forward-swept wings", 50.0f,
	  { RGBA( 0.50f, 0.10f, 0.52f ), RGBA( 0.90f, 0.85f, 0.95f ), RGBA( 0.26f, 0.05f, 0.30f ), 3.0f, 2 }, BuildNebula },
	{ "Vengeance: a light delta built for speed", 50.0f,
	  { RGBA( 0.68f, 0.70f, 0.74f ), RGBA( 0.10f, 0.65f, 0.85f ), RGBA( 0.40f, 0.42f, 0.46f ), 2.5f, 2 }, BuildVengeance },
	{ "Flash: the smallest hull behind the biggest engine", 50.0f,
	  { RGBA( 0.95f, 0.50f, 0.05f ), RGBA( 0.15f, 0.12f, 0.10f ), RGBA( 0.55f, 0.26f, 0.02f ), 2.0f, 4 }, BuildFlash },
};

// ---------------------------------------------------------------- textures

Rgba Dimmed( Rgba c ) {
	const float grey = ( c.r + c.g + c.b ) / 3.0f;
	return RGBA( Mix( grey, c.r, 0.35f ) * 0.33f, Mix( grey, c.g, 0.35f ) * 0.33f, Mix( grey, c.b, 0.35f ) * 0.38f, 1.0f );
}

// The top view of a hull: armour colour, panel seams, a centre stripe and chevrons.
Image LiveryTexture( const Livery &l, float extent, int size, uint32_t seed, bool dim ) {
	Image img( size, size );
	for ( int py = 0; py < size; ++py ) {
		for ( int px = 0; px < size; ++px ) {
			const float u = ( px + 0.5f ) / size, v = 1.0f - ( py + 0.5f ) / size;
			const float x = extent * ( 2.0f * u - 1.0f ), z = extent * ( 2.0f * v - 1.0f );
			const float grime = Fbm3( V3( x * 0.15f, z * 0.15f, 0.5f ), 4, seed );
			Rgba c = l.base;
			const float shade = 0.9f + 0.18f * grime;
			c = RGBA( c.r * shade, c.g * shade, c.b * shade );
			// panel seams every 8 units, staggered
			const float gx = std::fabs( std::fmod( std::fabs( x ) + 100.0f, 8.0f ) - 4.0f );
			const float gz = std::fabs( std::fmod( z + ( static_cast<int>( std::floor( std::fabs( x ) / 8.0f ) ) % 2 ) * 4.0f + 100.0f, 12.0f ) - 6.0f );
			if ( gx > 3.7f || gz > 5.6f ) {
				c = RGBA( Mix( c.r, l.panel.r, 0.7f ), Mix( c.g, l.panel.g, 0.7f ), Mix( c.b, l.panel.b, 0.7f ) );
			}
			// centre stripe
			if ( std::fabs( x ) < l.stripeWidth ) {
				const float w = 1.0f - SmoothStep( l.stripeWidth - 0.8f, l.stripeWidth, std::fabs( x ) );
				c = RGBA( Mix( c.r, l.accent.r, w ), Mix( c.g, l.accent.g, w ), Mix( c.b, l.accent.b, w ) );
			}
			// chevrons on the wings, pointing to the nose
			const float chev = std::fmod( z + std::fabs( x ) * 0.8f + 200.0f, 10.0f );
			if ( std::fabs( x ) > 10.0f && std::fabs( x ) < 10.0f + 4.0f * l.chevrons && chev < 2.2f ) {
				c = RGBA( Mix( c.r, l.accent.r, 0.85f ), Mix( c.g, l.accent.g, 0.85f ), Mix( c.b, l.accent.b, 0.85f ) );
			}
			img.At( px, py ) = dim ? Dimmed( c ) : c;
		}
	}
	return img;
}

Image TrimTexture( int size, bool dim ) {
	Image img( size, size );
	for ( int py = 0; py < size; ++py ) {
		for ( int px = 0; px < size; ++px ) {
			const float n = Fbm3( V3( px * 0.2f, py * 0.2f, 1.0f ), 4, 77 );
			const float ribs = ( py % 8 ) == 0 ? 0.6f : 1.0f;
			const float g = ( 0.32f + 0.08f * n ) * ribs;
			Rgba c = RGBA( g, g * 1.02f, g * 1.08f );
			img.At( px, py ) = dim ? Dimmed( c ) : c;
		}
	}
	return img;
}

Image CanopyTexture( int size, bool dim ) {
	Image img( size, size );
	for ( int py = 0; py < size; ++py ) {
		for ( int px = 0; px < size; ++px ) {
			const float u = ( px + 0.5f ) / size, v = ( py + 0.5f ) / size;
			const float sheen = std::pow( Clamp01( 1.0f - std::fabs( u - v * 0.6f - 0.2f ) * 3.0f ), 3.0f );
			Rgba c = RGBA( 0.05f + 0.6f * sheen, 0.15f + 0.7f * sheen, 0.30f + 0.7f * sheen );
			img.At( px, py ) = dim ? Dimmed( c ) : c;
		}
	}
	return img;
}

Image EngineGlowTexture( int size, bool dim ) {
	Image img( size, size );
	for ( int py = 0; py < size; ++py ) {
		for ( int px = 0; px < size; ++px ) {
			const float dx = ( px + 0.5f ) / size - 0.5f, dy = ( py + 0.5f ) / size - 0.5f;
			const float g = 0.55f + 0.45f * ( 1.0f - Clamp01( std::sqrt( dx * dx + dy * dy ) * 2.0f ) );
			Rgba c = RGBA( 0.45f * g + 0.2f, 0.75f * g + 0.15f, 1.0f * g );
			if ( dim ) {
				c = RGBA( c.r * 0.25f, c.g * 0.25f, c.b * 0.3f );
			}
			img.At( px, py ) = c;
		}
	}
	return img;
}

// An energy shell: a faint honeycomb over a thin glow that is brightest where the
// shell is seen edge-on from above (its rim), so it reads as a bubble round the ship.
Image ShieldTexture( int w, int h, Rgba colour, Rgba seamColour, uint32_t seed, bool waves ) {
	Image img( w, h );
	const float cellsAround = 10.0f, cellsDown = 5.0f;
	for ( int py = 0; py < h; ++py ) {
		for ( int px = 0; px < w; ++px ) {
			const float u = ( px + 0.5f ) / w, v = ( py + 0.5f ) / h;
			// hexagonal cells in (u, v)
			float qx = u * cellsAround, qy = v * cellsDown * 1.1547f;
			const int row = static_cast<int>( std::floor( qy ) );
			if ( row & 1 ) {
				qx += 0.5f;
			}
			const float fx = qx - std::floor( qx ) - 0.5f, fy = qy - std::floor( qy ) - 0.5f;
			const float edge = std::max( std::fabs( fx ) * 1.1f, std::fabs( fy ) );
			const float seam = SmoothStep( 0.43f, 0.5f, edge );
			const float a = 2.0f * kPi * u;
			const float n = 0.5f + 0.5f * Fbm3( V3( std::cos( a ) * 2.5f, std::sin( a ) * 2.5f, v * 6.0f ), 3, seed );
			float band = 0.0f;
			if ( waves ) {
				band = 0.5f + 0.5f * std::sin( ( v * 9.0f + n * 2.0f ) * 2.0f * kPi );
			}
			// height of this point of the unit sphere (poles on z): 0 on the rim seen from above
			const float y = std::sin( kPi * ( 1.0f - v ) ) * std::sin( 2.0f * kPi * u );
			const float rim = std::pow( 1.0f - std::fabs( y ), 5.0f );
			const float body = 0.05f + 0.08f * n + 0.18f * band + 0.55f * rim;
			const float glow = seam * ( 0.15f + 0.35f * rim );
			img.At( px, py ) = RGBA( colour.r * body + seamColour.r * glow, colour.g * body + seamColour.g * glow,
			                         colour.b * body + seamColour.b * glow );
		}
	}
	return img;
}

void ForgeShieldShells( ArchiveSet &out, Detail d ) {
	const int segments = d == DETAIL_HIGH ? 32 : 16, rings = d == DETAIL_HIGH ? 16 : 8;
	const int tw = d == DETAIL_HIGH ? 256 : 128, th = d == DETAIL_HIGH ? 128 : 64;
	struct Shell {
		const char *model, *material, *texture;
		Rgba colour, seam;
		bool waves;
	};
	const Shell shells[2] = {
		{ "Shield", "Shield", "shield.jpg", RGBA( 0.25f, 0.55f, 1.0f ), RGBA( 0.5f, 0.9f, 1.0f ), false },
		{ "ShieldO", "ShieldO", "shieldo.jpg", RGBA( 0.75f, 0.30f, 1.0f ), RGBA( 1.0f, 0.7f, 1.0f ), true },
	};
	for ( const Shell &s : shells ) {
		Mesh mesh;
		AddUvSphere( mesh, mesh.Group( s.material ), 1.0f, segments, rings, false );
		out.AddModel( d, s.model, mesh, { Material( s.material, s.texture, 69 ) },
		              "shield shell of radius 1; the game scales it to the ship's shield radius" );
		out.AddTexture( d, s.texture, EncodeJpg( ShieldTexture( tw, th, s.colour, s.seam, 41, s.waves ), 90 ) );
	}
}

}  // namespace

void ForgeShips( ArchiveSet &out ) {
	for ( Detail d : { DETAIL_HIGH, DETAIL_LOW } ) {
		const int sides = d == DETAIL_HIGH ? 10 : 4;
		const int liverySize = d == DETAIL_HIGH ? 256 : 128, small = d == DETAIL_HIGH ? 64 : 32;
		for ( int dim = 0; dim < 2; ++dim ) {
			const std::string suffix = dim ? "w" : "";
			out.AddTexture( d, "shiptrim" + suffix + ".jpg", EncodeJpg( TrimTexture( small, dim ), 90 ) );
			out.AddTexture( d, "canopy" + suffix + ".jpg", EncodeJpg( CanopyTexture( small, dim ), 90 ) );
			out.AddTexture( d, "engglow" + suffix + ".jpg", EncodeJpg( EngineGlowTexture( small, dim ), 90 ) );
		}
		for ( int i = 0; i < 4; ++i ) {
			const ShipDesign &ship = kShips[i];
			const PlanarMap map{ ship.extent };
			for ( int dim = 0; dim < 2; ++dim ) {
				// the game loads "ship0.pro"; the title screen's unchosen look is "Ship0w.pro"
				const std::string base = dim ? "Ship" + std::to_string( i ) + "w" : "ship" + std::to_string( i );
				const std::string mat = dim ? "Ship" + std::to_string( i ) + "w" : "Ship" + std::to_string( i );
				const std::string suffix = dim ? "w" : "";
				const std::string livery = "ship" + std::to_string( i ) + suffix + "hull.jpg";
				Mesh mesh;
				const int hull = mesh.Group( mat + "Hull" ), trim = mesh.Group( mat + "Trim" );
				const int canopy = mesh.Group( mat + "Canopy" ), glow = mesh.Group( mat + "Glow" );
				ship.build( mesh, hull, trim, canopy, glow, sides, map );
				const std::vector<MeshMaterial> materials = {
					Material( mat + "Hull", livery, 8 ),
					Material( mat + "Trim", "shiptrim" + suffix + ".jpg", 8 ),
					Material( mat + "Canopy", "canopy" + suffix + ".jpg", 8 ),
					Material( mat + "Glow", "engglow" + suffix + ".jpg", dim ? 8 : 69 ),
				};
				out.AddModel( d, base, mesh, materials, std::string( ship.comment ) + ( dim ? " (not chosen)" : "" ) );
				out.AddTexture( d, livery, EncodeJpg( LiveryTexture( ship.livery, ship.extent, liverySize, 100 + i, dim ), 90 ) );
			}
		}
		ForgeShieldShells( out, d );
	}
}
