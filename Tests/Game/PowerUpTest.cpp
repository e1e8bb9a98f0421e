// PowerUpTest.cpp -- spawning at the edges, drift, wrap and exit, the two lists, and power-ups
// built from the host's message.
#include "PlayerShipFixture.h"

#include <cmath>
#include <limits>

using PowerUpTest = ShipWorld;

namespace {

// Each call takes exactly one number from the shared generator, so a test that predicts Spawn must
// make as many calls as Spawn draws, in the same order.
float Draw01() {
	return static_cast<float>( trv::rand() ) / static_cast<float>( trv::kRandMax );
}

// The walk of the level loop: successor first, so a removal does not break it.
void UpdateLive() {
	PowerUp *next = nullptr;
	for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = next ) {
		// Update can push p onto the deferred list, which links through the same next field.
		// Reading p->next after the call could therefore lead into the removed power-ups.
		next = p->next;
		p->Update();
	}
}

int LiveCount() {
	int n = 0;
	for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = p->next ) {
		n++;
	}
	return n;
}

// Builds a power-up through InitFromNet, so no random draw is involved. Both pairs hold x and z,
// and the spin is fixed at 2 about y. The new power-up becomes the head of the live list, so the
// last one built is AtIndex( 0 ). Tests do not delete it: it passes through the lists until
// FreeDeferred.
PowerUp *Drifting( int kind, uint8_t axis, float x, float z, float vx, float vz ) {
	PowerUp *p = new PowerUp;
	const int32_t k = kind;
	const float velocity[ 2 ] = { vx, vz };
	const float spin = 2.0f;
	const float position[ 2 ] = { x, z };
	EXPECT_EQ( p->InitFromNet( &k, &axis, velocity, &spin, position ), 1 );
	return p;
}

}  // namespace

// The draws, in order: kind, spin, travel axis, entry side, travel speed, place, drift.
TEST_F( PowerUpTest, SpawnDrawsInItsOrder ) {
	for ( unsigned int seed = 1; seed <= 40; seed++ ) {
		SCOPED_TRACE( seed );
		for ( uint8_t category = 0; category < 2; category++ ) {
			// The sequence is played twice per seed: here to work out the expected values, then
			// again from the same seed for Spawn itself.
			trv::srand( seed );
			const float kindDraw = Draw01();
			// A draw of exactly 0.5 belongs to the lower half: category 0 then gives kind 1, while
			// 0.51 gives kind 0.
			const int kind = category == 1 ? ( kindDraw <= 0.5f ? 2 : 3 ) : ( kindDraw <= 0.5f ? 1 : 0 );
			float spinY, spinZ = 0.0f;
			// Kind 1 takes two spin draws and the others one, so every later draw sits one place
			// further on for kind 1. Drawing spinZ for all kinds would shift the axis, side,
			// speed, place and drift.
			if ( kind == 1 ) {
				spinY = 2.0f * Draw01();
				spinZ = 4.0f * Draw01();
			} else {
				spinY = 4.0f * Draw01();
			}
			const bool alongX = Draw01() > 0.5f;
			const bool far = Draw01() > 0.5f;
			const float speed = 4.0f * Draw01();
			const float place = Draw01();
			// Maps 0..1 to a sideways drift of -6..6: a draw of 0.75 gives 3.
			const float drift = 12.0f * Draw01() - 6.0f;

			trv::srand( seed );
			PowerUp *p = new PowerUp;
			p->Spawn( category );
			// Power-ups of earlier rounds are still live, so this also shows that a spawn goes to
			// the head of the list.
			EXPECT_EQ( PowerUpLiveList, p );
			EXPECT_EQ( p->kind, kind );
			EXPECT_FLOAT_EQ( p->spin[ 0 ], 0.0f );
			EXPECT_FLOAT_EQ( p->spin[ 1 ], spinY );
			EXPECT_FLOAT_EQ( p->spin[ 2 ], spinZ );
			EXPECT_EQ( p->radius, kind == 1 ? 45 : ( kind == 2 ? 55 : 60 ) );
			// every kind but the torpedo lies flat
			EXPECT_FLOAT_EQ( p->solid.entity->angles.x, kind == 1 ? 0.0f : 90.0f );
			EXPECT_FLOAT_EQ( p->translucent.entity->angles.x, kind == 1 ? 0.0f : 90.0f );
			const PR_Point &at = p->solid.entity->position;
			EXPECT_FLOAT_EQ( at.y, 0.0f );
			EXPECT_FLOAT_EQ( p->velocity[ 1 ], 0.0f );
			if ( alongX ) {
				EXPECT_EQ( p->travelAxis, 0 );
				EXPECT_FLOAT_EQ( at.x, far ? 650.0f : -650.0f );
				// The sign always points into the field: entering at x 650 means moving towards
				// negative x, entering at -650 the opposite.
				EXPECT_FLOAT_EQ( p->velocity[ 0 ], far ? -speed : speed );
				// The place spreads over the whole entry edge: a draw of 0.5 gives z 0, and 0.1
				// gives -660.
				EXPECT_FLOAT_EQ( at.z, 1650.0f * place - 825.0f );
				EXPECT_FLOAT_EQ( p->velocity[ 2 ], drift );
			} else {
				EXPECT_EQ( p->travelAxis, 1 );
				EXPECT_FLOAT_EQ( at.z, far ? 825.0f : -825.0f );
				EXPECT_FLOAT_EQ( p->velocity[ 2 ], far ? -speed : speed );
				EXPECT_FLOAT_EQ( at.x, 1300.0f * place - 650.0f );
				EXPECT_FLOAT_EQ( p->velocity[ 0 ], drift );
			}
			// The solid and translucent models are separate entities and must be placed together.
			EXPECT_FLOAT_EQ( p->translucent.entity->position.x, at.x );
			EXPECT_FLOAT_EQ( p->translucent.entity->position.z, at.z );
		}
	}
}

TEST_F( PowerUpTest, CategoriesNeverCross ) {
	int seen[ 4 ] = {};
	for ( int i = 0; i < 200; i++ ) {
		const uint8_t category = static_cast<uint8_t>( i % 2 );
		PowerUp *p = new PowerUp;
		p->Spawn( category );
		seen[ p->kind ]++;
		if ( category == 0 ) {
			EXPECT_TRUE( p->kind == POWERUP_SHIELD || p->kind == POWERUP_TORPEDO );
		} else {
			EXPECT_TRUE( p->kind == POWERUP_POWER_CELL || p->kind == POWERUP_PHASE_SHIELD );
		}
	}
	// Each category gets 100 spawns with about even odds for its two kinds, so a count of zero
	// points to a kind that cannot be reached rather than to bad luck.
	for ( int k = 0; k < 4; k++ ) {
		EXPECT_GT( seen[ k ], 0 ) << k;
	}
	EXPECT_EQ( LiveCount(), 200 );
}

TEST_F( PowerUpTest, DriftsAndSpinsByTheFrameTime ) {
	PowerUp *p = Drifting( POWERUP_SHIELD, 0, 0.0f, 0.0f, 2.0f, -3.0f );
	FrameTime = 2.5f;
	p->Update();
	// Velocity is per unit of frame time: 2 * 2.5 = 5 in x and -3 * 2.5 = -7.5 in z. The spin of 2
	// gives 5 degrees in the same way.
	EXPECT_FLOAT_EQ( p->solid.entity->position.x, 5.0f );
	EXPECT_FLOAT_EQ( p->solid.entity->position.z, -7.5f );
	EXPECT_FLOAT_EQ( p->translucent.entity->position.x, 5.0f );
	EXPECT_FLOAT_EQ( p->solid.entity->angles.y, 5.0f );
	EXPECT_FLOAT_EQ( p->translucent.entity->angles.y, 5.0f );
}

TEST_F( PowerUpTest, WrapsAcrossItsPathAndLeavesOverTheFarEdge ) {
	// along x: drifting to z 826 moves to -824 and goes on
	PowerUp *alongX = Drifting( POWERUP_TORPEDO, 0, 0.0f, 825.0f, 0.0f, 1.0f );
	// The wrap subtracts the field's depth and keeps the overshoot: 825 + 1 = 826, and 826 - 1650
	// = -824.
	alongX->Update();
	EXPECT_FLOAT_EQ( alongX->solid.entity->position.z, -824.0f );
	EXPECT_FLOAT_EQ( alongX->translucent.entity->position.z, -824.0f );
	EXPECT_EQ( PowerUpLiveList, alongX );

	// along z: wraps on x, leaves past z
	PowerUp *alongZ = Drifting( POWERUP_SHIELD, 1, -650.0f, 822.0f, -1.0f, 4.0f );
	alongZ->Update();
	// The wrap is applied even in the update that removes it: -650 - 1 = -651, and -651 + 1300 =
	// 649.
	EXPECT_FLOAT_EQ( alongZ->solid.entity->position.x, 649.0f );
	EXPECT_EQ( PowerUpDeferredList, alongZ );  // z 826: beyond the far edge
	EXPECT_EQ( PowerUpLiveList, alongX );

	// speed 0 on the entry edge stays: exactly on the edge is inside
	PowerUp *still = Drifting( POWERUP_PHASE_SHIELD, 0, 650.0f, 0.0f, 0.0f, 0.0f );
	still->Update();
	EXPECT_EQ( PowerUpLiveList, still );
	EXPECT_FLOAT_EQ( still->solid.entity->position.x, 650.0f );

	// along x it leaves once x passes an edge
	alongX->solid.SetPosition( -650.0f, 0.0f, 0.0f );
	alongX->velocity[ 0 ] = -0.5f;
	// Without sideways drift only the step to x -650.5 can decide the removal.
	alongX->velocity[ 2 ] = 0.0f;
	alongX->Update();
	EXPECT_EQ( PowerUp::AtIndex( 0 ), still );
	EXPECT_EQ( PowerUp::AtIndex( 1 ), nullptr );
}

TEST_F( PowerUpTest, PowerUpsLeavingTogetherLeaveTheOthersMovingOnce ) {
	PowerUp *a = Drifting( POWERUP_SHIELD, 0, 0.0f, 0.0f, 1.0f, 0.0f );
	PowerUp *leaving1 = Drifting( POWERUP_SHIELD, 0, 649.5f, 0.0f, 1.0f, 0.0f );
	PowerUp *b = Drifting( POWERUP_SHIELD, 1, 0.0f, 0.0f, 0.0f, 1.0f );
	PowerUp *leaving2 = Drifting( POWERUP_SHIELD, 1, 0.0f, -825.0f, 0.0f, -1.0f );
	// The live list runs leaving2, b, leaving1, a, so the walk loses its head and then a node from
	// the middle.
	UpdateLive();
	EXPECT_EQ( LiveCount(), 2 );
	EXPECT_EQ( PowerUp::AtIndex( 0 ), b );
	EXPECT_EQ( PowerUp::AtIndex( 1 ), a );
	// One step of 1 proves a single update: 0 would mean it was skipped, 2 that it was visited
	// twice.
	EXPECT_FLOAT_EQ( a->solid.entity->position.x, 1.0f );
	EXPECT_FLOAT_EQ( b->solid.entity->position.z, 1.0f );
	EXPECT_EQ( PowerUpDeferredList, leaving1 );  // pushed last, so first
	EXPECT_EQ( PowerUpDeferredList->next, leaving2 );

	// Emptying the deferred list first leaves only what RemoveAll puts there. The leaving1 and
	// leaving2 pointers must not be used after this.
	PowerUp::FreeDeferred();
	EXPECT_EQ( PowerUpDeferredList, nullptr );
	PowerUp::RemoveAll();
	EXPECT_EQ( PowerUpLiveList, nullptr );
	// RemoveAll defers instead of freeing, which is why a and b can still be compared. Taken from
	// the head, b goes first and a ends up in front.
	EXPECT_EQ( PowerUpDeferredList, a );
	EXPECT_EQ( PowerUpDeferredList->next, b );
}

TEST_F( PowerUpTest, RemoveUnlinksFromAnywhereInTheList ) {
	PowerUp *oldest = Drifting( POWERUP_SHIELD, 0, 0.0f, 0.0f, 0.0f, 0.0f );
	PowerUp *middle = Drifting( POWERUP_SHIELD, 0, 0.0f, 0.0f, 0.0f, 0.0f );
	PowerUp *newest = Drifting( POWERUP_SHIELD, 0, 0.0f, 0.0f, 0.0f, 0.0f );
	// The list is newest, middle, oldest, so this removal has to join the two neighbours. The next
	// one has to move the head.
	middle->Remove();
	EXPECT_EQ( PowerUp::AtIndex( 0 ), newest );
	EXPECT_EQ( PowerUp::AtIndex( 1 ), oldest );
	newest->Remove();
	EXPECT_EQ( PowerUpLiveList, oldest );
	middle->Remove();  // not live: nothing
	EXPECT_EQ( PowerUpDeferredList, newest );
	EXPECT_EQ( PowerUpDeferredList->next, middle );
	// A repeated Remove that pushed middle again would add an entry or make the list circular.
	EXPECT_EQ( PowerUpDeferredList->next->next, nullptr );
	EXPECT_EQ( PowerUp::AtIndex( -1 ), nullptr );
}

TEST_F( PowerUpTest, BuiltFromTheHostsMessage ) {
	PowerUp *first = Drifting( POWERUP_SHIELD, 0, 0.0f, 0.0f, 0.0f, 0.0f );
	PowerUp *p = new PowerUp;
	const int32_t kind = POWERUP_TORPEDO;
	const uint8_t axis = 1;
	const float velocity[ 2 ] = { -1.5f, 2.5f };
	const float spin = 3.25f;
	const float position[ 2 ] = { 120.0f, -825.0f };
	// A rejected message leaves the entities null, so the test must stop here before it reads
	// their positions.
	ASSERT_EQ( p->InitFromNet( &kind, &axis, velocity, &spin, position ), 1 );
	EXPECT_EQ( PowerUp::AtIndex( 0 ), p );
	EXPECT_EQ( PowerUp::AtIndex( 1 ), first );
	EXPECT_EQ( p->kind, POWERUP_TORPEDO );
	EXPECT_EQ( p->travelAxis, 1 );
	EXPECT_EQ( p->radius, 45 );
	// The message carries two velocity numbers, which go to components 0 and 2; component 1 is set
	// to 0.
	EXPECT_FLOAT_EQ( p->velocity[ 0 ], -1.5f );
	EXPECT_FLOAT_EQ( p->velocity[ 1 ], 0.0f );
	EXPECT_FLOAT_EQ( p->velocity[ 2 ], 2.5f );
	EXPECT_FLOAT_EQ( p->spin[ 1 ], 3.25f );
	EXPECT_FLOAT_EQ( p->spin[ 2 ], 0.0f );  // the torpedo's spin about z is not carried
	EXPECT_FLOAT_EQ( p->solid.entity->position.x, 120.0f );
	EXPECT_FLOAT_EQ( p->solid.entity->position.z, -825.0f );

	const float moved[ 2 ] = { -30.0f, 40.0f };
	p->SetPosition( moved );
	EXPECT_FLOAT_EQ( p->solid.entity->position.x, -30.0f );
	EXPECT_FLOAT_EQ( p->translucent.entity->position.z, 40.0f );
}

TEST_F( PowerUpTest, AMessageWithAnUnknownKindOrNoNumberIsDropped ) {
	const uint8_t axis = 0;
	const float velocity[ 2 ] = { 1.0f, 1.0f };
	const float spin = 1.0f;
	const float position[ 2 ] = { 0.0f, 0.0f };
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float badVelocity[ 2 ] = { nan, 1.0f };
	// The kinds lie just above the range, just below it and at the int32_t maximum. The last case
	// has the valid kind 2, so only its NaN velocity can cause the rejection.
	struct { int32_t kind; const float *velocity; } cases[] = {
		{ 4, velocity }, { -1, velocity }, { 0x7fffffff, velocity }, { 2, badVelocity } };
	for ( const auto &c : cases ) {
		PowerUp *p = new PowerUp;
		EXPECT_EQ( p->InitFromNet( &c.kind, &axis, c.velocity, &spin, position ), 0 );
		EXPECT_EQ( p->solid.entity, nullptr );
		EXPECT_EQ( PowerUpLiveList, nullptr );
		// A rejected power-up goes straight to the deferred list without having been live. Those
		// of earlier rounds stay queued behind it until FreeDeferred below.
		EXPECT_EQ( PowerUpDeferredList, p );  // freed with the next world update
	}
	PowerUp::FreeDeferred();
}
