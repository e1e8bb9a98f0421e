// ProModelFuzz.cpp -- libFuzzer target: any bytes, loaded as a .pro model (the part before the
// first zero byte) with its .mtl (the rest), give either no object or one whose triangles index
// only its own corners and whose groups cover its triangles exactly.
#include "EngineObject_local.h"
#include "EngineStubs.h"
#include "FuzzSupport.h"

#include <algorithm>

int PR_LoadTexture( const char * ) {
	return -1;
}

int PR_GetTextureWidth( int ) {
	return 0;
}

int PR_GetTextureHeight( int ) {
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	static bool tables = false;
	if ( !tables ) {
		PR_InitMaterials( 64 );
		tables = true;
	}
	const uint8_t *split = std::find( data, data + size, 0 );
	servedFiles.clear();
	servedFiles.push_back( { "m.pro", std::vector<unsigned char>( data, split ) } );
	if ( split != data + size ) {
		servedFiles.push_back( { "m.mtl", std::vector<unsigned char>( split + 1, data + size ) } );
	}
	PR_Object *object = PR_LoadPRO( "m.pro", 0 );
	if ( object ) {
		const PR_ObjectData *d = object->data;
		fuzz::Check( d != nullptr );
		fuzz::Check( d->indices.size() % 3 == 0 );
		for ( unsigned int i : d->indices ) {
			fuzz::Check( i < d->vertices.size() );
		}
		size_t covered = 0;
		for ( const EngineGroup &g : d->groups ) {
			fuzz::Check( g.first >= 0 && g.count >= 0 && static_cast<size_t>( g.first ) + g.count <= d->indices.size() );
			covered += static_cast<size_t>( g.count );
		}
		fuzz::Check( covered == d->indices.size() );
		PR_DeleteObject( object );
	}
	// The materials a file names are shared by name; a fresh table each time keeps runs alike.
	PR_ShutdownMaterials();
	PR_InitMaterials( 64 );
	return 0;
}
