// ImageCheck.cpp -- tells an image file's format and size from its header, before decoding.
//
// Offers   EngineCheckImage, EngineImageTypeName (ImageCheck_local.h).
// A file is decoded only once its header has been read here: a format we do not document, a
// size over the engine's limits, a PNG chunk or JPEG segment running past the end of the file,
// an uncompressed image with fewer pixel bytes than its size needs, or a compressed one whose
// data is too short to stand for its size (RLE TGA and PCX, PNG, JPEG) is refused, so that no
// decoder ever sizes a huge allocation from a small file or reads on past its end.
// Needs    nothing; every read is checked against the data's size first.
#include "ImageCheck_local.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

uint16_t Le16( const unsigned char *p ) {
	return static_cast<uint16_t>( p[0] | p[1] << 8 );
}

uint32_t Le32( const unsigned char *p ) {
	return uint32_t( p[0] ) | uint32_t( p[1] ) << 8 | uint32_t( p[2] ) << 16 | uint32_t( p[3] ) << 24;
}

uint16_t Be16( const unsigned char *p ) {
	return static_cast<uint16_t>( p[0] << 8 | p[1] );
}

uint32_t Be32( const unsigned char *p ) {
	return uint32_t( p[0] ) << 24 | uint32_t( p[1] ) << 16 | uint32_t( p[2] ) << 8 | uint32_t( p[3] );
}

// What one byte of compressed data can stand for at the most: deflate (PNG) about 1032 bytes;
// an RLE packet of a TGA 128 pixels (in 1 byte and one pixel's); a PCX run 63 bytes (in 2).
const unsigned long long kDeflateMostPerByte = 1032;
const unsigned long long kTgaPacketPixels = 128;
const unsigned long long kPcxRunBytes = 63;

bool Fail( std::string &reason, const char *why ) {
	reason = why;
	return false;
}

// The size is within the engine's limits.
bool SizeFits( long long width, long long height, std::string &reason ) {
	if ( width < 1 || height < 1 ) {
		return Fail( reason, "the image has no pixels" );
	}
	if ( width > kEngineMaxImageSide || height > kEngineMaxImageSide || width * height > kEngineMaxImagePixels ) {
		return Fail( reason, "the image is larger than the engine takes" );
	}
	return true;
}

// The header's size taken; always true.
bool Sized( EngineImageHeader &h, long long width, long long height ) {
	h.width = static_cast<int>( width );
	h.height = static_cast<int>( height );
	return true;
}

bool CheckDds( const unsigned char *d, size_t size, EngineImageHeader &h, std::string &reason ) {
	if ( size < 128 || Le32( d + 4 ) != 124 ) {
		return Fail( reason, "the DDS header is cut short or damaged" );
	}
	const uint32_t hh = Le32( d + 12 ), w = Le32( d + 16 );
	if ( !SizeFits( w, hh, reason ) ) {
		return false;
	}
	return Sized( h, w, hh );
}

// Walks the chunks: IHDR first, every chunk inside the file, at least one IDAT, and IEND.
bool CheckPng( const unsigned char *d, size_t size, EngineImageHeader &h, std::string &reason ) {
	size_t at = 8;
	bool header = false, pixels = false;
	unsigned long long rowBytes = 0, packed = 0;
	while ( size - at >= 12 ) {
		const uint32_t length = Be32( d + at );
		const unsigned char *type = d + at + 4;
		if ( length > 0x7fffffffu || length > size - at - 12 ) {
			return Fail( reason, "a PNG chunk runs past the end of the file" );
		}
		for ( int i = 0; i < 4; i++ ) {
			const unsigned char c = type[i];
			if ( !( ( c >= 'A' && c <= 'Z' ) || ( c >= 'a' && c <= 'z' ) ) ) {
				return Fail( reason, "a PNG chunk has no name" );
			}
		}
		if ( !header ) {
			if ( std::memcmp( type, "IHDR", 4 ) != 0 || length != 13 ) {
				return Fail( reason, "the PNG does not start with its header chunk" );
			}
			const uint32_t w = Be32( d + at + 8 ), hh = Be32( d + at + 12 );
			if ( !SizeFits( w, hh, reason ) ) {
				return false;
			}
			const unsigned depth = d[at + 16], colourType = d[at + 17];
			const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
			rowBytes = ( static_cast<unsigned long long>( w ) * channels * depth + 7 ) / 8;
			header = Sized( h, w, hh );
		} else if ( std::memcmp( type, "IDAT", 4 ) == 0 ) {
			pixels = true;
			packed += length;
		} else if ( std::memcmp( type, "IEND", 4 ) == 0 ) {
			if ( !pixels ) {
				return Fail( reason, "the PNG holds no pixel data" );
			}
			// Deflate makes at most about 1032 bytes of one; the rows' filter bytes not counted.
			if ( packed * kDeflateMostPerByte < rowBytes * static_cast<unsigned long long>( h.height ) ) {
				return Fail( reason, "the PNG's pixel data is too short for its size" );
			}
			return true;
		}
		at += 12 + static_cast<size_t>( length );
	}
	return Fail( reason, header ? "the PNG is cut short" : "the PNG header is cut short" );
}

// The 8x8 blocks of all the frame's components: each covers the picture at its own sampling.
unsigned long long JpegBlocks( const unsigned char *component, int count, int width, int height ) {
	int most[2] = { 1, 1 };
	for ( int i = 0; i < count; i++ ) {
		most[0] = std::max( most[0], component[3 * i + 1] >> 4 );
		most[1] = std::max( most[1], component[3 * i + 1] & 15 );
	}
	unsigned long long blocks = 0;
	for ( int i = 0; i < count; i++ ) {
		const long long across = ( static_cast<long long>( width ) * ( component[3 * i + 1] >> 4 ) + most[0] - 1 ) / most[0];
		const long long down = ( static_cast<long long>( height ) * ( component[3 * i + 1] & 15 ) + most[1] - 1 ) / most[1];
		blocks += static_cast<unsigned long long>( ( across + 7 ) / 8 ) * static_cast<unsigned long long>( ( down + 7 ) / 8 );
	}
	return blocks;
}

// Walks the segments up to the start of the scan: every one inside the file, a frame header
// with the size before it.
bool CheckJpeg( const unsigned char *d, size_t size, EngineImageHeader &h, std::string &reason ) {
	size_t at = 2;
	bool frame = false;
	unsigned long long blocks = 0;
	while ( at + 4 <= size ) {
		if ( d[at] != 0xff ) {
			return Fail( reason, "a JPEG segment does not start with its marker" );
		}
		const unsigned char marker = d[at + 1];
		if ( marker == 0xff ) {
			at++;  // fill byte
			continue;
		}
		if ( marker == 0x01 || ( marker >= 0xd0 && marker <= 0xd8 ) ) {
			at += 2;  // markers without a segment
			continue;
		}
		if ( marker == 0xd9 ) {
			break;
		}
		const size_t length = Be16( d + at + 2 );
		if ( length < 2 || length > size - at - 2 ) {
			return Fail( reason, "a JPEG segment runs past the end of the file" );
		}
		const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
		if ( startOfFrame ) {
			if ( length < 8 ) {
				return Fail( reason, "the JPEG frame header is cut short" );
			}
			const int hh = Be16( d + at + 5 ), w = Be16( d + at + 7 ), components = d[at + 9];
			if ( !SizeFits( w, hh, reason ) ) {
				return false;
			}
			if ( components < 1 || components > 4 || length < 8 + 3u * components ) {
				return Fail( reason, "the JPEG has an unusable number of components" );
			}
			if ( marker >= 0xc9 ) {
				// An arithmetic coder can say a large picture in a few bytes: no bound holds.
				return Fail( reason, "the JPEG is arithmetic-coded, which the engine does not read" );
			}
			blocks = JpegBlocks( d + at + 10, components, w, hh );
			frame = Sized( h, w, hh );
		}
		if ( marker == 0xda ) {
			if ( !frame ) {
				return Fail( reason, "the JPEG scan comes before its frame header" );
			}
			// Every 8x8 block of every component has its DC value coded, in one bit at the least.
			const size_t scan = size - at - 2 - length;
			if ( static_cast<unsigned long long>( scan ) * 8 < blocks ) {
				return Fail( reason, "the JPEG's scan data is too short for its size" );
			}
			return true;
		}
		at += 2 + length;
	}
	return Fail( reason, "the JPEG is cut short" );
}

bool CheckBmp( const unsigned char *d, size_t size, EngineImageHeader &h, std::string &reason ) {
	if ( size < 26 ) {
		return Fail( reason, "the BMP header is cut short" );
	}
	const uint32_t offset = Le32( d + 10 ), infoSize = Le32( d + 14 );
	long long w = 0, hh = 0;
	unsigned bits = 0, compression = 0;
	if ( infoSize == 12 ) {
		w = Le16( d + 18 );
		hh = Le16( d + 20 );
		bits = Le16( d + 24 );
	} else if ( infoSize >= 40 && infoSize <= 124 && size >= 14 + static_cast<size_t>( infoSize ) ) {
		w = static_cast<int32_t>( Le32( d + 18 ) );
		hh = static_cast<int32_t>( Le32( d + 22 ) );
		if ( hh < 0 ) {
			hh = -hh;  // rows top to bottom
		}
		bits = Le16( d + 28 );
		compression = Le32( d + 30 );
	} else {
		return Fail( reason, "the BMP header is of an unknown kind or cut short" );
	}
	if ( !SizeFits( w, hh, reason ) ) {
		return false;
	}
	if ( bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32 ) {
		return Fail( reason, "the BMP has an unusable pixel depth" );
	}
	if ( compression > 3 ) {
		return Fail( reason, "the BMP is compressed in a way we do not read" );
	}
	if ( offset < 14 + infoSize || offset > size ) {
		return Fail( reason, "the BMP pixel data lies outside the file" );
	}
	if ( compression == 0 || compression == 3 ) {
		const unsigned long long row = ( static_cast<unsigned long long>( w ) * bits + 31 ) / 32 * 4;
		if ( row * static_cast<unsigned long long>( hh ) > size - offset ) {
			return Fail( reason, "the BMP has fewer pixel bytes than its size needs" );
		}
	}
	return Sized( h, w, hh );
}

bool CheckPcx( const unsigned char *d, size_t size, EngineImageHeader &h, std::string &reason ) {
	if ( size < 128 ) {
		return Fail( reason, "the PCX header is cut short" );
	}
	const unsigned version = d[1], encoding = d[2], bits = d[3], planes = d[65];
	if ( ( version != 0 && ( version < 2 || version > 5 ) ) || encoding > 1 ||
	     ( bits != 1 && bits != 2 && bits != 4 && bits != 8 ) || planes < 1 || planes > 4 ) {
		return Fail( reason, "the PCX header is damaged" );
	}
	const int xMin = Le16( d + 4 ), yMin = Le16( d + 6 ), xMax = Le16( d + 8 ), yMax = Le16( d + 10 );
	const long long w = static_cast<long long>( xMax ) - xMin + 1, hh = static_cast<long long>( yMax ) - yMin + 1;
	if ( !SizeFits( w, hh, reason ) ) {
		return false;
	}
	const unsigned long long lineBytes = Le16( d + 66 );
	if ( lineBytes < ( static_cast<unsigned long long>( w ) * bits + 7 ) / 8 ) {
		return Fail( reason, "the PCX rows are shorter than its width" );
	}
	if ( lineBytes > 0x7fff ) {
		return Fail( reason, "the PCX rows are longer than a PCX can say" );  // a signed field
	}
	const unsigned long long bytes = lineBytes * planes * static_cast<unsigned long long>( hh );
	if ( encoding == 0 && bytes > size - 128 ) {
		return Fail( reason, "the PCX has fewer pixel bytes than its size needs" );
	}
	if ( encoding == 1 && bytes * 2 > ( size - 128 ) * kPcxRunBytes ) {
		return Fail( reason, "the PCX's packed pixels are too few for its size" );
	}
	return Sized( h, w, hh );
}

// A TGA has no signature: its header must hold together to count as one.
bool CheckTga( const unsigned char *d, size_t size, EngineImageHeader &h, std::string &reason ) {
	if ( size < 18 ) {
		return Fail( reason, "not an image format the engine reads" );
	}
	const unsigned idLength = d[0], mapType = d[1], type = d[2], mapLength = Le16( d + 5 ), mapBits = d[7];
	const unsigned w = Le16( d + 12 ), hh = Le16( d + 14 ), bits = d[16];
	const bool mapped = type == 1 || type == 9, colour = type == 2 || type == 10, grey = type == 3 || type == 11;
	// A true-colour or grey image may carry a colour map it does not use; a mapped one needs it.
	bool sane = ( mapped || colour || grey ) && mapType <= 1 && ( !mapped || mapType == 1 );
	if ( mapType == 1 ) {
		sane = sane && mapLength > 0 && ( mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32 );
	}
	if ( mapped ) {
		sane = sane && ( bits == 8 || bits == 16 );
	} else if ( colour ) {
		sane = sane && ( bits == 15 || bits == 16 || bits == 24 || bits == 32 );
	} else {
		sane = sane && ( bits == 8 || bits == 16 );
	}
	if ( !sane ) {
		return Fail( reason, "not an image format the engine reads" );
	}
	if ( !SizeFits( w, hh, reason ) ) {
		return false;
	}
	const unsigned long long start = 18ull + idLength + ( mapType == 1 ? static_cast<unsigned long long>( mapLength ) * ( ( mapBits + 7 ) / 8 ) : 0 );
	const unsigned long long pixels = static_cast<unsigned long long>( w ) * hh * ( ( bits + 7 ) / 8 );
	if ( start >= size || ( type < 9 && pixels > size - start ) ) {
		return Fail( reason, "the TGA has fewer pixel bytes than its size needs" );
	}
	const unsigned long long packets = ( static_cast<unsigned long long>( w ) * hh + kTgaPacketPixels - 1 ) / kTgaPacketPixels;
	if ( type >= 9 && packets * ( 1 + ( bits + 7 ) / 8 ) > size - start ) {
		return Fail( reason, "the TGA's packed pixels are too few for its size" );
	}
	return Sized( h, w, hh );
}

}  // namespace

bool EngineCheckImage( const unsigned char *data, size_t size, EngineImageHeader &header, std::string &reason ) {
	header = EngineImageHeader{};
	EngineImageHeader h;
	bool ok = false;
	if ( !data || size == 0 ) {
		return Fail( reason, "the file is empty" );
	}
	if ( size >= 4 && std::memcmp( data, "DDS ", 4 ) == 0 ) {
		h.kind = IMAGE_DDS;
		ok = CheckDds( data, size, h, reason );
	} else if ( size >= 8 && std::memcmp( data, "\x89PNG\r\n\x1a\n", 8 ) == 0 ) {
		h.kind = IMAGE_PNG;
		ok = CheckPng( data, size, h, reason );
	} else if ( size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff ) {
		h.kind = IMAGE_JPEG;
		ok = CheckJpeg( data, size, h, reason );
	} else if ( size >= 2 && data[0] == 'B' && data[1] == 'M' ) {
		h.kind = IMAGE_BMP;
		ok = CheckBmp( data, size, h, reason );
	} else {
		std::string pcxReason;
		h.kind = IMAGE_PCX;
		ok = data[0] == 0x0a && CheckPcx( data, size, h, pcxReason );
		if ( !ok ) {
			h = EngineImageHeader{};
			h.kind = IMAGE_TGA;
			ok = CheckTga( data, size, h, reason );
			if ( !ok && data[0] == 0x0a && !pcxReason.empty() ) {
				reason = pcxReason;
			}
		}
	}
	if ( ok ) {
		header = h;
	}
	return ok;
}

const char *EngineImageTypeName( EngineImageKind kind ) {
	switch ( kind ) {
	case IMAGE_PNG: return "PNG";
	case IMAGE_JPEG: return "JPG";
	case IMAGE_BMP: return "BMP";
	case IMAGE_PCX: return "PCX";
	case IMAGE_TGA: return "TGA";
	default: return nullptr;
	}
}
