// EngineMaterial.cpp -- the engine's material table, in place of the old engine's materials.
//
// Offers   PR_InitMaterials, PR_ShutdownMaterials, the template setters, PR_AddMaterial (first
//          free slot), PR_FindMaterial (first match regardless of case), PR_GetMaterial,
//          PR_DeleteMaterial. Names are cut to 19 characters.
// Does not free textures: a material only names one.
#include "EngineScene.h"

#include "Paths.h"

#include <cstring>
#include <vector>

namespace {

std::vector<PR_Material> table;

int Clamp255( int v ) {
	return v < 0 ? 0 : ( v > 255 ? 255 : v );
}

}  // namespace

void PR_InitMaterials( int capacity ) {
	table.assign( capacity > 0 ? static_cast<size_t>( capacity ) : 0, PR_Material{} );
}

void PR_ShutdownMaterials() {
	table.clear();
	table.shrink_to_fit();
}

void PR_SetMaterialName( PR_Material *m, const char *name ) {
	if ( !m ) {
		return;
	}
	std::memset( m->name, 0, sizeof( m->name ) );
	if ( name ) {
		std::strncpy( m->name, name, sizeof( m->name ) - 1 );
	}
}

void PR_SetMaterialMethod( PR_Material *m, int method ) {
	if ( m ) {
		m->method = method;
	}
}

void PR_SetMaterialTexture( PR_Material *m, int texture ) {
	if ( m ) {
		m->texture = texture;
	}
}

void PR_SetMaterialColor( PR_Material *m, int r, int g, int b ) {
	if ( m ) {
		m->r = static_cast<unsigned char>( Clamp255( r ) );
		m->g = static_cast<unsigned char>( Clamp255( g ) );
		m->b = static_cast<unsigned char>( Clamp255( b ) );
	}
}

void PR_SetMaterialFlags( PR_Material *m, int flags ) {
	if ( m ) {
		m->flags = static_cast<unsigned char>( flags );
	}
}

void PR_SetMaterialAlpha( PR_Material *m, int alpha ) {
	if ( m ) {
		m->alpha = static_cast<unsigned char>( Clamp255( alpha ) );
	}
}

int PR_AddMaterial( const PR_Material *m ) {
	if ( !m ) {
		return -1;
	}
	for ( size_t i = 0; i < table.size(); i++ ) {
		if ( !table[i].used ) {
			table[i] = *m;
			table[i].name[PR_MATERIAL_NAME_SIZE - 1] = '\0';
			table[i].used = 1;
			return static_cast<int>( i );
		}
	}
	return -1;
}

int PR_FindMaterial( const char *name ) {
	if ( !name ) {
		return -1;
	}
	// compare as stored: a longer name was cut to 19 characters when it was added
	char wanted[PR_MATERIAL_NAME_SIZE] = {};
	std::strncpy( wanted, name, sizeof( wanted ) - 1 );
	for ( size_t i = 0; i < table.size(); i++ ) {
		if ( table[i].used && CaseInsensitiveEqual( table[i].name, wanted ) ) {
			return static_cast<int>( i );
		}
	}
	return -1;
}

PR_Material *PR_GetMaterial( int index ) {
	if ( index < 0 || static_cast<size_t>( index ) >= table.size() || !table[index].used ) {
		return nullptr;
	}
	return &table[index];
}

void PR_DeleteMaterial( int index ) {
	PR_Material *m = PR_GetMaterial( index );
	if ( m ) {
		*m = PR_Material{};
	}
}
