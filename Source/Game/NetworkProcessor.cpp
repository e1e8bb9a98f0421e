// NetworkProcessor.cpp -- the two-player game's network step: host, join, batches, syncs,
// reports and the applying of received messages.
#include "NetworkProcessor.h"

#include "NetworkMan.h"

NetworkProcessor networkProcessor;

NetworkProcessor::NetworkProcessor()
	: linkTimer( kNetLinkTicks ), timer( -1.0f ), fastTimer( 0.0f ), connectionState( NET_CONN_NONE ),
	  gameState( NET_GAME_LOBBY ), players( 0 ), playerId( 0 ), game( nullptr ), joining( 0 ), asteroidSync(),
	  shipState(), heading(), powerUpPosition(), nextPowerUpSerial( 1 ), quitSent( 0 ), port( kGamePort ) {}

void NetworkProcessor::Reset() {}
bool NetworkProcessor::Host( GameScreen *, const char * ) { return false; }
bool NetworkProcessor::Join( GameScreen *, const char * ) { return false; }
void NetworkProcessor::Send( uint8_t, uint8_t, const uint8_t *, int, bool ) {}
void NetworkProcessor::SendLevel() {}
void NetworkProcessor::StartGame() {}
void NetworkProcessor::Process() {}
void NetworkProcessor::HideRemoteShip() { remoteShip.alive = 0; }
void NetworkProcessor::ExpectRemoteLaunch() {}
bool NetworkProcessor::IsRemoteInPlay() const { return remoteShip.alive || remoteShip.launchPending; }
void NetworkProcessor::SendPowerUpSpawned( PowerUp * ) {}
void NetworkProcessor::SendQuit() {}
