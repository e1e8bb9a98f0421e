// ForgeDxtTest.cpp -- the forge's DXT1 encoder, read back through the engine's own texture
// loader: small blocks within the error DXT1 allows, a backdrop-like sky keeping its stars,
// and the forged backdrop faces of both archives as DXT1 surfaces that still show their sky.
#include "Engine.h"
#include "EngineFiles.h"
#include "ForgeKit.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The forge's own painting of a backdrop's six faces (ForgeBackdrops.cpp).
void PaintBackdropFaces( int scene, int size, Image faces[6] );

namespace {

struct Texel {
	int c[3];
};

// Loads a .dds the test wrote, through PR_LoadTexture, and returns its texels (empty on failure).
std::vector<Texel> DecodeThroughEngine( const Bytes &file, int width, int height ) {
	const std::string path = std::string( TRIVORN_BINARY_DIR ) + "/forge-dxt-" + std::to_string( getpid() ) + ".dds";
	FILE *f = std::fopen( path.c_str(), "wb" );
	if ( !f ) {
		return {};
	}
	std::fwrite( file.data(), 1, file.size(), f );
	std::fclose( f );
	std::vector<Texel> out;
	const int t = PR_LoadTexture( path.c_str() );
	std::remove( path.c_str() );
	if ( t < 0 || PR_GetTextureWidth( t ) != width || PR_GetTextureHeight( t ) != height ) {
		return {};
	}
	for ( int y = 0; y < height; ++y ) {
		for ( int x = 0; x < width; ++x ) {
			const unsigned p = PR_GetTexturePixel( t, x, y );
			out.push_back( Texel{ { static_cast<int>( ( p >> 16 ) & 255 ), static_cast<int>( ( p >> 8 ) & 255 ), static_cast<int>( p & 255 ) } } );
		}
	}
	PR_FreeTexture( t );
	return out;
}

int ToLevel( float v ) { return static_cast<int>( Clamp01( v ) * 255.0f + 0.5f ); }

Rgba Rgb8( int r, int g, int b ) { return RGBA( r / 255.0f, g / 255.0f, b / 255.0f ); }

class ForgeDxtTest : public ::testing::Test {
protected:
	void SetUp() override {
		PR_SetHeadless( true );
		PR_InitTextures( 64 );
	}
	void TearDown() override {
		PR_CloseLibrary();
		PR_ShutdownTextures();
	}
};

struct BlockCase {
	const char *what;
	int width, height;
	std::function<Rgba( int x, int y )> pixel;
	int maxError;  // per channel, 0..255
};

// A 5:6:5 endpoint is within half a 5-bit step (4.1) of any colour, the reader's rounding adds
// one; colours on a line between two endpoints are within a sixth of the line's span of one
// of the four palette entries.
TEST_F( ForgeDxtTest, BlocksDecodeWithinTheErrorDxt1Allows ) {
	const BlockCase cases[] = {
		{ "flat black", 4, 4, []( int, int ) { return Rgb8( 0, 0, 0 ); }, 0 },
		{ "flat white", 4, 4, []( int, int ) { return Rgb8( 255, 255, 255 ); }, 0 },
		{ "flat odd colour", 4, 4, []( int, int ) { return Rgb8( 37, 201, 90 ); }, 3 },
		{ "flat dark sky", 4, 4, []( int, int ) { return Rgb8( 3, 2, 9 ); }, 3 },
		{ "two colours, left and right", 4, 4, []( int x, int ) { return x < 2 ? Rgb8( 200, 30, 60 ) : Rgb8( 10, 90, 250 ); }, 5 },
		{ "two colours, checkered", 4, 4, []( int x, int y ) { return ( x + y ) & 1 ? Rgb8( 250, 240, 10 ) : Rgb8( 5, 0, 40 ); }, 5 },
		{ "grey ramp of four steps", 4, 4, []( int x, int ) { return Rgb8( 85 * x, 85 * x, 85 * x ); }, 5 },
		{ "colour ramp over sixteen pixels", 4, 4,
		  []( int x, int y ) { const int i = y * 4 + x; return Rgb8( 40 + 8 * i, 20 + 4 * i, 200 - 10 * i ); }, 160 / 6 + 5 },
		{ "one star on black", 4, 4, []( int x, int y ) { return x == 1 && y == 2 ? Rgb8( 255, 255, 255 ) : Rgb8( 0, 0, 0 ); }, 0 },
		{ "one blue-white star on violet sky", 4, 4,
		  []( int x, int y ) { return x == 2 && y == 1 ? Rgb8( 190, 215, 255 ) : Rgb8( 30 + x, 12, 60 + y ); }, 6 },
		{ "sides that are not whole blocks", 6, 7, []( int x, int y ) { return x < 3 && y < 4 ? Rgb8( 255, 255, 255 ) : Rgb8( 20, 40, 60 ); }, 5 },
	};
	for ( const BlockCase &c : cases ) {
		Image img( c.width, c.height );
		for ( int y = 0; y < c.height; ++y ) {
			for ( int x = 0; x < c.width; ++x ) {
				img.At( x, y ) = c.pixel( x, y );
			}
		}
		const Bytes file = EncodeDxt1Dds( img );
		const size_t blocks = static_cast<size_t>( ( c.width + 3 ) / 4 ) * ( ( c.height + 3 ) / 4 );
		ASSERT_EQ( 128 + blocks * 8, file.size() ) << c.what;
		EXPECT_EQ( 0, std::string( file.begin() + 84, file.begin() + 88 ).compare( "DXT1" ) ) << c.what;
		const std::vector<Texel> back = DecodeThroughEngine( file, c.width, c.height );
		ASSERT_EQ( static_cast<size_t>( c.width * c.height ), back.size() ) << c.what;
		int worst = 0;
		for ( int y = 0; y < c.height; ++y ) {
			for ( int x = 0; x < c.width; ++x ) {
				const Rgba &p = img.At( x, y );
				const int want[3] = { ToLevel( p.r ), ToLevel( p.g ), ToLevel( p.b ) };
				for ( int k = 0; k < 3; ++k ) {
					worst = std::max( worst, std::abs( back[y * c.width + x].c[k] - want[k] ) );
				}
			}
		}
		EXPECT_LE( worst, c.maxError ) << c.what;
	}
}

// A sky like the backdrops': smooth dim clouds and round stars of the forge's sizes (sigma
// 0.55 to 1.5 pixels, from faint to over-bright). The picture stays close on average, and no
// star loses more than an eighth of its peak (16 levels for faint ones).
TEST_F( ForgeDxtTest, StarsOnCloudsKeepTheirPeaks ) {
	const int side = 128;
	Image sky( side, side );
	for ( int y = 0; y < side; ++y ) {
		for ( int x = 0; x < side; ++x ) {
			const float u = x / 23.0f, v = y / 31.0f;
			const float cloud = 0.5f + 0.25f * std::sin( u + 2.0f * std::sin( v ) ) + 0.25f * std::sin( 1.7f * v - u * 0.6f );
			sky.At( x, y ) = RGBA( 0.02f + 0.25f * cloud, 0.01f + 0.08f * cloud, 0.04f + 0.35f * cloud * cloud );
		}
	}
	struct Star {
		int x, y;
		float sigma, brightness;
	};
	std::vector<Star> stars;
	ForgeRandom rng( 7 );
	for ( int i = 0; i < 60; ++i ) {
		const float mag = rng.Unit();
		stars.push_back( Star{ 4 + static_cast<int>( rng.Unit() * ( side - 8 ) ), 4 + static_cast<int>( rng.Unit() * ( side - 8 ) ),
		                       0.55f + 0.95f * mag * mag, 0.25f + 1.0f * mag * mag * mag } );
	}
	for ( const Star &s : stars ) {
		for ( int y = s.y - 4; y <= s.y + 4; ++y ) {
			for ( int x = s.x - 4; x <= s.x + 4; ++x ) {
				const float d2 = static_cast<float>( ( x - s.x ) * ( x - s.x ) + ( y - s.y ) * ( y - s.y ) );
				const float w = s.brightness * std::exp( -d2 / ( 2.0f * s.sigma * s.sigma ) );
				Rgba &p = sky.At( x, y );
				p = RGBA( std::min( 1.0f, p.r + w ), std::min( 1.0f, p.g + w ), std::min( 1.0f, p.b + w ) );
			}
		}
	}
	const std::vector<Texel> back = DecodeThroughEngine( EncodeDxt1Dds( sky ), side, side );
	ASSERT_EQ( static_cast<size_t>( side * side ), back.size() );
	double sum = 0.0;
	for ( int i = 0; i < side * side; ++i ) {
		const Rgba &p = sky.pixels[i];
		sum += std::abs( back[i].c[0] - ToLevel( p.r ) ) + std::abs( back[i].c[1] - ToLevel( p.g ) ) + std::abs( back[i].c[2] - ToLevel( p.b ) );
	}
	EXPECT_LT( sum / ( 3.0 * side * side ), 2.0 );
	for ( const Star &s : stars ) {
		const Rgba &p = sky.At( s.x, s.y );
		const Texel &t = back[s.y * side + s.x];
		const int want = ToLevel( ( p.r + p.g + p.b ) / 3.0f ), got = ( t.c[0] + t.c[1] + t.c[2] ) / 3;
		EXPECT_GE( got, want - std::max( 16, want / 8 ) ) << "star at " << s.x << "," << s.y;
	}
}

// The five backdrop scenes, painted by the forge's own code and compressed as the forge does:
// every face decodes close to its painting on average, and its bright pixels (the stars'
// cores) keep their brightness. At 128 a side a face packs the clouds and stars of a 1024
// face into a 64th of the pixels, so its blocks are far busier than the forged ones (whose
// mean error is under 1 level per channel); the bound is set for the busy ones.
TEST_F( ForgeDxtTest, BackdropFacesDecodeCloseToTheirPainting ) {
	const int side = 128;
	for ( int scene = 0; scene < 5; ++scene ) {
		Image faces[6];
		PaintBackdropFaces( scene, side, faces );
		for ( int f = 0; f < 6; ++f ) {
			const std::vector<Texel> back = DecodeThroughEngine( EncodeDxt1Dds( faces[f] ), side, side );
			ASSERT_EQ( static_cast<size_t>( side * side ), back.size() );
			double sum = 0.0, loss = 0.0;
			int bright = 0;
			for ( int i = 0; i < side * side; ++i ) {
				const Rgba &p = faces[f].pixels[i];
				const int want[3] = { ToLevel( p.r ), ToLevel( p.g ), ToLevel( p.b ) };
				for ( int k = 0; k < 3; ++k ) {
					sum += std::abs( back[i].c[k] - want[k] );
				}
				if ( want[0] + want[1] + want[2] > 3 * 180 ) {
					++bright;
					loss += ( want[0] + want[1] + want[2] - back[i].c[0] - back[i].c[1] - back[i].c[2] ) / 3.0;
				}
			}
			const double mean = sum / ( 3.0 * side * side );
			EXPECT_LT( mean, 5.0 ) << "backdrop " << scene + 1 << " face " << f;
			ASSERT_GT( bright, 0 ) << "backdrop " << scene + 1 << " face " << f << " has no star";
			EXPECT_LT( loss / bright, 6.0 ) << "backdrop " << scene + 1 << " face " << f << ": stars dimmed";
		}
	}
}

// Every face of every backdrop in both archives is a DXT1 surface of its detail's size that
// the engine reads, and each backdrop still shows a sky with its stars: many small bright
// points, each brighter than the sky around it.
TEST_F( ForgeDxtTest, ForgedBackdropFacesAreDxt1WithTheirStars ) {
	struct Archive {
		const char *file;
		int side;
		int minStars;  // per backdrop, over its six faces
	};
	const Archive archives[] = { { "game.dat", 1024, 1100 }, { "gamelow.dat", 512, 850 } };
	for ( const Archive &a : archives ) {
		ASSERT_EQ( 1, PR_OpenLibrary( ( std::string( TRIVORN_GAME_DIR ) + "/data/" + a.file ).c_str() ) ) << a.file;
		for ( int b = 1; b <= 5; ++b ) {
			int stars = 0;
			double level = 0.0;
			for ( int f = 0; f < 6; ++f ) {
				const std::string name = "bg" + std::to_string( b ) + "_" + std::to_string( f ) + ".dds";
				std::vector<unsigned char> bytes;
				ASSERT_TRUE( EngineReadFile( name.c_str(), bytes ) ) << name << " in " << a.file;
				ASSERT_GE( bytes.size(), 128u + static_cast<size_t>( a.side ) * a.side / 2 ) << name;
				EXPECT_EQ( 0, std::string( bytes.begin() + 84, bytes.begin() + 88 ).compare( "DXT1" ) ) << name;
				const int t = PR_LoadTexture( name.c_str() );
				ASSERT_GE( t, 0 ) << name;
				ASSERT_EQ( a.side, PR_GetTextureWidth( t ) ) << name;
				ASSERT_EQ( a.side, PR_GetTextureHeight( t ) ) << name;
				auto lum = [t]( int x, int y ) {
					const unsigned p = PR_GetTexturePixel( t, x, y );
					return static_cast<int>( ( ( p >> 16 ) & 255 ) + ( ( p >> 8 ) & 255 ) + ( p & 255 ) );
				};
				for ( int y = 2; y < a.side - 2; ++y ) {
					for ( int x = 2; x < a.side - 2; ++x ) {
						const int c = lum( x, y );
						level += c;
						// a star: a local peak well above the sky two pixels away on every side
						if ( c > 360 && c >= lum( x - 1, y ) && c >= lum( x + 1, y ) && c >= lum( x, y - 1 ) && c > lum( x, y + 1 ) &&
						     c > lum( x - 2, y ) + 150 && c > lum( x + 2, y ) + 150 && c > lum( x, y - 2 ) + 150 && c > lum( x, y + 2 ) + 150 ) {
							++stars;
						}
					}
				}
				PR_FreeTexture( t );
			}
			const double mean = level / ( 6.0 * 3.0 * ( a.side - 4 ) * ( a.side - 4 ) );
			EXPECT_GE( stars, a.minStars ) << "bg" << b << " in " << a.file;
			EXPECT_GT( mean, 2.0 ) << "bg" << b << " in " << a.file << " is black";
			EXPECT_LT( mean, 120.0 ) << "bg" << b << " in " << a.file << " is washed out";
		}
		PR_CloseLibrary();
	}
}

}  // namespace
