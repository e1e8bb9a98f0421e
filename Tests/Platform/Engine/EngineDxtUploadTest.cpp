// Under a display: a DXT1, DXT3 and DXT5 .dds kept compressed on the card and the same file
// uploaded decoded give the same texels (read back from the card) and the same drawn frame,
// within the rounding of the DXT colour and alpha steps. The surfaces are blocks of mixed
// content: both DXT1 palettes (with its transparent code), both DXT5 alpha ramps.
#include "CaptureSupport.h"
#include "Engine.h"
#include "EngineFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const int kSide = 32;          // texture and drawn quad, texels = pixels
const int kDxtRounding = 4;    // decoders may round a 5/6-bit colour or an interpolated step apart

// A kSide x kSide surface of pseudo-random blocks of the kind.
fixtures::Bytes MakeMixedDxt( int kind ) {
	const char *cc = kind == 1 ? "DXT1" : kind == 3 ? "DXT3" : "DXT5";
	fixtures::Bytes d = fixtures::DdsHeader( kSide, kSide, 0x4, cc, 0, 0, 0, 0, 0 );
	uint32_t state = 12345u + static_cast<uint32_t>( kind );
	auto next = [&state]() {
		state = state * 1103515245u + 12345u;
		return static_cast<unsigned char>( state >> 16 );
	};
	const int blocks = ( kSide / 4 ) * ( kSide / 4 );
	for ( int b = 0; b < blocks; b++ ) {
		if ( kind == 3 ) {
			for ( int i = 0; i < 8; i++ ) {
				d.push_back( next() );
			}
		} else if ( kind == 5 ) {
			unsigned char a0 = next(), a1 = next();
			if ( ( b & 1 ) == ( a0 < a1 ) ) {
				std::swap( a0, a1 );  // half the blocks with the 8-step ramp, half with the 6-step one
			}
			d.push_back( a0 );
			d.push_back( a1 );
			for ( int i = 0; i < 6; i++ ) {
				d.push_back( next() );
			}
		}
		unsigned char c[4] = { next(), next(), next(), next() };
		if ( kind == 1 && ( b & 1 ) && ( c[0] | c[1] << 8 ) > ( c[2] | c[3] << 8 ) ) {
			std::swap( c[0], c[2] );  // colour0 <= colour1: the 3-colour palette with transparency
			std::swap( c[1], c[3] );
		}
		d.insert( d.end(), c, c + 4 );
		for ( int i = 0; i < 4; i++ ) {
			d.push_back( next() );
		}
	}
	return d;
}

int Channel( unsigned int p, int shift ) {
	return static_cast<int>( ( p >> shift ) & 255 );
}

TEST( EngineDxtUploadTest, CompressedAndDecodedUploadsGiveTheSameTexelsAndFrame ) {
	capture::Window window( "dxtupload", kSide * 2, kSide );
	if ( !window.Open( 20000, 16 ) ) {
		return;
	}
	for ( int kind : { 1, 3, 5 } ) {
		SCOPED_TRACE( "DXT" + std::to_string( kind ) );
		const fixtures::Bytes file = MakeMixedDxt( kind );
		int texture[2], material[2];
		PR_Object *quad[2];
		PR_Entity *entity[2];
		for ( int compressed = 0; compressed < 2; compressed++ ) {
			const std::string name = "k" + std::to_string( kind ) + ( compressed ? "c.dds" : "u.dds" );
			ASSERT_TRUE( fixtures::WriteFile( name, file ) );
			PR_SetTextureCompression( compressed );
			material[compressed] = capture::AddMaterial( name.c_str(), T_TEXTURED, 255, name.c_str() );
			texture[compressed] = PR_GetMaterial( material[compressed] )->texture;
			ASSERT_GE( texture[compressed], 0 );
			quad[compressed] = PR_CreateQuadObject( material[compressed] );
			entity[compressed] = PR_CreateEntity( quad[compressed], "Quad" );
		}
		PR_SetTextureCompression( 1 );
		// both side by side, texel for pixel: the draw uploads them
		PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
		PR_ClearViewport( &window.viewport, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
		PR_BeginFrame();
		for ( int compressed = 0; compressed < 2; compressed++ ) {
			PR_DrawScreenQuad( entity[compressed], compressed * kSide, 0, compressed * kSide + kSide, kSide, 500.0f );
		}
		capture::EndFrame();
		int texelsApart = 0, pixelsApart = 0, transparent = 0;
		for ( int y = 0; y < kSide; y++ ) {
			for ( int x = 0; x < kSide; x++ ) {
				const unsigned int a = PR_GetTexturePixel( texture[0], x, y ), b = PR_GetTexturePixel( texture[1], x, y );
				const unsigned int pa = PR_ReadFramePixel( x, y ), pb = PR_ReadFramePixel( x + kSide, y );
				transparent += ( a >> 24 ) == 0;
				for ( int shift = 0; shift < 32; shift += 8 ) {
					texelsApart += std::abs( Channel( a, shift ) - Channel( b, shift ) ) > kDxtRounding;
					pixelsApart += shift < 24 && std::abs( Channel( pa, shift ) - Channel( pb, shift ) ) > kDxtRounding;
				}
			}
		}
		EXPECT_EQ( 0, texelsApart );
		EXPECT_EQ( 0, pixelsApart );
		if ( kind != 1 ) {
			EXPECT_GT( transparent, 0 ) << "the fixture's alpha reaches 0 somewhere";
		}
		for ( int compressed = 0; compressed < 2; compressed++ ) {
			PR_DeleteEntity( entity[compressed] );
			PR_DeleteObject( quad[compressed] );
		}
	}
}

}  // namespace
