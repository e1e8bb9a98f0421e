// EngineTexture.cpp -- the texture table, in place of the old engine's textures.
//
// Offers   PR_InitTextures, PR_LoadTexture (recognised and checked by content first, see
//          ImageCheck.cpp: DDS by our reader, PNG, JPEG, BMP, PCX and TGA through SDL2_image as
//          that one type only), one index per file
//          name regardless of case with a count of its users, PR_FreeTexture, the format and
//          stage settings (kept only), sizes and texels for tests, and textures from pixels.
// Does not keep more than the top mip level of a file; mip levels are made at upload. Keeps no
//          pixels once a texture is on the card (a large JPEG or PNG keeps its file until it
//          is first drawn; a DXT surface goes to the card compressed where the driver can).
// Needs    SDL2_image; the OpenGL side (upload, delete) is in EngineRender.cpp.
#include "EngineCore.h"
#include "EngineFiles.h"
#include "EngineGl_local.h"
#include "EngineScene_local.h"
#include "EngineTexture_local.h"
#include "ImageCheck_local.h"

#include "Paths.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

namespace {

std::vector<EngineTexture> table;
int textureFormat = 0;
int textureStage = 0;
const int kMaxImageSide = 16384;
bool compression = true;
// A JPEG or PNG of this many pixels or more keeps its file, not its pixels, until it is drawn:
// the game loads every backdrop at the start of a game and shows one at a time.
const long kKeepFileFrom = 512 * 512;

bool IsJpegOrPng( const std::vector<unsigned char> &b ) {
	return ( b.size() > 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff ) ||
	       ( b.size() > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' );
}

// What of a freshly decoded texture is kept: the pixels, or the file in their place (a DXT
// surface's file always).
void KeepCompact( EngineTexture &t, std::vector<unsigned char> &bytes ) {
	int kind = 0;
	const unsigned char *blocks = nullptr;
	size_t size = 0;
	if ( compression && EngineDdsBlocks( bytes.data(), bytes.size(), kind, blocks, size ) ) {
		// The file holds the blocks the card takes as they are; the pixels come from it again
		// only where the driver cannot take them or a test reads a texel.
		t.dxtKind = kind;
		t.file.swap( bytes );
		std::vector<unsigned char>().swap( t.rgba );
	} else if ( static_cast<long>( t.width ) * t.height >= kKeepFileFrom && IsJpegOrPng( bytes ) ) {
		t.file.swap( bytes );
		std::vector<unsigned char>().swap( t.rgba );
	}
}

void Release( EngineTexture &t ) {
	if ( t.glName ) {
		EngineGlDeleteTexture( t.glName );
	}
	t = EngineTexture{};
}

int FindByName( const char *name ) {
	for ( size_t i = 0; i < table.size(); i++ ) {
		if ( table[i].users > 0 && CaseInsensitiveEqual( table[i].name.c_str(), name ) ) {
			return static_cast<int>( i );
		}
	}
	return -1;
}

int FreeSlot() {
	for ( size_t i = 0; i < table.size(); i++ ) {
		if ( table[i].users == 0 ) {
			return static_cast<int>( i );
		}
	}
	return -1;
}

bool FromSurface( SDL_Surface *surface, int &width, int &height, std::vector<unsigned char> &rgba ) {
	if ( !surface ) {
		return false;
	}
	SDL_Surface *converted = SDL_ConvertSurfaceFormat( surface, SDL_PIXELFORMAT_ABGR8888, 0 );  // bytes R G B A
	SDL_FreeSurface( surface );
	if ( !converted ) {
		return false;
	}
	bool ok = converted->w > 0 && converted->h > 0 && converted->w <= kMaxImageSide && converted->h <= kMaxImageSide;
	if ( ok ) {
		width = converted->w;
		height = converted->h;
		rgba.resize( static_cast<size_t>( width ) * height * 4 );
		SDL_LockSurface( converted );
		for ( int y = 0; y < height; y++ ) {
			const unsigned char *row = static_cast<const unsigned char *>( converted->pixels ) + static_cast<size_t>( y ) * converted->pitch;
			std::copy( row, row + width * 4, rgba.begin() + static_cast<size_t>( y ) * width * 4 );
		}
		SDL_UnlockSurface( converted );
	}
	SDL_FreeSurface( converted );
	return ok;
}

}  // namespace

bool EngineDecodeImage( const unsigned char *data, size_t size, int &width, int &height, std::vector<unsigned char> &rgba,
                        std::string *why ) {
	EngineImageHeader header;
	std::string reason;
	if ( !EngineCheckImage( data, size, header, reason ) ) {
		if ( why ) {
			*why = reason;
		}
		return false;
	}
	bool ok = false;
	if ( header.kind == IMAGE_DDS ) {
		ok = EngineDecodeDds( data, size, width, height, rgba );
	} else if ( SDL_RWops *rw = SDL_RWFromConstMem( data, static_cast<int>( size ) ) ) {
		ok = FromSurface( IMG_LoadTyped_RW( rw, 0, EngineImageTypeName( header.kind ) ), width, height, rgba ) &&
		     width == header.width && height == header.height;
		SDL_RWclose( rw );
	}
	if ( !ok && why ) {
		*why = "its pixels cannot be decoded";
	}
	return ok;
}

EngineTexture *EngineGetTexture( int index ) {
	if ( index < 0 || static_cast<size_t>( index ) >= table.size() || table[index].users == 0 ) {
		return nullptr;
	}
	return &table[index];
}

bool EngineTexturePixels( EngineTexture &t ) {
	if ( t.rgba.empty() && !t.file.empty() ) {
		int w = 0, h = 0;
		if ( !EngineDecodeImage( t.file.data(), t.file.size(), w, h, t.rgba ) || w != t.width || h != t.height ) {
			t.rgba.clear();
		}
	}
	if ( t.rgba.empty() && t.glName ) {
		EngineGlReadTexture( t.glName, t.width, t.height, t.rgba );
	}
	return !t.rgba.empty();
}

void EngineForgetTextureUploads() {
	for ( EngineTexture &t : table ) {
		if ( t.glName && t.rgba.empty() && t.file.empty() ) {
			EngineGlReadTexture( t.glName, t.width, t.height, t.rgba );
		}
		t.glName = 0;
	}
}

void PR_SetTextureCompression( int on ) {
	compression = on != 0;
}

void PR_InitTextures( int capacity ) {
	PR_ShutdownTextures();
	table.resize( capacity > 0 ? static_cast<size_t>( capacity ) : 0 );
}

void PR_ShutdownTextures() {
	for ( EngineTexture &t : table ) {
		Release( t );
	}
	table.clear();
	table.shrink_to_fit();
}

int PR_LoadTexture( const char *file ) {
	if ( !file || !*file ) {
		return -1;
	}
	const int existing = FindByName( file );
	if ( existing >= 0 ) {
		table[existing].users++;
		return existing;
	}
	const int slot = FreeSlot();
	if ( slot < 0 ) {
		EngineReportLoadFailure( file, "the texture table is full" );
		return -1;
	}
	std::vector<unsigned char> bytes;
	EngineTexture t;
	std::string why;
	if ( !EngineReadFile( file, bytes, &why ) || !EngineDecodeImage( bytes.data(), bytes.size(), t.width, t.height, t.rgba, &why ) ) {
		EngineReportLoadFailure( file, why.c_str() );
		return -1;
	}
	KeepCompact( t, bytes );
	t.name = file;
	t.users = 1;
	table[slot] = std::move( t );
	return slot;
}

int EngineCreateTextureRGBA( const char *name, int width, int height, const unsigned char *rgba ) {
	if ( !name || !*name || !rgba || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ) {
		return -1;
	}
	const int existing = FindByName( name );
	if ( existing >= 0 ) {
		table[existing].users++;
		return existing;
	}
	const int slot = FreeSlot();
	if ( slot < 0 ) {
		return -1;
	}
	EngineTexture t;
	t.name = name;
	t.width = width;
	t.height = height;
	t.users = 1;
	t.rgba.assign( rgba, rgba + static_cast<size_t>( width ) * height * 4 );
	table[slot] = std::move( t );
	return slot;
}

void PR_FreeTexture( int texture ) {
	EngineTexture *t = EngineGetTexture( texture );
	if ( !t ) {
		return;
	}
	if ( --t->users <= 0 ) {
		Release( *t );
	}
}

void PR_SetTextureFormat( int format ) {
	textureFormat = format;
}

void PR_SetTextureStage( int stage ) {
	textureStage = stage;
}

int PR_GetTextureWidth( int texture ) {
	const EngineTexture *t = EngineGetTexture( texture );
	return t ? t->width : 0;
}

int PR_GetTextureHeight( int texture ) {
	const EngineTexture *t = EngineGetTexture( texture );
	return t ? t->height : 0;
}

int PR_GetTextureUsers( int texture ) {
	const EngineTexture *t = EngineGetTexture( texture );
	return t ? t->users : 0;
}

unsigned int PR_GetTexturePixel( int texture, int x, int y ) {
	EngineTexture *t = EngineGetTexture( texture );
	if ( !t || x < 0 || y < 0 || x >= t->width || y >= t->height || !EngineTexturePixels( *t ) ) {
		return 0;
	}
	const unsigned char *p = &t->rgba[( static_cast<size_t>( y ) * t->width + x ) * 4];
	return static_cast<unsigned int>( p[3] ) << 24 | static_cast<unsigned int>( p[0] ) << 16 |
	       static_cast<unsigned int>( p[1] ) << 8 | p[2];
}
