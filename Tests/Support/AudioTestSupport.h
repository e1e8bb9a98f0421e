// AudioTestSupport.h -- sound files for the audio tests, and the measure of what was heard.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A WAV file's bytes: a sine tone, PCM of the given channels (1, 2) and bits (8, 16).
std::vector<unsigned char> MakeToneWavBytes( int sampleRate, int channels, int bits, float seconds, float frequency,
                                             float amplitude );
bool WriteFileBytes( const std::string &path, const std::vector<unsigned char> &bytes );

// An MP3 file of a sine tone, made with sox and encoded with lame. False when either fails.
// Without the info tag the file does not say its length in its first frame.
bool MakeToneMp3( const std::string &path, float seconds, float frequency, bool infoTag = true );
// True when sox and lame are on the PATH.
bool HaveMp3Tools();

// Sends OpenAL Soft's output to a WAV file instead of a device: writes the configuration file
// confPath ([wave] file=wavPath, 16-bit stereo at 44100 Hz) and sets ALSOFT_DRIVERS=wave and
// ALSOFT_CONF. Must run before the first OpenAL call of the program.
bool UseWaveOutput( const std::string &confPath, const std::string &wavPath );

// What a WAV file written by the wave backend holds: the largest absolute sample (0..1) and
// the root mean square over all samples. False when the file cannot be read.
struct HeardSound {
	float peak = 0.0f;
	float rms = 0.0f;
	long frames = 0;
	int channels = 0;
	// Root mean square of each channel (left, right) for a stereo file.
	float channelRms[2] = { 0.0f, 0.0f };
};
bool MeasureWav( const std::string &path, HeardSound &out );

// A ZIP archive of the given (name, contents) entries, stored without compression.
bool WriteStoredZip( const std::string &path,
                     const std::vector<std::pair<std::string, std::vector<unsigned char>>> &entries );
