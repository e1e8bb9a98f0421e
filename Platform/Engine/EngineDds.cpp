// EngineDds.cpp -- our reader of DirectDraw surface (.dds) files.
//
// Offers   EngineDecodeDds: the top mip level of an uncompressed 32-bit or 24-bit surface (any
//          channel masks) or a DXT1, DXT3 or DXT5 one, as RGBA8 rows top to bottom;
//          EngineDdsBlocks: the top level of a DXT surface as it is, for the card.
// Does not read cube maps, volumes, DX10 headers or mip levels below the first.
// Needs    nothing; every size is checked against the data before it is read.
#include "EngineTexture_local.h"

#include <cstdint>
#include <cstring>

namespace {

// Both entry points reject a bad magic, a short header or an out-of-range side before they touch
// pixel data, and the four-character-code flag decides the path. EngineDecodeDds hands
// block-compressed data to DecodeDxt, which builds a four-colour palette and sixteen alphas per
// 4x4 block and looks each pixel up in them. Other accepted surfaces go pixel by pixel through
// Channel, driven by the header's masks. EngineDdsBlocks decodes nothing and returns a pointer
// into the caller's data. No state is kept between calls.
const size_t kHeaderSize = 128;  // "DDS " and the 124-byte surface description
const uint32_t kPixelFormatFourCC = 0x4;
const uint32_t kPixelFormatRgb = 0x40;
const uint32_t kPixelFormatAlpha = 0x1;
// With both sides held to this, the largest RGBA output is 16384 * 16384 * 4 = 2^30 bytes, so the
// size products below cannot overflow.
const int kMaxSide = 16384;

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters; four
// bytes must be readable.
uint32_t Read32( const unsigned char *p ) {
	return uint32_t( p[0] ) | uint32_t( p[1] ) << 8 | uint32_t( p[2] ) << 16 | uint32_t( p[3] ) << 24;
}

uint32_t FourCC( const char *s ) {
	return Read32( reinterpret_cast<const unsigned char *>( s ) );
}

// The value of a masked channel scaled to 0..255.
unsigned char Channel( uint32_t pixel, uint32_t mask ) {
	// Without this the search for the lowest set bit would never find one.
	if ( mask == 0 ) {
		return 0;
	}
	int shift = 0;
	while ( !( ( mask >> shift ) & 1u ) ) {
		shift++;
	}
	const uint32_t max = mask >> shift;
	const uint32_t v = ( pixel & mask ) >> shift;
	// Half of max is added to round to nearest: mask 0xFFC00 gives shift 10 and max 1023, so a
	// value of 512 becomes 131071 / 1023 = 128.
	return static_cast<unsigned char>( ( v * 255u + max / 2 ) / max );
}

void Colour565( uint16_t c, unsigned char out[3] ) {
	const unsigned r = ( c >> 11 ) & 31, g = ( c >> 5 ) & 63, b = c & 31;
	out[0] = static_cast<unsigned char>( ( r * 255 + 15 ) / 31 );
	out[1] = static_cast<unsigned char>( ( g * 255 + 31 ) / 63 );
	out[2] = static_cast<unsigned char>( ( b * 255 + 15 ) / 31 );
}

// The four colours of a DXT colour block into palette (RGBA); opaque4: DXT3/5 always use four.
void ColourPalette( const unsigned char *block, bool alwaysFour, unsigned char palette[4][4] ) {
	const uint16_t c0 = static_cast<uint16_t>( block[0] | block[1] << 8 );
	const uint16_t c1 = static_cast<uint16_t>( block[2] | block[3] << 8 );
	Colour565( c0, palette[0] );
	Colour565( c1, palette[1] );
	palette[0][3] = palette[1][3] = 255;
	// The order of the two raw 16-bit values selects the mode; equal values fall into the
	// three-colour branch unless alwaysFour is set.
	if ( c0 > c1 || alwaysFour ) {
		for ( int k = 0; k < 3; k++ ) {
			palette[2][k] = static_cast<unsigned char>( ( 2 * palette[0][k] + palette[1][k] + 1 ) / 3 );
			palette[3][k] = static_cast<unsigned char>( ( palette[0][k] + 2 * palette[1][k] + 1 ) / 3 );
		}
		palette[2][3] = palette[3][3] = 255;
	} else {
		for ( int k = 0; k < 3; k++ ) {
			palette[2][k] = static_cast<unsigned char>( ( palette[0][k] + palette[1][k] ) / 2 );
			palette[3][k] = 0;
		}
		palette[2][3] = 255;
		// Index 3 is transparent black here; this alpha reaches the output only for kind 1.
		palette[3][3] = 0;
	}
}

// kind is 1, 3 or 5, as in the DXT names. Data too short for all blocks returns false and leaves
// rgba untouched.
bool DecodeDxt( const unsigned char *data, size_t size, int kind, int width, int height, std::vector<unsigned char> &rgba ) {
	const size_t blockBytes = kind == 1 ? 8 : 16;
	// Partial blocks count as whole ones: a width of 5 needs (5 + 3) / 4 = 2 blocks.
	const size_t bw = ( static_cast<size_t>( width ) + 3 ) / 4, bh = ( static_cast<size_t>( height ) + 3 ) / 4;
	if ( size < bw * bh * blockBytes ) {
		return false;
	}
	rgba.assign( static_cast<size_t>( width ) * height * 4, 0 );
	for ( size_t by = 0; by < bh; by++ ) {
		for ( size_t bx = 0; bx < bw; bx++ ) {
			const unsigned char *block = data + ( by * bw + bx ) * blockBytes;
			// Kinds 3 and 5 store eight bytes of alpha ahead of the colour half.
			const unsigned char *colour = kind == 1 ? block : block + 8;
			unsigned char palette[4][4];
			ColourPalette( colour, kind != 1, palette );
			unsigned char alpha[16];
			for ( int i = 0; i < 16; i++ ) {
				alpha[i] = 255;
			}
			if ( kind == 3 ) {
				for ( int i = 0; i < 16; i++ ) {
					// The even pixel takes the low nibble of its byte; times 17 maps 15 to 255
					// exactly.
					const unsigned nibble = ( block[i / 2] >> ( ( i & 1 ) * 4 ) ) & 15;
					alpha[i] = static_cast<unsigned char>( nibble * 17 );
				}
			} else if ( kind == 5 ) {
				unsigned a[8];
				a[0] = block[0];
				a[1] = block[1];
				// A larger first endpoint gives six steps in between: 255 and 0 make a[2] = 1533 /
				// 7 = 219. Otherwise there are four steps, and the last two entries are fixed at 0
				// and 255.
				if ( a[0] > a[1] ) {
					for ( int i = 1; i < 7; i++ ) {
						a[i + 1] = ( ( 7 - i ) * a[0] + i * a[1] + 3 ) / 7;
					}
				} else {
					for ( int i = 1; i < 5; i++ ) {
						a[i + 1] = ( ( 5 - i ) * a[0] + i * a[1] + 2 ) / 5;
					}
					a[6] = 0;
					a[7] = 255;
				}
				// The sixteen 3-bit indices straddle bytes (pixel 2 uses bits 6 to 8), so all 48
				// bits are gathered first.
				uint64_t bits = 0;
				for ( int i = 0; i < 6; i++ ) {
					bits |= uint64_t( block[2 + i] ) << ( 8 * i );
				}
				for ( int i = 0; i < 16; i++ ) {
					alpha[i] = static_cast<unsigned char>( a[( bits >> ( 3 * i ) ) & 7] );
				}
			}
			const uint32_t indices = Read32( colour + 4 );
			for ( int py = 0; py < 4; py++ ) {
				for ( int px = 0; px < 4; px++ ) {
					const size_t x = bx * 4 + px, y = by * 4 + py;
					// Edge blocks reach past the image: at width 5 the second block column writes
					// only x = 4.
					if ( x >= static_cast<size_t>( width ) || y >= static_cast<size_t>( height ) ) {
						continue;
					}
					const int i = py * 4 + px;
					const unsigned char *c = palette[( indices >> ( 2 * i ) ) & 3];
					unsigned char *out = &rgba[( y * width + x ) * 4];
					out[0] = c[0];
					out[1] = c[1];
					out[2] = c[2];
					out[3] = kind == 1 ? c[3] : alpha[i];
				}
			}
		}
	}
	return true;
}

}  // namespace

bool EngineDecodeDds( const unsigned char *data, size_t size, int &width, int &height, std::vector<unsigned char> &rgba ) {
	if ( !data || size < kHeaderSize || std::memcmp( data, "DDS ", 4 ) != 0 || Read32( data + 4 ) != 124 ) {
		return false;
	}
	const uint32_t h = Read32( data + 12 ), w = Read32( data + 16 );
	const unsigned char *pf = data + 76;  // the pixel format record
	const uint32_t pfFlags = Read32( pf + 4 ), fourCC = Read32( pf + 8 ), bitCount = Read32( pf + 12 );
	const uint32_t rMask = Read32( pf + 16 ), gMask = Read32( pf + 20 ), bMask = Read32( pf + 24 ), aMask = Read32( pf + 28 );
	if ( w == 0 || h == 0 || w > kMaxSide || h > kMaxSide ) {
		return false;
	}
	const unsigned char *pixels = data + kHeaderSize;
	const size_t left = size - kHeaderSize;
	// Set before the format is checked, so they can change even when the result is false.
	width = static_cast<int>( w );
	height = static_cast<int>( h );
	if ( pfFlags & kPixelFormatFourCC ) {
		if ( fourCC == FourCC( "DXT1" ) ) {
			return DecodeDxt( pixels, left, 1, width, height, rgba );
		}
		if ( fourCC == FourCC( "DXT3" ) ) {
			return DecodeDxt( pixels, left, 3, width, height, rgba );
		}
		if ( fourCC == FourCC( "DXT5" ) ) {
			return DecodeDxt( pixels, left, 5, width, height, rgba );
		}
		return false;
	}
	if ( !( pfFlags & kPixelFormatRgb ) || ( bitCount != 24 && bitCount != 32 ) ) {
		return false;
	}
	const size_t bytes = bitCount / 8;
	const size_t pitch = w * bytes;  // rows are packed; the pitch field is not trusted
	if ( left < pitch * h ) {
		return false;
	}
	// Without usable alpha the pixel must be opaque, whereas Channel would give 0 for an empty
	// mask.
	const bool hasAlpha = ( pfFlags & kPixelFormatAlpha ) && aMask != 0;
	rgba.resize( static_cast<size_t>( w ) * h * 4 );
	for ( size_t y = 0; y < h; y++ ) {
		for ( size_t x = 0; x < w; x++ ) {
			const unsigned char *p = pixels + y * pitch + x * bytes;
			// A 24-bit pixel is read as three bytes, since Read32 on the last one could run past
			// the data.
			const uint32_t v = bytes == 4 ? Read32( p ) : ( uint32_t( p[0] ) | uint32_t( p[1] ) << 8 | uint32_t( p[2] ) << 16 );
			unsigned char *out = &rgba[( y * w + x ) * 4];
			out[0] = Channel( v, rMask );
			out[1] = Channel( v, gMask );
			out[2] = Channel( v, bMask );
			out[3] = hasAlpha ? Channel( v, aMask ) : 255;
		}
	}
	return true;
}

// blocks points into data, uncopied, so data must outlive its use. The outputs are valid only on
// true: the length check comes after they are written.
bool EngineDdsBlocks( const unsigned char *data, size_t size, int &kind, const unsigned char *&blocks, size_t &bytes ) {
	if ( !data || size < kHeaderSize || std::memcmp( data, "DDS ", 4 ) != 0 || !( Read32( data + 76 + 4 ) & kPixelFormatFourCC ) ) {
		return false;
	}
	const uint32_t fourCC = Read32( data + 76 + 8 );
	if ( fourCC != FourCC( "DXT1" ) && fourCC != FourCC( "DXT3" ) && fourCC != FourCC( "DXT5" ) ) {
		return false;
	}
	const size_t height = Read32( data + 12 ), width = Read32( data + 16 );
	if ( width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ) {
		return false;
	}
	kind = fourCC == FourCC( "DXT1" ) ? 1 : ( fourCC == FourCC( "DXT3" ) ? 3 : 5 );
	bytes = ( ( width + 3 ) / 4 ) * ( ( height + 3 ) / 4 ) * ( kind == 1 ? 8 : 16 );
	blocks = data + kHeaderSize;
	// The subtraction cannot wrap, because size was checked against the header at the top.
	return bytes <= size - kHeaderSize;
}
