// ScreenSetup.cpp -- fonts, the menu camera and the menu buttons of the screens.
#include "ScreenSetup.h"

#include "Engine.h"
#include "GameGlobals.h"
#include "TextButton.h"

namespace {

// Loads and frees a fixed set of fonts, builds a camera looking straight down at the origin, and
// gives text buttons one shared look. The fonts live in an array the caller owns, indexed in the
// order of this table. Both button overloads end in the same Create call.
const char *const kFontFiles[ FONT_COUNT ] = {
	".\\data\\Vent.pft", ".\\data\\Sworm.pft", ".\\data\\Arcade.pft"
};

// Every ship view of the title is seen from straight above, 110 units away.
const float kMenuCameraHeight = 110.0f;
// The origin lies 110 units from the camera, so whatever rises more than 60 above it (110 - 50) is
// cut off by the near plane.
const float kMenuCameraNear = 50.0f;
const float kMenuCameraFar = 10000.0f;

const int kButtonDepth = 800;
const float kButtonSize = 1.0f;
const int kButtonFadeSteps = 30;
const int kButtonSpacing = 4;
const float kButtonPulseSpeed = 0.1f;
const float kButtonPulseAmplitude = 0.1f;

}  // namespace

void LoadScreenFonts( PR_Font *fonts[ FONT_COUNT ], int count ) {
	PR_CloseLibrary();
	// Slots from count upward keep what they held, and FreeScreenFonts looks at every slot, so the
	// caller must have set them to null.
	for ( int i = 0; i < count && i < FONT_COUNT; ++i ) {
		fonts[ i ] = PR_LoadFont( kFontFiles[ i ] );
	}
	PR_OpenLibrary( DataArchiveName );
}

void FreeScreenFonts( PR_Font *fonts[ FONT_COUNT ] ) {
	for ( int i = 0; i < FONT_COUNT; ++i ) {
		if ( fonts[ i ] ) {
			PR_FreeFont( fonts[ i ] );
		}
		// With the slot null again, a second call frees nothing.
		fonts[ i ] = nullptr;
	}
}

PR_Camera *MakeMenuCamera() {
	PR_Camera *camera = PR_AllocCamera();
	PR_InitCamera( camera );
	PR_PositionCamera( camera, 0.0f, kMenuCameraHeight, 0.0f );
	PR_SetCameraTarget( camera, 0.0f, 0.0f, 0.0f );
	PR_SetCameraMode( camera, 1 );
	camera->aspect = 1.0f;
	camera->nearDistance = kMenuCameraNear;
	camera->farDistance = kMenuCameraFar;
	PR_SetCamera( camera );
	return camera;
}

void CreateMenuButton( TextButton &button, const char *text, int left, int top, int right, int bottom, int textX,
                       int textY, PR_Font *font ) {
	button.Create( text, kButtonDepth, kButtonSize, kButtonFadeSteps, kButtonSpacing, 255, 255, 255, 255, 255, 100, left,
	               top, right, bottom, textX, textY, font );
	button.EnablePulse( kButtonPulseSpeed, kButtonPulseAmplitude );
}

void CreateMenuButton( TextButton &button, const MenuButtonRow &row, PR_Font *font ) {
	CreateMenuButton( button, row.text, row.left, row.top, row.right, row.bottom, row.textX, row.textY, font );
}
