// Textures: every format decoded from fixtures written here, one index per name regardless of
// case, users counted so that one user's free leaves the texture for the others.
#include "Engine.h"
#include "EngineFixtures.h"
#include "EngineScene_local.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Loads images the tests write themselves and checks their size, pixels and user counts, or that a
// bad file is refused with a negative index. Each test works inside its own temporary folder with
// a fresh texture table, so bare file names are enough and nothing is left from the test before.
// Textures are handled by index: loading a name again returns the same index and adds a user, and
// the slot empties when its last user frees it. Textures made from raw pixels share that table and
// its limit.
class EngineTextureTest : public ::testing::Test {
protected:
	void SetUp() override {
		folder = MakeTempFolder( "texture" );
		ASSERT_FALSE( folder.empty() );
		// The working directory belongs to the whole process, so TearDown moves back out before it
		// removes the folder.
		ASSERT_EQ( 0, chdir( folder.c_str() ) );
		PR_InitTextures( 16 );
	}
	void TearDown() override {
		PR_ShutdownTextures();
		PR_CloseLibrary();
		ASSERT_EQ( 0, chdir( "/" ) );
		RemoveFolder( folder );
	}
	std::string folder;
};

TEST_F( EngineTextureTest, EachFormatDecodesByContent ) {
	const int w = 6, h = 4;
	const struct {
		const char *file;
		fixtures::Bytes data;
		bool exact;  // JPEG is lossy
	} cases[] = {
		{ "a.pcx", fixtures::MakePcx( w, h ), true },
		{ "b.tga", fixtures::MakeTga( w, h ), true },
		{ "c.bmp", fixtures::MakeBmp( w, h ), true },
		{ "d.png", fixtures::MakePng( w, h ), true },
		{ "e.jpg", fixtures::MakeJpeg( w, h ), false },
		{ "f.dds", fixtures::MakeDdsRgb( w, h, 24 ), true },
		{ "g.dds", fixtures::MakeDdsRgb( w, h, 32 ), true },
		{ "h.pcx", fixtures::MakePng( w, h ), true },  // named .pcx, holds a PNG: the content decides
	};
	for ( const auto &c : cases ) {
		ASSERT_TRUE( fixtures::WriteFile( c.file, c.data ) );
		const int t = PR_LoadTexture( c.file );
		ASSERT_GE( t, 0 ) << c.file;
		EXPECT_EQ( w, PR_GetTextureWidth( t ) ) << c.file;
		EXPECT_EQ( h, PR_GetTextureHeight( t ) ) << c.file;
		for ( int y = 0; y < h; y++ ) {
			for ( int x = 0; x < w; x++ ) {
				const unsigned int got = PR_GetTexturePixel( t, x, y ) & 0xffffff;
				const unsigned int want = fixtures::TestColour( x, y );
				if ( c.exact ) {
					ASSERT_EQ( want, got ) << c.file << " at " << x << "," << y;
				} else {
					// Compares blue, green and red one at a time, since a difference in a packed
					// value would mix the channels. Each may be off by up to 60 levels.
					for ( int shift = 0; shift < 24; shift += 8 ) {
						const int d = int( ( got >> shift ) & 255 ) - int( ( want >> shift ) & 255 );
						ASSERT_LE( d < 0 ? -d : d, 60 ) << c.file << " at " << x << "," << y;
					}
				}
			}
		}
	}
	// the 32-bit DDS carries its alpha
	EXPECT_EQ( 128u, PR_GetTexturePixel( PR_LoadTexture( "g.dds" ), 0, 0 ) >> 24 );
}

TEST_F( EngineTextureTest, CompressedDdsBlocks ) {
	// The kinds are DXT1, DXT3 and DXT5, which store colour alike but differ in how they carry
	// alpha.
	for ( int kind : { 1, 3, 5 } ) {
		const std::string file = "dxt" + std::to_string( kind ) + ".dds";
		ASSERT_TRUE( fixtures::WriteFile( file, fixtures::MakeDxt( kind ) ) );
		const int t = PR_LoadTexture( file.c_str() );
		ASSERT_GE( t, 0 ) << file;
		EXPECT_EQ( 0xff0000u, PR_GetTexturePixel( t, 0, 0 ) & 0xffffff ) << file;
		EXPECT_EQ( 0x0000ffu, PR_GetTexturePixel( t, 3, 3 ) & 0xffffff ) << file;
		// Both pixels are in column 1 of the same 4x4 block, in its first and last rows, so alpha
		// has to be decoded per pixel and not per block.
		const unsigned topAlpha = PR_GetTexturePixel( t, 1, 0 ) >> 24, bottomAlpha = PR_GetTexturePixel( t, 1, 3 ) >> 24;
		EXPECT_EQ( 255u, topAlpha ) << file;
		EXPECT_EQ( kind == 1 ? 255u : 0u, bottomAlpha ) << file;
	}
}

TEST_F( EngineTextureTest, BadFilesGiveNegativeIndices ) {
	fixtures::Bytes truncated = fixtures::MakeDdsRgb( 64, 64, 32 );
	// The header still promises 64 by 64 pixels while the data ends halfway.
	truncated.resize( truncated.size() / 2 );
	fixtures::Bytes hugeDds = fixtures::MakeDdsRgb( 2, 2, 32 );
	// Byte 12 is the low byte of the height in a DDS file. The header now asks for 255 * 2 * 4 =
	// 2040 bytes where 16 are present, so the size must be checked before the pixels are read.
	hugeDds[12] = 0xff;  // height 255 with the data of 2 rows
	ASSERT_TRUE( fixtures::WriteFile( "short.dds", truncated ) );
	ASSERT_TRUE( fixtures::WriteFile( "huge.dds", hugeDds ) );
	ASSERT_TRUE( fixtures::WriteFile( "text.pcx", fixtures::FromText( "hello, not an image" ) ) );
	ASSERT_TRUE( fixtures::WriteFile( "empty.jpg", {} ) );
	for ( const char *f : { "short.dds", "huge.dds", "text.pcx", "empty.jpg", "missing.tga" } ) {
		EXPECT_LT( PR_LoadTexture( f ), 0 ) << f;
	}
	EXPECT_LT( PR_LoadTexture( nullptr ), 0 );
}

TEST_F( EngineTextureTest, SharedByNameAndCountedUsers ) {
	ASSERT_TRUE( fixtures::WriteFile( "Plasp.pcx", fixtures::MakePcx( 4, 4 ) ) );
	ASSERT_TRUE( fixtures::WriteFile( "other.png", fixtures::MakePng( 4, 4 ) ) );
	// The near miss has to fail first; were it found, a would be -1 and the next line would stop
	// the test.
	const int a = PR_LoadTexture( "PlaspO.pcx" ) < 0 ? PR_LoadTexture( "Plasp.pcx" ) : -1;
	ASSERT_GE( a, 0 );
	EXPECT_EQ( a, PR_LoadTexture( "plasp.PCX" ) );
	// Two successful loads of one name count as two users, so it takes two frees to empty the
	// slot.
	EXPECT_EQ( 2, PR_GetTextureUsers( a ) );
	const int b = PR_LoadTexture( "other.png" );
	EXPECT_NE( a, b );
	PR_FreeTexture( a );  // one user gone: still there for the other
	EXPECT_EQ( 1, PR_GetTextureUsers( a ) );
	EXPECT_EQ( 4, PR_GetTextureWidth( a ) );
	PR_FreeTexture( a );
	EXPECT_EQ( 0, PR_GetTextureUsers( a ) );
	EXPECT_EQ( 0, PR_GetTextureWidth( a ) );
	PR_FreeTexture( a );  // a free slot, a bad index: ignored
	PR_FreeTexture( 9999 );
	PR_FreeTexture( -1 );
	// The extra frees above must not have touched the other texture.
	EXPECT_EQ( 1, PR_GetTextureUsers( b ) );
	// a freed name loads afresh
	EXPECT_GE( PR_LoadTexture( "Plasp.pcx" ), 0 );
}

TEST_F( EngineTextureTest, TableFullAndPixelTextures ) {
	// Sets the table up again with two slots in place of the 16 from SetUp.
	PR_InitTextures( 2 );
	const unsigned char rgba[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
	const int a = EngineCreateTextureRGBA( "atlas", 2, 1, rgba );
	ASSERT_GE( a, 0 );
	// The same name in another case shares the slot, so there is still room for the second texture
	// and only the third finds the table full.
	EXPECT_EQ( a, EngineCreateTextureRGBA( "ATLAS", 2, 1, rgba ) );
	// The bytes go in as red, green, blue, alpha and are read back with alpha on top: 1, 2, 3, 4
	// becomes 0x04010203.
	EXPECT_EQ( 0x04010203u, PR_GetTexturePixel( a, 0, 0 ) );
	EXPECT_GE( EngineCreateTextureRGBA( "second", 2, 1, rgba ), 0 );
	EXPECT_LT( EngineCreateTextureRGBA( "third", 2, 1, rgba ), 0 );  // full
	EXPECT_LT( EngineCreateTextureRGBA( "bad", 0, 1, rgba ), 0 );
}

TEST_F( EngineTextureTest, LoadsFromTheOpenArchive ) {
	ASSERT_TRUE( fixtures::WriteZip( "pack.dat", { { "Sprite.TGA", fixtures::MakeTga( 8, 2 ) } } ) );
	PR_OpenLibrary( "pack.dat" );
	// The folder holds no loose file of this name, so the texture can only come from the archive,
	// where its name is in another case.
	const int t = PR_LoadTexture( "sprite.tga" );
	ASSERT_GE( t, 0 );
	EXPECT_EQ( 8, PR_GetTextureWidth( t ) );
	EXPECT_EQ( 2, PR_GetTextureHeight( t ) );
}

}  // namespace
