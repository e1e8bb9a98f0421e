// SndSamples.cpp -- the engine's table of sound samples, loaded from PCM WAV files.
//
// Replaces  the old engine's WAV loader into DirectSound buffers.
// Offers    SND_AllocSamples, SND_LoadWAV, SND_FreeSamples, SND_LoadedSampleCount; SndParseWav.
// Does not  read compressed WAV formats (ADPCM, float, A-law), more than two channels, or
//           anything but RIFF/WAVE. A missing file is an answer, not an error: the caller
//           decides what to say about it.
// Needs     EngineReadFile (the open archive, or disk); an open device (SndDevice.cpp).
#include "EngineSound.h"

#include "EngineFiles.h"
#include "Snd_local.h"

#include <cstdint>
#include <cstring>

static uint32_t ReadU32( const unsigned char *p ) {
	return static_cast<uint32_t>( p[0] ) | static_cast<uint32_t>( p[1] ) << 8 |
	       static_cast<uint32_t>( p[2] ) << 16 | static_cast<uint32_t>( p[3] ) << 24;
}

static uint16_t ReadU16( const unsigned char *p ) {
	return static_cast<uint16_t>( p[0] | p[1] << 8 );
}

bool SndParseWav( const unsigned char *bytes, size_t size, SndWavData &out, const char **why ) {
	const char *unused = nullptr;
	const char *&reason = why ? *why : unused;
	const uint16_t kFormatPcm = 1;
	const uint16_t kFormatExtensible = 0xFFFE;
	if ( !bytes || size < 12 || std::memcmp( bytes, "RIFF", 4 ) != 0 || std::memcmp( bytes + 8, "WAVE", 4 ) != 0 ) {
		reason = size == 0 ? "the file is empty" : "not a RIFF/WAVE file";
		return false;
	}
	bool haveFormat = false;
	int channels = 0;
	int bits = 0;
	int rate = 0;
	size_t at = 12;
	while ( size - at >= 8 ) {
		const unsigned char *chunk = bytes + at;
		const size_t length = ReadU32( chunk + 4 );
		const size_t body = at + 8;
		const size_t available = size - body;
		if ( std::memcmp( chunk, "fmt ", 4 ) == 0 ) {
			if ( length < 16 || length > available ) {
				reason = "the format chunk is cut short";
				return false;
			}
			const unsigned char *f = bytes + body;
			uint16_t tag = ReadU16( f );
			// The extensible header names its real format in the first two bytes of its GUID.
			if ( tag == kFormatExtensible && length >= 40 ) {
				tag = ReadU16( f + 24 );
			}
			channels = ReadU16( f + 2 );
			rate = static_cast<int>( ReadU32( f + 4 ) );
			const int blockAlign = ReadU16( f + 12 );
			bits = ReadU16( f + 14 );
			if ( tag != kFormatPcm ) {
				reason = "not PCM sound (ADPCM, float or another coding)";
				return false;
			}
			if ( ( channels != 1 && channels != 2 ) || ( bits != 8 && bits != 16 ) || rate <= 0 ||
			     blockAlign != channels * bits / 8 ) {
				reason = "not 8 or 16-bit mono or stereo sound";
				return false;
			}
			haveFormat = true;
		} else if ( std::memcmp( chunk, "data", 4 ) == 0 ) {
			if ( !haveFormat ) {
				reason = "the sound data comes before its format";
				return false;
			}
			// A file cut short keeps the frames it still has.
			size_t dataBytes = length < available ? length : available;
			const size_t frame = static_cast<size_t>( channels * bits / 8 );
			dataBytes -= dataBytes % frame;
			if ( dataBytes == 0 ) {
				reason = "its sound data is empty";
				return false;
			}
			out.channels = channels;
			out.bitsPerSample = bits;
			out.sampleRate = rate;
			out.data = bytes + body;
			out.bytes = dataBytes;
			return true;
		}
		if ( length > available ) {
			reason = "a chunk runs past the end of the file";
			return false;
		}
		// Chunks are padded to an even length.
		const size_t next = length + ( length & 1 );
		if ( next >= available ) {
			break;
		}
		at = body + next;
	}
	reason = haveFormat ? "it holds no sound data" : "it has no format chunk";
	return false;
}

void SND_AllocSamples( int count ) {
	SND_FreeSamples();
	if ( count > 0 ) {
		snd.samples.assign( static_cast<size_t>( count ), SndSample{ 0 } );
	}
}

int SND_LoadWAV( const char *file ) {
	if ( !snd.context || !file ) {
		return -1;
	}
	size_t slot = 0;
	while ( slot < snd.samples.size() && snd.samples[slot].buffer != 0 ) {
		++slot;
	}
	std::vector<unsigned char> bytes;
	std::string why;
	if ( !EngineReadFile( file, bytes, &why ) ) {
		if ( why == kEngineNoSuchFile ) {
			return SND_LOAD_NO_FILE;
		}
		EngineReportLoadFailure( file, why.c_str() );
		return -1;
	}
	if ( slot == snd.samples.size() ) {
		EngineReportLoadFailure( file, "the sample table is full" );
		return -1;
	}
	SndWavData wav;
	const char *refused = nullptr;
	if ( !SndParseWav( bytes.data(), bytes.size(), wav, &refused ) ) {
		EngineReportLoadFailure( file, refused );
		return -1;
	}
	ALenum format;
	if ( wav.channels == 1 ) {
		format = wav.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
	} else {
		format = wav.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
	}
	ALuint buffer = 0;
	alGetError();
	alGenBuffers( 1, &buffer );
	if ( alGetError() != AL_NO_ERROR ) {
		return -1;
	}
	// WAV data is little-endian, as the machines we build for.
	alBufferData( buffer, format, wav.data, static_cast<ALsizei>( wav.bytes ), wav.sampleRate );
	if ( alGetError() != AL_NO_ERROR ) {
		alDeleteBuffers( 1, &buffer );
		return -1;
	}
	snd.samples[slot].buffer = buffer;
	return static_cast<int>( slot );
}

void SND_FreeSamples() {
	if ( snd.samples.empty() ) {
		return;
	}
	SndDetachAllVoices();
	for ( SndSample &sample : snd.samples ) {
		if ( sample.buffer != 0 ) {
			alDeleteBuffers( 1, &sample.buffer );
		}
	}
	snd.samples.clear();
	snd.samples.shrink_to_fit();
}

int SND_LoadedSampleCount() {
	int loaded = 0;
	for ( const SndSample &sample : snd.samples ) {
		loaded += sample.buffer != 0 ? 1 : 0;
	}
	return loaded;
}
