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

WorldSoundHookFn WorldSoundHook = nullptr;
WorldSendHookFn WorldSendHook = nullptr;
int WorldStandInPlayerId = 0;

// TEMPORARY: the sound bank and the network game processor are not in the tree yet; until they
// are, a sound is not played and a message is not sent (the hooks still see them).
void WorldPlaySound( int slot ) {
	if ( WorldSoundHook ) {
		WorldSoundHook( slot );
	}
}

void WorldSend( uint8_t kind, uint8_t argument, const uint8_t *payload, int size, bool guaranteed ) {
	if ( WorldSendHook ) {
		WorldSendHook( kind, argument, payload, size, guaranteed );
	}
}

int WorldOwnPlayerId() {
	return WorldStandInPlayerId;
}
