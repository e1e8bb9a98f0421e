// FontMetrics.cpp -- reads a font's metrics table (metrics.txt of a .pft).
//
// Offers   FontParseMetrics (Font_local.h). The table is outside input: every number is
//          checked against its bounds before it sizes or indexes anything.
#include "Font_local.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns the text of a metrics table into a filled font record in two passes. The first splits the
// text into lines and words, checks each number against its own bounds and collects glyph lines in
// a list. The second runs once the whole table is read, because a glyph can only be judged against
// the final height, range and atlas size, whose lines may come later. On false the font may be
// partly filled, so only a true result makes it usable.
constexpr int kMaxHeight = 1024;
constexpr int kMaxWidth = 1024;
constexpr int kMaxAtlasSide = 8192;
constexpr size_t kMaxLine = 256;
constexpr size_t kMaxEntryName = 63;

// The whitespace-separated words of one line.
std::vector<std::string> SplitWords( const std::string &line ) {
	std::vector<std::string> words;
	size_t i = 0;
	while ( i < line.size() ) {
		while ( i < line.size() && ( line[i] == ' ' || line[i] == '\t' || line[i] == '\r' ) ) {
			i++;
		}
		const size_t start = i;
		while ( i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' ) {
			i++;
		}
		if ( i > start ) {
			words.push_back( line.substr( start, i - start ) );
		}
	}
	return words;
}

// A whole decimal integer within [low, high]; false for anything else.
bool ReadInt( const std::string &word, int low, int high, int &out ) {
	// Nine characters at most, a minus sign included, keep the value within a 32-bit long, so
	// strtol cannot overflow: 999999999 still fits.
	if ( word.empty() || word.size() > 9 ) {
		return false;
	}
	size_t i = ( word[0] == '-' ) ? 1 : 0;
	// A lone "-" has no digits.
	if ( i == word.size() ) {
		return false;
	}
	for ( ; i < word.size(); i++ ) {
		if ( word[i] < '0' || word[i] > '9' ) {
			return false;
		}
	}
	const long v = std::strtol( word.c_str(), nullptr, 10 );
	if ( v < low || v > high ) {
		return false;
	}
	out = static_cast<int>( v );
	return true;
}

// Returns false every time, so a caller can set the reason and leave in one statement.
bool Fail( std::string &reason, int lineNumber, const char *what ) {
	char text[128];
	std::snprintf( text, sizeof( text ), "metrics line %d: %s", lineNumber, what );
	reason = text;
	return false;
}

}  // namespace

bool FontParseMetrics( const char *text, size_t size, PR_Font &font, std::string &atlasEntry,
                       std::string &reason ) {
	// The zeroed glyph widths matter later: width 0 marks a code that has no glyph yet.
	std::memset( &font, 0, sizeof( font ) );
	font.texture = -1;
	atlasEntry.clear();
	if ( !text ) {
		reason = "no metrics";
		return false;
	}

	struct GlyphLine { int code, x, y, width, line; };
	std::vector<GlyphLine> glyphs;
	bool haveVersion = false, haveHeight = false, haveRange = false, haveAtlas = false;
	bool haveBaseline = false;
	int lineNumber = 0;
	size_t at = 0;
	while ( at < size ) {
		size_t end = at;
		while ( end < size && text[end] != '\n' ) {
			end++;
		}
		lineNumber++;
		// Tested before the line is copied; the count leaves out the newline but includes a
		// carriage return.
		if ( end - at > kMaxLine ) {
			return Fail( reason, lineNumber, "line too long" );
		}
		const std::string line( text + at, end - at );
		// Steps over the newline; after a last line without one, this passes size and ends the
		// loop.
		at = end + 1;
		if ( line.find( '\0' ) != std::string::npos ) {
			return Fail( reason, lineNumber, "stray byte" );
		}
		const std::vector<std::string> w = SplitWords( line );
		// SplitWords never returns an empty word, so w[0][0] exists. Blank and comment lines still
		// count in lineNumber and may precede the version line.
		if ( w.empty() || w[0][0] == '#' ) {
			continue;
		}
		if ( !haveVersion ) {
			if ( w.size() != 2 || w[0] != "pft" || w[1] != "1" ) {
				return Fail( reason, lineNumber, "not a version 1 font table" );
			}
			haveVersion = true;
		} else if ( w[0] == "name" ) {
			// One word; a longer name is cut to fit.
			if ( w.size() != 2 ) {
				return Fail( reason, lineNumber, "bad name" );
			}
			std::snprintf( font.name, sizeof( font.name ), "%s", w[1].c_str() );
		} else if ( w[0] == "height" ) {
			if ( w.size() != 2 || !ReadInt( w[1], 1, kMaxHeight, font.height ) ) {
				return Fail( reason, lineNumber, "bad height" );
			}
			haveHeight = true;
		} else if ( w[0] == "baseline" ) {
			if ( w.size() != 2 || !ReadInt( w[1], 0, kMaxHeight, font.baseline ) ) {
				return Fail( reason, lineNumber, "bad baseline" );
			}
			haveBaseline = true;
		} else if ( w[0] == "range" ) {
			// The order matters: firstChar is stored first, then serves as the lower bound for
			// lastChar, so "range 65 60" fails.
			if ( w.size() != 3 || !ReadInt( w[1], 0, PR_FONT_CODES - 1, font.firstChar ) ||
			     !ReadInt( w[2], font.firstChar, PR_FONT_CODES - 1, font.lastChar ) ) {
				return Fail( reason, lineNumber, "bad range" );
			}
			haveRange = true;
		} else if ( w[0] == "atlas" ) {
			if ( w.size() != 4 || w[1].size() > kMaxEntryName ||
			     !ReadInt( w[2], 1, kMaxAtlasSide, font.atlasWidth ) ||
			     !ReadInt( w[3], 1, kMaxAtlasSide, font.atlasHeight ) ) {
				return Fail( reason, lineNumber, "bad atlas" );
			}
			atlasEntry = w[1];
			haveAtlas = true;
		} else if ( w[0] == "glyph" ) {
			GlyphLine g;
			if ( w.size() != 5 || !ReadInt( w[1], 0, PR_FONT_CODES - 1, g.code ) ||
			     !ReadInt( w[2], 0, kMaxAtlasSide, g.x ) || !ReadInt( w[3], 0, kMaxAtlasSide, g.y ) ||
			     !ReadInt( w[4], 1, kMaxWidth, g.width ) ) {
				return Fail( reason, lineNumber, "bad glyph" );
			}
			// Kept so that a fault found after the loop can still name its line.
			g.line = lineNumber;
			glyphs.push_back( g );
		}
		// Other keys are left for later versions of the table.
	}
	if ( !haveVersion || !haveHeight || !haveRange || !haveAtlas ) {
		reason = "metrics lack the version, height, range or atlas line";
		return false;
	}
	if ( !haveBaseline ) {
		font.baseline = font.height;
	} else if ( font.baseline > font.height ) {
		reason = "baseline below the cell";
		return false;
	}
	if ( font.height > font.atlasHeight ) {
		reason = "cells taller than the atlas";
		return false;
	}
	for ( const GlyphLine &g : glyphs ) {
		if ( g.code < font.firstChar || g.code > font.lastChar ) {
			return Fail( reason, g.line, "glyph outside the range" );
		}
		// Touching the edge is allowed: in an atlas 256 wide, x 250 with width 6 passes and width
		// 7 fails.
		if ( g.x + g.width > font.atlasWidth || g.y + font.height > font.atlasHeight ) {
			return Fail( reason, g.line, "glyph outside the atlas" );
		}
		PR_FontGlyph &slot = font.glyphs[g.code];
		// Accepted widths start at 1, so a nonzero width means the code was already filled.
		if ( slot.width != 0 ) {
			return Fail( reason, g.line, "glyph given twice" );
		}
		// The earlier bounds, 8192 for positions and 1024 for widths, fit a short.
		slot.x = static_cast<short>( g.x );
		slot.y = static_cast<short>( g.y );
		slot.width = static_cast<short>( g.width );
	}
	return true;
}
