// NetworkProcessor.h -- the two-player game at work: hosts or joins, runs the join handshake and
// the start and level batches, keeps the connection and game states, watches the link, sends the
// periodic sync and the local ship's frequent reports, and applies every received message once
// per frame. It holds the other player's ship.
//
// One global object, networkProcessor. The two-player screen calls Host or Join and then Process
// while it waits; the level loop calls StartGame before its first frame, Process first in every
// frame, SendLevel, HideRemoteShip and ExpectRemoteLaunch at a level change, and reads the game
// state; the game flow calls Reset after every two-player attempt. Main thread only: the
// session's worker thread reaches it only through the message queue.
//
// Who owns what: the host's asteroid table and power-ups are authoritative; each copy owns its own
// ship and reports it. The client changes level only on the host's level number. Power-ups are
// named by the serial the host gave their spawn. Received values are outside input: every index,
// level and float is checked before it is used, and a record that fails is dropped.
#pragma once

#include "RemoteShip.h"

#include <cstdint>

class GameScreen;
class NetworkMan;
class PowerUp;
struct NetRecord;

enum NetConnState {
	NET_CONN_NONE = 0,         // no session, or reset
	NET_CONN_JOINED = 1,       // this copy joined a host
	NET_CONN_HOSTING = 2,      // this copy hosts a session
	NET_CONN_REMOTE_QUIT = 3,  // the partner quit
	NET_CONN_JOIN_FAILED = 4,  // no connect within the join time-out, or no search could start
	NET_CONN_LINK_LOST = 5     // nothing heard for the link time, or the session dropped the partner
};

enum NetGameState {
	NET_GAME_LOBBY = 0,         // connected or waiting, no game running
	NET_GAME_LOADING = 1,       // the start batch is being exchanged
	NET_GAME_PLAY = 2,          // the game runs; the world moves only now
	NET_GAME_LEVEL_CHANGE = 3,  // a level-change batch is being exchanged
	NET_GAME_ENDED = 4          // the partner quit or the link was lost
};

// Ticks of silence after which the link counts as lost (25 s).
const float kNetLinkTicks = 1500.0f;
// Ticks between two periodic syncs, and between two reports of the local ship's events.
const float kNetSyncTicks = 60.0f;
const float kNetEventTicks = 2.0f;
// Ticks a join may take to connect.
const float kNetJoinTicks = 600.0f;
// Players of a session.
const int kNetMaxPlayers = 2;

// The periodic messages' payloads, assembled here before they are packed.
struct NetAsteroidSyncPayload {
	float x, z;
	uint8_t active;
};
struct NetShipStatePayload {
	float x, z, heading, velocityX, velocityZ;
	uint8_t alive;
};
struct NetHeadingPayload {
	float heading;
};
struct NetPowerUpPositionPayload {
	float x, z;
};

class NetworkProcessor {
public:
	NetworkProcessor();

	// Frees the remote ship, closes the session (the session goes on delivering a quit already
	// sent, a few seconds at most, without holding up the frames), and every field back as
	// constructed but the fast timer.
	void Reset();
	// Hosts a session for game's ship. Only with no session or after the partner quit (the old
	// session is closed first); false when nothing was started or the session could not be hosted
	// (the port is in use), and the state is then none.
	bool Host( GameScreen *game, const char *sessionName );
	// Starts searching for a host at address (digits and dots, or a name) and joining it. The same
	// guard as Host; false when no search could start (bad address), and the state is then none.
	bool Join( GameScreen *game, const char *address );
	// One message to the other copy. A payload above 64 bytes is fatal ("Message Size Too Large").
	// Nothing outside a session.
	void Send( uint8_t kind, uint8_t argument, const uint8_t *payload, int size, bool guaranteed );
	// The host's level-change batch (level number, every table record, end of batch).
	void SendLevel();
	// The host's start batch, once before the level loop's first frame; moves it to loading.
	void StartGame();
	// One step per frame: join, link, periodic sync, the local ship's events, then every waiting
	// message applied in the state the previous one left.
	void Process();
	// At a level change: the remote ship vanishes, and is expected to launch again.
	void HideRemoteShip();
	void ExpectRemoteLaunch();
	// The remote ship is alive or has a launch pending.
	bool IsRemoteInPlay() const;

	// The host, right after each PowerUp::Spawn: gives the power-up its serial and announces it.
	void SendPowerUpSpawned( PowerUp *powerUp );
	// The end of this copy's game (game over or left with Y): the local ship's reports still
	// waiting, then the quit, guaranteed, once per session. It is delivered after Reset too.
	void SendQuit();
	// The partner's last word is in: its quit was taken (its game is over as ours is, or it left),
	// or the session is over. A copy that left with Y waits for this, so that everything the
	// partner counted before it heard of the quit is counted here too.
	bool PartnerDone() const;

	// The UDP port to host or search on; a test sets another before Host or Join.
	void SetPort( unsigned short value ) { port = value; }

	// The record; the screens and the level loop read the states, players, the player id and
	// the link timer, and the level loop writes the game state to level change.
	float linkTimer;
	float timer;              // join time-out while joining; the periodic-sync timer in play
	float fastTimer;          // ticks until the next report of the local ship's events
	int connectionState;      // NetConnState
	int gameState;            // NetGameState
	int players;              // the host's count of players; 0 on the client
	int playerId;             // 1 host, 2 client once told, 0 before and outside a session
	GameScreen *game;         // whose ship is the local ship
	uint8_t joining;
	NetAsteroidSyncPayload asteroidSync;
	NetShipStatePayload shipState;
	NetHeadingPayload heading;
	NetPowerUpPositionPayload powerUpPosition;
	RemoteShip remoteShip;

	// Beyond the record: the serial the host gives the next spawned power-up (1 to 255), the
	// quit sent in this session, and the UDP port.
	uint8_t nextPowerUpSerial;
	uint8_t quitSent;
	unsigned short port;

	// The session reported the partner gone; applied once every message before it is applied.
	uint8_t partnerGone;
	// The record just applied was a partner's break that counted a hit (a ram's report follows
	// it and takes the hit back).
	uint8_t lastBreakCounted;
	// The joining copy: the host reported a break of an asteroid this copy had broken itself at the
	// same time; the hits this copy counted for it (0 ram, 1 shot) wait for the host's cause, told
	// by the next record (a ram's shield hit or loss, or anything else for a shot). -1 none.
	int8_t duplicateBreakHits;
	// The partner's quit came while this copy's game was over too (both ships out): its game
	// ended as a game over, not as a disconnect, and its session going away later ends nothing.
	uint8_t partnerOver;
	// Since this copy's level change, the partner's reports still come from its old level until
	// its next-launch message (kind 25 or 26): its ship states and launches from there do not
	// bring its ship back onto this level's field.
	uint8_t remoteOldLevel;

private:
	NetworkProcessor( const NetworkProcessor & ) = delete;
	NetworkProcessor &operator=( const NetworkProcessor & ) = delete;

	void ClearSession();
	bool InSession() const;
	NetworkMan *Net() const;
	bool MayStartSession();
	void GiveUpStart();
	void SendDirect( uint8_t kind, uint8_t argument, const uint8_t *payload, int size, bool guaranteed,
	                 uint32_t toPlayer );
	void SendTableRecords();
	void SendPowerUpPositions();
	void StepJoin();
	bool LinkWatched() const;
	void EndGame( int why );
	void SendPeriodicSync();
	void SendShipEvents();
	void ReceiveAll();
	// Applies one record in the current state; false when it ends this frame's pass.
	bool Apply( const NetRecord &record );
	bool ApplyLobby( const NetRecord &record );
	void ApplyRemoteShip( const NetRecord &record );
	void ApplyWorld( const NetRecord &record );
	bool ApplyLevelNumber( const NetRecord &record );
	void PartnerLeft();
	// This copy's own game is over or counting down to its end (see GameScreen::BothShipsOut).
	bool GameOverHere() const;
	void ApplyQuit();
	void ApplyLaunch( const NetRecord &record );
};

extern NetworkProcessor networkProcessor;
