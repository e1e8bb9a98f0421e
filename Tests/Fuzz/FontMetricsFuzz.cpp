// FontMetricsFuzz.cpp -- libFuzzer target: any bytes, read as a font's metrics table, give
// either a refusal with a reason or a font whose every glyph lies inside its atlas and range.
#include "Font_local.h"
#include "FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	// An exact copy, so that any read past the bytes is caught.
	std::vector<char> text( data, data + size );
	PR_Font font = {};
	std::string atlas, reason;
	if ( !FontParseMetrics( text.data(), text.size(), font, atlas, reason ) ) {
		fuzz::Check( !reason.empty() );
		return 0;
	}
	fuzz::Check( !atlas.empty() );
	fuzz::Check( font.atlasWidth >= 1 && font.atlasHeight >= 1 && font.height >= 1 && font.height <= font.atlasHeight );
	for ( int c = 0; c < PR_FONT_CODES; c++ ) {
		const PR_FontGlyph &g = font.glyphs[c];
		if ( g.width <= 0 ) {
			continue;
		}
		fuzz::Check( c >= font.firstChar && c <= font.lastChar );
		fuzz::Check( g.x >= 0 && g.y >= 0 && g.x + g.width <= font.atlasWidth && g.y + font.height <= font.atlasHeight );
	}
	return 0;
}
