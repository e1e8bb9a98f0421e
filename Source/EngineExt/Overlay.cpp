// Overlay.cpp -- a textured rectangle in screen space.
#include "Overlay.h"

#include "Engine.h"
#include "ErrorReport.h"
#include "VirtualScreen.h"

// Puts one texture on a flat quad and draws it at a pixel rectangle. Load builds a chain in which
// each part needs the one before it: texture, material, quad, entity; Free takes it down from the
// far end. Load turns its virtual rectangle into pixels, SetRect replaces it with pixels, and Draw
// uses whichever was stored last.
static const char kSource[] = "Source\\EngineExt\\Overlay";
static const int kEmptyDepth = 1;

Overlay::Overlay()
    : texture( -1 ), material( -1 ), scaleX( 0.0f ), scaleY( 0.0f ), quad( nullptr ), entity( nullptr ),
      x1( 0 ), y1( 0 ), x2( 0 ), y2( 0 ), depth( kEmptyDepth ) {}

void Overlay::Load( const char *textureFile, const char *materialName, int method, int alpha,
                    int left, int top, int right, int bottom, int drawDepth ) {
	// The texture handle is the loaded mark: until Free, a second call changes neither the image
	// nor the rectangle and depth.
	if ( texture != -1 ) {
		return;
	}
	PR_SetTextureFormat( 0 );
	PR_SetTextureStage( 0 );
	PR_Material m = {};
	PR_SetMaterialMethod( &m, method );
	PR_SetMaterialColor( &m, 255, 255, 255 );
	PR_SetMaterialFlags( &m, 0 );
	PR_SetMaterialAlpha( &m, alpha );
	PR_SetMaterialName( &m, materialName );
	texture = PR_LoadTexture( textureFile );
	if ( texture < 0 ) {
		// Any negative result is stored as -1, the one value that Load and Free take for no
		// texture.
		texture = -1;
		FatalError( "Unable to load Texture.", kSource, __LINE__ );
	}
	PR_SetMaterialTexture( &m, texture );
	material = PR_AddMaterial( &m );
	quad = PR_CreateQuadObject( material );
	if ( !quad ) {
		FatalError( "Unable to create sprite.", kSource, __LINE__ );
	}
	entity = PR_CreateEntity( quad, "Overlay" );
	if ( !entity ) {
		FatalError( "Unable to create entity.", kSource, __LINE__ );
	}
	scaleX = VirtualScaleX();
	scaleY = VirtualScaleY();
	x1 = VirtualToPixels( left, scaleX );
	y1 = VirtualToPixels( top, scaleY );
	x2 = VirtualToPixels( right, scaleX );
	y2 = VirtualToPixels( bottom, scaleY );
	depth = drawDepth;
}

void Overlay::Draw() {
	if ( entity ) {
		PR_DrawScreenQuad( entity, x1, y1, x2, y2, static_cast<float>( depth ) );
	}
}

void Overlay::SetRect( int left, int top, int right, int bottom ) {
	x1 = left;
	y1 = top;
	x2 = right;
	y2 = bottom;
}

void Overlay::Free() {
	if ( entity ) {
		PR_DeleteEntity( entity );
	}
	if ( quad ) {
		PR_DeleteObject( quad );
	}
	if ( material != -1 ) {
		PR_DeleteMaterial( material );
	}
	if ( texture != -1 ) {
		PR_FreeTexture( texture );
	}
	// Empty is -1, not 0, because Load accepts 0 as a valid texture handle.
	texture = -1;
	material = -1;
	scaleX = scaleY = 0.0f;
	quad = nullptr;
	entity = nullptr;
	x1 = y1 = x2 = y2 = 0;
	depth = kEmptyDepth;
}
