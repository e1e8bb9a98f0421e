// NetworkProcessor.cpp -- the two-player game's network step: host, join, the start and level
// batches, the periodic sync and the local ship's reports. What arrives is applied in
// NetworkProcessor_Receive.cpp.
#include "NetworkProcessor.h"
#include "NetworkProcessor_local.h"

#include "Asteroid.h"
#include "AsteroidTable.h"
#include "ErrorReport.h"
#include "GameEngine.h"
#include "GameScreen.h"
#include "GameStats.h"
#include "NetMessage.h"
#include "NetworkMan.h"
#include "NetworkQueue.h"
#include "PowerUp.h"

#include <cstring>

// Runs one copy's side of a two-player session: it opens or joins the session, sends game state
// and ends the game when the link goes silent. Process drives it once a frame, through the join
// poll, the link timer, the periodic sync, the ship's reports and, last, the received messages.
// Player 1 is the host and owns the asteroid table and the power-ups, so the level batches and
// their syncs leave from that copy, while both copies report their own ship. connectionState
// decides whether anything is sent or received in a frame, and gameState decides whether the sync
// runs. Host or Join must succeed before a game starts, and Reset returns the processor to its
// idle state.
static const char *const kSource = "Source\\Game\\NetworkProcessor";

NetworkProcessor networkProcessor;

// A timer of -1 makes the first frame of play send a full sync at once, since Process sends when
// the timer is below zero.
NetworkProcessor::NetworkProcessor()
	: linkTimer( kNetLinkTicks ), timer( -1.0f ), fastTimer( 0.0f ), connectionState( NET_CONN_NONE ),
	  gameState( NET_GAME_LOBBY ), players( 0 ), playerId( 0 ), game( nullptr ), joining( 0 ), asteroidSync(),
	  shipState(), heading(), powerUpPosition(), nextPowerUpSerial( 1 ), quitSent( 0 ), port( kGamePort ),
	  partnerGone( 0 ), lastBreakCounted( 0 ), duplicateBreakHits( -1 ), partnerOver( 0 ), remoteOldLevel( 0 ) {}

// Puts the session's fields back to their starting values but keeps port and fastTimer. The remote
// ship is not touched either, which is why Reset releases it separately.
void NetworkProcessor::ClearSession() {
	linkTimer = kNetLinkTicks;
	timer = -1.0f;
	connectionState = NET_CONN_NONE;
	gameState = NET_GAME_LOBBY;
	players = 0;
	playerId = 0;
	game = nullptr;
	joining = 0;
	asteroidSync = NetAsteroidSyncPayload();
	shipState = NetShipStatePayload();
	heading = NetHeadingPayload();
	powerUpPosition = NetPowerUpPositionPayload();
	nextPowerUpSerial = 1;
	quitSent = 0;
	partnerGone = 0;
	lastBreakCounted = 0;
	duplicateBreakHits = -1;
	partnerOver = 0;
	remoteOldLevel = 0;
}

void NetworkProcessor::Reset() {
	remoteShip.Release();
	// The session's close returns at once: what was sent guaranteed -- a quit above all -- goes
	// on being sent by the session's own thread, a few seconds at most, so the frames go on.
	gameEngine.StopNetwork();
	ClearSession();
}

// False after a quit, a lost link or a failed join, so those states stop Process before it sends
// or receives.
bool NetworkProcessor::InSession() const {
	return connectionState == NET_CONN_JOINED || connectionState == NET_CONN_HOSTING;
}

NetworkMan *NetworkProcessor::Net() const {
	return gameEngine.networkMan;
}

// Host and Join run with no session, or after the partner quit (the old session is closed then).
bool NetworkProcessor::MayStartSession() {
	// A failed join and a lost link are refused here just like a running session. Reset must bring
	// the state back to NET_CONN_NONE before another attempt.
	if ( connectionState != NET_CONN_NONE && connectionState != NET_CONN_REMOTE_QUIT ) {
		return false;
	}
	if ( connectionState == NET_CONN_REMOTE_QUIT ) {
		gameEngine.StopNetwork();
	}
	gameEngine.StartNetwork();
	gameEngine.networkMan->SetPort( port );
	linkTimer = kNetLinkTicks;
	quitSent = 0;
	partnerGone = 0;
	lastBreakCounted = 0;
	duplicateBreakHits = -1;
	partnerOver = 0;
	remoteOldLevel = 0;
	nextPowerUpSerial = 1;
	return true;
}

// A session that could not start leaves nothing open: the caller shows the failure.
void NetworkProcessor::GiveUpStart() {
	gameEngine.StopNetwork();
	connectionState = NET_CONN_NONE;
	joining = 0;
}

bool NetworkProcessor::Host( GameScreen *game_, const char *sessionName ) {
	if ( !MayStartSession() ) {
		return false;
	}
	game = game_;
	if ( !Net()->HostSession( sessionName != nullptr ? sessionName : "", kNetMaxPlayers ) ) {
		GiveUpStart();
		return false;
	}
	// The state changes only once the session is open, so a failed start never looks like hosting.
	// The host counts itself, so players is 1 until somebody joins, and StartGame needs more than
	// 1.
	connectionState = NET_CONN_HOSTING;
	gameState = NET_GAME_LOBBY;
	playerId = 1;
	players = 1;
	return true;
}

bool NetworkProcessor::Join( GameScreen *game_, const char *address ) {
	if ( !MayStartSession() ) {
		return false;
	}
	// The timer has two uses: here it limits the wait for a host, and in play it spaces the syncs.
	// The two never overlap, because Process returns early while joining is set.
	timer = kNetJoinTicks;
	game = game_;
	if ( !Net()->FindHosts( address != nullptr ? address : "" ) ) {
		GiveUpStart();
		return false;
	}
	// Success here means only that the search has begun. connectionState stays as it was until
	// StepJoin sees the result in a later frame.
	joining = 1;
	return true;
}

void NetworkProcessor::Send( uint8_t kind, uint8_t argument, const uint8_t *payload, int size, bool guaranteed ) {
	if ( payload != nullptr && size > kNetPayloadMax ) {
		FatalError( "Message Size Too Large", kSource, __LINE__ );
	}
	// Without a payload the size is dropped, so the message goes out as its header alone.
	if ( payload == nullptr || size < 0 ) {
		size = 0;
	}
	NetworkMan *net = Net();
	if ( net == nullptr ) {
		return;
	}
	uint8_t buffer[ kNetMessageMax ];
	buffer[ 0 ] = kind;
	buffer[ 1 ] = argument;
	if ( size > 0 ) {
		std::memcpy( buffer + kNetHeaderSize, payload, static_cast<size_t>( size ) );
	}
	// The kinds both copies count (breaks, shots) travel guaranteed whoever sends them.
	const NetKindLayout *layout = NetKindInfo( kind );
	if ( guaranteed || ( layout != nullptr && layout->guaranteed ) ) {
		net->SendToAllGuaranteed( buffer, static_cast<uint32_t>( size + kNetHeaderSize ) );
	} else {
		net->SendToAll( buffer, static_cast<uint32_t>( size + kNetHeaderSize ) );
	}
	// Reached only when there is a session object to send through, so a quit that had nowhere to
	// go is not marked as sent.
	if ( kind == MSG_QUIT ) {
		quitSent = 1;
	}
}

// Safe to repeat: quitSent lets one quit out per session, however often the abort question and the
// game-over step ask for it.
void NetworkProcessor::SendQuit() {
	if ( quitSent || !InSession() ) {
		return;
	}
	// A shot or torpedo counted here but not yet reported would reach the partner after the
	// quit, which ends its taking of messages: it goes first.
	SendShipEvents();
	Send( MSG_QUIT, static_cast<uint8_t>( playerId ), nullptr, 0, true );
}

bool NetworkProcessor::PartnerDone() const {
	// A host still alone has nobody to answer its quit, so leaving need not wait for the time
	// limit.
	const bool nobody = playerId == 1 && players < 2;
	return partnerOver || nobody || !InSession() || gameState == NET_GAME_ENDED;
}

// The processor's own messages, straight to the session.
void NetworkProcessor::SendDirect( uint8_t kind, uint8_t argument, const uint8_t *payload, int size,
                                   bool guaranteed, uint32_t toPlayer ) {
	NetworkMan *net = Net();
	if ( net == nullptr ) {
		return;
	}
	uint8_t buffer[ kNetMessageMax ];
	const int length = NetBuildMessage( buffer, kind, argument, payload, size );
	// A message that could not be built is dropped without an error.
	if ( length <= 0 ) {
		return;
	}
	// A named receiver takes precedence: the guaranteed flag is not looked at then.
	if ( toPlayer != 0 ) {
		net->SendToPlayer( buffer, static_cast<uint32_t>( length ), toPlayer );
	} else if ( guaranteed ) {
		net->SendToAllGuaranteed( buffer, static_cast<uint32_t>( length ) );
	} else {
		net->SendToAll( buffer, static_cast<uint32_t>( length ) );
	}
}

// Every record of the table in index order; a two-player table never holds more than a byte
// can name.
void NetworkProcessor::SendTableRecords() {
	for ( int32_t i = 0; i < AsteroidTable.count && i <= kNetLastIndex; i++ ) {
		const Asteroid &a = AsteroidTable.begin[ i ];
		NetAsteroidRecord record;
		record.velocityX = a.velocity[ 0 ];
		record.velocityZ = a.velocity[ 2 ];
		record.spinX = a.spin[ 0 ];
		record.spinY = a.spin[ 1 ];
		record.spinZ = a.spin[ 2 ];
		record.positionX = a.X();
		record.positionZ = a.Z();
		// Inactive asteroids are sent too, each under its own table index, because the later syncs
		// name an asteroid by that index alone.
		record.active = a.active ? 1 : 0;
		record.kind = static_cast<uint8_t>( a.kind );
		record.size = static_cast<uint8_t>( a.size );
		uint8_t payload[ kNetPayloadMax ];
		const int size = NetPackAsteroidRecord( payload, record );
		SendDirect( MSG_ASTEROID_RECORD, static_cast<uint8_t>( i ), payload, size, true, 0 );
	}
}

void NetworkProcessor::SendPowerUpPositions() {
	for ( PowerUp *p = PowerUpLiveList; p != nullptr; p = p->next ) {
		if ( p->serial == 0 || p->solid.entity == nullptr ) {
			continue;  // never announced: the partner has no name for it
		}
		powerUpPosition.x = p->solid.entity->position.x;
		powerUpPosition.z = p->solid.entity->position.z;
		NetPowerUpPosition position;
		position.positionX = powerUpPosition.x;
		position.positionZ = powerUpPosition.z;
		uint8_t payload[ kNetPayloadMax ];
		const int size = NetPackPowerUpPosition( payload, position );
		SendDirect( MSG_POWERUP_POSITION, p->serial, payload, size, true, 0 );
	}
}

// Does nothing on the joined copy, so both copies may call it at a level change. The level number
// goes first and the end mark last, with the new table between them.
void NetworkProcessor::SendLevel() {
	if ( playerId != 1 || !InSession() ) {
		return;
	}
	SendDirect( MSG_LEVEL_NUMBER, static_cast<uint8_t>( GameStats.level & 0xFF ), nullptr, 0, true, 0 );
	SendTableRecords();
	SendDirect( MSG_END_OF_BATCH, static_cast<uint8_t>( playerId ), nullptr, 0, true, 0 );
}

void NetworkProcessor::StartGame() {
	// Both copies call this when play begins, but only a host with a partner, still in the lobby,
	// gets past this line. A second call finds the state already at loading and sends nothing.
	if ( gameState != NET_GAME_LOBBY || playerId != 1 || players <= 1 || !InSession() ) {
		return;
	}
	gameState = NET_GAME_LOADING;
	SendDirect( MSG_START_GAME, static_cast<uint8_t>( playerId ), nullptr, 0, true, 0 );
	SendTableRecords();
	SendPowerUpPositions();
	SendDirect( MSG_END_OF_BATCH, static_cast<uint8_t>( playerId ), nullptr, 0, true, 0 );
}

void NetworkProcessor::SendPowerUpSpawned( PowerUp *powerUp ) {
	if ( powerUp == nullptr ) {
		return;
	}
	powerUp->serial = nextPowerUpSerial;
	// Serials run from 1 to 255 and then start again at 1: after 254 comes 255, then 1. Zero is
	// skipped because SendPowerUpPositions takes it for a power-up that was never announced.
	nextPowerUpSerial = nextPowerUpSerial == 255 ? 1 : static_cast<uint8_t>( nextPowerUpSerial + 1 );
	NetPowerUpSpawned spawned;
	spawned.velocityX = powerUp->velocity[ 0 ];
	spawned.velocityZ = powerUp->velocity[ 2 ];
	spawned.spinY = powerUp->spin[ 1 ];
	spawned.positionX = powerUp->solid.entity != nullptr ? powerUp->solid.entity->position.x : 0.0f;
	spawned.positionZ = powerUp->solid.entity != nullptr ? powerUp->solid.entity->position.z : 0.0f;
	spawned.kind = static_cast<uint32_t>( powerUp->kind );
	spawned.travelAxis = powerUp->travelAxis;
	uint8_t payload[ kNetPayloadMax ];
	const int size = NetPackPowerUpSpawned( payload, spawned );
	Send( MSG_POWERUP_SPAWNED, powerUp->serial, payload, size, true );
}

void NetworkProcessor::HideRemoteShip() {
	remoteShip.alive = 0;
	remoteShip.thrusting = 0;
	remoteOldLevel = 1;
}

// Called after HideRemoteShip at a level change. The pending launch keeps IsRemoteInPlay true
// while the other ship is hidden, so the game-over rule does not take it for lost.
void NetworkProcessor::ExpectRemoteLaunch() {
	if ( remoteShip.type != RemoteShip::TYPE_NONE ) {
		remoteShip.launchPending = 1;
	}
}

bool NetworkProcessor::IsRemoteInPlay() const {
	return remoteShip.alive != 0 || remoteShip.launchPending != 0;
}

void NetworkProcessor::StepJoin() {
	// A missing session object counts as result 2, a failed join. Result 1 means joined, and other
	// values mean still waiting.
	const int result = Net() != nullptr ? Net()->PollJoin() : 2;
	if ( result == 1 ) {
		connectionState = NET_CONN_JOINED;
		linkTimer = kNetLinkTicks;
		// The host learns the ship type from this request, so the game screen's ship must have its
		// type before Join is called.
		const int shipType = game != nullptr ? game->ship.type : 0;
		SendDirect( MSG_JOIN_REQUEST, static_cast<uint8_t>( shipType ), nullptr, 0, true, 0 );
		joining = 0;
	} else if ( result == 2 ) {
		connectionState = NET_CONN_JOIN_FAILED;
		joining = 0;
	} else {
		timer -= FrameTime;
		if ( timer < 0.0f ) {
			joining = 0;
			connectionState = NET_CONN_JOIN_FAILED;
		}
	}
}

// Loading, play and level change watch the link; so does a joined copy in the lobby, whose host
// may be gone before the game starts.
bool NetworkProcessor::LinkWatched() const {
	if ( gameState == NET_GAME_LOADING || gameState == NET_GAME_PLAY || gameState == NET_GAME_LEVEL_CHANGE ) {
		return true;
	}
	// A host in the lobby is left out, so it can wait for a second player without a time limit.
	return gameState == NET_GAME_LOBBY && connectionState == NET_CONN_JOINED;
}

// The reason given replaces the joined or hosting state, so InSession turns false and Process
// sends nothing more in that same frame.
void NetworkProcessor::EndGame( int why ) {
	connectionState = why;
	gameState = NET_GAME_ENDED;
}

void NetworkProcessor::SendPeriodicSync() {
	if ( playerId == 1 ) {
		for ( int32_t i = 0; i < AsteroidTable.count && i <= kNetLastIndex; i++ ) {
			Asteroid &a = AsteroidTable.begin[ i ];
			// Active asteroids go out in every sync. An inactive one goes out only when
			// TakeChanged answers true, and the short circuit means it is not asked about active
			// ones.
			if ( !a.active && !a.TakeChanged() ) {
				continue;
			}
			asteroidSync.x = a.X();
			asteroidSync.z = a.Z();
			asteroidSync.active = a.active ? 1 : 0;
			NetAsteroidSync sync;
			sync.positionX = asteroidSync.x;
			sync.positionZ = asteroidSync.z;
			sync.active = asteroidSync.active;
			uint8_t payload[ kNetPayloadMax ];
			const int size = NetPackAsteroidSync( payload, sync );
			SendDirect( MSG_ASTEROID_SYNC, static_cast<uint8_t>( i ), payload, size, true, 0 );
		}
	}
	if ( game != nullptr ) {
		const PlayerShip &ship = game->ship;
		const PR_Entity *entity = ship.model.entity;
		shipState.x = entity != nullptr ? entity->position.x : 0.0f;
		shipState.z = entity != nullptr ? entity->position.z : 0.0f;
		shipState.heading = entity != nullptr ? entity->angles.y : 0.0f;
		shipState.velocityX = ship.velocity[ 0 ];
		shipState.velocityZ = ship.velocity[ 2 ];
		shipState.alive = ship.alive ? 1 : 0;
		NetShipState state;
		state.positionX = shipState.x;
		state.positionZ = shipState.z;
		state.heading = shipState.heading;
		state.velocityX = shipState.velocityX;
		state.velocityZ = shipState.velocityZ;
		state.alive = shipState.alive;
		uint8_t payload[ kNetPayloadMax ];
		const int size = NetPackShipState( payload, state );
		SendDirect( MSG_SHIP_STATE, static_cast<uint8_t>( playerId ), payload, size, true, 0 );
	}
	if ( playerId == 1 ) {
		SendPowerUpPositions();
	}
}

// The local ship's frequent reports. The heading may be lost (the next ship state corrects it);
// every shot and torpedo is reported, guaranteed, since both copies count them.
void NetworkProcessor::SendShipEvents() {
	if ( game == nullptr ) {
		return;
	}
	PlayerShip &ship = game->ship;
	const uint8_t self = static_cast<uint8_t>( playerId );
	// Several turns between two reports become one message that carries the latest heading.
	if ( ship.turned ) {
		ship.turned = 0;
		heading.heading = ship.model.entity != nullptr ? ship.model.entity->angles.y : 0.0f;
		NetShipHeading message;
		message.heading = heading.heading;
		uint8_t payload[ kNetPayloadMax ];
		const int size = NetPackShipHeading( payload, message );
		SendDirect( MSG_SHIP_HEADING, self, payload, size, false, 0 );
	}
	// The counter is worked off one message at a time: three shots since the last report give
	// three messages and leave it at zero.
	for ( ; ship.firedPrimary > 0; ship.firedPrimary-- ) {
		SendDirect( MSG_FIRE_PRIMARY, self, nullptr, 0, true, 0 );
	}
	for ( ; ship.firedTorpedo > 0; ship.firedTorpedo-- ) {
		SendDirect( MSG_FIRE_TORPEDO, self, nullptr, 0, true, 0 );
	}
}

// The two-player step calls this before it sets FrameTime to zero for loading and level changes,
// so the link timer still counts down in those states.
void NetworkProcessor::Process() {
	if ( joining ) {
		StepJoin();
		return;  // nothing else in a frame that polled the join
	}
	if ( LinkWatched() ) {
		linkTimer -= FrameTime;
		if ( linkTimer < 0.0f ) {
			EndGame( NET_CONN_LINK_LOST );
		}
	}
	if ( !InSession() ) {
		return;
	}
	if ( gameState == NET_GAME_PLAY ) {
		// The timer must fall below zero, and the sending frame does not count down. With frames
		// of one tick, a period of 10 would run from 10 to -1 in 11 frames and send in the 12th.
		if ( timer < 0.0f ) {
			SendPeriodicSync();
			timer = kNetSyncTicks;
		} else {
			timer -= FrameTime;
		}
	}
	// Unlike the sync, this runs in every game state while the session lasts, so shots still
	// waiting when play stops are reported too.
	if ( fastTimer < 0.0f ) {
		SendShipEvents();
		fastTimer = kNetEventTicks;
	} else {
		fastTimer -= FrameTime;
	}
	// Messages are applied last, so a state they change affects the link check and the sync from
	// the next call on.
	ReceiveAll();
}
