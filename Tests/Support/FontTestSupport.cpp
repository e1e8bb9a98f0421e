// FontTestSupport.cpp -- writes test .pft files: a stored ZIP holding a metrics table and a TGA.
#include "FontTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Bit-by-bit CRC-32 in the form ZIP expects: reflected polynomial, all ones to start, inverted at
// the end. Empty input gives 0.
uint32_t Crc32( const std::string &bytes ) {
	uint32_t crc = 0xffffffffu;
	// The unsigned loop variable matters: a negative plain char would sign-extend and disturb the
	// upper bits of crc.
	for ( unsigned char c : bytes ) {
		crc ^= c;
		for ( int k = 0; k < 8; k++ ) {
			// The subtraction gives all ones when the low bit is set and zero otherwise, so the
			// polynomial is mixed in without a branch.
			crc = ( crc >> 1 ) ^ ( 0xedb88320u & ( 0u - ( crc & 1u ) ) );
		}
	}
	return ~crc;
}

void Put16( std::string &out, uint32_t v ) {
	out.push_back( static_cast<char>( v & 0xff ) );
	out.push_back( static_cast<char>( ( v >> 8 ) & 0xff ) );
}

void Put32( std::string &out, uint32_t v ) {
	Put16( out, v & 0xffff );
	Put16( out, v >> 16 );
}

}  // namespace

// Builds the whole archive in memory in one pass: local headers with their data go to file, the
// matching directory records to central, which is appended once all entries are placed.
bool WriteStoredZip( const std::string &path, const std::vector<ZipEntryData> &entries ) {
	std::string file, central;
	for ( const ZipEntryData &e : entries ) {
		// Taken before the local header is appended, because the directory record must point at
		// that header's first byte.
		const uint32_t offset = static_cast<uint32_t>( file.size() );
		const uint32_t crc = Crc32( e.bytes );
		const uint32_t size = static_cast<uint32_t>( e.bytes.size() );
		// Local header: stored, no flags, a fixed time and date.
		Put32( file, 0x04034b50u );
		Put16( file, 20 );
		Put16( file, 0 );
		Put16( file, 0 );
		Put16( file, 0 );
		Put16( file, 0x2c3f );
		Put32( file, crc );
		// Compressed and uncompressed size are equal, since the data is stored as is.
		Put32( file, size );
		Put32( file, size );
		Put16( file, static_cast<uint32_t>( e.name.size() ) );
		Put16( file, 0 );
		file += e.name;
		file += e.bytes;

		Put32( central, 0x02014b50u );
		Put16( central, 20 );
		Put16( central, 20 );
		Put16( central, 0 );
		Put16( central, 0 );
		Put16( central, 0 );
		Put16( central, 0x2c3f );
		Put32( central, crc );
		Put32( central, size );
		Put32( central, size );
		Put16( central, static_cast<uint32_t>( e.name.size() ) );
		Put16( central, 0 );
		Put16( central, 0 );
		Put16( central, 0 );
		Put16( central, 0 );
		Put32( central, 0 );
		Put32( central, offset );
		central += e.name;
	}
	// Must be read before central is appended; the end record uses it to locate the directory.
	const uint32_t centralOffset = static_cast<uint32_t>( file.size() );
	file += central;
	Put32( file, 0x06054b50u );
	Put16( file, 0 );
	Put16( file, 0 );
	Put16( file, static_cast<uint32_t>( entries.size() ) );
	Put16( file, static_cast<uint32_t>( entries.size() ) );
	Put32( file, static_cast<uint32_t>( central.size() ) );
	Put32( file, centralOffset );
	Put16( file, 0 );

	FILE *f = std::fopen( path.c_str(), "wb" );
	if ( !f ) {
		return false;
	}
	const bool ok = std::fwrite( file.data(), 1, file.size(), f ) == file.size();
	// fclose comes first in the expression so that the file is closed even after a short write,
	// and a failed flush also counts as failure.
	return std::fclose( f ) == 0 && ok;
}

std::string MakeTga( int width, int height, const std::vector<unsigned char> &rgba ) {
	std::string out( 18, '\0' );
	out[2] = 2;  // uncompressed true colour
	out[12] = static_cast<char>( width & 0xff );
	out[13] = static_cast<char>( ( width >> 8 ) & 0xff );
	out[14] = static_cast<char>( height & 0xff );
	out[15] = static_cast<char>( ( height >> 8 ) & 0xff );
	out[16] = 32;
	out[17] = 0x28;  // 8 alpha bits, top row first
	// Swaps RGBA to the BGRA order of TGA. A trailing partial pixel is dropped, and the length is
	// not compared with width x height.
	for ( size_t i = 0; i + 3 < rgba.size(); i += 4 ) {
		out.push_back( static_cast<char>( rgba[i + 2] ) );
		out.push_back( static_cast<char>( rgba[i + 1] ) );
		out.push_back( static_cast<char>( rgba[i + 0] ) );
		out.push_back( static_cast<char>( rgba[i + 3] ) );
	}
	return out;
}

void MakeTestFont( int height, const std::vector<TestGlyph> &glyphs, std::string &metrics, std::string &atlasTga ) {
	int atlasWidth = 0, first = 255, last = 0;
	for ( const TestGlyph &g : glyphs ) {
		// One spare column separates neighbouring cells: widths 6 and 21 give an atlas 7 + 22 = 29
		// wide, with the second cell at x = 7.
		atlasWidth += g.width + 1;
		first = std::min( first, g.code );
		last = std::max( last, g.code );
	}
	// Keeps the image at least one pixel wide when there are no glyphs.
	atlasWidth = std::max( atlasWidth, 1 );
	std::vector<unsigned char> rgba( static_cast<size_t>( atlasWidth ) * height * 4, 0 );
	char line[128];
	std::snprintf( line, sizeof( line ), "pft 1\nname Test\nheight %d\nbaseline %d\nrange %d %d\natlas atlas.tga %d %d\n",
	               height, height, first, last, atlasWidth, height );
	metrics = line;
	int x = 0;
	for ( const TestGlyph &g : glyphs ) {
		std::snprintf( line, sizeof( line ), "glyph %d %d 0 %d\n", g.code, x, g.width );
		metrics += line;
		for ( int row = 0; row < height; row++ ) {
			// Stops one short of the cell width, so a cell of width 6 has 5 white columns and a
			// clear sixth.
			for ( int col = 0; col < g.width - 1; col++ ) {
				unsigned char *p = &rgba[( static_cast<size_t>( row ) * atlasWidth + x + col ) * 4];
				p[0] = p[1] = p[2] = p[3] = 255;
			}
		}
		x += g.width + 1;
	}
	atlasTga = MakeTga( atlasWidth, height, rgba );
}

bool WriteTestFont( const std::string &path, int height, const std::vector<TestGlyph> &glyphs ) {
	std::string metrics, atlas;
	MakeTestFont( height, glyphs, metrics, atlas );
	// The second entry name must match the one on the atlas line of the metrics.
	return WriteStoredZip( path, { { "metrics.txt", metrics }, { "atlas.tga", atlas } } );
}
