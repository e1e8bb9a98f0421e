// RemoteShip.cpp -- the other player's ship: set-up, reports, flight, lights and drawing.
#include "RemoteShip.h"

#include <cstring>

RemoteShip::RemoteShip() {
	std::memset( &lights, 0, sizeof( lights ) );
	Reset();
}

void RemoteShip::Reset() {
	alive = 0;
	type = TYPE_NONE;
	thrusting = 0;
	launchPending = 0;
}

void RemoteShip::Release() {
	Reset();
}

void RemoteShip::Load( int shipType ) {
	type = shipType;
	launchPending = 1;
}

void RemoteShip::UsePowerUp( int ) {}
void RemoteShip::Fire( int ) {}
void RemoteShip::SetHeading( float ) {}
void RemoteShip::SetState( float, float, float, float, float, uint8_t ) {}
void RemoteShip::SetVelocity( float, float ) {}
void RemoteShip::Destroy() {}
void RemoteShip::Launch( uint8_t ) {}
void RemoteShip::PlaceLights() {}
void RemoteShip::Thrust() {}
void RemoteShip::Update() {}
void RemoteShip::ApplyLights() {}
void RemoteShip::Draw() {}
void RemoteShip::DrawShields() {}

const RemoteShipValues &GetRemoteShipValues( int type ) {
	static const RemoteShipValues rows[ SHIP_TYPE_COUNT ] = {
		{ 20.0f, 31, 32, 33 }, { 18.0f, 31, 32, 33 }, { 8.0f, 29, 30, 33 }, { 6.0f, 29, 30, 33 } };
	return rows[ ( type >= 0 && type < SHIP_TYPE_COUNT ) ? type : SHIP_VENGEANCE ];
}
