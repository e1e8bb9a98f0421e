// EngineFixtures.h -- small files the engine tests write for themselves: ZIP archives, images
// in each texture format, and OBJ/MTL models. Header-only, so that each test program compiles
// it against the libraries its engine links (libzip, stb_image_write).
#pragma once

#include <zip.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

using Bytes = std::vector<unsigned char>;

inline Bytes FromText( const std::string &s ) {
	return Bytes( s.begin(), s.end() );
}

inline bool WriteFile( const std::string &path, const Bytes &data ) {
	FILE *f = std::fopen( path.c_str(), "wb" );
	if ( !f ) {
		return false;
	}
	const bool ok = data.empty() || std::fwrite( data.data(), 1, data.size(), f ) == data.size();
	return std::fclose( f ) == 0 && ok;
}

// A ZIP archive holding the given (name, contents) entries.
inline bool WriteZip( const std::string &path, const std::vector<std::pair<std::string, Bytes>> &entries ) {
	int error = 0;
	zip_t *z = zip_open( path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error );
	if ( !z ) {
		return false;
	}
	for ( const auto &e : entries ) {
		// libzip reads the buffer at zip_close, so it must live until then: keep copies
		void *copy = std::malloc( e.second.size() ? e.second.size() : 1 );
		std::copy( e.second.begin(), e.second.end(), static_cast<unsigned char *>( copy ) );
		zip_source_t *src = zip_source_buffer( z, copy, e.second.size(), 1 );
		if ( !src || zip_file_add( z, e.first.c_str(), src, ZIP_FL_OVERWRITE ) < 0 ) {
			zip_source_free( src );
			zip_discard( z );
			return false;
		}
	}
	return zip_close( z ) == 0;
}

inline void Put16( Bytes &b, unsigned v ) {
	b.push_back( static_cast<unsigned char>( v & 255 ) );
	b.push_back( static_cast<unsigned char>( ( v >> 8 ) & 255 ) );
}

inline void Put32( Bytes &b, uint32_t v ) {
	Put16( b, v & 0xffff );
	Put16( b, v >> 16 );
}

// A picture for the image fixtures: pixel (x, y) -> 0xRRGGBB.
inline uint32_t TestColour( int x, int y ) {
	static const uint32_t colours[4] = { 0xff0000, 0x00ff00, 0x0000ff, 0xffffff };
	return colours[( x / 2 + 2 * ( y / 2 ) ) & 3];
}

// 8-bit paletted, RLE coded PCX of w x h using TestColour.
inline Bytes MakePcx( int w, int h ) {
	Bytes b;
	b.push_back( 10 );  // manufacturer
	b.push_back( 5 );   // version
	b.push_back( 1 );   // RLE
	b.push_back( 8 );   // bits per pixel
	Put16( b, 0 );
	Put16( b, 0 );
	Put16( b, w - 1 );
	Put16( b, h - 1 );
	Put16( b, 72 );
	Put16( b, 72 );
	for ( int i = 0; i < 48; i++ ) {
		b.push_back( 0 );
	}
	b.push_back( 0 );  // reserved
	b.push_back( 1 );  // planes
	const int bytesPerLine = ( w + 1 ) & ~1;
	Put16( b, bytesPerLine );
	Put16( b, 1 );
	while ( b.size() < 128 ) {
		b.push_back( 0 );
	}
	static const uint32_t palette[4] = { 0xff0000, 0x00ff00, 0x0000ff, 0xffffff };
	for ( int y = 0; y < h; y++ ) {
		for ( int x = 0; x < bytesPerLine; x++ ) {
			unsigned char index = 0;
			const uint32_t c = TestColour( x < w ? x : w - 1, y );
			for ( unsigned char k = 0; k < 4; k++ ) {
				if ( palette[k] == c ) {
					index = k;
				}
			}
			b.push_back( 0xc1 );  // a run of one, so the RLE path is read
			b.push_back( index );
		}
	}
	b.push_back( 12 );
	for ( int i = 0; i < 256; i++ ) {
		const uint32_t c = i < 4 ? palette[i] : 0;
		b.push_back( static_cast<unsigned char>( c >> 16 ) );
		b.push_back( static_cast<unsigned char>( c >> 8 ) );
		b.push_back( static_cast<unsigned char>( c ) );
	}
	return b;
}

// Uncompressed 32-bit TGA (top-left origin) using TestColour, alpha 255.
inline Bytes MakeTga( int w, int h ) {
	Bytes b = { 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
	Put16( b, w );
	Put16( b, h );
	b.push_back( 32 );
	b.push_back( 0x28 );  // top-left origin, 8 alpha bits
	for ( int y = 0; y < h; y++ ) {
		for ( int x = 0; x < w; x++ ) {
			const uint32_t c = TestColour( x, y );
			b.push_back( c & 255 );
			b.push_back( ( c >> 8 ) & 255 );
			b.push_back( ( c >> 16 ) & 255 );
			b.push_back( 255 );
		}
	}
	return b;
}

// 24-bit BMP (bottom-up) using TestColour.
inline Bytes MakeBmp( int w, int h ) {
	const int row = ( w * 3 + 3 ) & ~3;
	Bytes b = { 'B', 'M' };
	Put32( b, 54 + row * h );
	Put32( b, 0 );
	Put32( b, 54 );
	Put32( b, 40 );
	Put32( b, w );
	Put32( b, h );
	Put16( b, 1 );
	Put16( b, 24 );
	Put32( b, 0 );
	Put32( b, row * h );
	Put32( b, 2835 );
	Put32( b, 2835 );
	Put32( b, 0 );
	Put32( b, 0 );
	for ( int y = h - 1; y >= 0; y-- ) {
		for ( int x = 0; x < w; x++ ) {
			const uint32_t c = TestColour( x, y );
			b.push_back( c & 255 );
			b.push_back( ( c >> 8 ) & 255 );
			b.push_back( ( c >> 16 ) & 255 );
		}
		for ( int p = w * 3; p < row; p++ ) {
			b.push_back( 0 );
		}
	}
	return b;
}

inline void StbCollect( void *context, void *data, int size ) {
	Bytes *out = static_cast<Bytes *>( context );
	const unsigned char *p = static_cast<const unsigned char *>( data );
	out->insert( out->end(), p, p + size );
}

inline std::vector<unsigned char> TestRgba( int w, int h, int channels ) {
	std::vector<unsigned char> px;
	for ( int y = 0; y < h; y++ ) {
		for ( int x = 0; x < w; x++ ) {
			const uint32_t c = TestColour( x, y );
			px.push_back( static_cast<unsigned char>( c >> 16 ) );
			px.push_back( static_cast<unsigned char>( c >> 8 ) );
			px.push_back( static_cast<unsigned char>( c ) );
			if ( channels == 4 ) {
				px.push_back( 255 );
			}
		}
	}
	return px;
}

inline Bytes MakePng( int w, int h ) {
	Bytes out;
	const auto px = TestRgba( w, h, 4 );
	stbi_write_png_to_func( StbCollect, &out, w, h, 4, px.data(), w * 4 );
	return out;
}

inline Bytes MakeJpeg( int w, int h ) {
	Bytes out;
	const auto px = TestRgba( w, h, 3 );
	stbi_write_jpg_to_func( StbCollect, &out, w, h, 3, px.data(), 100 );
	return out;
}

// A solid-colour PNG (RGBA).
inline Bytes MakeSolidPng( int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255 ) {
	std::vector<unsigned char> px;
	for ( int i = 0; i < w * h; i++ ) {
		px.insert( px.end(), { r, g, b, a } );
	}
	Bytes out;
	stbi_write_png_to_func( StbCollect, &out, w, h, 4, px.data(), w * 4 );
	return out;
}

inline Bytes DdsHeader( int w, int h, uint32_t pfFlags, const char *fourCC, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a ) {
	Bytes d = { 'D', 'D', 'S', ' ' };
	Put32( d, 124 );
	Put32( d, 0x1007 );  // caps, height, width, pixel format
	Put32( d, h );
	Put32( d, w );
	Put32( d, 0 );
	Put32( d, 0 );
	Put32( d, 1 );
	for ( int i = 0; i < 11; i++ ) {
		Put32( d, 0 );
	}
	Put32( d, 32 );
	Put32( d, pfFlags );
	if ( fourCC ) {
		d.insert( d.end(), fourCC, fourCC + 4 );
	} else {
		Put32( d, 0 );
	}
	Put32( d, bits );
	Put32( d, r );
	Put32( d, g );
	Put32( d, b );
	Put32( d, a );
	Put32( d, 0x1000 );
	for ( int i = 0; i < 4; i++ ) {
		Put32( d, 0 );
	}
	return d;
}

// Uncompressed DDS, 32-bit (BGRA with alpha) or 24-bit (BGR), using TestColour.
inline Bytes MakeDdsRgb( int w, int h, int bits ) {
	Bytes d = bits == 32 ? DdsHeader( w, h, 0x41, nullptr, 32, 0xff0000, 0xff00, 0xff, 0xff000000u )
	                     : DdsHeader( w, h, 0x40, nullptr, 24, 0xff0000, 0xff00, 0xff, 0 );
	for ( int y = 0; y < h; y++ ) {
		for ( int x = 0; x < w; x++ ) {
			const uint32_t c = TestColour( x, y );
			d.push_back( c & 255 );
			d.push_back( ( c >> 8 ) & 255 );
			d.push_back( ( c >> 16 ) & 255 );
			if ( bits == 32 ) {
				d.push_back( 128 );
			}
		}
	}
	return d;
}

// A 4x4 DXT1/3/5 DDS: the left half red, the right half blue; DXT3/5 alpha: top half 255,
// bottom half 0.
inline Bytes MakeDxt( int kind ) {
	const char *cc = kind == 1 ? "DXT1" : kind == 3 ? "DXT3" : "DXT5";
	Bytes d = DdsHeader( 4, 4, 0x4, cc, 0, 0, 0, 0, 0 );
	if ( kind == 3 ) {
		for ( int row = 0; row < 4; row++ ) {
			const unsigned char v = row < 2 ? 0xff : 0x00;
			d.push_back( v );
			d.push_back( v );
		}
	} else if ( kind == 5 ) {
		d.push_back( 255 );  // alpha0
		d.push_back( 0 );    // alpha1: code 0 -> 255, code 1 -> 0
		// 16 x 3-bit codes: rows 0-1 code 0, rows 2-3 code 1
		uint64_t bits = 0;
		for ( int i = 8; i < 16; i++ ) {
			bits |= uint64_t( 1 ) << ( 3 * i );
		}
		for ( int i = 0; i < 6; i++ ) {
			d.push_back( static_cast<unsigned char>( bits >> ( 8 * i ) ) );
		}
	}
	Put16( d, 0xf800 );  // colour0 red
	Put16( d, 0x001f );  // colour1 blue
	uint32_t idx = 0;
	for ( int y = 0; y < 4; y++ ) {
		for ( int x = 0; x < 4; x++ ) {
			idx |= uint32_t( x < 2 ? 0 : 1 ) << ( 2 * ( y * 4 + x ) );
		}
	}
	Put32( d, idx );
	return d;
}

// A cube of half size s as OBJ text, one material per call name; normals outward.
inline std::string CubeObj( const std::string &mtl, const std::string &material, float s ) {
	char buf[128];
	std::string o = "mtllib " + mtl + "\n";
	const float v[8][3] = { { -s, -s, -s }, { s, -s, -s }, { s, s, -s }, { -s, s, -s }, { -s, -s, s }, { s, -s, s }, { s, s, s }, { -s, s, s } };
	for ( const auto &p : v ) {
		std::snprintf( buf, sizeof( buf ), "v %g %g %g\n", p[0], p[1], p[2] );
		o += buf;
	}
	o += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
	o += "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n";
	o += "usemtl " + material + "\n";
	const int faces[6][4] = { { 1, 2, 3, 4 }, { 5, 8, 7, 6 }, { 1, 5, 6, 2 }, { 4, 3, 7, 8 }, { 1, 4, 8, 5 }, { 2, 6, 7, 3 } };
	for ( int f = 0; f < 6; f++ ) {
		const int *q = faces[f];
		std::snprintf( buf, sizeof( buf ), "f %d/1/%d %d/2/%d %d/3/%d\nf %d/1/%d %d/3/%d %d/4/%d\n", q[0], f + 1, q[1], f + 1, q[2], f + 1,
		               q[0], f + 1, q[2], f + 1, q[3], f + 1 );
		o += buf;
	}
	return o;
}

inline std::string Mtl( const std::string &name, int method, const std::string &texture, float alpha = 1.0f,
                        float r = 1.0f, float g = 1.0f, float b = 1.0f ) {
	char buf[256];
	std::snprintf( buf, sizeof( buf ), "newmtl %s\nKd %g %g %g\nd %g\nmethod %d\n", name.c_str(), r, g, b, alpha, method );
	std::string m = buf;
	if ( !texture.empty() ) {
		m += "map_Kd " + texture + "\n";
	}
	return m;
}

}  // namespace fixtures
