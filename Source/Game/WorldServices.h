// WorldServices.h -- the game services that the asteroids and the effects call: frame time,
// detail setting, sound effects and the two-player messages. One place, so that the world's
// own code reads the same whichever component provides each service.
#pragma once

#include <cstdint>

// Ticks of 1/60 s since the previous frame.
float WorldFrameTime();
// The low-detail setting of the configuration.
bool WorldLowDetail();
// A sound effect of the bank, at the world origin.
void WorldPlaySound( int slot );
// One two-player message to the other copy through the network game processor (payload at most
// 64 bytes); nothing outside a session.
void WorldSend( uint8_t kind, uint8_t argument, const uint8_t *payload, int size, bool guaranteed );
// This copy's player id, as the network game processor has it: 0 outside a session, 1 host, 2
// the joining copy.
int WorldOwnPlayerId();
// Two-player game: this copy has sent its quit (its game is over, or its player left). What it
// would break from now on is not counted: the other copy no longer takes its reports.
bool WorldQuitSent();

// For tests: when set, called first by WorldPlaySound and WorldSend with what they were given
// (in every build; the game leaves them null).
typedef void ( *WorldSoundHookFn )( int slot );
typedef void ( *WorldSendHookFn )( uint8_t kind, uint8_t argument, const uint8_t *payload, int size, bool guaranteed );
extern WorldSoundHookFn WorldSoundHook;
extern WorldSendHookFn WorldSendHook;

