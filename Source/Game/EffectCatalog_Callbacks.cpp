// EffectCatalog_Callbacks.cpp -- what the engine calls back while the effects update: drawing,
// keeping effects on the wrapping field, and the hits of pulses, torpedoes and shrapnel.
//
// A pulse or torpedo is a moving emitter. The engine sets its emit position from its own,
// unwrapped position before every callback, and the callback wraps only the emit position: so a
// shot is shown and tested at its position brought back by at most one field width or depth, and
// after travelling more than a whole field past an edge it goes on outside the field. Shrapnel
// particles wrap their own position, so they wrap for as long as they live.
#include "EffectCatalog.h"

#include "Asteroid.h"
#include "Engine.h"
#include "GameGlobals.h"
#include "NetMessage.h"
#include "SoundFx.h"
#include "WorldServices.h"

#include <cmath>
#include <cstring>

namespace {

const float kFieldHalfWidth = 650.0f;
const float kFieldHalfDepth = 825.0f;
// A shot reaches this far beyond an asteroid's radius.
const float kHitReach = 4.0f;
// A torpedo's blast is shown 40 below it, raised by the 25 every emitted effect gets.
const float kBlastDrop = 15.0f;

void Wrap( float &x, float &z ) {
	if ( x > kFieldHalfWidth ) {
		x -= 2.0f * kFieldHalfWidth;
	}
	if ( x < -kFieldHalfWidth ) {
		x += 2.0f * kFieldHalfWidth;
	}
	if ( z > kFieldHalfDepth ) {
		z -= 2.0f * kFieldHalfDepth;
	}
	if ( z < -kFieldHalfDepth ) {
		z += 2.0f * kFieldHalfDepth;
	}
}

// Strictly closer than the radius + 4, in x and z only; the box tests spare the root for far ones.
bool Touches( const Asteroid &a, float x, float z ) {
	if ( !a.active ) {
		return false;
	}
	const float reach = a.radius + kHitReach;
	const float dx = a.X() - x;
	if ( std::fabs( dx ) >= reach ) {
		return false;
	}
	const float dz = a.Z() - z;
	if ( std::fabs( dz ) >= reach ) {
		return false;
	}
	return std::sqrt( dx * dx + dz * dz ) < reach;
}

// The first active asteroid in table order that the point touches, or null.
Asteroid *FirstTouched( float x, float z ) {
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		if ( Touches( *a, x, z ) ) {
			return a;
		}
	}
	return nullptr;
}

void MoveOutOfPlay( PR_Emitter *e ) {
	e->x = e->y = e->z = kRetiredPosition;
	e->emitX = e->emitY = e->emitZ = kRetiredPosition;
}

// No more callbacks; the engine runs the emitter's whole life once more before freeing it (a
// one-shot one is freed after its emission), far out of sight.
void RetireEmitter( PR_Emitter *e ) {
	e->flags &= ~PR_EMITTER_CALLBACK;
	e->life = e->fullLife + 1.0f;
	MoveOutOfPlay( e );
}

void RetireParticle( PR_Particle *p ) {
	p->flags &= ~PR_PARTICLE_UPDATE_CALLBACK;
	p->x = p->y = p->z = kRetiredPosition;
}

void PutFloatLE( uint8_t *out, float value ) {
	uint32_t bits;
	std::memcpy( &bits, &value, sizeof( bits ) );
	out[ 0 ] = static_cast<uint8_t>( bits );
	out[ 1 ] = static_cast<uint8_t>( bits >> 8 );
	out[ 2 ] = static_cast<uint8_t>( bits >> 16 );
	out[ 3 ] = static_cast<uint8_t>( bits >> 24 );
}

}  // namespace

void DrawParticle( PR_Particle *particle ) {
	if ( particle->entity ) {
		PR_TransformEntity( particle->entity );
		PR_RenderEntity( particle->entity );
	}
}

void WrapEmitter( PR_Emitter *emitter ) {
	if ( ClearEffects ) {
		RetireEmitter( emitter );
		return;
	}
	Wrap( emitter->emitX, emitter->emitZ );
}

void HitTestShrapnel( PR_Particle *particle ) {
	if ( ClearEffects ) {
		RetireParticle( particle );
		return;
	}
	Wrap( particle->x, particle->z );
	if ( Asteroid *a = FirstTouched( particle->x, particle->z ) ) {
		a->Hit( true );
		RetireParticle( particle );
	}
}

void HitTestShot( PR_Emitter *emitter ) {
	if ( ClearEffects ) {
		RetireEmitter( emitter );
		return;
	}
	Wrap( emitter->emitX, emitter->emitZ );
	// The children woken by the break lie where the pulse is, but the retired pulse is gone: a
	// normal pulse breaks exactly one asteroid, the earliest in the table of those it touches.
	if ( Asteroid *a = FirstTouched( emitter->emitX, emitter->emitZ ) ) {
		a->Hit( true );
		RetireEmitter( emitter );
	}
}

void HitTestOverdriveShot( PR_Emitter *emitter ) {
	if ( ClearEffects ) {
		RetireEmitter( emitter );
		return;
	}
	Wrap( emitter->emitX, emitter->emitZ );
	// Children woken by a break come later in the table and are tested in this same pass.
	for ( Asteroid *a = AsteroidTable.begin; a != AsteroidTable.end; ++a ) {
		if ( Touches( *a, emitter->emitX, emitter->emitZ ) ) {
			a->Hit( true );
		}
	}
}

void HitTestRemoteShot( PR_Emitter *emitter ) {
	if ( ClearEffects ) {
		RetireEmitter( emitter );
		return;
	}
	Wrap( emitter->emitX, emitter->emitZ );
	// The other copy decides the break and reports it; here the shot only ends.
	if ( FirstTouched( emitter->emitX, emitter->emitZ ) ) {
		RetireEmitter( emitter );
	}
}

void HitTestTorpedo( PR_Emitter *emitter ) {
	if ( ClearEffects ) {
		RetireEmitter( emitter );
		return;
	}
	Wrap( emitter->emitX, emitter->emitZ );
	Asteroid *a = FirstTouched( emitter->emitX, emitter->emitZ );
	if ( !a ) {
		return;
	}
	const float x = emitter->emitX;
	const float y = emitter->emitY;
	const float z = emitter->emitZ;
	// The blast goes out before the break, which Hit reports next.
	if ( TwoPlayerGame ) {
		uint8_t payload[ 12 ];
		PutFloatLE( payload, x );
		PutFloatLE( payload + 4, y );
		PutFloatLE( payload + 8, z );
		WorldSend( MSG_TORPEDO_BLAST, static_cast<uint8_t>( WorldOwnPlayerId() ), payload, sizeof( payload ), true );
	}
	a->Hit( true );
	emitter->flags &= ~PR_EMITTER_CALLBACK;
	emitter->life = emitter->fullLife + 1.0f;
	WorldPlaySound( SfxHTorp );
	PR_StartEmitter( EFFECT_SHRAPNEL, x, y - kBlastDrop, z, 0.0f, 0.0f, 0.0f );
	PR_StartEmitter( EFFECT_BLAST_FLASH, x, y - kBlastDrop, z, 0.0f, 0.0f, 0.0f );
	MoveOutOfPlay( emitter );
}
