// SndVoices.cpp -- the engine's pool of sound voices.
//
// Replaces  the old engine's DirectSound 3D buffers, one per voice.
// Offers    SND_AllocVoices, SND_CreateVoice, SND_SetVoicePosition, SND_SetVoiceDistances,
//           SND_SetVoiceVolume, SND_PlayVoice, SND_FreeVoices, SND_BusyVoiceCount.
// Does not  steal a playing voice when all are taken: the new sound is dropped.
// Needs     an open device (SndDevice.cpp); samples of SndSamples.cpp.
#include "EngineSound.h"

#include "Snd_local.h"

void SND_AllocVoices( int count ) {
	SND_FreeVoices();
	if ( !snd.context || count <= 0 ) {
		return;
	}
	snd.voices.reserve( count );
	for ( int i = 0; i < count; ++i ) {
		SND_Voice voice = { 0, -1, false, false };
		alGetError();
		alGenSources( 1, &voice.source );
		if ( alGetError() != AL_NO_ERROR ) {
			break;  // the mixer has no more sources: a smaller pool
		}
		snd.voices.push_back( voice );
	}
}

void SND_FreeVoices() {
	for ( SND_Voice &voice : snd.voices ) {
		alSourceStop( voice.source );
		alSourcei( voice.source, AL_BUFFER, 0 );
		alDeleteSources( 1, &voice.source );
	}
	snd.voices.clear();
	snd.voices.shrink_to_fit();
}

void SndDetachAllVoices() {
	for ( SND_Voice &voice : snd.voices ) {
		alSourceStop( voice.source );
		alSourcei( voice.source, AL_BUFFER, 0 );
		voice.busy = false;
		voice.started = false;
		voice.sample = -1;
	}
}

SND_Voice *SND_CreateVoice( int sample, int loop ) {
	if ( !snd.context || sample < 0 || sample >= static_cast<int>( snd.samples.size() ) ||
	     snd.samples[sample].buffer == 0 ) {
		return nullptr;
	}
	for ( SND_Voice &voice : snd.voices ) {
		if ( voice.busy ) {
			continue;
		}
		voice.busy = true;
		voice.started = false;
		voice.sample = sample;
		alSourceStop( voice.source );
		alSourcei( voice.source, AL_BUFFER, static_cast<ALint>( snd.samples[sample].buffer ) );
		alSourcei( voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE );
		alSourcei( voice.source, AL_SOURCE_RELATIVE, AL_FALSE );
		alSourcef( voice.source, AL_GAIN, 1.0f );
		alSourcef( voice.source, AL_ROLLOFF_FACTOR, 1.0f );
		return &voice;
	}
	return nullptr;
}

void SND_SetVoicePosition( SND_Voice *voice, float x, float y, float z ) {
	if ( !voice || !snd.context ) {
		return;
	}
	// Left-handed engine coordinates into OpenAL's right-handed ones (see SndDevice.cpp).
	alSource3f( voice->source, AL_POSITION, x, y, -z );
}

void SND_SetVoiceDistances( SND_Voice *voice, float minDistance, float maxDistance ) {
	if ( !voice || !snd.context ) {
		return;
	}
	if ( minDistance < 0.0f ) {
		minDistance = 0.0f;
	}
	if ( maxDistance < minDistance ) {
		maxDistance = minDistance;
	}
	alSourcef( voice->source, AL_REFERENCE_DISTANCE, minDistance );
	alSourcef( voice->source, AL_MAX_DISTANCE, maxDistance );
}

void SND_SetVoiceVolume( SND_Voice *voice, float volume ) {
	if ( !voice || !snd.context ) {
		return;
	}
	if ( !( volume > 0.0f ) ) {
		volume = 0.0f;
	} else if ( volume > 1.0f ) {
		volume = 1.0f;
	}
	alSourcef( voice->source, AL_GAIN, volume );
}

void SND_PlayVoice( SND_Voice *voice ) {
	if ( !voice || !snd.context || !voice->busy ) {
		return;
	}
	alSourceRewind( voice->source );
	alSourcePlay( voice->source );
	voice->started = true;
}

int SND_BusyVoiceCount() {
	int busy = 0;
	for ( const SND_Voice &voice : snd.voices ) {
		busy += voice.busy ? 1 : 0;
	}
	return busy;
}
