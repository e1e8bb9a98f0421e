// Mp3Player.h -- plays one MP3 file at a time for the music manager: start a track from its
// beginning, stop, volume in 64 steps, optional looping, and the positions of the track.
// A module with one set of state; all calls on the main thread.
#pragma once

#include <cstdint>

namespace Mp3Player {

const int kVolumeSteps = 64;
// Hundredths of a decibel for each volume step: 0 is silence, 63 full volume.
extern const int VolumeTable[kVolumeSteps];

// Results of Play.
enum {
	PLAY_STARTED = 0,
	PLAY_FAILED = 1,   // the file is there but could not be started (not MP3, no sound output)
	PLAY_NO_FILE = 2   // nothing exists at the path
};

// Opens the music output. 0, or negative when there is no sound output (every later call then
// does nothing and Play answers PLAY_FAILED).
int Init();
// Plays the file at path (a game path) from its start; with loop 1 PollLoop starts it again at
// its end. The track playing before stops and leaves.
int Play( const char *path, int loop );
void Stop();
// Step 0..63 (clamped); nothing before the first Play of a file that exists.
void SetVolume( int step );
// Once per frame: starts a looping track again when it has reached its end.
void PollLoop();
// Stops and releases everything.
void Shutdown();

// The positions of the track loaded (sample frames from its start); false with no track.
// They are equal exactly when the track has played to its end.
bool GetStopPosition( int64_t *position );
bool GetCurrentPosition( int64_t *position );

// For tests: the output's volume in hundredths of a decibel (0 when there is no output), and
// whether a track is playing.
int OutputVolume();
bool IsPlaying();

}  // namespace Mp3Player
