// PowerUp.cpp -- spawning, drift, wrap and exit of the power-ups, and their two lists.
#include "PowerUp.h"
#include "WorldServices.h"

#include "Engine.h"
#include "Random.h"

#include <cmath>

PowerUp *PowerUpLiveList = nullptr;
PowerUp *PowerUpDeferredList = nullptr;

// the field wraps at +-650 on x and +-825 on z
static const float kFieldHalfWidth = 650.0f;
static const float kFieldHalfDepth = 825.0f;
static const float kFieldWidth = 1300.0f;
static const float kFieldDepth = 1650.0f;
static const float kTravelSpeed = 4.0f;   // 0..4 along the travel axis
static const float kDriftRange = 12.0f;   // -6..6 across it
static const float kFlatTilt = 90.0f;     // all kinds but the torpedo lie flat

struct PowerUpKindInfo {
	const char *solidModel;
	const char *translucentModel;
	bool laidFlat;
	int radius;
};

static const PowerUpKindInfo kindInfo[ POWERUP_KIND_COUNT ] = {
	{ "shieldpn.pro", "shieldpa.pro", true, 60 },
	{ "torppn.pro", "torppa.pro", false, 45 },
	{ "overpn.pro", "overpa.pro", true, 55 },
	{ "phasepn.pro", "phasepa.pro", true, 60 },
};

// A draw from 0 to 1, both ends included.
static float Draw01() {
	return static_cast<float>( trv::rand() ) / static_cast<float>( trv::kRandMax );
}

// The travel axis of an entry: on the upper or lower edge of the field at +-halfSize (either
// by a draw), heading inward at up to kTravelSpeed.
static void EnterOverEdge( float halfSize, float &position, float &speed ) {
	if ( Draw01() > 0.5f ) {
		position = halfSize;
		speed = -( kTravelSpeed * Draw01() );
	} else {
		position = -halfSize;
		speed = kTravelSpeed * Draw01();
	}
}

// The other axis of an entry: anywhere across the field's size, drifting either way.
static void SpreadAlongEdge( float size, float halfSize, float &position, float &drift ) {
	position = size * Draw01() - halfSize;
	drift = kDriftRange * Draw01() - kDriftRange * 0.5f;
}

PowerUp::PowerUp() {
	ClearFields();
}

PowerUp::~PowerUp() {
	solid.Free();
	translucent.Free();
	ClearFields();
}

void PowerUp::ClearFields() {
	for ( int i = 0; i < 3; i++ ) {
		velocity[ i ] = 0.0f;
		spin[ i ] = 0.0f;
	}
	radius = 0;
	kind = 0;
	travelAxis = 0;
	serial = 0;
	next = nullptr;
}

void PowerUp::LoadKind() {
	const PowerUpKindInfo &info = kindInfo[ kind ];
	solid.Load( info.solidModel );
	if ( info.laidFlat ) {
		solid.SetRotation( kFlatTilt, 0.0f, 0.0f );
	}
	translucent.Load( info.translucentModel );
	if ( info.laidFlat ) {
		translucent.SetRotation( kFlatTilt, 0.0f, 0.0f );
	}
	radius = info.radius;
}

void PowerUp::PlaceModels( float x, float z ) {
	solid.SetPosition( x, 0.0f, z );
	translucent.SetPosition( x, 0.0f, z );
}

void PowerUp::PushLive() {
	next = PowerUpLiveList;
	PowerUpLiveList = this;
}

void PowerUp::Spawn( uint8_t category ) {
	if ( category == 1 ) {
		kind = Draw01() <= 0.5f ? POWERUP_POWER_CELL : POWERUP_PHASE_SHIELD;
	} else {
		kind = Draw01() <= 0.5f ? POWERUP_TORPEDO : POWERUP_SHIELD;
	}
	LoadKind();
	spin[ 0 ] = 0.0f;
	if ( kind == POWERUP_TORPEDO ) {
		spin[ 1 ] = 2.0f * Draw01();
		spin[ 2 ] = 4.0f * Draw01();
	} else {
		spin[ 1 ] = 4.0f * Draw01();
		spin[ 2 ] = 0.0f;
	}

	float x;
	float z;
	if ( Draw01() > 0.5f ) {
		travelAxis = 0;
		EnterOverEdge( kFieldHalfWidth, x, velocity[ 0 ] );
		SpreadAlongEdge( kFieldDepth, kFieldHalfDepth, z, velocity[ 2 ] );
	} else {
		travelAxis = 1;
		EnterOverEdge( kFieldHalfDepth, z, velocity[ 2 ] );
		SpreadAlongEdge( kFieldWidth, kFieldHalfWidth, x, velocity[ 0 ] );
	}
	velocity[ 1 ] = 0.0f;

	PlaceModels( x, z );
	PushLive();
}

int PowerUp::InitFromNet( const int32_t *netKind, const uint8_t *netTravelAxis, const float netVelocity[ 2 ],
                          const float *netSpinY, const float netPosition[ 2 ] ) {
	// the partner's values index the model table and drive the wrap tests: a kind without
	// models or a value that is not a number never enters the field
	const bool usable = *netKind >= 0 && *netKind < POWERUP_KIND_COUNT && std::isfinite( netVelocity[ 0 ] ) &&
	                    std::isfinite( netVelocity[ 1 ] ) && std::isfinite( *netSpinY ) &&
	                    std::isfinite( netPosition[ 0 ] ) && std::isfinite( netPosition[ 1 ] );
	if ( !usable ) {
		next = PowerUpDeferredList;
		PowerUpDeferredList = this;
		return 0;
	}
	kind = *netKind;
	LoadKind();
	velocity[ 0 ] = netVelocity[ 0 ];
	velocity[ 1 ] = 0.0f;
	velocity[ 2 ] = netVelocity[ 1 ];
	// the torpedo's spin about z is not carried: on this copy it turns about y only
	spin[ 0 ] = 0.0f;
	spin[ 1 ] = *netSpinY;
	spin[ 2 ] = 0.0f;
	travelAxis = *netTravelAxis;
	PlaceModels( netPosition[ 0 ], netPosition[ 1 ] );
	PushLive();
	return 1;
}

void PowerUp::Update() {
	if ( solid.entity == nullptr ) {
		return;
	}
	const float frameTime = WorldFrameTime();
	const float dx = velocity[ 0 ] * frameTime;
	const float dy = velocity[ 1 ] * frameTime;
	const float dz = velocity[ 2 ] * frameTime;
	solid.Move( dx, dy, dz );
	translucent.Move( dx, dy, dz );
	solid.Rotate( spin[ 0 ] * frameTime, spin[ 1 ] * frameTime, spin[ 2 ] * frameTime );
	translucent.Rotate( spin[ 0 ] * frameTime, spin[ 1 ] * frameTime, spin[ 2 ] * frameTime );

	// a position exactly on an edge is inside
	const PR_Point &at = solid.entity->position;
	if ( travelAxis == 1 ) {
		if ( at.x > kFieldHalfWidth ) {
			solid.Move( -kFieldWidth, 0.0f, 0.0f );
			translucent.Move( -kFieldWidth, 0.0f, 0.0f );
		}
		if ( at.x < -kFieldHalfWidth ) {
			solid.Move( kFieldWidth, 0.0f, 0.0f );
			translucent.Move( kFieldWidth, 0.0f, 0.0f );
		}
		if ( at.z > kFieldHalfDepth || at.z < -kFieldHalfDepth ) {
			Remove();
		}
	} else {
		if ( at.z > kFieldHalfDepth ) {
			solid.Move( 0.0f, 0.0f, -kFieldDepth );
			translucent.Move( 0.0f, 0.0f, -kFieldDepth );
		}
		if ( at.z < -kFieldHalfDepth ) {
			solid.Move( 0.0f, 0.0f, kFieldDepth );
			translucent.Move( 0.0f, 0.0f, kFieldDepth );
		}
		if ( at.x > kFieldHalfWidth || at.x < -kFieldHalfWidth ) {
			Remove();
		}
	}
}

void PowerUp::Remove() {
	PowerUp **link = &PowerUpLiveList;
	while ( *link != nullptr && *link != this ) {
		link = &( *link )->next;
	}
	if ( *link == nullptr ) {
		return;
	}
	*link = next;
	next = PowerUpDeferredList;
	PowerUpDeferredList = this;
}

void PowerUp::SetPosition( const float position[ 2 ] ) {
	PlaceModels( position[ 0 ], position[ 1 ] );
}

void PowerUp::Draw() {
	solid.Draw();
}

void PowerUp::DrawTranslucent() {
	translucent.Draw();
}

PowerUp *PowerUp::AtIndex( int index ) {
	if ( index < 0 ) {
		return nullptr;
	}
	PowerUp *p = PowerUpLiveList;
	for ( int i = 0; p != nullptr && i < index; i++ ) {
		p = p->next;
	}
	return p;
}

PowerUp *PowerUp::BySerial( int wanted ) {
	if ( wanted <= 0 ) {
		return nullptr;
	}
	for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = p->next ) {
		if ( p->serial == wanted ) {
			return p;
		}
	}
	return nullptr;
}

void PowerUp::RemoveAll() {
	PowerUp *following = nullptr;
	for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = following ) {
		following = p->next;
		p->Remove();
	}
}

void PowerUp::FreeDeferred() {
	while ( PowerUpDeferredList != nullptr ) {
		PowerUp *p = PowerUpDeferredList;
		PowerUpDeferredList = p->next;
		delete p;
	}
}
