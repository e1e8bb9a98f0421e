// WorldServices.cpp -- one-line forwards from the asteroids and effects to the game's services.
#include "WorldServices.h"

#include "Config.h"
#include "GameEngine.h"

float WorldFrameTime() {
	return FrameTime;
}

bool WorldLowDetail() {
	return DevConfig.lowDetail != 0;
}

// TEMPORARY: the sound bank and the network game processor are not in the tree yet; until they
// are, a sound is not played and a message is not sent.
void WorldPlaySound( int ) {}

void WorldSend( uint8_t, uint8_t, const uint8_t *, int, bool ) {}

int WorldOwnPlayerId() {
	return 0;
}
