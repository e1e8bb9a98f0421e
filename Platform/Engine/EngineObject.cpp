// EngineObject.cpp -- model objects, in place of the old engine's .pro models.
//
// Offers   PR_LoadPRO: a .pro file is OBJ text; its materials come from the .mtl of the same
//          base name beside it (MTL keys Kd, d, map_Kd and our own `method N`); a material
//          whose name is in the table already is used as it is. PR_CreateQuadObject: one quad
//          in the x-z plane facing +y, 2 x texture width by 2 x texture height units.
//          PR_DeleteObject. Missing or malformed files give null.
// Does not share objects (the game's model cache does), or delete materials and textures
//          with an object: they are shared by name.
// Needs    tinyobjloader; the OpenGL side (buffers) is in EngineRender.cpp.
#include "EngineCore.h"
#include "EngineFiles.h"
#include "EngineFrame_local.h"
#include "EngineGl_local.h"
#include "EngineObject_local.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <unordered_map>

namespace {

const int kDefaultMethod = T_TEXTURED;

std::string MtlNameFor( const char *file ) {
	std::string name = file;
	const size_t dot = name.rfind( '.' );
	const size_t slash = name.find_last_of( "/\\" );
	if ( dot != std::string::npos && ( slash == std::string::npos || dot > slash ) ) {
		name.erase( dot );
	}
	return name + ".mtl";
}

int Byte( float v ) {
	const float scaled = v * 255.0f + 0.5f;
	return scaled < 0.0f ? 0 : ( scaled > 255.0f ? 255 : static_cast<int>( scaled ) );
}

// The table index for a material of the file: an existing one of that name, or a new one.
int MaterialFor( const tinyobj::material_t &m ) {
	const int existing = PR_FindMaterial( m.name.c_str() );
	if ( existing >= 0 ) {
		return existing;
	}
	PR_Material made = {};
	PR_SetMaterialName( &made, m.name.c_str() );
	int method = kDefaultMethod;
	const auto it = m.unknown_parameter.find( "method" );
	if ( it != m.unknown_parameter.end() ) {
		method = std::atoi( it->second.c_str() );
	}
	PR_SetMaterialMethod( &made, method );
	PR_SetMaterialColor( &made, Byte( m.diffuse[0] ), Byte( m.diffuse[1] ), Byte( m.diffuse[2] ) );
	PR_SetMaterialAlpha( &made, Byte( m.dissolve ) );
	made.texture = -1;
	if ( !m.diffuse_texname.empty() ) {
		made.texture = PR_LoadTexture( m.diffuse_texname.c_str() );
	}
	return PR_AddMaterial( &made );
}

// Every edge of every triangle, corners compared by position (flat-shaded faces have corners
// of their own), is met once in each direction: a closed surface whose faces all turn the
// same way. 1 when every face's winding agrees with its corners' normals, -1 when every one
// disagrees, 0 otherwise (open, or mixed).
int ClosedSurface( const PR_ObjectData &d ) {
	if ( d.indices.empty() || d.indices.size() % 3 != 0 ) {
		return 0;
	}
	int agree = 0, disagree = 0;
	for ( size_t t = 0; t < d.indices.size(); t += 3 ) {
		const unsigned int i0 = d.indices[t], i1 = d.indices[t + 1], i2 = d.indices[t + 2];
		if ( i0 >= d.vertices.size() || i1 >= d.vertices.size() || i2 >= d.vertices.size() ) {
			return 0;
		}
		const float *a = d.vertices[i0].position, *b = d.vertices[i1].position, *c = d.vertices[i2].position;
		const float e1[3] = { b[0] - a[0], b[1] - a[1], b[2] - a[2] }, e2[3] = { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
		const float n[3] = { e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0] };
		float facing = 0.0f;
		for ( unsigned int i : { i0, i1, i2 } ) {
			const float *vn = d.vertices[i].normal;
			facing += n[0] * vn[0] + n[1] * vn[1] + n[2] * vn[2];
		}
		agree += facing > 0.0f;
		disagree += facing < 0.0f;
	}
	const int orientation = disagree == 0 && agree > 0 ? 1 : ( agree == 0 && disagree > 0 ? -1 : 0 );
	if ( orientation == 0 ) {
		return 0;
	}
	std::map<std::array<float, 3>, int> corner;
	std::vector<int> id( d.vertices.size() );
	for ( size_t i = 0; i < d.vertices.size(); i++ ) {
		const float *p = d.vertices[i].position;
		id[i] = corner.emplace( std::array<float, 3>{ p[0], p[1], p[2] }, static_cast<int>( corner.size() ) ).first->second;
	}
	std::map<std::pair<int, int>, int> edges;  // directed edge a->b counts +1, b->a counts -1
	for ( size_t t = 0; t < d.indices.size(); t += 3 ) {
		for ( int k = 0; k < 3; k++ ) {
			const unsigned int ia = d.indices[t + k], ib = d.indices[t + ( k + 1 ) % 3];
			const int a = id[ia], b = id[ib];
			if ( a == b ) {
				return 0;
			}
			edges[{ std::min( a, b ), std::max( a, b ) }] += a < b ? 1 : -1;
		}
	}
	for ( const auto &e : edges ) {
		if ( e.second != 0 ) {
			return 0;
		}
	}
	return orientation;
}

void FinishObject( PR_Object *object ) {
	PR_ObjectData *d = object->data;
	object->vertexCount = static_cast<int>( d->vertices.size() );
	object->triangleCount = static_cast<int>( d->indices.size() / 3 );
	object->groupCount = static_cast<int>( d->groups.size() );
	object->firstMaterial = d->groups.empty() ? -1 : d->groups[0].material;
	float radius2 = 0.0f;
	PR_Point lo = { 0.0f, 0.0f, 0.0f }, hi = { 0.0f, 0.0f, 0.0f };
	for ( size_t i = 0; i < d->vertices.size(); i++ ) {
		const float *p = d->vertices[i].position;
		radius2 = std::fmax( radius2, p[0] * p[0] + p[1] * p[1] + p[2] * p[2] );
		if ( i == 0 ) {
			lo = hi = PR_Point{ p[0], p[1], p[2] };
		}
		lo = PR_Point{ std::fmin( lo.x, p[0] ), std::fmin( lo.y, p[1] ), std::fmin( lo.z, p[2] ) };
		hi = PR_Point{ std::fmax( hi.x, p[0] ), std::fmax( hi.y, p[1] ), std::fmax( hi.z, p[2] ) };
	}
	object->radius = std::sqrt( radius2 );
	d->closed = d->quad ? 0 : ClosedSurface( *d );
	// each group's box
	for ( EngineGroup &g : d->groups ) {
		for ( int i = g.first; i < g.first + g.count; i++ ) {
			const float *p = d->vertices[d->indices[i]].position;
			for ( int k = 0; k < 3; k++ ) {
				g.low[k] = i == g.first ? p[k] : std::fmin( g.low[k], p[k] );
				g.high[k] = i == g.first ? p[k] : std::fmax( g.high[k], p[k] );
			}
		}
	}
	object->boundsMin = lo;
	object->boundsMax = hi;
}

PR_Object *NewObject() {
	PR_Object *object = new ( std::nothrow ) PR_Object;
	if ( !object ) {
		return nullptr;
	}
	std::memset( object, 0, sizeof( *object ) );
	object->firstMaterial = -1;
	object->data = new ( std::nothrow ) PR_ObjectData;
	if ( !object->data ) {
		delete object;
		return nullptr;
	}
	return object;
}

}  // namespace

PR_Object *PR_LoadPRO( const char *file, int flags ) {
	(void)flags;
	if ( !file || !*file ) {
		return nullptr;
	}
	std::vector<unsigned char> objBytes, mtlBytes;
	std::string why;
	if ( !EngineReadFile( file, objBytes, &why ) ) {
		EngineReportLoadFailure( file, why.c_str() );
		return nullptr;
	}
	const bool haveMtl = EngineReadFile( MtlNameFor( file ).c_str(), mtlBytes );
	std::istringstream objStream( std::string( objBytes.begin(), objBytes.end() ) );
	std::istringstream mtlStream( std::string( mtlBytes.begin(), mtlBytes.end() ) );
	tinyobj::MaterialStreamReader mtlReader( mtlStream );
	tinyobj::attrib_t attrib;
	std::vector<tinyobj::shape_t> shapes;
	std::vector<tinyobj::material_t> materials;
	std::string warn, err;
	const bool parsed = tinyobj::LoadObj( &attrib, &shapes, &materials, &warn, &err, &objStream,
	                                      haveMtl ? &mtlReader : nullptr, true );
	if ( !parsed ) {
		while ( !err.empty() && ( err.back() == '\n' || err.back() == '\r' || err.back() == ' ' ) ) {
			err.pop_back();
		}
		EngineReportLoadFailure( file, err.empty() ? "the model cannot be read" : ( "the model cannot be read: " + err ).c_str() );
		return nullptr;
	}
	std::vector<int> tableIndex( materials.size(), -1 );
	for ( size_t i = 0; i < materials.size(); i++ ) {
		tableIndex[i] = MaterialFor( materials[i] );
	}
	// faces by material, groups in the order their material first appears
	std::vector<int> groupOrder;  // material id per group (-1: none)
	std::vector<std::vector<EngineVertex>> groupVertices;
	const size_t vertexCount = attrib.vertices.size() / 3;
	const size_t normalCount = attrib.normals.size() / 3;
	const size_t uvCount = attrib.texcoords.size() / 2;
	for ( const tinyobj::shape_t &shape : shapes ) {
		const tinyobj::mesh_t &mesh = shape.mesh;
		size_t offset = 0;
		for ( size_t f = 0; f < mesh.num_face_vertices.size(); f++ ) {
			const size_t n = mesh.num_face_vertices[f];
			if ( n != 3 || offset + 3 > mesh.indices.size() ) {
				offset += n;
				continue;
			}
			EngineVertex tri[3];
			bool valid = true;
			bool haveNormals = true;
			for ( int k = 0; k < 3; k++ ) {
				const tinyobj::index_t idx = mesh.indices[offset + k];
				EngineVertex &v = tri[k];
				std::memset( &v, 0, sizeof( v ) );
				if ( idx.vertex_index < 0 || static_cast<size_t>( idx.vertex_index ) >= vertexCount ) {
					valid = false;
					break;
				}
				for ( int c = 0; c < 3; c++ ) {
					v.position[c] = attrib.vertices[3 * idx.vertex_index + c];
				}
				if ( idx.normal_index >= 0 && static_cast<size_t>( idx.normal_index ) < normalCount ) {
					for ( int c = 0; c < 3; c++ ) {
						v.normal[c] = attrib.normals[3 * idx.normal_index + c];
					}
				} else {
					haveNormals = false;
				}
				if ( idx.texcoord_index >= 0 && static_cast<size_t>( idx.texcoord_index ) < uvCount ) {
					v.uv[0] = attrib.texcoords[2 * idx.texcoord_index];
					v.uv[1] = 1.0f - attrib.texcoords[2 * idx.texcoord_index + 1];
				}
			}
			offset += 3;
			if ( !valid ) {
				continue;
			}
			if ( !haveNormals ) {
				const float *a = tri[0].position, *b = tri[1].position, *c = tri[2].position;
				const float e1[3] = { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
				const float e2[3] = { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
				float nrm[3] = { e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0] };
				const float len = std::sqrt( nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2] );
				for ( int k = 0; k < 3; k++ ) {
					for ( int c2 = 0; c2 < 3; c2++ ) {
						tri[k].normal[c2] = len > 0.0f ? nrm[c2] / len : 0.0f;
					}
				}
			}
			int materialId = f < mesh.material_ids.size() ? mesh.material_ids[f] : -1;
			if ( materialId < 0 || static_cast<size_t>( materialId ) >= materials.size() ) {
				materialId = -1;
			}
			size_t g = 0;
			while ( g < groupOrder.size() && groupOrder[g] != materialId ) {
				g++;
			}
			if ( g == groupOrder.size() ) {
				groupOrder.push_back( materialId );
				groupVertices.emplace_back();
			}
			groupVertices[g].insert( groupVertices[g].end(), tri, tri + 3 );
		}
	}
	if ( groupOrder.empty() ) {
		EngineReportLoadFailure( file, "the model has no triangles" );
		return nullptr;
	}
	PR_Object *object = NewObject();
	if ( !object ) {
		return nullptr;
	}
	// corners shared by several triangles are stored once, so each is lit once per draw
	std::unordered_map<std::string, unsigned int> seen;
	PR_ObjectData *d = object->data;
	for ( size_t g = 0; g < groupOrder.size(); g++ ) {
		const int first = static_cast<int>( d->indices.size() );
		for ( const EngineVertex &v : groupVertices[g] ) {
			const std::string key( reinterpret_cast<const char *>( &v ), sizeof( v ) );
			const auto found = seen.emplace( key, static_cast<unsigned int>( d->vertices.size() ) );
			if ( found.second ) {
				d->vertices.push_back( v );
			}
			d->indices.push_back( found.first->second );
		}
		const int material = groupOrder[g] < 0 ? -1 : tableIndex[groupOrder[g]];
		d->groups.push_back( EngineGroup{ material, first, static_cast<int>( groupVertices[g].size() ), { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f } } );
	}
	FinishObject( object );
	return object;
}

PR_Object *PR_CreateQuadObject( int material ) {
	const PR_Material *m = PR_GetMaterial( material );
	if ( !m ) {
		return nullptr;
	}
	PR_Object *object = NewObject();
	if ( !object ) {
		return nullptr;
	}
	const int tw = PR_GetTextureWidth( m->texture ), th = PR_GetTextureHeight( m->texture );
	const float w = tw > 0 ? static_cast<float>( tw ) : 1.0f;
	const float h = th > 0 ? static_cast<float>( th ) : 1.0f;
	PR_ObjectData *d = object->data;
	d->quad = true;
	d->halfWidth = w;
	d->halfDepth = h;
	// u runs along +x; the image's top row lies at +z
	const EngineVertex corner[4] = {
		{ { -w, 0.0f, h }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f } },
		{ { w, 0.0f, h }, { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f } },
		{ { w, 0.0f, -h }, { 0.0f, 1.0f, 0.0f }, { 1.0f, 1.0f } },
		{ { -w, 0.0f, -h }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 1.0f } },
	};
	d->vertices.assign( corner, corner + 4 );
	d->indices = { 0, 1, 2, 0, 2, 3 };
	d->groups.push_back( EngineGroup{ material, 0, 6, { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f } } );
	FinishObject( object );
	return object;
}

void PR_DeleteObject( PR_Object *object ) {
	if ( !object ) {
		return;
	}
	EngineQueueForgetObject( object );  // a queued item must not outlive its geometry
	if ( object->data ) {
		EngineGlDeleteObject( object->data );
		delete object->data;
	}
	delete object;
}
