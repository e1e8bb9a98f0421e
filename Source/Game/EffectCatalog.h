// EffectCatalog.h -- every moving or short-lived visual of play, on the engine's particle systems.
//
// An effect is named by its number, 0 to 34, which is both its particle type and its emitter
// type. Setup defines the 35 types at every game start (with the sprite or model each is drawn
// with), Update advances and draws them once per drawn frame, Release frees it all at the game's
// end. The pulses, torpedoes and shrapnel break asteroids through the callbacks below.
#pragma once

#include "EngineParticles.h"

#include <cstdint>

enum EffectType {
	EFFECT_ION_PULSE = 0,
	EFFECT_ION_PULSE_OVERDRIVE = 1,
	EFFECT_TORPEDO = 2,
	EFFECT_ENGINE_FLAME = 3,
	EFFECT_ION_FLASH = 4,
	EFFECT_ION_FLASH_OVERDRIVE = 5,
	EFFECT_TORPEDO_FLASH = 6,
	EFFECT_SMALL_ASTEROID_EXPLOSION = 7,
	EFFECT_DEBRIS_FIRST = 8,           // large and small debris of kind k: 6 + 2k and 7 + 2k
	EFFECT_DEBRIS_LAST = 17,
	EFFECT_SHOCK_WAVE = 18,
	EFFECT_EXPLOSION_FLASH = 19,
	EFFECT_RUBBLE_1 = 20,
	EFFECT_RUBBLE_2 = 21,
	EFFECT_RUBBLE_3 = 22,
	EFFECT_SHRAPNEL = 23,
	EFFECT_BLAST_FLASH = 24,
	EFFECT_PLASMA_PULSE = 25,
	EFFECT_PLASMA_PULSE_OVERDRIVE = 26,
	EFFECT_PLASMA_FLASH = 27,
	EFFECT_PLASMA_FLASH_OVERDRIVE = 28,
	EFFECT_REMOTE_PLASMA_PULSE = 29,
	EFFECT_REMOTE_PLASMA_PULSE_OVERDRIVE = 30,
	EFFECT_REMOTE_ION_PULSE = 31,
	EFFECT_REMOTE_ION_PULSE_OVERDRIVE = 32,
	EFFECT_REMOTE_TORPEDO = 33,
	EFFECT_REMOTE_SHRAPNEL = 34,
	EFFECT_TYPE_COUNT = 35
};

struct PR_Object;
struct PR_Entity;

class EffectCatalog {
public:
	// Builds the pools (750 particles, 300 emitters) and the 35 types. Runs in full every time;
	// what an earlier Setup made and no Release freed is freed first.
	static void Setup();
	// Turns the tumbling types, then one step of every emitter and particle by the frame time;
	// the particles are queued for drawing on the way.
	static void Update();
	// Frees the pools and every object, entity, material and texture Setup made.
	static void Release();
	// Starts one effect at (x, y + 25, z) with a velocity; nothing when no emitter is free.
	static void Emit( int32_t type, float x, float y, float z, float vx, float vy, float vz );

	// Per type: what its particles are drawn with, the shared entity, the material index.
	static PR_Object *objects[ EFFECT_TYPE_COUNT ];
	static PR_Entity *entities[ EFFECT_TYPE_COUNT ];
	static int materials[ EFFECT_TYPE_COUNT ];

private:
	static int textures[ EFFECT_TYPE_COUNT ];         // loaded for the sprite types, -1 none
	static int ownMaterials[ EFFECT_TYPE_COUNT ];     // added for the sprite types, -1 none
	static void FreeTypes();
};

// Set by the level loop for the one Update of a level change: the callbacks then take their
// emitters (and the shrapnel its particles) out of play instead of their normal work.
extern uint8_t ClearEffects;

// The engine callbacks of the effect types.
void DrawParticle( PR_Particle *particle );          // every type
void WrapEmitter( PR_Emitter *emitter );             // flames, flashes, debris, shrapnel, remote overdrive
void HitTestShrapnel( PR_Particle *particle );       // own torpedo shrapnel (23)
void HitTestShot( PR_Emitter *emitter );             // own pulses (0, 25)
void HitTestOverdriveShot( PR_Emitter *emitter );    // own overdrive pulses (1, 26)
void HitTestRemoteShot( PR_Emitter *emitter );       // the other player's pulses and torpedo (29, 31, 33)
void HitTestTorpedo( PR_Emitter *emitter );          // own torpedo (2)

// Where a record taken out of play goes: far outside the field and the camera's view.
const float kRetiredPosition = 10000.0f;
