// SndDevice.cpp -- the sound device, the listener and the per-frame update of the engine's 3D sound.
//
// Replaces  the old engine's DirectSound start-up, primary buffer and 3D listener.
// Offers    SND_InitializeSound, SND_ShutdownSound, SND_Update (see EngineSound.h).
// Does not  choose among several devices: OpenAL Soft's default device is used.
// Needs     OpenAL Soft; the current camera of the scene (EngineScene.h).
#include "EngineScene.h"
#include "EngineSound.h"

#include "Snd_local.h"

SndState snd;

int SND_InitializeSound() {
	if ( snd.context ) {
		return 1;
	}
	snd.device = alcOpenDevice( nullptr );
	if ( !snd.device ) {
		return 0;
	}
	snd.context = alcCreateContext( snd.device, nullptr );
	if ( !snd.context || !alcMakeContextCurrent( snd.context ) ) {
		if ( snd.context ) {
			alcDestroyContext( snd.context );
		}
		alcCloseDevice( snd.device );
		snd.context = nullptr;
		snd.device = nullptr;
		return 0;
	}
	// DirectSound's model: full volume inside the minimum distance, then min / distance.
	alDistanceModel( AL_INVERSE_DISTANCE_CLAMPED );
	alDopplerFactor( 0.0f );
	alListenerf( AL_GAIN, 1.0f );
	SND_Update();
	return 1;
}

void SND_ShutdownSound() {
	SND_FreeVoices();
	SND_FreeSamples();
	if ( !snd.context ) {
		return;
	}
	alcMakeContextCurrent( nullptr );
	alcDestroyContext( snd.context );
	alcCloseDevice( snd.device );
	snd.context = nullptr;
	snd.device = nullptr;
}

// The engine's coordinates are left-handed and OpenAL's right-handed: mirroring z turns
// one into the other and keeps left and right where the camera sees them.
static void PlaceListener() {
	ALfloat position[3] = { 0.0f, 0.0f, 0.0f };
	// With no camera the listener looks along the engine's +z with +y up.
	ALfloat orientation[6] = { 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f };
	if ( const PR_Camera *camera = PR_CurrentCamera ) {
		// The view matrix's columns are the camera's right, up and forward axes in the world.
		PR_Matrix view;
		PR_GetViewMatrix( camera, view );
		position[0] = camera->position.x;
		position[1] = camera->position.y;
		position[2] = -camera->position.z;
		orientation[0] = view[0][2];
		orientation[1] = view[1][2];
		orientation[2] = -view[2][2];
		orientation[3] = view[0][1];
		orientation[4] = view[1][1];
		orientation[5] = -view[2][1];
	}
	alListenerfv( AL_POSITION, position );
	alListenerfv( AL_ORIENTATION, orientation );
}

void SND_Update() {
	if ( !snd.context ) {
		return;
	}
	for ( SND_Voice &voice : snd.voices ) {
		if ( !voice.busy || !voice.started ) {
			continue;
		}
		ALint state = AL_STOPPED;
		alGetSourcei( voice.source, AL_SOURCE_STATE, &state );
		if ( state == AL_STOPPED ) {
			alSourcei( voice.source, AL_BUFFER, 0 );
			voice.busy = false;
			voice.started = false;
			voice.sample = -1;
		}
	}
	PlaceListener();
}
