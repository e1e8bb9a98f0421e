// GameEngine_Network.cpp -- the engine object's start and stop of the two-player session.
#include "GameEngine.h"

#include "NetworkMan.h"
#include "NetworkQueue.h"

// Received messages that can wait between two frames of the main thread.
static const int kNetRecordPool = 500;

void GameEngine::StartNetwork() {
	if ( networkMan != nullptr ) {
		return;
	}
	networkMan = new NetworkMan;
	networkMan->Init();
	NetQueue.Init( kNetRecordPool );
}

void GameEngine::StopNetwork() {
	if ( networkMan == nullptr ) {
		return;
	}
	// The session first: after it no handler pushes into the queue.
	networkMan->Shutdown();
	delete networkMan;
	networkMan = nullptr;
	NetQueue.Destroy();
}
