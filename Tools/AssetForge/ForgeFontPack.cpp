// ForgeFontPack.cpp -- writes a rendered font as its .pft zip.
#include "ForgeFont.h"

#include <stb_image_write.h>
#include <zip.h>

#include <cstdio>

namespace forgefont {

namespace {

// Every entry carries this DOS time and date (2002-01-31 00:00), never the
// clock's, so the file is the same on every build.
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint16_t kDosDate = ( ( 2002 - 1980 ) << 9 ) | ( 1 << 5 ) | 31;

void AppendBytes( void *context, void *data, int size ) {
	auto *out = static_cast<std::vector<unsigned char> *>( context );
	const auto *bytes = static_cast<const unsigned char *>( data );
	out->insert( out->end(), bytes, bytes + size );
}

bool AddEntry( zip_t *za, const char *name, const void *data, size_t size ) {
	zip_source_t *src = zip_source_buffer( za, data, size, 0 );
	if ( !src ) {
		return false;
	}
	const zip_int64_t index = zip_file_add( za, name, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8 );
	if ( index < 0 ) {
		zip_source_free( src );
		return false;
	}
	const zip_uint64_t at = static_cast<zip_uint64_t>( index );
	return zip_set_file_compression( za, at, ZIP_CM_DEFLATE, 9 ) == 0 &&
	       zip_file_set_dostime( za, at, kDosTime, kDosDate, 0 ) == 0;
}

}  // namespace

bool WritePft( const std::string &path, const Rendered &font ) {
	std::vector<unsigned char> png;
	if ( !stbi_write_png_to_func( AppendBytes, &png, font.atlasWidth, font.atlasHeight, 4, font.rgba.data(),
	                              font.atlasWidth * 4 ) ) {
		return false;
	}
	const std::string metrics = MetricsText( font );

	int error = 0;
	zip_t *za = zip_open( path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error );
	if ( !za ) {
		std::fprintf( stderr, "assetforge: cannot create %s\n", path.c_str() );
		return false;
	}
	// The buffers must live until zip_close, which writes them.
	const bool added = AddEntry( za, "metrics.txt", metrics.data(), metrics.size() ) &&
	                   AddEntry( za, "atlas.png", png.data(), png.size() );
	if ( !added ) {
		zip_discard( za );
		return false;
	}
	if ( zip_close( za ) != 0 ) {
		std::fprintf( stderr, "assetforge: cannot write %s: %s\n", path.c_str(), zip_strerror( za ) );
		zip_discard( za );
		return false;
	}
	return true;
}

}  // namespace forgefont
