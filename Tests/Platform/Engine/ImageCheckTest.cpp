// ImageCheckTest.cpp -- image files are recognised by content and their headers checked before
// any pixel is decoded: a header larger than the engine takes, a chunk or segment running past
// the end, too few pixel bytes or an unknown format is a failed load like a missing file.
#include "Engine.h"
#include "EngineFixtures.h"
#include "EngineFolderSupport.h"
#include "ImageCheck_local.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace {

using fixtures::Bytes;

class ImageCheckTest : public EngineFolderTest {
protected:
	ImageCheckTest() : EngineFolderTest( "imagecheck", 8, true ) {}
};

void Le16At( Bytes &b, size_t at, unsigned v ) {
	b[at] = static_cast<unsigned char>( v );
	b[at + 1] = static_cast<unsigned char>( v >> 8 );
}

void Le32At( Bytes &b, size_t at, uint32_t v ) {
	for ( int i = 0; i < 4; i++ ) {
		b[at + i] = static_cast<unsigned char>( v >> ( 8 * i ) );
	}
}

void Be32At( Bytes &b, size_t at, uint32_t v ) {
	for ( int i = 0; i < 4; i++ ) {
		b[at + i] = static_cast<unsigned char>( v >> ( 24 - 8 * i ) );
	}
}

// Where a PNG chunk of this name starts (its length field).
size_t PngChunk( const Bytes &png, const char *name ) {
	for ( size_t at = 8; at + 8 <= png.size(); ) {
		if ( std::memcmp( &png[at + 4], name, 4 ) == 0 ) {
			return at;
		}
		at += 12 + ( size_t( png[at] ) << 24 | size_t( png[at + 1] ) << 16 | size_t( png[at + 2] ) << 8 | png[at + 3] );
	}
	return 0;
}

// Where the JPEG's frame header segment starts (its marker).
size_t JpegFrame( const Bytes &jpg ) {
	for ( size_t at = 2; at + 4 <= jpg.size(); ) {
		const unsigned char m = jpg[at + 1];
		if ( m >= 0xc0 && m <= 0xc2 ) {
			return at;
		}
		at += 2 + ( size_t( jpg[at + 2] ) << 8 | jpg[at + 3] );
	}
	return 0;
}

// A run-length coded 32-bit TGA of w x h whose first `pixels` pixels are given, in runs of 128
// (the longest a packet holds) of one colour.
Bytes RleTga( int w, int h, long pixels ) {
	Bytes b = { 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
	fixtures::Put16( b, w );
	fixtures::Put16( b, h );
	b.push_back( 32 );
	b.push_back( 0x28 );
	for ( long left = pixels; left > 0; left -= 128 ) {
		const long run = left < 128 ? left : 128;
		b.push_back( static_cast<unsigned char>( 0x80 | ( run - 1 ) ) );
		b.insert( b.end(), { 0x40, 0x80, 0xc0, 0xff } );
	}
	return b;
}

// The PNG with its header chunk claiming another size (its check value made again).
Bytes PngClaiming( Bytes png, uint32_t w, uint32_t h ) {
	Be32At( png, 16, w );
	Be32At( png, 20, h );
	Be32At( png, 29, static_cast<uint32_t>( crc32( 0, &png[12], 17 ) ) );
	return png;
}

// The JPEG with its frame header claiming another size.
Bytes JpegClaiming( Bytes jpg, unsigned w, unsigned h ) {
	const size_t frame = JpegFrame( jpg );
	jpg[frame + 5] = static_cast<unsigned char>( h >> 8 );
	jpg[frame + 6] = static_cast<unsigned char>( h );
	jpg[frame + 7] = static_cast<unsigned char>( w >> 8 );
	jpg[frame + 8] = static_cast<unsigned char>( w );
	return jpg;
}

// The image is refused from its header, with a reason, and does not load as a texture.
void ExpectRefused( const char *name, const Bytes &data ) {
	SCOPED_TRACE( name );
	EngineImageHeader header;
	std::string reason;
	EXPECT_FALSE( EngineCheckImage( data.data(), data.size(), header, reason ) );
	EXPECT_FALSE( reason.empty() );
	EXPECT_EQ( header.kind, IMAGE_NONE );
	ASSERT_TRUE( fixtures::WriteFile( name, data ) );
	EXPECT_LT( PR_LoadTexture( name ), 0 );
}

}  // namespace

TEST_F( ImageCheckTest, EachDocumentedFormatIsRecognisedWithItsSize ) {
	const struct {
		Bytes data;
		EngineImageKind kind;
	} cases[] = {
		{ fixtures::MakePcx( 6, 4 ), IMAGE_PCX }, { fixtures::MakeTga( 6, 4 ), IMAGE_TGA },
		{ fixtures::MakeBmp( 6, 4 ), IMAGE_BMP }, { fixtures::MakePng( 6, 4 ), IMAGE_PNG },
		{ fixtures::MakeJpeg( 6, 4 ), IMAGE_JPEG }, { fixtures::MakeDdsRgb( 6, 4, 32 ), IMAGE_DDS },
		{ fixtures::MakeDxt( 5 ), IMAGE_DDS },
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( c.kind );
		EngineImageHeader header;
		std::string reason;
		ASSERT_TRUE( EngineCheckImage( c.data.data(), c.data.size(), header, reason ) ) << reason;
		EXPECT_EQ( header.kind, c.kind );
		if ( c.kind != IMAGE_DDS || c.data.size() > 200 ) {
			EXPECT_EQ( header.width, 6 );
			EXPECT_EQ( header.height, 4 );
		}
	}
}

// Some tools write a colour map into a true-colour TGA; it is skipped, the pixels are the image.
TEST_F( ImageCheckTest, TrueColourTgaWithAnUnusedColourMapLoads ) {
	Bytes tga = fixtures::MakeTga( 3, 2 );
	tga[1] = 1;  // a colour map of two 24-bit entries, inserted before the pixels
	Le16At( tga, 5, 2 );
	tga[7] = 24;
	tga.insert( tga.begin() + 18, { 1, 2, 3, 4, 5, 6 } );
	EngineImageHeader header;
	std::string reason;
	ASSERT_TRUE( EngineCheckImage( tga.data(), tga.size(), header, reason ) ) << reason;
	EXPECT_EQ( header.kind, IMAGE_TGA );
	ASSERT_TRUE( fixtures::WriteFile( "mapped.tga", tga ) );
	const int t = PR_LoadTexture( "mapped.tga" );
	ASSERT_GE( t, 0 );
	EXPECT_EQ( PR_GetTextureWidth( t ), 3 );
	EXPECT_EQ( PR_GetTexturePixel( t, 2, 1 ) & 0xffffff, fixtures::TestColour( 2, 1 ) );
}

TEST_F( ImageCheckTest, BadHeadersAreRefusedBeforeDecoding ) {
	Bytes hugeTga = fixtures::MakeTga( 2, 2 );
	Le16At( hugeTga, 12, 60000 );
	Le16At( hugeTga, 14, 60000 );
	Bytes shortTga = fixtures::MakeTga( 64, 64 );
	shortTga.resize( shortTga.size() / 2 );

	Bytes hugePng = fixtures::MakePng( 2, 2 );
	Be32At( hugePng, 16, 100000 );
	Be32At( hugePng, 20, 100000 );
	Bytes widePng = fixtures::MakePng( 2, 2 );  // each side allowed, the pixels in all not
	Be32At( widePng, 16, 16384 );
	Be32At( widePng, 20, 16384 );
	Bytes overrunPng = fixtures::MakePng( 8, 8 );
	const size_t idat = PngChunk( overrunPng, "IDAT" );
	ASSERT_GT( idat, 0u );
	Be32At( overrunPng, idat, 0x10000 );  // the pixel chunk runs on past the end of the file
	Bytes cutPng = fixtures::MakePng( 8, 8 );
	cutPng.resize( cutPng.size() - 12 );  // no end chunk

	Bytes hugeBmp = fixtures::MakeBmp( 2, 2 );
	Le32At( hugeBmp, 18, 5000 );
	Le32At( hugeBmp, 22, 5000 );  // within the limits, but 75 MB of pixels missing
	Bytes hugeJpeg = fixtures::MakeJpeg( 8, 8 );
	const size_t frame = JpegFrame( hugeJpeg );
	ASSERT_GT( frame, 0u );
	hugeJpeg[frame + 5] = hugeJpeg[frame + 7] = 0xff;  // 65000-odd square
	Bytes overrunJpeg = fixtures::MakeJpeg( 8, 8 );
	overrunJpeg[4] = 0xff;  // the first segment's length runs past the end
	Bytes hugePcx = fixtures::MakePcx( 2, 2 );
	Le16At( hugePcx, 8, 60000 );
	Bytes longRowPcx = fixtures::MakePcx( 2, 2 );
	Le16At( longRowPcx, 66, 0xc801 );  // read as a negative row length, it once sized an allocation
	Bytes hugeDds = fixtures::MakeDdsRgb( 2, 2, 32 );
	Le32At( hugeDds, 12, 20000 );

	const struct {
		const char *name;
		Bytes data;
	} cases[] = {
		{ "tga-huge.tga", hugeTga },
		{ "tga-short.tga", shortTga },
		{ "png-huge.png", hugePng },
		{ "png-too-many-pixels.png", widePng },
		{ "png-chunk-past-end.png", overrunPng },
		{ "png-cut.png", cutPng },
		{ "bmp-no-pixels.bmp", hugeBmp },
		{ "jpeg-huge.jpg", hugeJpeg },
		{ "jpeg-segment-past-end.jpg", overrunJpeg },
		{ "pcx-huge.pcx", hugePcx },
		{ "pcx-row-length.pcx", longRowPcx },
		{ "dds-huge.dds", hugeDds },
		{ "gif.gif", fixtures::FromText( "GIF89a\x02\x00\x02\x00\x80\x00\x00" ) },
		{ "xpm.tga", fixtures::FromText( "/* XPM */\nstatic char *x[] = { \"1 1 1 1\", \"a c #000000\", \"a\" };\n" ) },
		{ "iff.tga", fixtures::FromText( "FORM\x00\x00\x00\x20ILBMBMHD\x00\x00\x00\x14" ) },
	};
	for ( const auto &c : cases ) {
		ExpectRefused( c.name, c.data );
	}
}

// A compressed image's data can stand for only so many pixels: an RLE packet for 128, a PCX run
// for 63 bytes, a byte of deflate for about 1032, each JPEG block needs a bit. A file that claims
// more is refused from its header; images packed as tightly as their coding allows still load.
TEST_F( ImageCheckTest, CompressedImagesThatCannotHoldTheirSizeAreRefusedBeforeDecoding ) {
	Bytes bigPcx = fixtures::MakePcx( 2, 2 );
	Le16At( bigPcx, 8, 4095 );
	Le16At( bigPcx, 10, 4095 );
	Le16At( bigPcx, 66, 4096 );
	Bytes arithmeticJpeg = fixtures::MakeJpeg( 8, 8 );
	arithmeticJpeg[JpegFrame( arithmeticJpeg ) + 1] = 0xc9;
	const struct {
		const char *name;
		Bytes data;
	} refused[] = {
		{ "rle-4096.tga", RleTga( 4096, 4096, 17 * 128 ) },  // 105 bytes
		{ "rle-one-packet-short.tga", RleTga( 1024, 1024, 1024 * 1024 - 128 ) },
		{ "png-one-row-of-4096.png", PngClaiming( fixtures::MakeSolidPng( 4096, 1, 1, 2, 3 ), 4096, 4096 ) },
		{ "jpeg-8x8-scan-of-4096.jpg", JpegClaiming( fixtures::MakeJpeg( 8, 8 ), 4096, 4096 ) },
		{ "jpeg-arithmetic.jpg", arithmeticJpeg },
		{ "pcx-rle-4096.pcx", bigPcx },
	};
	for ( const auto &c : refused ) {
		ExpectRefused( c.name, c.data );
	}

	const struct {
		const char *name;
		Bytes data;
		int side;
	} loaded[] = {
		{ "rle-packed-full.tga", RleTga( 1024, 1024, 1024 * 1024 ), 1024 },
		{ "png-solid.png", fixtures::MakeSolidPng( 1024, 1024, 1, 2, 3 ), 1024 },
		{ "jpeg.jpg", fixtures::MakeJpeg( 512, 512 ), 512 },
	};
	for ( const auto &c : loaded ) {
		SCOPED_TRACE( c.name );
		EngineImageHeader header;
		std::string reason;
		EXPECT_TRUE( EngineCheckImage( c.data.data(), c.data.size(), header, reason ) ) << reason;
		ASSERT_TRUE( fixtures::WriteFile( c.name, c.data ) );
		const int t = PR_LoadTexture( c.name );
		ASSERT_GE( t, 0 );
		EXPECT_EQ( PR_GetTextureWidth( t ), c.side );
		PR_FreeTexture( t );
	}
}
