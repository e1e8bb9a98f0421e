// Mp3Stream.h -- plays one MP3 file at a time, in place of the system's media graph (a source
// filter, an MP3 decoder and an audio renderer driven through control, seeking and audio
// interfaces).
//
// Offers   Mp3Stream: Create (opens the audio output and starts the stream's worker thread),
//          Open (loads a file, stopped at its start; the track loaded before leaves), Close,
//          RunFromStart, Stop, GetCurrentPosition / GetStopPosition, SetVolume (hundredths of a
//          decibel, -10000 silence .. 0 full), Free.
// Positions are counted in sample frames from the start of the track. The stop position is the
//          track's length; the current position equals it exactly once the track has played to
//          its end, and is below it before. Both queries fail (answer false) while no track is
//          loaded. Stop keeps the current position where it was.
// Threads  all calls come from one thread; a worker thread of the stream decodes ahead into a
//          few OpenAL buffers and keeps them queued on one streaming source. Stop, RunFromStart,
//          Open and Close return once the worker has carried them out.
// Does not loop by itself, seek elsewhere than the start, pause, or play anything but MPEG
//          audio (layers 1 to 3, 16-bit output, mono or stereo).
// Needs    libmpg123 and OpenAL Soft (its own device and a context current only on the worker
//          thread, so the engine's 3D sound keeps its own); linked privately.
#pragma once

#include <cstdint>

struct Mp3StreamState;

class Mp3Stream {
public:
	Mp3Stream();
	~Mp3Stream();

	// Opens the audio output. False when there is no sound device (the stream stays unusable
	// and every later call answers false or does nothing). True also when already created.
	bool Create();
	// Stops, unloads the track and closes the output.
	void Free();
	bool IsCreated() const;

	// Loads the MP3 file at path (a real file system path), stopped at its start. False when
	// it cannot be opened or decoded: then no track is loaded (the previous one has left).
	bool Open( const char *path );
	// Unloads the track; the positions fail from then on.
	void Close();
	bool IsLoaded() const;

	// Plays the loaded track from its first frame. False when none is loaded.
	bool RunFromStart();
	// Stops playing; the current position stays where it was.
	void Stop();
	// True while the track is playing (not stopped, not at its end).
	bool IsRunning() const;

	bool GetCurrentPosition( int64_t *position ) const;
	bool GetStopPosition( int64_t *position ) const;

	// Volume in hundredths of a decibel, clamped to -10000 (silence) .. 0 (full, the default).
	void SetVolume( int hundredthsOfDecibel );
	int Volume() const;

private:
	Mp3Stream( const Mp3Stream & ) = delete;
	Mp3Stream &operator=( const Mp3Stream & ) = delete;

	Mp3StreamState *state;
};
