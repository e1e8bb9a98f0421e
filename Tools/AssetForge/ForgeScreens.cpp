// ForgeScreens.cpp -- the menu screens' backgrounds (Title.dds, End.dds, Multi.dds)
// and the mouse pointer (Mouse.dds).
//
// The backgrounds are painted on the virtual 1280 x 1024 screen that the game lays
// its widgets out on, and leave the places of the game's own texts and buttons
// plain: only panels and frames sit behind them. The title screen frames the four
// ship views exactly where the game puts their viewports.
#include "ForgeKit.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <initializer_list>

namespace {

const int kScreenW = 1280, kScreenH = 1024;
const char *const kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ---------------------------------------------------------------- text

// Coverage of a line of text, one float per pixel of the screen.
struct TextMask {
	std::vector<float> cover;
	int width = 0, height = 0;
};

// Draws text with its baseline at y, centred on cx; false when the font cannot be used.
bool RasterText( TextMask &mask, const char *text, int pixelHeight, float cx, int baseline, float tracking ) {
	FT_Library lib = nullptr;
	if ( FT_Init_FreeType( &lib ) != 0 ) {
		return false;
	}
	FT_Face face = nullptr;
	if ( FT_New_Face( lib, kTitleFont, 0, &face ) != 0 ) {
		FT_Done_FreeType( lib );
		return false;
	}
	FT_Set_Pixel_Sizes( face, 0, pixelHeight );
	float width = 0.0f;
	for ( const char *c = text; *c; ++c ) {
		if ( FT_Load_Char( face, static_cast<unsigned char>( *c ), FT_LOAD_DEFAULT ) == 0 ) {
			width += face->glyph->advance.x / 64.0f + tracking;
		}
	}
	float pen = cx - ( width - tracking ) * 0.5f;
	for ( const char *c = text; *c; ++c ) {
		if ( FT_Load_Char( face, static_cast<unsigned char>( *c ), FT_LOAD_RENDER ) != 0 ) {
			continue;
		}
		const FT_GlyphSlot g = face->glyph;
		const int ox = static_cast<int>( pen ) + g->bitmap_left, oy = baseline - g->bitmap_top;
		for ( unsigned row = 0; row < g->bitmap.rows; ++row ) {
			for ( unsigned col = 0; col < g->bitmap.width; ++col ) {
				const int x = ox + static_cast<int>( col ), y = oy + static_cast<int>( row );
				if ( x >= 0 && y >= 0 && x < mask.width && y < mask.height ) {
					const float v = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
					float &m = mask.cover[y * mask.width + x];
					m = std::max( m, v );
				}
			}
		}
		pen += g->advance.x / 64.0f + tracking;
	}
	FT_Done_Face( face );
	FT_Done_FreeType( lib );
	return true;
}

// A soft copy of the mask (three box passes each way), for glows.
std::vector<float> Blurred( const TextMask &m, int radius ) {
	std::vector<float> a = m.cover, b( a.size() );
	for ( int pass = 0; pass < 3; ++pass ) {
		for ( int y = 0; y < m.height; ++y ) {
			float sum = 0.0f;
			for ( int x = -radius; x < m.width + radius; ++x ) {
				const int add = x + radius, sub = x - radius - 1;
				if ( add < m.width && add >= 0 ) sum += a[y * m.width + add];
				if ( sub >= 0 && sub < m.width ) sum -= a[y * m.width + sub];
				if ( x >= 0 && x < m.width ) b[y * m.width + x] = sum / ( 2 * radius + 1 );
			}
		}
		for ( int x = 0; x < m.width; ++x ) {
			float sum = 0.0f;
			for ( int y = -radius; y < m.height + radius; ++y ) {
				const int add = y + radius, sub = y - radius - 1;
				if ( add < m.height && add >= 0 ) sum += b[add * m.width + x];
				if ( sub >= 0 && sub < m.height ) sum -= b[sub * m.width + x];
				if ( y >= 0 && y < m.height ) a[y * m.width + x] = sum / ( 2 * radius + 1 );
			}
		}
	}
	return a;
}

// Lettering with a glow behind it and a vertical gradient from top to bottom colour.
void DrawTitle( Image &img, const char *text, int pixelHeight, float cx, int baseline, float tracking, Rgba top, Rgba bottom,
                Rgba glow ) {
	TextMask mask;
	mask.width = img.width;
	mask.height = img.height;
	mask.cover.assign( static_cast<size_t>( img.width ) * img.height, 0.0f );
	if ( !RasterText( mask, text, pixelHeight, cx, baseline, tracking ) ) {
		std::fprintf( stderr, "assetforge: font %s not found; screen text left out\n", kTitleFont );
		return;
	}
	const std::vector<float> soft = Blurred( mask, std::max( 2, pixelHeight / 14 ) );
	const float y0 = baseline - pixelHeight * 0.75f, y1 = static_cast<float>( baseline );
	for ( int y = 0; y < img.height; ++y ) {
		const float t = Clamp01( ( y - y0 ) / ( y1 - y0 ) );
		const Rgba fill = RGBA( Mix( top.r, bottom.r, t ), Mix( top.g, bottom.g, t ), Mix( top.b, bottom.b, t ) );
		for ( int x = 0; x < img.width; ++x ) {
			const size_t i = static_cast<size_t>( y ) * img.width + x;
			if ( soft[i] > 0.0f ) {
				img.Add( x, y, glow, std::min( 1.0f, soft[i] * 2.2f ) );
			}
			if ( mask.cover[i] > 0.0f ) {
				img.Blend( x, y, fill, mask.cover[i] );
			}
		}
	}
}

// ---------------------------------------------------------------- backgrounds

// Deep space for a menu: a nebula in the given colours and scattered stars.
Image SpaceBackground( Rgba a, Rgba b, uint32_t seed, float amount ) {
	Image img( kScreenW, kScreenH );
	for ( int y = 0; y < kScreenH; ++y ) {
		for ( int x = 0; x < kScreenW; ++x ) {
			const Vec3 p = V3( x / 300.0f, y / 300.0f, 0.37f );
			const float n = 0.5f + 0.5f * Fbm3( p, 6, seed );
			const float m = 0.5f + 0.5f * Fbm3( p * 0.7f + V3( 9, 3, 1 ), 3, seed + 1 );
			const float dens = SmoothStep( 0.45f, 0.85f, n * 0.7f + m * 0.5f ) * amount;
			img.At( x, y ) = RGBA( Mix( a.r, b.r, m ) * dens + 0.01f, Mix( a.g, b.g, m ) * dens + 0.01f, Mix( a.b, b.b, m ) * dens + 0.02f );
		}
	}
	ForgeRandom rng( seed + 99 );
	for ( int i = 0; i < 1400; ++i ) {
		const float x = rng.Range( 0.0f, kScreenW ), y = rng.Range( 0.0f, kScreenH ), mag = rng.Unit();
		const float br = 0.2f + 1.2f * mag * mag * mag * mag;
		const float sigma = 0.5f + 0.8f * mag * mag;
		for ( int yy = static_cast<int>( y ) - 3; yy <= static_cast<int>( y ) + 3; ++yy ) {
			for ( int xx = static_cast<int>( x ) - 3; xx <= static_cast<int>( x ) + 3; ++xx ) {
				const float dx = xx - x, dy = yy - y;
				img.Add( xx, yy, RGBA( 0.9f, 0.95f, 1.0f ), br * std::exp( -( dx * dx + dy * dy ) / ( 2 * sigma * sigma ) ) );
			}
		}
	}
	return img;
}

struct Box {
	int x1, y1, x2, y2;
};

// A panel over the union of a few boxes that overlap where they meet (an L-shaped panel fits
// around another one): darkened inside, a thin glowing border, brighter corner brackets at
// the outer corners.
void DrawPanels( Image &img, std::initializer_list<Box> boxes, Rgba border, float darken ) {
	int x1 = img.width, y1 = img.height, x2 = 0, y2 = 0;
	for ( const Box &b : boxes ) {
		x1 = std::min( x1, b.x1 );
		y1 = std::min( y1, b.y1 );
		x2 = std::max( x2, b.x2 );
		y2 = std::max( y2, b.y2 );
	}
	for ( int y = std::max( 0, y1 ); y < std::min( img.height, y2 ); ++y ) {
		for ( int x = std::max( 0, x1 ); x < std::min( img.width, x2 ); ++x ) {
			// the depth inside the deepest box that holds the pixel is its distance to the edge
			float d = -1.0f;
			bool corner = false;
			for ( const Box &b : boxes ) {
				if ( x < b.x1 || x >= b.x2 || y < b.y1 || y >= b.y2 ) {
					continue;
				}
				const float dx = static_cast<float>( std::min( x - b.x1, b.x2 - 1 - x ) );
				const float dy = static_cast<float>( std::min( y - b.y1, b.y2 - 1 - y ) );
				if ( std::min( dx, dy ) > d ) {
					d = std::min( dx, dy );
					corner = dx < 28 && dy < 28;
				}
			}
			if ( d < 0.0f ) {
				continue;
			}
			Rgba &p = img.At( x, y );
			const float scan = ( y % 4 == 0 ) ? 0.9f : 1.0f;
			p = RGBA( p.r * darken * scan + 0.01f, p.g * darken * scan + 0.015f, p.b * darken * scan + 0.03f, p.a );
			const float edge = std::exp( -d * d / 3.0f );
			const float w = edge * ( corner ? 1.0f : 0.45f ) + std::exp( -d / 6.0f ) * 0.08f;
			img.Add( x, y, border, w );
		}
	}
}

void DrawPanel( Image &img, int x1, int y1, int x2, int y2, Rgba border, float darken ) {
	DrawPanels( img, { Box{ x1, y1, x2, y2 } }, border, darken );
}

// A pale plate with softly rounded ends, for dark text on a dark screen.
void DrawPlate( Image &img, int x1, int y1, int x2, int y2, Rgba colour ) {
	const float cy = ( y1 + y2 ) * 0.5f, half = ( y2 - y1 ) * 0.5f;
	for ( int y = y1 - 4; y < y2 + 4; ++y ) {
		for ( int x = x1 - 4; x < x2 + 4; ++x ) {
			if ( x < 0 || y < 0 || x >= img.width || y >= img.height ) {
				continue;
			}
			// distance outside a stadium of the plate's height
			const float ex = std::max( 0.0f, std::max( x1 + half - x, x - ( x2 - half ) ) );
			const float d = std::sqrt( ex * ex + ( y - cy ) * ( y - cy ) ) - half;
			const float cover = 1.0f - SmoothStep( -1.5f, 1.5f, d );
			if ( cover > 0.0f ) {
				// a gentle sheen from top to bottom
				const float t = Clamp01( ( y - y1 ) / static_cast<float>( y2 - y1 ) );
				const float shade = 1.0f - 0.12f * t;
				img.Blend( x, y, RGBA( colour.r * shade, colour.g * shade, colour.b * shade ), cover * 0.92f );
			}
		}
	}
}

Image FinishScreen( Image img ) {
	for ( Rgba &p : img.pixels ) {
		p = RGBA( Clamp01( p.r ), Clamp01( p.g ), Clamp01( p.b ), 1.0f );
	}
	return img;
}

Image TitleScreen() {
	Image img = SpaceBackground( RGBA( 0.25f, 0.08f, 0.45f ), RGBA( 0.05f, 0.20f, 0.50f ), 501, 0.8f );
	// the game's name in the free space above the high scores
	DrawTitle( img, "TRIVORN", 124, 398.0f, 196, 10.0f, RGBA( 1.0f, 0.95f, 0.70f ), RGBA( 0.95f, 0.45f, 0.05f ),
	           RGBA( 0.15f, 0.35f, 1.0f ) );
	const Rgba cyan = RGBA( 0.25f, 0.75f, 1.0f );
	// Behind the high-score blocks, the chosen ship's name and description, and the buttons.
	// The two panels fit around each other: the high scores reach under the buttons' panel
	// (left of Quit) so that "Your Best" holds values of seven digits, and the buttons' panel
	// narrows to a tab around Quit.
	DrawPanels( img, { Box{ 5, 238, 785, 306 }, Box{ 5, 292, 912, 450 } }, cyan, 0.45f );
	DrawPanel( img, 5, 515, 795, 1000, cyan, 0.45f );
	DrawPanels( img, { Box{ 790, 118, 1272, 290 }, Box{ 925, 276, 1115, 372 } }, cyan, 0.6f );
	// the four ship views, where the title screen sets their viewports
	const int slots[4][4] = { { 805, 553, 998, 745 }, { 1055, 553, 1248, 745 }, { 805, 791, 998, 984 }, { 1055, 791, 1248, 984 } };
	const char *names[4] = { "GOLIATH", "NEBULA", "VENGEANCE", "FLASH" };
	DrawPanel( img, 785, 530, 1270, 1018, cyan, 0.6f );
	for ( int i = 0; i < 4; ++i ) {
		const int *r = slots[i];
		DrawPanel( img, r[0] - 4, r[1] - 4, r[2] + 5, r[3] + 5, RGBA( 1.0f, 0.75f, 0.25f ), 0.35f );
		DrawTitle( img, names[i], 17, ( r[0] + r[2] ) * 0.5f, r[3] + 24, 3.0f, RGBA( 0.85f, 0.9f, 1.0f ), RGBA( 0.55f, 0.7f, 0.9f ),
		           RGBA( 0.0f, 0.1f, 0.3f ) );
	}
	return FinishScreen( img );
}

Image EndScreen() {
	Image img = SpaceBackground( RGBA( 0.45f, 0.06f, 0.05f ), RGBA( 0.40f, 0.22f, 0.04f ), 502, 0.75f );
	DrawTitle( img, "GAME OVER", 120, 640.0f, 170, 10.0f, RGBA( 1.0f, 0.9f, 0.6f ), RGBA( 0.9f, 0.2f, 0.05f ),
	           RGBA( 0.6f, 0.1f, 0.0f ) );
	const Rgba amber = RGBA( 1.0f, 0.6f, 0.2f );
	// Behind the statistics and the power-up counts. The divider between the two panels runs
	// below the accuracy's digits, and "PowerUps Used" (dark blue) sits on a pale plate.
	DrawPanel( img, 320, 200, 1010, 612, amber, 0.45f );
	DrawPanel( img, 320, 619, 1010, 885, amber, 0.45f );
	DrawPlate( img, 352, 626, 984, 690, RGBA( 0.93f, 0.86f, 0.70f ) );
	DrawPanel( img, 130, 920, 675, 1010, amber, 0.6f );
	DrawPanel( img, 915, 920, 1110, 1010, amber, 0.6f );
	return FinishScreen( img );
}

Image MultiScreen() {
	Image img = SpaceBackground( RGBA( 0.05f, 0.30f, 0.35f ), RGBA( 0.10f, 0.15f, 0.45f ), 503, 0.8f );
	DrawTitle( img, "TWO PLAYER", 96, 640.0f, 150, 8.0f, RGBA( 0.85f, 1.0f, 1.0f ), RGBA( 0.2f, 0.7f, 0.9f ),
	           RGBA( 0.05f, 0.3f, 0.6f ) );
	const Rgba teal = RGBA( 0.3f, 1.0f, 0.9f );
	DrawPanel( img, 55, 200, 460, 282, teal, 0.6f );     // Join Game
	DrawPanel( img, 776, 200, 1198, 282, teal, 0.6f );   // Host Game
	DrawPanel( img, 10, 288, 496, 345, RGBA( 1.0f, 1.0f, 0.6f ), 0.25f );  // the address field
	DrawPanel( img, 30, 680, 1250, 905, teal, 0.45f );   // status
	DrawPanel( img, 950, 925, 1248, 1015, teal, 0.6f );  // Cancel
	return FinishScreen( img );
}

// ---------------------------------------------------------------- pointer

// An arrow with its tip in the top-left pixel: white with a dark rim, clear around it.
Image MousePointer( int w, int h ) {
	Image img( w, h, RGBA( 0, 0, 0, 0 ) );
	const float sx = w / 16.0f, sy = h / 32.0f;
	std::vector<float> arrow = { 0, 0, 0, 25, 5.5f, 20, 9.5f, 29.5f, 13, 28, 9, 18.5f, 15.5f, 18.5f };
	for ( size_t i = 0; i < arrow.size(); i += 2 ) {
		arrow[i] *= sx;
		arrow[i + 1] *= sy;
	}
	const float rim = 1.6f * sx;
	FillShape( img, RGBA( 0.02f, 0.02f, 0.05f, 1.0f ), [&]( float x, float y ) {
		return InsidePolygon( arrow, x, y ) || DistanceToOutline( arrow, x, y ) < rim * 0.5f;
	} );
	for ( int y = 0; y < h; ++y ) {
		for ( int x = 0; x < w; ++x ) {
			int hits = 0;
			for ( int j = 0; j < 4; ++j ) {
				for ( int i = 0; i < 4; ++i ) {
					const float px = x + ( i + 0.5f ) * 0.25f, py = y + ( j + 0.5f ) * 0.25f;
					hits += ( InsidePolygon( arrow, px, py ) && DistanceToOutline( arrow, px, py ) > rim ) ? 1 : 0;
				}
			}
			if ( hits ) {
				const float shade = 1.0f - 0.25f * y / h;
				img.Blend( x, y, RGBA( shade, shade, 1.0f, 1.0f ), hits / 16.0f );
			}
		}
	}
	// the hot spot is the very first pixel: keep it solid
	img.At( 0, 0 ) = RGBA( 1.0f, 1.0f, 1.0f, 1.0f );
	return img;
}

}  // namespace

void ForgeScreens( ArchiveSet &out ) {
	const struct {
		const char *name;
		Image ( *paint )();
	} screens[] = { { "Title.dds", TitleScreen }, { "End.dds", EndScreen }, { "Multi.dds", MultiScreen } };
	for ( const auto &s : screens ) {
		const Image full = s.paint();
		out.AddTexture( DETAIL_HIGH, s.name, EncodeDds( full, false ) );
		out.AddTexture( DETAIL_LOW, s.name, EncodeDds( full.Resized( kScreenW / 2, kScreenH / 2 ), false ) );
	}
	const Image pointer = MousePointer( 32, 64 );
	out.AddTexture( DETAIL_HIGH, "Mouse.dds", EncodeDds( pointer, true ) );
	out.AddTexture( DETAIL_LOW, "Mouse.dds", EncodeDds( pointer.Resized( 16, 32 ), true ) );
}
