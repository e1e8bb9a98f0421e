// WorldServices.cpp -- one-line forwards from the asteroids and effects to the game's services.
#include "WorldServices.h"

#include "Config.h"
#include "GameEngine.h"
#include "NetworkProcessor.h"
#include "SoundFx.h"

// Reads the frame time, detail setting and network state afresh on each call and passes sounds and
// messages straight on, keeping nothing but two optional hooks.
float WorldFrameTime() {
	return FrameTime;
}

bool WorldLowDetail() {
	return DevConfig.lowDetail != 0;
}

WorldSoundHookFn WorldSoundHook = nullptr;
WorldSendHookFn WorldSendHook = nullptr;

void WorldPlaySound( int slot ) {
	if ( WorldSoundHook ) {
		WorldSoundHook( slot );
	}
	// Reached with or without a hook, which can observe a sound but not suppress it.
	soundFx.Play( slot );
}

void WorldSend( uint8_t kind, uint8_t argument, const uint8_t *payload, int size, bool guaranteed ) {
	if ( WorldSendHook ) {
		WorldSendHook( kind, argument, payload, size, guaranteed );
	}
	// The hook has already run, so it sees even a message that goes nowhere outside a session.
	networkProcessor.Send( kind, argument, payload, size, guaranteed );
}

int WorldOwnPlayerId() {
	return networkProcessor.playerId;
}

bool WorldQuitSent() {
	return networkProcessor.quitSent != 0;
}
