// Snd_local.h -- private state of the engine's 3D sound (SndDevice, SndSamples, SndVoices).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <vector>

struct SND_Voice {
	ALuint source;  // the OpenAL source this voice plays through
	int sample;     // sample index it was made for; -1 while free
	bool busy;      // taken by SND_CreateVoice, not yet seen finished
	bool started;   // SND_PlayVoice was called since it was taken
};

struct SndSample {
	ALuint buffer;  // 0 = empty entry
};

struct SndState {
	ALCdevice *device = nullptr;
	ALCcontext *context = nullptr;
	std::vector<SndSample> samples;
	std::vector<SND_Voice> voices;
};

extern SndState snd;

// The layout of a PCM WAV file's sound data, as found in its bytes.
struct SndWavData {
	int channels;               // 1 or 2
	int bitsPerSample;          // 8 or 16
	int sampleRate;             // frames a second
	const unsigned char *data;  // first byte of the sound data, inside the parsed bytes
	size_t bytes;               // a whole number of frames, at least one
};

// Reads a RIFF/WAVE file's format and data chunks. False when it is not RIFF/WAVE, not PCM,
// not 8/16-bit mono/stereo, or holds no sound data; every chunk size is checked against the
// bytes there are. The reason, in words, goes to why when it is given.
bool SndParseWav( const unsigned char *bytes, size_t size, SndWavData &out, const char **why = nullptr );

// Stops every voice that plays a sample and detaches its buffer (before samples are freed).
void SndDetachAllVoices();
