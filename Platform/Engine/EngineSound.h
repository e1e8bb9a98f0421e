// EngineSound.h -- the engine's 3D sound.
//
// Replaces  the old engine's 3D sound over DirectSound; here OpenAL Soft mixes and plays it.
// Offers    SND_InitializeSound / SND_ShutdownSound; a table of samples (SND_AllocSamples,
//           SND_LoadWAV, SND_FreeSamples); a pool of voices (SND_AllocVoices, SND_CreateVoice,
//           SND_SetVoicePosition, SND_SetVoiceDistances, SND_SetVoiceVolume, SND_PlayVoice,
//           SND_FreeVoices); SND_Update once per frame: a voice that has finished is free again,
//           and the listener takes the place and direction of the current camera
//           (PR_CurrentCamera), so a sound to the camera's right is heard on the right.
// No device when no sound device can be opened, SND_InitializeSound answers 0 and every later
//           call still works but keeps nothing: every load answers -1 and no voice is given.
// Distance  inverse distance clamped: full volume inside the minimum distance, min / d beyond
//           it, no further fall-off past the maximum distance (DirectSound's own model).
// Does not  stream, change pitch, shift for speed (Doppler) or add reverb. Reads 8- and 16-bit
//           PCM WAV files, mono or stereo; only mono samples are placed in 3D, stereo ones are
//           heard as they are.
// Needs     OpenAL Soft (ALSOFT_DRIVERS / ALSOFT_CONF choose its backend, e.g. null or wave for
//           tests); EngineReadFile, so that samples come from the open archive.
#pragma once

// One playing (or ready) sound; owned by the engine's pool, never freed by the caller.
struct SND_Voice;

// What SND_LoadWAV answers for a file that is not there (in the open archive or on disk).
// Every other failure (not a PCM WAV, no data, no device, the table full) answers -1.
enum { SND_LOAD_NO_FILE = -2 };

// Opens the sound device and the listener. Returns 1 with a device (also when already open),
// 0 when there is none: the game then runs silent.
int SND_InitializeSound();
// Closes the device after freeing voices and samples. Safe when nothing is open.
void SND_ShutdownSound();

// Sizes the sample table (the game uses 256); samples loaded before are freed.
void SND_AllocSamples( int count );
// Loads a WAV file through the engine's file reads and returns its sample index (0 and up),
// -1 when it cannot be used, SND_LOAD_NO_FILE when it is not there.
int SND_LoadWAV( const char *file );
// Frees every sample (voices that play one are stopped first) and the table.
void SND_FreeSamples();

// Sizes the voice pool (the game uses 20: at most 20 sounds at once); voices made before are
// stopped and freed.
void SND_AllocVoices( int count );
// Takes a free voice for a sample, looping or not (loop 0). Null when no voice is free, the
// sample index is not loaded, or there is no device. The voice stays taken until it has been
// played to its end and a later SND_Update has seen that.
SND_Voice *SND_CreateVoice( int sample, int loop );
// Position in world units, the engine's left-handed coordinates. Null voices are ignored by
// every call below.
void SND_SetVoicePosition( SND_Voice *voice, float x, float y, float z );
// Full volume up to minDistance; beyond it the volume falls as minDistance / distance, and
// stops falling at maxDistance.
void SND_SetVoiceDistances( SND_Voice *voice, float minDistance, float maxDistance );
// 0.0 silent .. 1.0 full volume (clamped).
void SND_SetVoiceVolume( SND_Voice *voice, float volume );
// Starts the voice from the beginning of its sample.
void SND_PlayVoice( SND_Voice *voice );
// Stops and frees every voice and the pool.
void SND_FreeVoices();

// Once per frame: frees voices that have finished and moves the listener to the current
// camera (at the origin, looking along +z, while there is none).
void SND_Update();

// For tests: voices taken now, and samples loaded now.
int SND_BusyVoiceCount();
int SND_LoadedSampleCount();
