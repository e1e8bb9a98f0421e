// ForgeDxt.cpp -- DXT1 (BC1) compression of opaque pictures into .dds files.
//
// Each 4 x 4 block keeps two 5:6:5 colours and, per pixel, one of the four colours on the
// line between them (always the four-colour mode: the forge's pictures are opaque). The
// endpoints come from the block's principal axis and from its mean colour; each is refined
// by least squares on the chosen palette entries, and the block keeps whichever pair gives
// the smallest squared error as the game's reader decodes it. A lone bright pixel (a star)
// lies at the end of the axis and weighs more than the sky around it, so it keeps its peak.
#include "ForgeKit.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct Block {
	float c[16][3];  // 0..255
	float w[16];     // weight of each pixel's error
};

// A block's brightest pixel, when it stands well above the rest (a star), counts four times:
// the endpoints then keep its peak rather than split the difference with the sky around it.
void WeighPeaks( Block &b ) {
	int brightest = 0;
	float sum = 0.0f, top = -1.0f;
	for ( int i = 0; i < 16; ++i ) {
		const float l = b.c[i][0] + b.c[i][1] + b.c[i][2];
		sum += l;
		if ( l > top ) {
			top = l;
			brightest = i;
		}
		b.w[i] = 1.0f;
	}
	if ( top - sum / 16.0f > 3.0f * 24.0f ) {
		b.w[brightest] = 4.0f;
	}
}

struct Endpoints {
	uint16_t e0, e1;
	uint32_t indices;
	float error;
};

int Quantize( float v, int levels ) {
	const int q = static_cast<int>( v * ( levels - 1 ) / 255.0f + 0.5f );
	return q < 0 ? 0 : ( q > levels - 1 ? levels - 1 : q );
}

uint16_t Pack565( const float c[3] ) {
	return static_cast<uint16_t>( Quantize( c[0], 32 ) << 11 | Quantize( c[1], 64 ) << 5 | Quantize( c[2], 32 ) );
}

// The colour as the reader expands it.
void Unpack565( uint16_t v, int out[3] ) {
	out[0] = ( ( ( v >> 11 ) & 31 ) * 255 + 15 ) / 31;
	out[1] = ( ( ( v >> 5 ) & 63 ) * 255 + 31 ) / 63;
	out[2] = ( ( v & 31 ) * 255 + 15 ) / 31;
}

// Picks each pixel's palette entry for the pair (e0 > e1 in four-colour order, or equal) and
// returns the block's squared error.
Endpoints Evaluate( const Block &b, uint16_t e0, uint16_t e1 ) {
	if ( e0 < e1 ) {
		std::swap( e0, e1 );
	}
	Endpoints out{ e0, e1, 0, 0.0f };
	int p[4][3];
	Unpack565( e0, p[0] );
	Unpack565( e1, p[1] );
	for ( int k = 0; k < 3; ++k ) {
		p[2][k] = ( 2 * p[0][k] + p[1][k] + 1 ) / 3;
		p[3][k] = ( p[0][k] + 2 * p[1][k] + 1 ) / 3;
	}
	// with equal endpoints the block is read in the three-colour mode, where entry 0 is still
	// the colour itself: every pixel takes it
	const int choices = e0 == e1 ? 1 : 4;
	for ( int i = 0; i < 16; ++i ) {
		int best = 0;
		float bestError = 1e30f;
		for ( int j = 0; j < choices; ++j ) {
			const float dr = b.c[i][0] - p[j][0], dg = b.c[i][1] - p[j][1], db = b.c[i][2] - p[j][2];
			const float e = dr * dr + dg * dg + db * db;
			if ( e < bestError ) {
				bestError = e;
				best = j;
			}
		}
		out.indices |= static_cast<uint32_t>( best ) << ( 2 * i );
		out.error += bestError * b.w[i];
	}
	return out;
}

// Least-squares endpoints for the pixels' current palette entries; false when the entries do
// not pin down two colours (all pixels on one entry).
bool Refit( const Block &b, const Endpoints &e, float a[3], float c[3] ) {
	static const float kWeight[4] = { 1.0f, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f };  // share of e0
	float aa = 0, ab = 0, bb = 0, ax[3] = { 0, 0, 0 }, bx[3] = { 0, 0, 0 };
	for ( int i = 0; i < 16; ++i ) {
		const float w = kWeight[( e.indices >> ( 2 * i ) ) & 3], v = 1.0f - w, s = b.w[i];
		aa += s * w * w;
		ab += s * w * v;
		bb += s * v * v;
		for ( int k = 0; k < 3; ++k ) {
			ax[k] += s * w * b.c[i][k];
			bx[k] += s * v * b.c[i][k];
		}
	}
	const float det = aa * bb - ab * ab;
	if ( std::fabs( det ) < 1e-4f ) {
		return false;
	}
	for ( int k = 0; k < 3; ++k ) {
		a[k] = std::min( 255.0f, std::max( 0.0f, ( ax[k] * bb - bx[k] * ab ) / det ) );
		c[k] = std::min( 255.0f, std::max( 0.0f, ( bx[k] * aa - ax[k] * ab ) / det ) );
	}
	return true;
}

// The best 5- or 6-bit endpoint pair whose two-thirds point is nearest each 8-bit value.
struct SingleColour {
	unsigned char hi[256], lo[256];
};

SingleColour MakeSingleColour( int levels ) {
	SingleColour t;
	for ( int v = 0; v < 256; ++v ) {
		int bestError = 1 << 30;
		for ( int q0 = 0; q0 < levels; ++q0 ) {
			for ( int q1 = 0; q1 < levels; ++q1 ) {
				const int p0 = ( q0 * 255 + ( levels - 1 ) / 2 ) / ( levels - 1 );
				const int p1 = ( q1 * 255 + ( levels - 1 ) / 2 ) / ( levels - 1 );
				const int e = std::abs( ( 2 * p0 + p1 + 1 ) / 3 - v ) * 1024 + std::abs( q0 - q1 );
				if ( e < bestError ) {
					bestError = e;
					t.hi[v] = static_cast<unsigned char>( q0 );
					t.lo[v] = static_cast<unsigned char>( q1 );
				}
			}
		}
	}
	return t;
}

// Endpoints that show the block's mean colour as exactly as 5:6:5 allows (a flat block).
void MeanColourPair( const Block &b, uint16_t &e0, uint16_t &e1 ) {
	static const SingleColour five = MakeSingleColour( 32 ), six = MakeSingleColour( 64 );
	float mean[3] = { 0, 0, 0 };
	for ( int i = 0; i < 16; ++i ) {
		for ( int k = 0; k < 3; ++k ) {
			mean[k] += b.c[i][k] / 16.0f;
		}
	}
	const int r = std::min( 255, static_cast<int>( mean[0] + 0.5f ) ), g = std::min( 255, static_cast<int>( mean[1] + 0.5f ) ),
	          bl = std::min( 255, static_cast<int>( mean[2] + 0.5f ) );
	e0 = static_cast<uint16_t>( five.hi[r] << 11 | six.hi[g] << 5 | five.hi[bl] );
	e1 = static_cast<uint16_t>( five.lo[r] << 11 | six.lo[g] << 5 | five.lo[bl] );
}

// The ends of the block's colours along their principal axis.
void AxisPair( const Block &b, float a[3], float c[3] ) {
	float mean[3] = { 0, 0, 0 };
	for ( int i = 0; i < 16; ++i ) {
		for ( int k = 0; k < 3; ++k ) {
			mean[k] += b.c[i][k] / 16.0f;
		}
	}
	float cov[3][3] = {};
	float lo[3] = { 255, 255, 255 }, hi[3] = { 0, 0, 0 };
	for ( int i = 0; i < 16; ++i ) {
		float d[3];
		for ( int k = 0; k < 3; ++k ) {
			d[k] = b.c[i][k] - mean[k];
			lo[k] = std::min( lo[k], b.c[i][k] );
			hi[k] = std::max( hi[k], b.c[i][k] );
		}
		for ( int r = 0; r < 3; ++r ) {
			for ( int s = 0; s < 3; ++s ) {
				cov[r][s] += d[r] * d[s];
			}
		}
	}
	// power iteration from the box's diagonal, turned to follow the covariance's signs
	float axis[3] = { hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2] };
	for ( int k = 1; k < 3; ++k ) {
		if ( cov[0][k] < 0.0f && axis[0] > 0.0f ) {
			axis[k] = -axis[k];
		}
	}
	for ( int it = 0; it < 8; ++it ) {
		float next[3];
		for ( int r = 0; r < 3; ++r ) {
			next[r] = cov[r][0] * axis[0] + cov[r][1] * axis[1] + cov[r][2] * axis[2];
		}
		const float len = std::sqrt( next[0] * next[0] + next[1] * next[1] + next[2] * next[2] );
		if ( len < 1e-6f ) {
			break;
		}
		for ( int r = 0; r < 3; ++r ) {
			axis[r] = next[r] / len;
		}
	}
	const float len = std::sqrt( axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2] );
	if ( len < 1e-6f ) {
		for ( int k = 0; k < 3; ++k ) {
			a[k] = c[k] = mean[k];
		}
		return;
	}
	float tMin = 1e30f, tMax = -1e30f;
	for ( int i = 0; i < 16; ++i ) {
		const float t = ( ( b.c[i][0] - mean[0] ) * axis[0] + ( b.c[i][1] - mean[1] ) * axis[1] + ( b.c[i][2] - mean[2] ) * axis[2] ) / len;
		tMin = std::min( tMin, t );
		tMax = std::max( tMax, t );
	}
	for ( int k = 0; k < 3; ++k ) {
		a[k] = std::min( 255.0f, std::max( 0.0f, mean[k] + axis[k] / len * tMax ) );
		c[k] = std::min( 255.0f, std::max( 0.0f, mean[k] + axis[k] / len * tMin ) );
	}
}

Endpoints CompressBlock( const Block &b ) {
	uint16_t m0, m1;
	MeanColourPair( b, m0, m1 );
	Endpoints best = Evaluate( b, m0, m1 );
	float a[3], c[3];
	AxisPair( b, a, c );
	Endpoints e = Evaluate( b, Pack565( a ), Pack565( c ) );
	for ( int pass = 0; pass < 3 && best.error > 0.0f; ++pass ) {
		if ( e.error < best.error ) {
			best = e;
		}
		if ( !Refit( b, e, a, c ) ) {
			break;
		}
		e = Evaluate( b, Pack565( a ), Pack565( c ) );
	}
	if ( e.error < best.error ) {
		best = e;
	}
	return best;
}

void Put32( Bytes &b, uint32_t v ) {
	for ( int i = 0; i < 4; ++i ) {
		b.push_back( static_cast<unsigned char>( v >> ( 8 * i ) ) );
	}
}

}  // namespace

Bytes EncodeDxt1Dds( const Image &img ) {
	const int bw = ( img.width + 3 ) / 4, bh = ( img.height + 3 ) / 4;
	const uint32_t topLevel = static_cast<uint32_t>( bw ) * bh * 8;
	Bytes out = { 'D', 'D', 'S', ' ' };
	Put32( out, 124 );
	Put32( out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 );  // caps, height, width, pixel format, linear size
	Put32( out, img.height );
	Put32( out, img.width );
	Put32( out, topLevel );
	Put32( out, 0 );  // depth
	Put32( out, 0 );  // mip levels
	for ( int i = 0; i < 11; ++i ) {
		Put32( out, 0 );
	}
	Put32( out, 32 );   // pixel format size
	Put32( out, 0x4 );  // a compression code follows
	out.insert( out.end(), { 'D', 'X', 'T', '1' } );
	for ( int i = 0; i < 5; ++i ) {
		Put32( out, 0 );  // bit count and masks
	}
	Put32( out, 0x1000 );  // a texture
	for ( int i = 0; i < 4; ++i ) {
		Put32( out, 0 );
	}
	out.reserve( out.size() + topLevel );
	for ( int by = 0; by < bh; ++by ) {
		for ( int bx = 0; bx < bw; ++bx ) {
			Block b;
			for ( int i = 0; i < 16; ++i ) {
				// a block past the picture's edge repeats its last row and column
				const int x = std::min( bx * 4 + i % 4, img.width - 1 ), y = std::min( by * 4 + i / 4, img.height - 1 );
				const Rgba &p = img.At( x, y );
				b.c[i][0] = std::floor( Clamp01( p.r ) * 255.0f + 0.5f );
				b.c[i][1] = std::floor( Clamp01( p.g ) * 255.0f + 0.5f );
				b.c[i][2] = std::floor( Clamp01( p.b ) * 255.0f + 0.5f );
			}
			WeighPeaks( b );
			const Endpoints e = CompressBlock( b );
			out.push_back( static_cast<unsigned char>( e.e0 ) );
			out.push_back( static_cast<unsigned char>( e.e0 >> 8 ) );
			out.push_back( static_cast<unsigned char>( e.e1 ) );
			out.push_back( static_cast<unsigned char>( e.e1 >> 8 ) );
			Put32( out, e.indices );
		}
	}
	return out;
}
