// FontLoad.cpp -- loads and frees .pft fonts, in place of the old engine's font files.
//
// Offers   PR_LoadFont, PR_FreeFont (EngineText.h), FontLoadFile (Font_local.h).
// The .pft is opened as a ZIP of its own with libzip, never through the open data archive;
// its atlas is checked against the table (ImageCheck.cpp), decoded by SDL2_image and becomes a
// texture of the font's own.
// Does not share atlases between loads of one file: each font frees exactly its own texture.
// Needs    libzip, SDL2_image, EngineCreateTextureRGBA (EngineScene_local.h), ResolveGamePath.
#include "EngineText.h"
#include "EngineCore.h"
#include "EngineScene_local.h"
#include "EngineZip_local.h"
#include "Font_local.h"
#include "ImageCheck_local.h"
#include "Paths.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Entries bigger than these are not a font of ours; refusing them keeps a damaged or hostile
// file from sizing a huge allocation.
constexpr zip_uint64_t kMaxMetricsBytes = 1u << 20;
constexpr zip_uint64_t kMaxAtlasBytes = 64u << 20;

unsigned int loadSerial = 0;

// Reads one entry, found regardless of case, into out, at no more than it holds. False when it
// is missing, too big or cannot be read whole.
bool ReadEntry( zip_t *za, const char *name, zip_uint64_t limit, std::vector<unsigned char> &out,
                std::string &reason ) {
	const zip_int64_t index = zip_name_locate( za, name, ZIP_FL_NOCASE );
	if ( index < 0 ) {
		reason = std::string( "no entry " ) + name;
		return false;
	}
	std::string why;
	if ( !EngineZipReadMember( za, static_cast<zip_uint64_t>( index ), limit, out, &why ) ) {
		reason = std::string( "entry " ) + name + ": " + why;
		return false;
	}
	return true;
}

// The SDL2_image type of an entry name by its ending ("PNG", "TGA", "BMP"), or null.
const char *ImageType( const std::string &entry ) {
	const size_t dot = entry.rfind( '.' );
	if ( dot == std::string::npos ) {
		return nullptr;
	}
	const std::string ext = entry.substr( dot + 1 );
	if ( CaseInsensitiveEqual( ext.c_str(), "png" ) ) {
		return "PNG";
	}
	if ( CaseInsensitiveEqual( ext.c_str(), "tga" ) ) {
		return "TGA";
	}
	if ( CaseInsensitiveEqual( ext.c_str(), "bmp" ) ) {
		return "BMP";
	}
	return nullptr;
}

// Decodes the atlas into RGBA8 rows, once its header shows the format its name gives and the
// size the table gives.
bool DecodeAtlas( const std::vector<unsigned char> &bytes, const char *type, int width, int height,
                  std::vector<unsigned char> &rgba, std::string &reason ) {
	EngineImageHeader header;
	if ( !EngineCheckImage( bytes.data(), bytes.size(), header, reason ) ) {
		reason = "the atlas is refused: " + reason;
		return false;
	}
	const char *found = EngineImageTypeName( header.kind );
	if ( !found || std::strcmp( found, type ) != 0 ) {
		reason = "the atlas is not the image its name says";
		return false;
	}
	if ( header.width != width || header.height != height ) {
		reason = "the atlas has another size than its table says";
		return false;
	}
	SDL_RWops *rw = SDL_RWFromConstMem( bytes.data(), static_cast<int>( bytes.size() ) );
	if ( !rw ) {
		reason = "cannot read the atlas";
		return false;
	}
	SDL_Surface *image = IMG_LoadTyped_RW( rw, 1, type );
	if ( !image ) {
		reason = std::string( "cannot decode the atlas: " ) + IMG_GetError();
		return false;
	}
	SDL_Surface *rgbaImage = SDL_ConvertSurfaceFormat( image, SDL_PIXELFORMAT_RGBA32, 0 );
	SDL_FreeSurface( image );
	if ( !rgbaImage ) {
		reason = "cannot convert the atlas";
		return false;
	}
	bool ok = rgbaImage->w == width && rgbaImage->h == height;
	if ( !ok ) {
		reason = "the atlas has another size than its table says";
	} else {
		rgba.resize( static_cast<size_t>( width ) * height * 4 );
		SDL_LockSurface( rgbaImage );
		for ( int row = 0; row < height; row++ ) {
			std::memcpy( rgba.data() + static_cast<size_t>( row ) * width * 4,
			             static_cast<const unsigned char *>( rgbaImage->pixels ) + static_cast<size_t>( row ) * rgbaImage->pitch,
			             static_cast<size_t>( width ) * 4 );
		}
		SDL_UnlockSurface( rgbaImage );
	}
	SDL_FreeSurface( rgbaImage );
	return ok;
}

}  // namespace

PR_Font *FontLoadFile( const char *path, std::string &reason ) {
	if ( !path ) {
		reason = "no file name";
		return nullptr;
	}
	const std::string file = ResolveGamePath( path );
	int error = 0;
	zip_t *za = zip_open( file.c_str(), ZIP_RDONLY, &error );
	if ( !za ) {
		reason = "cannot open " + file + " as a font archive";
		return nullptr;
	}
	std::vector<unsigned char> metrics, atlasBytes;
	std::string atlasEntry;
	PR_Font parsed;
	bool ok = ReadEntry( za, "metrics.txt", kMaxMetricsBytes, metrics, reason ) &&
	          FontParseMetrics( reinterpret_cast<const char *>( metrics.data() ), metrics.size(), parsed,
	                            atlasEntry, reason ) &&
	          ReadEntry( za, atlasEntry.c_str(), kMaxAtlasBytes, atlasBytes, reason );
	zip_discard( za );
	if ( !ok ) {
		return nullptr;
	}
	const char *type = ImageType( atlasEntry );
	if ( !type ) {
		reason = "the atlas is not a .png, .tga or .bmp";
		return nullptr;
	}
	std::vector<unsigned char> rgba;
	if ( !DecodeAtlas( atlasBytes, type, parsed.atlasWidth, parsed.atlasHeight, rgba, reason ) ) {
		return nullptr;
	}

	// A texture name no other load uses, so freeing this font never takes another's atlas.
	char textureName[64];
	std::snprintf( textureName, sizeof( textureName ), "font#%u:%s", ++loadSerial, parsed.name );
	parsed.texture = EngineCreateTextureRGBA( textureName, parsed.atlasWidth, parsed.atlasHeight, rgba.data() );
	if ( parsed.texture < 0 ) {
		reason = "no room for the atlas texture";
		return nullptr;
	}
	PR_Font *font = new ( std::nothrow ) PR_Font( parsed );
	if ( !font ) {
		PR_FreeTexture( parsed.texture );
		reason = "out of memory";
	}
	return font;
}

PR_Font *PR_LoadFont( const char *path ) {
	std::string reason;
	PR_Font *font = FontLoadFile( path, reason );
	if ( !font ) {
		char text[512];
		std::snprintf( text, sizeof( text ), "Unable to load font %s: %s.", path ? path : "(none)", reason.c_str() );
		PR_FatalError( text, "Font error" );
	}
	return font;
}

void PR_FreeFont( PR_Font *font ) {
	if ( !font ) {
		return;
	}
	FontForget( font );
	if ( font->texture >= 0 ) {
		PR_FreeTexture( font->texture );
	}
	delete font;
}
