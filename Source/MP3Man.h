// MP3Man.h -- the background music: the MP3 files of the music folder played one after
// another in random order, with the keys N (next track), M (stop), comma and full stop
// (volume down and up).
#pragma once

#include <cstdint>

class MP3Man {
public:
	MP3Man();

	// Finds the MP3 files of the folder (a game path; a trailing backslash is dropped). No file,
	// no such folder, or a folder path over 511 characters: no music for the whole run. Does
	// nothing when a track list exists.
	void Init( const char *folder );
	// Once per frame, after the frame is presented: the music keys, then the end-of-track check.
	void Update();
	// Releases the track list and the player.
	void Free();

	// The path of track i (folder, a backslash and the file name), or null.
	const char *Track( int i ) const;

	char *trackList;    // count entries of kEntryBytes, each a terminated path; null = no music
	int32_t count;      // tracks in the list
	int32_t current;    // the track started last; -1 = none yet
	float checkTimer;   // ticks to the next end-of-track check; below 0 = at the next update
	uint8_t paused;     // 1 after M, 0 after N
	float keyTimer;     // repeat delay of the volume keys; below 0 = ready
	int32_t volume;     // the player's volume step, 0..63

	static const int kEntryBytes = 512;

private:
	void StartRandomTrack();
	int DrawTrack() const;
};

extern MP3Man mp3Man;
