// EffectCatalog.cpp -- the 35 effect types: how each looks and behaves, set up at every game start.
#include "EffectCatalog.h"

#include "Engine.h"
#include "WorldServices.h"

// Turns a table of effect descriptions into engine particle and emitter types, steps them each
// frame and frees them again. These arrays are indexed by effect number, not by row order, and tie
// the parts together: Setup fills them, DefineTypes hands the entities to the engine, Update turns
// some of those entities, and FreeTypes empties them. Emit needs the pools that Setup creates, so
// it belongs between Setup and Release.
PR_Object *EffectCatalog::objects[ EFFECT_TYPE_COUNT ];
PR_Entity *EffectCatalog::entities[ EFFECT_TYPE_COUNT ];
int EffectCatalog::materials[ EFFECT_TYPE_COUNT ];
int EffectCatalog::textures[ EFFECT_TYPE_COUNT ];
int EffectCatalog::ownMaterials[ EFFECT_TYPE_COUNT ];

// Seen only through the callbacks, so types whose row has a null emitter callback (18 to 22 and
// 24) do not react to it and simply run out.
uint8_t ClearEffects = 0;

namespace {

const int kParticlePool = 750;
const int kEmitterPool = 300;
// Every effect starts this far above the point it is given.
const float kEmitLift = 25.0f;
// A one-shot emitter: freed right after its first emission.
const short kOnce = 1;

// One row describes both the particle type and the emitter type of the same number. Rows are not
// sorted by number (the first is type 31), so code must index by the type field and not by the
// row's position.
struct EffectRow {
	int type;
	bool model;              // a loaded model; else a sprite quad of the texture
	const char *file;
	const char *material;
	bool particleMoves;
	// For the ion pulse, eight changes of -25 take the fade from 200 to 0; eight size changes of
	// -0.066 take 0.65 down to about 0.12, so it fades out before its size reaches zero.
	short fadeStart, fadeChange;
	float sizeStart, sizeChange;
	// Pulses and torpedoes set this and leave particleMoves false: the emitter travels and leaves
	// still particles behind it as a trail.
	bool emitterMoves;
	short life;              // ticks, or kOnce
	int interval;
	int burst;
	int positionSpread;
	int velocitySpread;
	PR_EmitterCallback callback;
	// Used by type 23 alone, because its emitter stands still and the flying particles do the
	// hitting. Type 34 has the same figures but null here, so the partner's shrapnel is shown
	// without breaking anything.
	PR_ParticleCallback particleCallback;
};

// In the order in which the sprite materials enter the engine's table.
const EffectRow kEffects[ EFFECT_TYPE_COUNT ] = {
	// type, model, file, material, moves, fade, size, emitter moves, life, interval, burst, pos, vel, callbacks
	{ 31, false, "ionp.pcx", "IonPulse", false, 200, -25, 0.65f, -0.066f, true, 90, 1, 1, 0, 0, HitTestRemoteShot, nullptr },
	{ 32, false, "ionpO.pcx", "IonPulseO", false, 200, -25, 0.65f, -0.066f, true, 90, 1, 1, 0, 0, WrapEmitter, nullptr },
	{ 29, false, "plasp.pcx", "PlasmaPulse", false, 200, -40, 0.65f, -0.066f, true, 40, 1, 1, 0, 0, HitTestRemoteShot, nullptr },
	{ 30, false, "PlaspO.pcx", "PlasPulseO", false, 200, -50, 0.65f, -0.066f, true, 40, 1, 1, 0, 0, WrapEmitter, nullptr },
	{ 33, false, "torp.pcx", "Torpedo", false, 200, -25, 0.35f, -0.066f, true, 200, 1, 1, 0, 0, HitTestRemoteShot, nullptr },
	{ 34, false, "torp.pcx", "Torpedo", true, 200, -2, 0.3f, 0.0f, false, kOnce, 1, 15, 0, 20, WrapEmitter, nullptr },
	{ 0, false, "ionp.pcx", "IonPulse", false, 200, -25, 0.65f, -0.066f, true, 90, 1, 1, 0, 0, HitTestShot, nullptr },
	{ 1, false, "ionpO.pcx", "IonPulseO", false, 200, -25, 0.65f, -0.066f, true, 90, 1, 1, 0, 0, HitTestOverdriveShot, nullptr },
	{ 25, false, "plasp.pcx", "PlasmaPulse", false, 200, -40, 0.65f, -0.066f, true, 40, 1, 1, 0, 0, HitTestShot, nullptr },
	{ 26, false, "PlaspO.pcx", "PlasPulseO", false, 200, -50, 0.65f, -0.066f, true, 40, 1, 1, 0, 0, HitTestOverdriveShot, nullptr },
	{ 2, false, "torp.pcx", "Torpedo", false, 200, -25, 0.35f, -0.066f, true, 200, 1, 1, 0, 0, HitTestTorpedo, nullptr },
	{ 23, false, "torp.pcx", "Torpedo", true, 200, -2, 0.3f, 0.0f, false, kOnce, 1, 15, 0, 20, WrapEmitter, HitTestShrapnel },
	{ 3, false, "EngBrn.pcx", "EngineFlame", false, 255, -25, 0.2f, -0.0066f, false, kOnce, 1, 1, 5, 0, WrapEmitter, nullptr },
	{ 27, false, "plasp.pcx", "PlasmaF", false, 255, -55, 2.0f, -0.0066f, false, kOnce, 1, 1, 0, 0, WrapEmitter, nullptr },
	{ 28, false, "plaspO.pcx", "PlasmaFO", false, 255, -55, 2.0f, -0.0066f, false, kOnce, 1, 1, 0, 0, WrapEmitter, nullptr },
	{ 4, false, "ionp.pcx", "Blue", false, 255, -55, 2.0f, -0.0066f, false, kOnce, 1, 1, 0, 0, WrapEmitter, nullptr },
	{ 5, false, "ionpO.pcx", "BlueO", false, 255, -55, 2.0f, -0.0066f, false, kOnce, 1, 1, 0, 0, WrapEmitter, nullptr },
	{ 6, false, "torp.pcx", "TorpFlash", false, 255, -55, 0.75f, -0.0066f, false, kOnce, 1, 1, 0, 0, WrapEmitter, nullptr },
	{ 18, true, "rwave.pro", "RWave", false, 255, -1, 1.0f, 4.5f, false, kOnce, 1, 1, 0, 0, nullptr, nullptr },
	{ 19, false, "flash.jpg", "ExpFlash", false, 255, -5, 5.0f, -0.15f, false, 20, 10, 1, 0, 0, nullptr, nullptr },
	{ 24, false, "flash.jpg", "ExpFlash", false, 255, -5, 5.0f, -0.15f, false, kOnce, 1, 1, 0, 0, nullptr, nullptr },
	{ 20, true, "rub1.pro", "Rub", true, 255, -1, 1.0f, 0.0f, false, kOnce, 1, 2, 0, 2, nullptr, nullptr },
	{ 21, true, "rub2.pro", "Rub", true, 255, -1, 1.0f, 0.0f, false, kOnce, 1, 2, 0, 2, nullptr, nullptr },
	{ 22, true, "rub3.pro", "Rub", true, 255, -1, 1.0f, 0.0f, false, kOnce, 1, 2, 0, 2, nullptr, nullptr },
	{ 7, false, "EngBrn.pcx", "SmallAstExp", false, 255, -25, 0.2f, -0.0066f, false, 4, 1, 5, 25, 0, WrapEmitter, nullptr },
	{ 8, true, "part1.pro", "Part1", true, 255, -1, 1.0f, 0.0f, false, 4, 2, 8, 20, 1, WrapEmitter, nullptr },
	{ 9, true, "part1.pro", "Part1", true, 255, -1, 0.5f, 0.0f, false, 4, 2, 16, 20, 1, WrapEmitter, nullptr },
	{ 10, true, "part2.pro", "Part2", true, 255, -1, 1.0f, 0.0f, false, 4, 2, 8, 20, 1, WrapEmitter, nullptr },
	{ 11, true, "part2.pro", "Part2", true, 255, -1, 0.5f, 0.0f, false, 4, 2, 16, 20, 1, WrapEmitter, nullptr },
	{ 12, true, "part3.pro", "Part3", true, 255, -1, 1.0f, 0.0f, false, 4, 2, 8, 20, 1, WrapEmitter, nullptr },
	{ 13, true, "part3.pro", "Part3", true, 255, -1, 0.5f, 0.0f, false, 4, 2, 16, 20, 1, WrapEmitter, nullptr },
	{ 14, true, "part4.pro", "Part4", true, 255, -1, 1.0f, 0.0f, false, 4, 2, 8, 20, 1, WrapEmitter, nullptr },
	{ 15, true, "part4.pro", "Part4", true, 255, -1, 0.5f, 0.0f, false, 4, 2, 16, 20, 1, WrapEmitter, nullptr },
	{ 16, true, "part5.pro", "Part5", true, 255, -1, 1.0f, 0.0f, false, 4, 2, 8, 20, 1, WrapEmitter, nullptr },
	{ 17, true, "part5.pro", "Part5", true, 255, -1, 0.5f, 0.0f, false, 4, 2, 16, 20, 1, WrapEmitter, nullptr },
};

// The tumbling types turn their shared entity by a fixed angle at every Update (not scaled by
// the frame time); every particle of such a type shares the one orientation.
struct TumbleRow {
	int type;
	float ax, ay, az;
};

// Holds each of the 14 model types exactly once; a second row for a type would turn its entity
// twice per Update.
const TumbleRow kTumbles[] = {
	{ 8, 1.0f, 0.5f, 0.25f }, { 10, 1.0f, 0.5f, 0.25f }, { 12, 1.0f, 0.5f, 0.25f }, { 14, 1.0f, 0.5f, 0.25f },
	{ 16, 1.0f, 0.5f, 0.25f }, { 20, 1.0f, 0.5f, 0.25f }, { 21, 1.0f, 0.5f, 0.25f }, { 22, 1.0f, 0.5f, 0.25f },
	{ 9, 0.5f, 1.5f, 1.0f }, { 11, 0.5f, 1.5f, 1.0f }, { 13, 0.5f, 1.5f, 1.0f }, { 15, 0.5f, 1.5f, 1.0f },
	{ 17, 0.5f, 1.5f, 1.0f }, { 18, 0.0f, 1.0f, 0.0f },
};

// Guards FreeTypes. Before the first Setup the static arrays hold 0, which passes the >= 0 tests
// there, so without this flag a Release would delete material 0 and texture 0.
bool setUp = false;

// The entity of the type must already be in the array, since its pointer is handed over here.
// Optional settings are only ever switched on, so the two resets come first to give a row's false
// or null its meaning.
void DefineTypes( const EffectRow &row ) {
	const int t = row.type;
	PR_ResetParticleType( t );
	PR_SetParticleFade( t, row.fadeStart, row.fadeChange );
	PR_SetParticleSize( t, row.sizeStart, row.sizeChange );
	PR_SetParticleEntity( t, EffectCatalog::entities[ t ] );
	PR_SetParticleDrawCallback( t, DrawParticle );
	if ( row.particleMoves ) {
		PR_SetParticleMoving( t, 1 );
	}
	if ( row.particleCallback ) {
		PR_SetParticleUpdateCallback( t, row.particleCallback );
	}

	PR_ResetEmitterType( t );
	if ( row.emitterMoves ) {
		PR_SetEmitterMoving( t, 1 );
	}
	PR_SetEmitterLife( t, row.life );
	PR_SetEmitterInterval( t, row.interval );
	// Emitter type t gives off particle type t, which is what lets a single number name the whole
	// effect.
	PR_LinkEmitterParticle( t, t );
	if ( row.callback ) {
		PR_SetEmitterCallback( t, row.callback );
	}
	PR_SetEmitterBurst( t, row.burst );
	PR_SetEmitterPositionJitter( t, row.positionSpread );
	PR_SetEmitterVelocityJitter( t, row.velocitySpread );
}

}  // namespace

void EffectCatalog::Setup() {
	if ( setUp ) {
		Release();
	}
	PR_SetTextureFormat( 0 );
	PR_SetTextureStage( 0 );
	// Serves as a template for all sprite rows: the settings here are common, and the loop below
	// changes just the name and texture before each add.
	PR_Material sprite = {};
	PR_SetMaterialMethod( &sprite, T_LIGHTMAP_ADD );
	PR_SetMaterialColor( &sprite, 255, 255, 255 );
	PR_SetMaterialFlags( &sprite, 0 );
	PR_SetMaterialAlpha( &sprite, 255 );

	PR_InitParticles( kParticlePool, EFFECT_TYPE_COUNT );
	PR_InitEmitters( kEmitterPool, EFFECT_TYPE_COUNT );

	// -1 means none, as 0 is a usable index. Model types keep -1 in textures and ownMaterials, and
	// FreeTypes relies on that.
	for ( int t = 0; t < EFFECT_TYPE_COUNT; t++ ) {
		objects[ t ] = nullptr;
		entities[ t ] = nullptr;
		materials[ t ] = -1;
		textures[ t ] = -1;
		ownMaterials[ t ] = -1;
	}
	for ( const EffectRow &row : kEffects ) {
		const int t = row.type;
		if ( row.model ) {
			objects[ t ] = PR_LoadPRO( row.file, 0 );
			entities[ t ] = PR_CreateEntity( objects[ t ], "Particle" );
			// Looked up by name after the model is loaded and not recorded in ownMaterials, so
			// FreeTypes leaves it alone.
			materials[ t ] = PR_FindMaterial( row.material );
		} else {
			textures[ t ] = PR_LoadTexture( row.file );
			PR_SetMaterialName( &sprite, row.material );
			PR_SetMaterialTexture( &sprite, textures[ t ] );
			materials[ t ] = PR_AddMaterial( &sprite );
			ownMaterials[ t ] = materials[ t ];
			// The quad is built from the material index, so the texture and material have to exist
			// first.
			objects[ t ] = PR_CreateQuadObject( materials[ t ] );
			entities[ t ] = PR_CreateEntity( objects[ t ], "Particle" );
		}
		// A type without an entity is still defined; DrawParticle skips particles that have none.
		if ( entities[ t ] ) {
			entities[ t ]->material = materials[ t ];
		}
		DefineTypes( row );
	}
	setUp = true;
}

void EffectCatalog::Update() {
	for ( const TumbleRow &row : kTumbles ) {
		if ( entities[ row.type ] ) {
			PR_RotateEntity( entities[ row.type ], row.ax, row.ay, row.az );
		}
	}
	const float frameTime = WorldFrameTime();
	// Emitters go first, so particles given off in this frame are in the pool when the particle
	// pass runs. The shot callbacks run in this pass, the shrapnel's in the next.
	PR_UpdateEmitters( frameTime );
	PR_UpdateParticles( frameTime );
}

// Each entity goes before its object, then the material, then the texture that material uses. The
// entries are reset afterwards, so a second call finds nothing to free.
void EffectCatalog::FreeTypes() {
	for ( int t = 0; t < EFFECT_TYPE_COUNT; t++ ) {
		if ( entities[ t ] ) {
			PR_DeleteEntity( entities[ t ] );
		}
		if ( objects[ t ] ) {
			PR_DeleteObject( objects[ t ] );
		}
		// Testing materials here instead would also delete the materials that were only looked up
		// for the model types.
		if ( ownMaterials[ t ] >= 0 ) {
			PR_DeleteMaterial( ownMaterials[ t ] );
		}
		if ( textures[ t ] >= 0 ) {
			PR_FreeTexture( textures[ t ] );
		}
		objects[ t ] = nullptr;
		entities[ t ] = nullptr;
		materials[ t ] = -1;
		textures[ t ] = -1;
		ownMaterials[ t ] = -1;
	}
}

// The pools are shut down before the types are freed, because particles point at the shared
// entities.
void EffectCatalog::Release() {
	PR_ShutdownEmitters();
	PR_ShutdownParticles();
	if ( setUp ) {
		FreeTypes();
	}
	setUp = false;
}

void EffectCatalog::Emit( int32_t type, float x, float y, float z, float vx, float vy, float vz ) {
	// The lift applies here only. HitTestTorpedo starts its blast directly in the engine: a
	// torpedo emitted at y = 0 and flying level is at 25, and its blast appears at 25 - 15 = 10.
	PR_StartEmitter( type, x, y + kEmitLift, z, vx, vy, vz );
}
