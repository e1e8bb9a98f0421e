// ForgeHud.cpp -- the head-up panels beside the power-up counters (OShld, OTor,
// OPhs, OOver .dds, drawn tinted and 225/255 opaque) and white.jpg, the plain
// texture of the entry field's caret.
#include "ForgeKit.h"

namespace {

// A rounded, glassy tile: alpha falls off outside the rounded square.
Image Tile( int size, Rgba tint ) {
	// The picture starts fully transparent, and a pixel that no shape covers keeps alpha 0, so the
	// corners outside the rounding stay invisible.
	Image img( size, size, RGBA( 0, 0, 0, 0 ) );
	// At size 64, r is 11.52 and the inner square reaches 19.48 from the centre. Adding r gives
	// 31, so the tile stops one pixel short of the picture's edge.
	const float r = size * 0.18f, half = size * 0.5f;
	FillShape( img, RGBA( tint.r * 0.25f, tint.g * 0.25f, tint.b * 0.25f, 0.75f ), [&]( float x, float y ) {
		// Along a straight side one of dx and dy is clamped to 0 and the test is a plain distance;
		// only in a corner do both count and round it.
		const float dx = std::max( std::fabs( x - half ) - ( half - r - 1.0f ), 0.0f );
		const float dy = std::max( std::fabs( y - half ) - ( half - r - 1.0f ), 0.0f );
		return dx * dx + dy * dy < r * r;
	} );
	// a bright rim
	for ( int y = 0; y < size; ++y ) {
		for ( int x = 0; x < size; ++x ) {
			// FillShape is not used here, so the half pixel that moves the test to the pixel's
			// centre is added by hand.
			const float dx = std::max( std::fabs( x + 0.5f - half ) - ( half - r - 1.0f ), 0.0f );
			const float dy = std::max( std::fabs( y + 0.5f - half ) - ( half - r - 1.0f ), 0.0f );
			// The rim's centre line lies 0.04 of the size inside the edge and fades linearly to
			// nothing 0.035 away on either side, so it never spills past the tile.
			const float d = std::fabs( std::sqrt( dx * dx + dy * dy ) - ( r - size * 0.04f ) );
			if ( d < size * 0.035f ) {
				img.Blend( x, y, RGBA( tint.r, tint.g, tint.b, 1.0f ), 1.0f - d / ( size * 0.035f ) );
			}
		}
	}
	return img;
}

Image ShieldPanel( int s ) {
	Image img = Tile( s, RGBA( 0.3f, 0.6f, 1.0f ) );
	const std::vector<float> shield = { 0.25f * s, 0.22f * s, 0.5f * s, 0.15f * s, 0.75f * s, 0.22f * s,
	                                    0.72f * s, 0.55f * s, 0.5f * s,  0.85f * s, 0.28f * s, 0.55f * s };
	FillShape( img, RGBA( 0.35f, 0.7f, 1.0f, 1.0f ), [&]( float x, float y ) { return InsidePolygon( shield, x, y ); } );
	// The polygon is tested again so that the stripe, a tenth of the panel wide, is clipped to the
	// shield's outline.
	FillShape( img, RGBA( 0.9f, 0.97f, 1.0f, 1.0f ), [&]( float x, float y ) {
		return InsidePolygon( shield, x, y ) && std::fabs( x - 0.5f * s ) < 0.05f * s;
	} );
	return img;
}

Image TorpedoPanel( int s ) {
	Image img = Tile( s, RGBA( 1.0f, 0.55f, 0.2f ) );
	// a torpedo pointing up and to the right: rounded nose, a band, flared tail fins
	const float len = 0.33f * s, rad = 0.08f * s, nose = 0.12f * s, tail = 0.13f * s;
	auto axis = [&]( float x, float y, float &u, float &v ) {
		// Picture y grows downwards, so subtracting it makes u grow up and to the right, with v
		// across the body. At s = 64 the point (42, 22) gives u = 14.14, v = 0.
		u = ( x - 0.5f * s ) * 0.7071f - ( y - 0.5f * s ) * 0.7071f;
		v = ( x - 0.5f * s ) * 0.7071f + ( y - 0.5f * s ) * 0.7071f;
	};
	auto torpedo = [&]( float x, float y ) {
		float u, v;
		axis( x, y, u, v );
		if ( u > len || u < -len ) {
			return false;
		}
		if ( u > len - nose ) {
			// k runs from 0 to 1 along the nose and the half width follows an ellipse down to 0;
			// the max keeps rounding from handing sqrt a negative number.
			const float k = ( u - ( len - nose ) ) / nose;
			return std::fabs( v ) < rad * std::sqrt( std::max( 0.0f, 1.0f - k * k ) );
		}
		// The fins widen linearly towards the back: at u = -len the half width is 0.08 + 0.117 =
		// 0.197 of s.
		const float flare = u < -len + tail ? ( -len + tail - u ) * 0.9f : 0.0f;
		return std::fabs( v ) < rad + flare;
	};
	FillShape( img, RGBA( 0.95f, 0.45f, 0.15f, 1.0f ), torpedo );
	FillShape( img, RGBA( 1.0f, 0.92f, 0.8f, 1.0f ), [&]( float x, float y ) {
		float u, v;
		axis( x, y, u, v );
		return torpedo( x, y ) && ( ( u > 0.02f * s && u < 0.08f * s ) || u > len - nose * 0.45f );
	} );
	return img;
}

Image PhasePanel( int s ) {
	Image img = Tile( s, RGBA( 0.75f, 0.4f, 1.0f ) );
	FillShape( img, RGBA( 0.8f, 0.5f, 1.0f, 1.0f ), [&]( float x, float y ) {
		const float dx = x - 0.5f * s, dy = y - 0.5f * s;
		const float r = std::sqrt( dx * dx + dy * dy );
		return ( r > 0.22f * s && r < 0.32f * s ) || ( std::fabs( dx ) + std::fabs( dy ) < 0.12f * s );
	} );
	return img;
}

Image OverdrivePanel( int s ) {
	Image img = Tile( s, RGBA( 1.0f, 0.3f, 0.2f ) );
	const std::vector<float> bolt = { 0.58f * s, 0.12f * s, 0.28f * s, 0.55f * s, 0.48f * s, 0.55f * s,
	                                  0.40f * s, 0.88f * s, 0.72f * s, 0.42f * s, 0.52f * s, 0.42f * s };
	FillShape( img, RGBA( 1.0f, 0.85f, 0.2f, 1.0f ), [&]( float x, float y ) { return InsidePolygon( bolt, x, y ); } );
	return img;
}

}  // namespace

void ForgeHud( ArchiveSet &out ) {
	const struct {
		const char *name;
		Image ( *paint )( int );
	} panels[] = { { "OShld.dds", ShieldPanel }, { "OTor.dds", TorpedoPanel }, { "OPhs.dds", PhasePanel }, { "OOver.dds", OverdrivePanel } };
	// Each panel is painted anew at both sizes instead of being scaled, which works because the
	// painters measure everything in fractions of s.
	for ( const auto &p : panels ) {
		out.AddTexture( DETAIL_HIGH, p.name, EncodeDds( p.paint( 64 ), true ) );
		out.AddTexture( DETAIL_LOW, p.name, EncodeDds( p.paint( 32 ), true ) );
	}
	const Image white( 8, 8, RGBA( 1, 1, 1, 1 ) );
	out.AddTexture( DETAIL_HIGH, "white.jpg", EncodeJpg( white, 95 ) );
	out.AddTexture( DETAIL_LOW, "white.jpg", EncodeJpg( white, 95 ) );
}
