// Backdrop.cpp -- background models and their light tint.
#include "Backdrop.h"

#include "Engine.h"
#include "GameEngine.h"
#include "Random.h"

Backdrop::Backdrop() {
	spin[ 0 ] = spin[ 1 ] = spin[ 2 ] = 0.0f;
	colour[ 0 ] = colour[ 1 ] = colour[ 2 ] = 0.0f;
}

void Backdrop::Load( const char *fileName, float spinX, float spinY, float spinZ, int r, int g, int b ) {
	spin[ 0 ] = spinX;
	spin[ 1 ] = spinY;
	spin[ 2 ] = spinZ;
	colour[ 0 ] = r / 255.0f;
	colour[ 1 ] = g / 255.0f;
	colour[ 2 ] = b / 255.0f;
	model.Load( fileName );
	model.Rotate( 0.0f, 0.0f, 90.0f );
	// a backdrop first shown at a later level must not make that level's first frame long
	PR_PrepareEntity( model.entity );
}

void Backdrop::Draw() {
	model.Rotate( spin[ 0 ] * FrameTime, spin[ 1 ] * FrameTime, spin[ 2 ] * FrameTime );
	model.Draw();
}

void Backdrop::TintLight( PR_LightList *list, int index ) {
	PR_SetLightColor( list, index, colour[ 0 ], colour[ 1 ], colour[ 2 ] );
}

void Backdrop::Release() {
	model.Free();
	spin[ 0 ] = spin[ 1 ] = spin[ 2 ] = 0.0f;
}

int BackdropIndexForLevel( int level ) {
	if ( level < 5 ) {
		return 0;
	}
	if ( level < 25 ) {
		return level / 5;
	}
	// k = 1 + whole part of 5r with r in 0..1 both ends included; r = 1 would give 6 and
	// counts as 5.
	const float r = static_cast<float>( trv::rand() ) / static_cast<float>( trv::kRandMax );
	int k = 1 + static_cast<int>( 5.0f * r );
	if ( k > 5 ) {
		k = 5;
	}
	return k - 1;
}
