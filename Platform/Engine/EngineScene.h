// EngineScene.h -- the engine's archives, textures, materials, objects, entities, cameras, lights and the draw queue.
//
// Replaces  the old engine's scene services; here models are OBJ text with an MTL beside them,
//           archives are ZIP files, and drawing is OpenGL 3.3 core shaders.
// Offers    PR_OpenLibrary / PR_CloseLibrary (one archive open at a time; while open every
//           engine file read comes from it, names found regardless of case; a missing archive
//           is fatal); textures (.jpg .pcx .tga .bmp .png .lbm through SDL2_image, .dds with our
//           own reader), one index per file name regardless of case, shared and counted;
//           materials and their five rendering methods; objects loaded from .pro (OBJ + MTL,
//           MTL keys Kd, d, map_Kd and `method N`) or made as a textured quad; entities placed,
//           turned and scaled; cameras; light lists and the frame's active lights; the draw
//           queue; screen quads.
// Coordinates left-handed, row vectors (v' = v . M), degrees. Rotation about y by a:
//           x' = x cos a + z sin a, z' = -x sin a + z cos a. A model's nose is -z, so heading
//           270 points it to +x. Rotation matrices carry no translation.
// Draw queue PR_RenderEntity copies the world matrix, the material, the material's alpha, the
//           depth-test switch, the camera and the viewport at the moment of the call;
//           PR_FlushPolygons / PR_RenderFrame draw opaque items first, then translucent ones
//           back to front.
// Headless  all bookkeeping works (textures keep their size, objects their geometry, the queue
//           its records); nothing is uploaded or drawn.
// Does not  light per pixel (lighting is per vertex, at most 10 active lights), cull faces,
//           draw shadows or use fog.
// Needs     libzip, SDL2_image, tinyobjloader, OpenGL through libepoxy.
#pragma once

#include "EngineCore.h"  // PR_Viewport

// ---------------------------------------------------------------------------------------------
// Records

struct PR_Point {
	float x, y, z;
};

// 4x4 matrix, row vectors: m[3] is the translation row.
typedef float PR_Matrix[4][4];

// ---------------------------------------------------------------------------------------------
// Archives

// Opens a ZIP archive (a game path such as ".\data\game.dat"); an archive already open is
// closed first. A missing or unreadable archive is fatal (PR_FatalError). Returns 1.
int PR_OpenLibrary( const char *path );
// Closes the open archive; reads come from disk again. Nothing when none is open.
void PR_CloseLibrary();
// The open archive's path as given, or null.
const char *PR_GetLibraryName();

// ---------------------------------------------------------------------------------------------
// Textures

// Sizes the texture table (the game uses 5000). Textures loaded before are freed.
void PR_InitTextures( int capacity );
void PR_ShutdownTextures();
// Loads a texture file (format found from the content) and returns its index; a name loaded
// before (regardless of case) returns the same index and counts one more user. Negative when
// the file is missing, cannot be decoded, or the table is full.
int PR_LoadTexture( const char *file );
// One user less; the texture is freed when its last user goes. Bad indices are ignored.
void PR_FreeTexture( int texture );
// The format (0: the default, 32-bit) and stage (0) for textures loaded next; kept only.
void PR_SetTextureFormat( int format );
void PR_SetTextureStage( int stage );
// Size in pixels (0 for a bad index), users (0 when free).
int PR_GetTextureWidth( int texture );
int PR_GetTextureHeight( int texture );
int PR_GetTextureUsers( int texture );
// The texel at (x, y) of a loaded texture as 0xAARRGGBB (0 for a bad index or position).
unsigned int PR_GetTexturePixel( int texture, int x, int y );

// ---------------------------------------------------------------------------------------------
// Materials

// Rendering methods.
enum {
	T_TEXTURED = 8,                // opaque, textured
	T_XTEXTURED = 10,              // texture alpha tested and blended
	T_TRANSLUCENT_TEXTURED = 38,   // texture x material alpha
	T_XTRANSLUCENT_TEXTURED = 40,  // texture x material colour and alpha
	T_LIGHTMAP_ADD = 69            // additive, weighted by alpha
};

enum { PR_MATERIAL_NAME_SIZE = 20 };  // 19 characters and the terminator

// A material. Fill a template (cleared with = {} and texture -1) with the setters, then
// PR_AddMaterial copies it into the engine's table.
struct PR_Material {
	char name[PR_MATERIAL_NAME_SIZE];
	int method;                    // rendering method, T_*
	int texture;                   // texture index, -1 none (white)
	unsigned char r, g, b;         // colour 0..255
	unsigned char alpha;           // transparency 0 (clear) .. 255 (solid)
	unsigned char flags;           // kept, not used
	unsigned char used;            // table slot in use (engine)
};

// Sizes the material table (the game uses 5000). Materials added before are dropped.
void PR_InitMaterials( int capacity );
void PR_ShutdownMaterials();
// The setters; a null material is ignored. The name is cut to 19 characters.
void PR_SetMaterialName( PR_Material *m, const char *name );
void PR_SetMaterialMethod( PR_Material *m, int method );
void PR_SetMaterialTexture( PR_Material *m, int texture );
void PR_SetMaterialColor( PR_Material *m, int r, int g, int b );
void PR_SetMaterialFlags( PR_Material *m, int flags );
void PR_SetMaterialAlpha( PR_Material *m, int alpha );
// Copies m into the first free slot of the table; its index, or -1 when full.
int PR_AddMaterial( const PR_Material *m );
// Index of the first material with that name (regardless of case), or -1.
int PR_FindMaterial( const char *name );
// The table entry (null for a bad or free index); the game may change it through the setters,
// e.g. PR_SetMaterialAlpha( PR_GetMaterial( index ), 128 ).
PR_Material *PR_GetMaterial( int index );
// Frees the slot; the texture is not freed. Bad indices are ignored.
void PR_DeleteMaterial( int index );

// ---------------------------------------------------------------------------------------------
// Objects

struct PR_ObjectData;  // geometry and GPU buffers, the engine's own

// A model: triangles in groups, one material per group.
struct PR_Object {
	int vertexCount;
	int triangleCount;
	int groupCount;
	int firstMaterial;      // the material of the first group, -1 none
	float radius;           // of the bounding sphere about the object's origin
	PR_Point boundsMin, boundsMax;
	PR_ObjectData *data;
};

// Loads a .pro model (OBJ text; its materials from the .mtl of the same base name). Each
// material is added to the table unless one of that name exists, which is then used. Null
// when the file is missing or not a model. flags: 0.
PR_Object *PR_LoadPRO( const char *file, int flags );
// A quad in the x-z plane facing +y, 2 x texture width by 2 x texture height units, centred
// on the origin, with that material. Null for a bad material index.
PR_Object *PR_CreateQuadObject( int material );
// Frees an object (null ignored). Entities made from it must be deleted first.
void PR_DeleteObject( PR_Object *object );

// ---------------------------------------------------------------------------------------------
// Entities

// One placed instance of an object. The game reads position and may write position and
// material; angles, scale and the matrices change through the calls below.
struct PR_Entity {
	char name[PR_MATERIAL_NAME_SIZE];
	PR_Object *object;
	int material;           // replaces the material of the object's first group, unless it is
	                        // one of the object's own materials; -1 keeps them all
	PR_Point position;      // world units
	PR_Point angles;        // degrees about x, y, z, as set and added
	PR_Point scale;
	PR_Matrix rotation;     // orientation only, row 3 is 0 0 0 1
	PR_Matrix world;        // scale x rotation x translation, from PR_TransformEntity
	int changed;            // the world matrix needs rebuilding
};

// A new entity of the object: at the origin, identity rotation, scale 1, the object's first
// material. Null for a null object or when out of memory.
PR_Entity *PR_CreateEntity( PR_Object *object, const char *name );
void PR_DeleteEntity( PR_Entity *entity );
void PR_PositionEntity( PR_Entity *entity, float x, float y, float z );
void PR_MoveEntity( PR_Entity *entity, float dx, float dy, float dz );
// Sets the angles and rebuilds the rotation: about x first, then y, then z (world axes).
void PR_SetEntityRotation( PR_Entity *entity, float ax, float ay, float az );
// Adds the angles and multiplies the increment (x, then y, then z) onto the rotation.
void PR_RotateEntity( PR_Entity *entity, float ax, float ay, float az );
void PR_ScaleEntity( PR_Entity *entity, float sx, float sy, float sz );
// Rebuilds the world matrix from scale, rotation and position.
void PR_TransformEntity( PR_Entity *entity );
// Queues the entity for drawing with the current camera, viewport and depth-test setting
// (see the draw queue above). One item per triangle group of the object; PR_BeginFrame empties
// the queue.
void PR_RenderEntity( PR_Entity *entity );

// The engine's work point for PR_TransformPoint.
extern PR_Point PR_WorkPoint;
// PR_WorkPoint = PR_WorkPoint . m (with m's translation row).
void PR_TransformPoint( const PR_Matrix m );

// ---------------------------------------------------------------------------------------------
// Screen quads

// Sets the entity's quad so that, seen through the current viewport, it covers the pixel
// rectangle (x1, y1) - (x2, y2) (right and bottom exclusive) at that distance from the
// camera, and queues it (PR_RenderEntity). Depth-tested against the scene.
void PR_DrawScreenQuad( PR_Entity *entity, int x1, int y1, int x2, int y2, float depth );
// The same, showing only the texture rectangle (u1, v1) - (u2, v2) (0..1, v from the top):
// one glyph of a font atlas.
void PR_DrawScreenQuadUV( PR_Entity *entity, int x1, int y1, int x2, int y2, float depth,
                          float u1, float v1, float u2, float v2 );

// ---------------------------------------------------------------------------------------------
// Cameras

enum { PR_CAMERA_TARGET = 1 };  // mode 1: look from the position at the target

struct PR_Camera {
	PR_Point position;
	PR_Point target;
	int mode;
	float aspect;          // width / height
	float nearDistance;
	float farDistance;
	float fieldOfView;     // vertical, degrees (50)
};

PR_Camera *PR_AllocCamera();
// Defaults: at the origin, target (0, 0, 1), mode 1, aspect 4/3, near 1, far 10000, 50 deg.
void PR_InitCamera( PR_Camera *camera );
void PR_PositionCamera( PR_Camera *camera, float x, float y, float z );
void PR_SetCameraTarget( PR_Camera *camera, float x, float y, float z );
void PR_SetCameraMode( PR_Camera *camera, int mode );
// Makes it the current camera (and so the sound listener).
void PR_SetCamera( PR_Camera *camera );
// Frees it; the current camera becomes null when it was this one.
void PR_FreeCamera( PR_Camera *camera );
extern PR_Camera *PR_CurrentCamera;
// The camera's view matrix (world -> camera, row vectors; camera looks along +z).
void PR_GetViewMatrix( const PR_Camera *camera, PR_Matrix out );

// ---------------------------------------------------------------------------------------------
// Lights

enum {
	PR_LIGHT_DIRECTIONAL = 0,  // shines from its position toward the origin
	PR_LIGHT_POINT = 1         // falls off as 1 / (c + l d + q d^2), ends at its range
};

enum { PR_MAX_ACTIVE_LIGHTS = 10 };

struct PR_Light {
	int on;
	int type;
	float r, g, b;
	float intensity;
	PR_Point position;
	float range;
	float attenuation[3];  // constant, linear, quadratic
};

struct PR_LightList {
	PR_Light *lights;  // null while empty
	int capacity;
	int used;          // lights 0 .. used-1 take part
};

// Allocates capacity lights (off, directional, white, intensity 1). A list that holds lights
// is freed first.
void PR_AllocLightList( PR_LightList *list, int capacity );
// Frees the lights; the list is empty after, a second call does nothing.
void PR_FreeLightList( PR_LightList *list );
// The setters ignore a null list or an index outside the capacity.
void PR_LightOn( PR_LightList *list, int index );
void PR_LightOff( PR_LightList *list, int index );
void PR_SetLightType( PR_LightList *list, int index, int type );
void PR_SetLightColor( PR_LightList *list, int index, float r, float g, float b );
void PR_SetLightIntensity( PR_LightList *list, int index, float intensity );
void PR_SetLightPosition( PR_LightList *list, int index, float x, float y, float z );
void PR_SetLightRange( PR_LightList *list, int index, float range );
void PR_SetLightAttenuation( PR_LightList *list, int index, float c, float l, float q );
// Appends the lights of the list that are on (within used) to PR_ActiveLights, as far as its
// capacity (at most 10) goes.
void PR_TransformLights( PR_LightList *list );
// The frame's active lights; allocated by the game, emptied (used = 0) by PR_BeginFrame.
extern PR_LightList PR_ActiveLights;

// ---------------------------------------------------------------------------------------------
// The draw queue as records (tests)

struct PR_DrawItem {
	const PR_Object *object;   // null for a tinted screen quad of the engine's text
	int group;                 // the object's triangle group this item draws
	PR_Matrix world;
	int material;
	PR_Material materialCopy;  // the material as it was at queue time (colour, alpha, texture)
	int alpha;             // the material's alpha at queue time
	float uv[4];           // texture rectangle u1, v1, u2, v2 (0 0 1 1 for a whole texture)
	int screenQuad;        // 1 for a screen quad
	int rect[4];           // a screen quad's pixel rectangle x1, y1, x2, y2 (right, bottom exclusive)
	int zBuffer;
	PR_Camera camera;      // a copy; an item with no camera has hasCamera 0
	int hasCamera;
	PR_Viewport viewport;
	float depth;           // distance from the camera to the item's far side (back-to-front order)
	int alphaTest;         // 1: texels of alpha near 0 are not drawn (glyphs)
};

// Items queued and not yet drawn in this frame; the item i or null.
int PR_QueuedCount();
const PR_DrawItem *PR_QueuedItem( int i );
// Items drawn in this frame so far (flushes included) and since start-up.
int PR_DrawnThisFrame();
