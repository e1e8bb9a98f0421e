// ForgeFontPack.cpp -- writes a rendered font as its .pft zip.
#include "ForgeFont.h"
#include "ForgeKit.h"

#include <stb_image_write.h>

namespace forgefont {

namespace {

// Every entry carries this DOS time and date (2002-01-31 00:00), never the
// clock's, so the file is the same on every build; packed at level 9.
const ZipStamp kFontStamp = { 0, ( ( 2002 - 1980 ) << 9 ) | ( 1 << 5 ) | 31, 9, false };

void AppendBytes( void *context, void *data, int size ) {
	auto *out = static_cast<std::vector<unsigned char> *>( context );
	const auto *bytes = static_cast<const unsigned char *>( data );
	out->insert( out->end(), bytes, bytes + size );
}

}  // namespace

bool WritePft( const std::string &path, const Rendered &font ) {
	std::vector<unsigned char> png;
	if ( !stbi_write_png_to_func( AppendBytes, &png, font.atlasWidth, font.atlasHeight, 4, font.rgba.data(),
	                              font.atlasWidth * 4 ) ) {
		return false;
	}
	const std::string metrics = MetricsText( font );
	const std::vector<ArchiveEntry> entries = { { "metrics.txt", Bytes( metrics.begin(), metrics.end() ), true },
	                                            { "atlas.png", png, true } };
	return WriteZipArchive( path, entries, kFontStamp );
}

}  // namespace forgefont
