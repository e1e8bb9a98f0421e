// CaptureSupport.h -- what the tests that look at drawn pixels share: the engine in a real
// window under the display, working in a temporary folder of its own; the game's scene light
// and its camera over the field; a frame cleared to black; materials of one texture; and the
// light in a square of the frame read back. Header-only: each test program compiles it
// against the engine its library links.
#pragma once

#include "Engine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>

namespace capture {

// The engine drawing into a window of width x height. Open skips the test (and answers false)
// when there is no display or OpenGL 3.3 does not start; Close (also on leaving scope) shuts
// the engine down and removes the folder.
class Window {
public:
	Window( const char *tag, int width, int height ) : tag( tag ), width( width ), height( height ) {}
	~Window() { Close(); }
	Window( const Window & ) = delete;
	Window &operator=( const Window & ) = delete;

	// polygons: the per-frame capacity given to the engine; slots: texture and material slots;
	// frameCapture: pixels are read from the presented frame's copy (off: from the back buffer).
	bool Open( int polygons = 20000, int slots = 5000, bool frameCapture = true ) {
		OpenOrSkip( polygons, slots, frameCapture );
		return !::testing::Test::HasFatalFailure() && !::testing::Test::IsSkipped();
	}

	void Close() {
		if ( !started ) {
			return;
		}
		started = false;
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
		PR_Shutdown();  // writes its memory report into the folder
		EXPECT_EQ( 0, chdir( "/" ) );
		RemoveFolder( folder );
		folder.clear();
	}

	const char *tag;
	int width, height;
	PR_Viewport viewport = {};
	std::string folder;  // the working folder while open

private:
	void OpenOrSkip( int polygons, int slots, bool frameCapture ) {
		if ( !HaveDisplay() ) {
			GTEST_SKIP() << "no display";
		}
		folder = MakeTempFolder( tag );
		ASSERT_FALSE( folder.empty() );
		ASSERT_EQ( 0, chdir( folder.c_str() ) );
		started = true;
		PR_SetHeadless( false );
		PR_RenderState.windowed = 1;
		PR_Initialize( polygons );
		if ( EnumDisplaymodes() != 6 ) {
			GTEST_SKIP() << "OpenGL 3.3 is not available on this display";
		}
		ASSERT_EQ( 1, PR_SetMode( width, height, 60 ) );
		if ( PR_IsHeadless() ) {
			GTEST_SKIP() << "OpenGL 3.3 is not available on this display";
		}
		PR_SetVSync( 0 );
		PR_SetFrameCapture( frameCapture ? 1 : 0 );
		PR_InitTextures( slots );
		PR_InitMaterials( slots );
		PR_OpenViewport( &viewport, 0, 0, width - 1, height - 1, 8 );
		PR_SetViewport( &viewport );
		PR_SetActivePage( 1 );
	}

	bool started = false;
};

// The game's scene light: one white directional light of intensity 1 (from (2000, 5000, 4000)
// unless told), switched on, with room for ten lights in the engine's active list.
inline void OpenSceneLight( PR_LightList &scene, float x = 2000.0f, float y = 5000.0f, float z = 4000.0f ) {
	PR_AllocLightList( &PR_ActiveLights, 10 );
	PR_AllocLightList( &scene, 1 );
	PR_SetLightPosition( &scene, 0, x, y, z );
	PR_LightOn( &scene, 0 );
	PR_SetLightType( &scene, 0, PR_LIGHT_DIRECTIONAL );
	PR_SetLightColor( &scene, 0, 1.0f, 1.0f, 1.0f );
	PR_SetLightIntensity( &scene, 0, 1.0f );
	scene.used = 1;
}

inline void CloseSceneLight( PR_LightList &scene ) {
	PR_FreeLightList( &scene );
	PR_FreeLightList( &PR_ActiveLights );
}

// The camera made current, straight above the field's centre looking down at it.
inline void LookDown( PR_Camera *camera, float height, float aspect, float nearDistance, float farDistance ) {
	PR_PositionCamera( camera, 0.0f, height, 0.0f );
	PR_SetCameraTarget( camera, 0.0f, 0.0f, 0.0f );
	PR_SetCameraMode( camera, 1 );
	camera->aspect = aspect;
	camera->nearDistance = nearDistance;
	camera->farDistance = farDistance;
	PR_SetCamera( camera );
}

// The game's camera over the field: 1400 above it, seeing from 1000 to 16000.
constexpr float kFieldCameraHeight = 1400.0f;

inline PR_Camera *OpenFieldCamera( int width, int height ) {
	PR_Camera *camera = PR_AllocCamera();
	PR_InitCamera( camera );
	LookDown( camera, kFieldCameraHeight, static_cast<float>( width ) / height, 1000.0f, 16000.0f );
	return camera;
}

// Where a point of the field (height 0) shows in a frame of width x height seen by the field
// camera: screen up is +x, right is -z; the 50 degree view from 1400 spans
// 2 x 1400 x tan 25 units from top to bottom.
inline void FieldToScreen( float x, float z, int width, int height, int &sx, int &sy ) {
	const float halfSpan = kFieldCameraHeight * std::tan( 25.0f * 3.14159265f / 180.0f );
	const float pixelsPerUnit = ( height / 2.0f ) / halfSpan;
	sx = static_cast<int>( width / 2.0f - z * pixelsPerUnit );
	sy = static_cast<int>( height / 2.0f - x * pixelsPerUnit );
}

// A frame begun on black, depth cleared, with the scene's lights in the active list.
inline void BeginSceneFrame( PR_Viewport &viewport, PR_LightList &scene ) {
	PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
	PR_ClearViewport( &viewport, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
	PR_BeginFrame();
	PR_TransformLights( &scene );
}

inline void EndFrame() {
	PR_RenderFrame();
	PR_Flip( 0 );
}

// A material of one texture in white, added to the engine's table; its index.
inline int AddMaterial( const char *name, int method, int alpha, const char *texture ) {
	PR_Material m = {};
	PR_SetMaterialName( &m, name );
	PR_SetMaterialMethod( &m, method );
	PR_SetMaterialColor( &m, 255, 255, 255 );
	PR_SetMaterialAlpha( &m, alpha );
	PR_SetMaterialTexture( &m, PR_LoadTexture( texture ) );
	return PR_AddMaterial( &m );
}

// The light in the square of the frame within half pixels of (cx, cy), inside width x height.
struct Light {
	int lit;  // pixels brighter than a black field (components summing over 60)
	long red, green, blue;
};

inline Light LightAround( int cx, int cy, int half, int width, int height ) {
	Light l = {};
	for ( int y = cy - half; y <= cy + half; y++ ) {
		for ( int x = cx - half; x <= cx + half; x++ ) {
			if ( x < 0 || y < 0 || x >= width || y >= height ) {
				continue;
			}
			const unsigned int p = PR_ReadFramePixel( x, y );
			const int r = ( p >> 16 ) & 255, g = ( p >> 8 ) & 255, b = p & 255;
			l.lit += r + g + b > 60;
			l.red += r;
			l.green += g;
			l.blue += b;
		}
	}
	return l;
}

}  // namespace capture
