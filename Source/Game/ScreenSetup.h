// ScreenSetup.h -- what the title, game and end screens load alike: the three fonts, the
// camera of the menu screens and their text buttons.
#pragma once

struct PR_Camera;
struct PR_Font;
class TextButton;

// The screens' fonts, in this order.
enum ScreenFont {
	FONT_VENT, FONT_SWORM, FONT_ARCADE, FONT_COUNT
};

// Loads the first count fonts of Vent, Sworm and Arcade (each font file is an archive of its
// own, so the data archive is closed around their loading and opened again).
void LoadScreenFonts( PR_Font *fonts[ FONT_COUNT ], int count = FONT_COUNT );
// Frees the fonts that are loaded; every pointer null afterwards.
void FreeScreenFonts( PR_Font *fonts[ FONT_COUNT ] );

// The menu screens' camera, made the current one: 110 units above the origin looking down,
// aspect 1, near 50, far 10000.
PR_Camera *MakeMenuCamera();

// A button of the menu screens: depth 800, size 1, a 30-tick fade from white to (255, 255, 100)
// while hovered, spacing 4, font Vent, pulsing by 0.1 at speed 0.1.
void CreateMenuButton( TextButton &button, const char *text, int left, int top, int right, int bottom, int textX,
                       int textY, PR_Font *font );

// One menu button of a screen's layout: its text, hit rectangle and text position.
struct MenuButtonRow {
	const char *text;
	int left, top, right, bottom;
	int textX, textY;
};

void CreateMenuButton( TextButton &button, const MenuButtonRow &row, PR_Font *font );
