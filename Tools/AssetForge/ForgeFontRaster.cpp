// ForgeFontRaster.cpp -- renders a TrueType face into a glyph atlas through FreeType.
#include "ForgeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

namespace forgefont {

namespace {

// Free texels between cells, so that a scaled glyph's filtering never picks up
// its neighbour.
constexpr int kCellGap = 1;

int CeilPixels( long v26_6 ) {
	return static_cast<int>( ( v26_6 + 63 ) >> 6 );
}

int RoundPixels( long v26_6 ) {
	return static_cast<int>( ( v26_6 + 32 ) >> 6 );
}

int NextPowerOfTwo( int v ) {
	int p = 1;
	while ( p < v ) {
		p <<= 1;
	}
	return p;
}

// Copies a rendered 8-bit coverage bitmap into the cell at (cellX, cellY),
// clipped to the cell's width - 1 columns and its height.
void BlitGlyph( const FT_GlyphSlot slot, const Rendered &font, const Cell &cell, std::vector<unsigned char> &alpha ) {
	const FT_Bitmap &bm = slot->bitmap;
	if ( bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0 ) {
		return;
	}
	// A glyph that reaches left of its origin is moved right rather than cut (its cell was
	// widened for it).
	const int left = std::max( 0, static_cast<int>( slot->bitmap_left ) );
	const int top = font.baseline - slot->bitmap_top;
	const int usable = cell.width - 1;
	for ( unsigned int row = 0; row < bm.rows; row++ ) {
		const int y = top + static_cast<int>( row );
		if ( y < 0 || y >= font.height ) {
			continue;
		}
		const unsigned char *src = bm.buffer + static_cast<long>( row ) * bm.pitch;
		for ( unsigned int col = 0; col < bm.width; col++ ) {
			const int x = left + static_cast<int>( col );
			if ( x >= usable ) {
				break;
			}
			const size_t at = static_cast<size_t>( cell.y + y ) * font.atlasWidth + static_cast<size_t>( cell.x + x );
			alpha[at] = std::max( alpha[at], src[col] );
		}
	}
}

}  // namespace

bool RenderFace( const std::string &faceFile, int pixelSize, int atlasWidth, const char *name, Rendered &out, const char *topGlyphs,
                 int extraTop ) {
	out = Rendered();
	FT_Library lib = nullptr;
	if ( FT_Init_FreeType( &lib ) != 0 ) {
		return false;
	}
	FT_Face face = nullptr;
	if ( FT_New_Face( lib, faceFile.c_str(), 0, &face ) != 0 ) {
		std::fprintf( stderr, "assetforge: cannot open the face %s\n", faceFile.c_str() );
		FT_Done_FreeType( lib );
		return false;
	}
	bool ok = FT_Set_Pixel_Sizes( face, 0, static_cast<FT_UInt>( pixelSize ) ) == 0;

	out.name = name;
	out.baseline = CeilPixels( face->size->metrics.ascender );
	if ( topGlyphs && *topGlyphs ) {
		// the cell starts at the top of the tallest of these glyphs instead of the face's ascender
		int tallest = 0;
		for ( const char *c = topGlyphs; ok && *c; c++ ) {
			if ( FT_Load_Char( face, static_cast<unsigned char>( *c ), FT_LOAD_DEFAULT ) == 0 ) {
				tallest = std::max( tallest, CeilPixels( face->glyph->metrics.horiBearingY ) );
			}
		}
		if ( tallest > 0 && tallest < out.baseline ) {
			out.baseline = tallest;
		}
	}
	out.baseline += extraTop > 0 ? extraTop : 0;
	out.height = out.baseline + CeilPixels( -face->size->metrics.descender );
	out.atlasWidth = atlasWidth;

	// First pass: cell widths and their places, row by row.
	int penX = 0;
	int penY = 0;
	for ( int code = kFirstCode; ok && code <= kLastCode; code++ ) {
		// The cell holds the whole glyph: one that reaches past its advance (f, J, W in some
		// faces) gets a wider cell and so a little more room, rather than losing ink.
		if ( FT_Load_Char( face, static_cast<FT_ULong>( code ), FT_LOAD_RENDER ) != 0 ) {
			ok = false;
			break;
		}
		const int advance = RoundPixels( face->glyph->advance.x );
		const int inkLeft = face->glyph->bitmap.width > 0 ? face->glyph->bitmap_left : 0;
		const int inkRight = inkLeft + static_cast<int>( face->glyph->bitmap.width );
		Cell cell;
		cell.code = code;
		cell.width = std::max( advance, inkRight ) + std::max( 0, -inkLeft ) + 1;
		if ( penX + cell.width > atlasWidth ) {
			penX = 0;
			penY += out.height + kCellGap;
		}
		cell.x = penX;
		cell.y = penY;
		penX += cell.width + kCellGap;
		out.cells.push_back( cell );
	}
	out.atlasHeight = NextPowerOfTwo( penY + out.height );

	// Second pass: the coverage of every glyph into its cell.
	std::vector<unsigned char> alpha( static_cast<size_t>( out.atlasWidth ) * out.atlasHeight, 0 );
	for ( size_t i = 0; ok && i < out.cells.size(); i++ ) {
		if ( FT_Load_Char( face, static_cast<FT_ULong>( out.cells[i].code ), FT_LOAD_RENDER ) != 0 ) {
			ok = false;
			break;
		}
		BlitGlyph( face->glyph, out, out.cells[i], alpha );
	}

	FT_Done_Face( face );
	FT_Done_FreeType( lib );
	if ( !ok ) {
		std::fprintf( stderr, "assetforge: cannot render %s at %d pixels\n", faceFile.c_str(), pixelSize );
		return false;
	}

	// White texels; the coverage is the alpha, so the text colour tints them.
	out.rgba.assign( alpha.size() * 4, 255 );
	for ( size_t i = 0; i < alpha.size(); i++ ) {
		out.rgba[i * 4 + 3] = alpha[i];
	}
	return true;
}

std::string MetricsText( const Rendered &font ) {
	std::string text;
	char line[128];
	text += "pft 1\n";
	text += "name " + font.name + "\n";
	std::snprintf( line, sizeof( line ), "height %d\n", font.height );
	text += line;
	std::snprintf( line, sizeof( line ), "baseline %d\n", font.baseline );
	text += line;
	std::snprintf( line, sizeof( line ), "range %d %d\n", kFirstCode, kLastCode );
	text += line;
	std::snprintf( line, sizeof( line ), "atlas atlas.png %d %d\n", font.atlasWidth, font.atlasHeight );
	text += line;
	text += "# glyph code x y width: the cell's top-left corner in the atlas and its width\n";
	for ( const Cell &c : font.cells ) {
		std::snprintf( line, sizeof( line ), "glyph %d %d %d %d\n", c.code, c.x, c.y, c.width );
		text += line;
	}
	return text;
}

}  // namespace forgefont
