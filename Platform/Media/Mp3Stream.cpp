// Mp3Stream.cpp -- one MP3 file at a time, decoded by libmpg123 into an OpenAL streaming source.
//
// Replaces  the system's media graph for MP3 music (see Mp3Stream.h for the contract).
// Offers    Mp3Stream.
// Does not  share the engine's sound device: music has a device of its own, so either can
//           be started or stopped without the other.
// Needs     libmpg123, OpenAL Soft with ALC_EXT_thread_local_context (always present in it).
#include "Mp3Stream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <mpg123.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

const int kBufferCount = 4;            // queued on the source: about 0.75 s at 44.1 kHz
const int kFramesPerBuffer = 8192;
const int kMaxReadsPerRefill = 64;     // a file that keeps answering nothing ends the track
const auto kWorkerTick = std::chrono::milliseconds( 10 );
const int kSilenceVolume = -10000;

std::once_flag decoderStarted;

float GainOfVolume( int hundredthsOfDecibel ) {
	if ( hundredthsOfDecibel <= kSilenceVolume ) {
		return 0.0f;
	}
	return static_cast<float>( std::pow( 10.0, hundredthsOfDecibel / 2000.0 ) );
}

}  // namespace

struct Mp3StreamState {
	ALCdevice *device = nullptr;
	ALCcontext *context = nullptr;
	PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
	std::thread worker;

	// Everything below is shared with the worker and guarded by lock.
	std::mutex lock;
	std::condition_variable wake;      // the worker has something to do
	std::condition_variable applied;   // the worker has carried out the requests up to a number
	unsigned requested = 0;
	unsigned appliedUpTo = 0;
	bool quit = false;
	bool stopRequest = false;
	bool runRequest = false;
	bool workerReady = false;
	bool workerFailed = false;

	mpg123_handle *track = nullptr;    // null: no track loaded
	long rate = 0;
	int channels = 0;
	int64_t stopFrames = 0;
	int64_t currentFrames = 0;
	bool running = false;
	int volume = 0;
	bool volumeChanged = true;

	// The worker's own.
	ALuint source = 0;
	ALuint buffers[kBufferCount] = {};
	int64_t framesInBuffer[kBufferCount] = {};
	std::vector<ALuint> freeBuffers;
	int64_t playedFrames = 0;          // frames of the buffers already played and unqueued
	bool decodeEnded = false;
	std::vector<short> pcm;
};

namespace {

int BufferSlot( const Mp3StreamState &s, ALuint buffer ) {
	for ( int i = 0; i < kBufferCount; ++i ) {
		if ( s.buffers[i] == buffer ) {
			return i;
		}
	}
	return -1;
}

void UnqueueAll( Mp3StreamState &s ) {
	alSourceStop( s.source );
	alSourcei( s.source, AL_BUFFER, 0 );
	s.freeBuffers.assign( s.buffers, s.buffers + kBufferCount );
}

// Decodes into every free buffer and queues it; notes the end of the file.
void Refill( Mp3StreamState &s ) {
	const ALenum format = s.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
	const size_t frameBytes = static_cast<size_t>( s.channels ) * sizeof( short );
	s.pcm.resize( static_cast<size_t>( kFramesPerBuffer ) * s.channels );
	int reads = 0;
	while ( !s.decodeEnded && !s.freeBuffers.empty() ) {
		if ( ++reads > kMaxReadsPerRefill ) {
			s.decodeEnded = true;
			break;
		}
		size_t got = 0;
		const int result = mpg123_read( s.track, reinterpret_cast<unsigned char *>( s.pcm.data() ),
		                                s.pcm.size() * sizeof( short ), &got );
		got -= got % frameBytes;
		if ( got > 0 ) {
			const ALuint buffer = s.freeBuffers.back();
			s.freeBuffers.pop_back();
			alBufferData( buffer, format, s.pcm.data(), static_cast<ALsizei>( got ), static_cast<ALsizei>( s.rate ) );
			alSourceQueueBuffers( s.source, 1, &buffer );
			s.framesInBuffer[BufferSlot( s, buffer )] = static_cast<int64_t>( got / frameBytes );
		}
		// A decoding error ends the track as its end would.
		if ( result != MPG123_OK && result != MPG123_NEW_FORMAT ) {
			s.decodeEnded = true;
		}
	}
}

// One pass of the worker over a running track, under the lock.
void Feed( Mp3StreamState &s ) {
	ALint processed = 0;
	alGetSourcei( s.source, AL_BUFFERS_PROCESSED, &processed );
	while ( processed-- > 0 ) {
		ALuint buffer = 0;
		alSourceUnqueueBuffers( s.source, 1, &buffer );
		const int slot = BufferSlot( s, buffer );
		if ( slot >= 0 ) {
			s.playedFrames += s.framesInBuffer[slot];
			s.framesInBuffer[slot] = 0;
			s.freeBuffers.push_back( buffer );
		}
	}
	Refill( s );
	ALint queued = 0;
	ALint state = AL_STOPPED;
	alGetSourcei( s.source, AL_BUFFERS_QUEUED, &queued );
	alGetSourcei( s.source, AL_SOURCE_STATE, &state );
	if ( queued == 0 && s.decodeEnded ) {
		// Played to its end: the two positions meet exactly.
		s.running = false;
		s.currentFrames = s.stopFrames;
		alSourcei( s.source, AL_BUFFER, 0 );
		return;
	}
	if ( queued > 0 && state != AL_PLAYING ) {
		alSourcePlay( s.source );  // the first buffers, or the decoder fell behind
	}
	ALint offset = 0;
	alGetSourcei( s.source, AL_SAMPLE_OFFSET, &offset );
	const int64_t at = s.playedFrames + offset;
	s.currentFrames = at < s.stopFrames ? at : s.stopFrames - 1;
}

void WorkerMain( Mp3StreamState *s ) {
	std::unique_lock<std::mutex> hold( s->lock );
	bool ok = s->setThreadContext( s->context ) == ALC_TRUE;
	if ( ok ) {
		alGetError();
		alGenSources( 1, &s->source );
		alGenBuffers( kBufferCount, s->buffers );
		ok = alGetError() == AL_NO_ERROR;
		if ( ok ) {
			// Music is heard as it is, never placed in the room.
			alSourcei( s->source, AL_SOURCE_RELATIVE, AL_TRUE );
			alSource3f( s->source, AL_POSITION, 0.0f, 0.0f, 0.0f );
			alSourcef( s->source, AL_ROLLOFF_FACTOR, 0.0f );
			s->freeBuffers.assign( s->buffers, s->buffers + kBufferCount );
		}
	}
	s->workerReady = true;
	s->workerFailed = !ok;
	s->applied.notify_all();
	while ( ok ) {
		if ( s->stopRequest ) {
			s->stopRequest = false;
			s->running = false;
			UnqueueAll( *s );
		}
		if ( s->runRequest ) {
			s->runRequest = false;
			UnqueueAll( *s );
			s->running = false;
			if ( s->track && mpg123_seek( s->track, 0, SEEK_SET ) >= 0 ) {
				s->playedFrames = 0;
				s->currentFrames = 0;
				s->decodeEnded = false;
				s->running = true;
			}
		}
		if ( s->volumeChanged ) {
			s->volumeChanged = false;
			alSourcef( s->source, AL_GAIN, GainOfVolume( s->volume ) );
		}
		if ( s->appliedUpTo != s->requested ) {
			s->appliedUpTo = s->requested;
			s->applied.notify_all();
		}
		if ( s->quit ) {
			break;
		}
		if ( s->running && s->track ) {
			Feed( *s );
		}
		s->wake.wait_for( hold, kWorkerTick );
	}
	if ( s->source ) {
		UnqueueAll( *s );
		alDeleteSources( 1, &s->source );
		alDeleteBuffers( kBufferCount, s->buffers );
		s->source = 0;
	}
	s->setThreadContext( nullptr );
}

// Asks the worker to carry out what the caller has just set, and waits until it has.
void Apply( Mp3StreamState &s, std::unique_lock<std::mutex> &hold ) {
	const unsigned number = ++s.requested;
	s.wake.notify_all();
	s.applied.wait( hold, [&] { return s.appliedUpTo >= number; } );
}

}  // namespace

Mp3Stream::Mp3Stream() : state( nullptr ) {}

Mp3Stream::~Mp3Stream() {
	Free();
}

bool Mp3Stream::Create() {
	if ( state ) {
		return true;
	}
	std::call_once( decoderStarted, [] { mpg123_init(); } );
	Mp3StreamState *s = new ( std::nothrow ) Mp3StreamState;
	if ( !s ) {
		return false;
	}
	s->device = alcOpenDevice( nullptr );
	if ( s->device && alcIsExtensionPresent( s->device, "ALC_EXT_thread_local_context" ) ) {
		s->setThreadContext =
		    reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>( alcGetProcAddress( s->device, "alcSetThreadContext" ) );
		s->context = alcCreateContext( s->device, nullptr );
	}
	if ( s->context && s->setThreadContext ) {
		s->worker = std::thread( WorkerMain, s );
		std::unique_lock<std::mutex> hold( s->lock );
		s->applied.wait( hold, [&] { return s->workerReady; } );
		if ( !s->workerFailed ) {
			state = s;
			return true;
		}
		hold.unlock();
		s->worker.join();
	}
	if ( s->context ) {
		alcDestroyContext( s->context );
	}
	if ( s->device ) {
		alcCloseDevice( s->device );
	}
	delete s;
	return false;
}

void Mp3Stream::Free() {
	if ( !state ) {
		return;
	}
	{
		std::unique_lock<std::mutex> hold( state->lock );
		state->quit = true;
		state->wake.notify_all();
	}
	state->worker.join();
	if ( state->track ) {
		mpg123_delete( state->track );
	}
	alcDestroyContext( state->context );
	alcCloseDevice( state->device );
	delete state;
	state = nullptr;
}

bool Mp3Stream::IsCreated() const {
	return state != nullptr;
}

bool Mp3Stream::Open( const char *path ) {
	if ( !state ) {
		return false;
	}
	Close();
	if ( !path ) {
		return false;
	}
	int error = MPG123_OK;
	mpg123_handle *track = mpg123_new( nullptr, &error );
	if ( !track ) {
		return false;
	}
	mpg123_param( track, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0 );
	// Any rate, mono or stereo, always 16-bit samples.
	mpg123_format_none( track );
	const long *rates = nullptr;
	size_t rateCount = 0;
	mpg123_rates( &rates, &rateCount );
	for ( size_t i = 0; i < rateCount; ++i ) {
		mpg123_format( track, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16 );
	}
	long rate = 0;
	int channels = 0;
	int encoding = 0;
	bool ok = mpg123_open( track, path ) == MPG123_OK &&
	          mpg123_getformat( track, &rate, &channels, &encoding ) == MPG123_OK &&
	          encoding == MPG123_ENC_SIGNED_16 && ( channels == 1 || channels == 2 ) && rate > 0;
	off_t length = 0;
	if ( ok ) {
		// The first frame's format holds for the whole track. The length comes from the
		// file's header where it has one (a quick answer); without one the whole file is
		// scanned. Either way the positions meet exactly at the real end (see Feed).
		mpg123_format_none( track );
		mpg123_format( track, rate, channels, encoding );
		length = mpg123_length( track );
		if ( length <= 0 && mpg123_scan( track ) == MPG123_OK ) {
			length = mpg123_length( track );
		}
		ok = length > 0;
	}
	if ( !ok ) {
		mpg123_delete( track );
		return false;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	state->track = track;
	state->rate = rate;
	state->channels = channels;
	state->stopFrames = static_cast<int64_t>( length );
	state->currentFrames = 0;
	state->running = false;
	return true;
}

void Mp3Stream::Close() {
	if ( !state ) {
		return;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	if ( !state->track ) {
		return;
	}
	state->stopRequest = true;
	Apply( *state, hold );
	mpg123_delete( state->track );
	state->track = nullptr;
	state->currentFrames = 0;
	state->stopFrames = 0;
}

bool Mp3Stream::IsLoaded() const {
	if ( !state ) {
		return false;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	return state->track != nullptr;
}

bool Mp3Stream::RunFromStart() {
	if ( !state ) {
		return false;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	if ( !state->track ) {
		return false;
	}
	state->runRequest = true;
	Apply( *state, hold );
	return state->running;
}

void Mp3Stream::Stop() {
	if ( !state ) {
		return;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	state->stopRequest = true;
	Apply( *state, hold );
}

bool Mp3Stream::IsRunning() const {
	if ( !state ) {
		return false;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	return state->running;
}

bool Mp3Stream::GetCurrentPosition( int64_t *position ) const {
	if ( !state || !position ) {
		return false;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	if ( !state->track ) {
		return false;
	}
	*position = state->currentFrames;
	return true;
}

bool Mp3Stream::GetStopPosition( int64_t *position ) const {
	if ( !state || !position ) {
		return false;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	if ( !state->track ) {
		return false;
	}
	*position = state->stopFrames;
	return true;
}

void Mp3Stream::SetVolume( int hundredthsOfDecibel ) {
	if ( !state ) {
		return;
	}
	if ( hundredthsOfDecibel < kSilenceVolume ) {
		hundredthsOfDecibel = kSilenceVolume;
	} else if ( hundredthsOfDecibel > 0 ) {
		hundredthsOfDecibel = 0;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	if ( state->volume != hundredthsOfDecibel ) {
		state->volume = hundredthsOfDecibel;
		state->volumeChanged = true;
		state->wake.notify_all();
	}
}

int Mp3Stream::Volume() const {
	if ( !state ) {
		return 0;
	}
	std::unique_lock<std::mutex> hold( state->lock );
	return state->volume;
}
