// ForgeTextures.cpp -- the forge's pictures and their file writers (PCX, DDS, JPEG).
#include "ForgeKit.h"

#include <stb/stb_image_write.h>

#include <algorithm>

namespace {

// Turns float pictures into finished image files held in memory and answers geometry questions
// about polygon outlines. Pixels are accumulated or mixed as floats, may be resampled, and are cut
// to eight bits only when an encoder writes them, so sums above one survive until then. The PCX
// and DDS writers build their headers byte by byte, low byte first, while JPEG goes through stb
// with a callback that collects its output. The polygon functions take a flat list of x, y pairs
// and close the outline themselves.
inline unsigned char ToByte( float v ) {
	// Adding a half rounds to nearest instead of down: 0.5 gives 127.5 + 0.5 = 128.
	return static_cast<unsigned char>( Clamp01( v ) * 255.0f + 0.5f );
}

void Put16( Bytes &b, unsigned v ) {
	b.push_back( v & 0xff );
	b.push_back( ( v >> 8 ) & 0xff );
}

void Put32( Bytes &b, uint32_t v ) {
	for ( int i = 0; i < 4; ++i ) {
		b.push_back( ( v >> ( 8 * i ) ) & 0xff );
	}
}

// stb hands over its output in pieces through this callback, so each piece must go on the end, in
// order; context carries the Bytes passed to the writer.
void AppendToBytes( void *context, void *data, int size ) {
	Bytes *out = static_cast<Bytes *>( context );
	const unsigned char *p = static_cast<const unsigned char *>( data );
	out->insert( out->end(), p, p + size );
}

std::vector<unsigned char> Packed( const Image &img, int channels ) {
	std::vector<unsigned char> out( static_cast<size_t>( img.width ) * img.height * channels );
	size_t k = 0;
	for ( const Rgba &c : img.pixels ) {
		out[k++] = ToByte( c.r );
		out[k++] = ToByte( c.g );
		out[k++] = ToByte( c.b );
		if ( channels == 4 ) {
			out[k++] = ToByte( c.a );
		}
	}
	return out;
}

}  // namespace

void Image::Add( int x, int y, Rgba c, float w ) {
	if ( x < 0 || y < 0 || x >= width || y >= height ) {
		return;
	}
	Rgba &p = At( x, y );
	p.r += c.r * w;
	p.g += c.g * w;
	p.b += c.b * w;
	// Light adds up, but coverage takes the larger value, so repeated faint strokes do not build
	// up alpha.
	p.a = std::max( p.a, Clamp01( c.a * w ) );
}

void Image::Blend( int x, int y, Rgba c, float w ) {
	if ( x < 0 || y < 0 || x >= width || y >= height ) {
		return;
	}
	// Without the clamp a weight above one would push the colour past c.
	w = Clamp01( w );
	Rgba &p = At( x, y );
	p.r = Mix( p.r, c.r, w );
	p.g = Mix( p.g, c.g, w );
	p.b = Mix( p.b, c.b, w );
	p.a = std::max( p.a, Clamp01( c.a * w ) );
}

// Bilinear lookup where 0 and 1 fall on the first and last pixel. With width 4, u = 0.5 gives fx =
// 1.5, an even mix of columns 1 and 2.
Rgba Image::Sample( float u, float v ) const {
	const float fx = Clamp01( u ) * ( width - 1 ), fy = Clamp01( v ) * ( height - 1 );
	const int x0 = static_cast<int>( fx ), y0 = static_cast<int>( fy );
	// At the far edge x0 is already the last column, so the neighbour must be held inside the
	// picture.
	const int x1 = std::min( x0 + 1, width - 1 ), y1 = std::min( y0 + 1, height - 1 );
	const float tx = fx - x0, ty = fy - y0;
	const Rgba &a = At( x0, y0 ), &b = At( x1, y0 ), &c = At( x0, y1 ), &d = At( x1, y1 );
	auto lerp = [&]( float pa, float pb, float pc, float pd ) {
		return Mix( Mix( pa, pb, tx ), Mix( pc, pd, tx ), ty );
	};
	return RGBA( lerp( a.r, b.r, c.r, d.r ), lerp( a.g, b.g, c.g, d.g ), lerp( a.b, b.b, c.b, d.b ),
	             lerp( a.a, b.a, c.a, d.a ) );
}

Image Image::Resized( int w, int h ) const {
	Image out( w, h );
	// Whole-number shrinking averages each source block, so every pixel counts: 8x8 to 4x4 takes
	// 2x2 blocks with n = 0.25. Other sizes fall through to Sample, which reads at most four
	// pixels per result.
	if ( w <= width && h <= height && width % w == 0 && height % h == 0 ) {
		const int fx = width / w, fy = height / h;
		const float n = 1.0f / ( fx * fy );
		for ( int y = 0; y < h; ++y ) {
			for ( int x = 0; x < w; ++x ) {
				Rgba s = RGBA( 0, 0, 0, 0 );
				for ( int j = 0; j < fy; ++j ) {
					for ( int i = 0; i < fx; ++i ) {
						const Rgba &p = At( x * fx + i, y * fy + j );
						s.r += p.r;
						s.g += p.g;
						s.b += p.b;
						s.a += p.a;
					}
				}
				out.At( x, y ) = RGBA( s.r * n, s.g * n, s.b * n, s.a * n );
			}
		}
		return out;
	}
	for ( int y = 0; y < h; ++y ) {
		for ( int x = 0; x < w; ++x ) {
			out.At( x, y ) = Sample( ( x + 0.5f ) / w, ( y + 0.5f ) / h );
		}
	}
	return out;
}

Bytes EncodePcx( const Image &img ) {
	Bytes b;
	// PCX scan lines have an even length, so width 5 is stored as 6; the extra byte repeats the
	// last pixel.
	const int bytesPerLine = ( img.width + 1 ) & ~1;
	b.push_back( 10 );  // maker
	b.push_back( 5 );   // version 3.0 with 24-bit colour
	b.push_back( 1 );   // run-length packed
	b.push_back( 8 );   // bits per plane
	Put16( b, 0 );
	Put16( b, 0 );
	Put16( b, img.width - 1 );
	Put16( b, img.height - 1 );
	Put16( b, 72 );
	Put16( b, 72 );
	b.insert( b.end(), 48, 0 );  // 16-colour palette, unused
	b.push_back( 0 );
	b.push_back( 3 );  // planes: red, green, blue
	Put16( b, bytesPerLine );
	Put16( b, 1 );  // colour
	Put16( b, 0 );
	Put16( b, 0 );
	b.insert( b.end(), 54, 0 );
	std::vector<unsigned char> line( bytesPerLine );
	for ( int y = 0; y < img.height; ++y ) {
		for ( int plane = 0; plane < 3; ++plane ) {
			for ( int x = 0; x < bytesPerLine; ++x ) {
				const Rgba &c = img.At( std::min( x, img.width - 1 ), y );
				line[x] = ToByte( plane == 0 ? c.r : ( plane == 1 ? c.g : c.b ) );
			}
			for ( int x = 0; x < bytesPerLine; ) {
				int run = 1;
				// The count has six bits, hence the limit of 63. A hundred equal bytes become
				// 0xff, value, 0xe5, value, for runs of 63 and 37.
				while ( x + run < bytesPerLine && run < 63 && line[x + run] == line[x] ) {
					++run;
				}
				// A reader takes any byte from 0xc0 up as a count, so even a single such value
				// needs a count of one before it.
				if ( run > 1 || line[x] >= 0xc0 ) {
					b.push_back( 0xc0 | run );
				}
				b.push_back( line[x] );
				x += run;
			}
		}
	}
	return b;
}

Bytes EncodeDds( const Image &img, bool alpha ) {
	const int bits = alpha ? 32 : 24;
	Bytes b = { 'D', 'D', 'S', ' ' };
	// The header size leaves out the four magic bytes; the fields up to the pixels must add up to
	// exactly this.
	Put32( b, 124 );
	Put32( b, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 );  // caps, height, width, pitch, pixel format
	Put32( b, img.height );
	Put32( b, img.width );
	Put32( b, img.width * bits / 8 );
	Put32( b, 0 );  // depth
	Put32( b, 0 );  // mip levels
	for ( int i = 0; i < 11; ++i ) {
		Put32( b, 0 );
	}
	Put32( b, 32 );                              // pixel format size
	Put32( b, 0x40 | ( alpha ? 0x1 : 0x0 ) );    // RGB, with alpha
	Put32( b, 0 );                               // no compression code
	Put32( b, bits );
	Put32( b, 0x00ff0000 );
	Put32( b, 0x0000ff00 );
	Put32( b, 0x000000ff );
	Put32( b, alpha ? 0xff000000u : 0u );
	Put32( b, 0x1000 );  // a texture
	for ( int i = 0; i < 4; ++i ) {
		Put32( b, 0 );
	}
	b.reserve( b.size() + img.pixels.size() * ( bits / 8 ) );
	for ( const Rgba &c : img.pixels ) {
		// Blue goes first because the masks above describe a little-endian value with red in bits
		// 16 to 23.
		b.push_back( ToByte( c.b ) );
		b.push_back( ToByte( c.g ) );
		b.push_back( ToByte( c.r ) );
		if ( alpha ) {
			b.push_back( ToByte( c.a ) );
		}
	}
	return b;
}

Bytes EncodeJpg( const Image &img, int quality ) {
	const std::vector<unsigned char> rgb = Packed( img, 3 );
	Bytes out;
	stbi_write_jpg_to_func( AppendToBytes, &out, img.width, img.height, 3, rgb.data(), quality );
	return out;
}

// Even-odd test: each edge crossed by a ray towards greater x flips the answer. An empty outline
// gives false.
bool InsidePolygon( const std::vector<float> &poly, float x, float y ) {
	bool in = false;
	const size_t n = poly.size() / 2;
	for ( size_t i = 0, j = n - 1; i < n; j = i++ ) {
		const float xi = poly[2 * i], yi = poly[2 * i + 1], xj = poly[2 * j], yj = poly[2 * j + 1];
		// The first test skips level edges, so the division never meets yj == yi, and counts a
		// shared corner consistently.
		if ( ( ( yi > y ) != ( yj > y ) ) && ( x < ( xj - xi ) * ( y - yi ) / ( yj - yi ) + xi ) ) {
			in = !in;
		}
	}
	return in;
}

// The distance has no sign, so points inside are positive too; an empty outline returns 1e30.
float DistanceToOutline( const std::vector<float> &poly, float x, float y ) {
	float best = 1e30f;
	const size_t n = poly.size() / 2;
	for ( size_t i = 0, j = n - 1; i < n; j = i++ ) {
		const float ax = poly[2 * j], ay = poly[2 * j + 1], bx = poly[2 * i], by = poly[2 * i + 1];
		const float ex = bx - ax, ey = by - ay;
		const float len2 = ex * ex + ey * ey;
		// t is the nearest spot along the edge, held to its ends. For the edge (4,0) to (4,4) and
		// point (6,2), t = 8 / 16 = 0.5 and the distance is 2. A zero-length edge counts as a
		// point.
		const float t = len2 > 0.0f ? Clamp01( ( ( x - ax ) * ex + ( y - ay ) * ey ) / len2 ) : 0.0f;
		const float dx = ax + t * ex - x, dy = ay + t * ey - y;
		best = std::min( best, std::sqrt( dx * dx + dy * dy ) );
	}
	return best;
}
