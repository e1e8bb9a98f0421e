// Mp3Player.cpp -- the MP3 player module on the platform's MP3 stream.
#include "Mp3Player.h"

#include "ComStartup.h"
#include "Mp3Stream.h"
#include "Paths.h"

#include <cstdlib>
#include <new>
#include <string>
#include <sys/stat.h>

namespace Mp3Player {

// Entry 0 is silence; entry i is trunc( 1000 * ln( i / 63 ) ), so entry 63 is full volume.
const int VolumeTable[kVolumeSteps] = {
	-10000, -4143, -3449, -3044, -2756, -2533, -2351, -2197,  // 0..7
	-2063, -1945, -1840, -1745, -1658, -1578, -1504, -1435,   // 8..15
	-1370, -1309, -1252, -1198, -1147, -1098, -1052, -1007,   // 16..23
	-965, -924, -885, -847, -810, -775, -741, -709,           // 24..31
	-677, -646, -616, -587, -559, -532, -505, -479,           // 32..39
	-454, -429, -405, -381, -358, -336, -314, -292,           // 40..47
	-271, -251, -231, -211, -191, -172, -154, -135,           // 48..55
	-117, -100, -82, -65, -48, -32, -16, 0,                   // 56..63
};

namespace {

Mp3Stream *graph = nullptr;  // the output and the track it holds; null before Init
bool haveAudio = false;      // a Play has reached the output: the volume can be set
int loop = 0;
bool comStarted = false;     // Init's component start-up, ended by Shutdown

// A program that ends without Shutdown (a fatal error) stops the music's worker thread before
// the sound library goes away under it.
void ShutdownAtExit() {
	Shutdown();
}

}  // namespace

int Init() {
	if ( graph ) {
		return 0;
	}
	static bool exitHookSet = false;
	if ( !exitHookSet ) {
		exitHookSet = std::atexit( ShutdownAtExit ) == 0;
	}
	haveAudio = false;
	loop = 0;
	// Balanced by the ComUninitialize of Shutdown.
	const int started = ComInitialize();
	if ( started != COM_OK ) {
		return -1;
	}
	comStarted = true;
	graph = new ( std::nothrow ) Mp3Stream;
	if ( !graph ) {
		return -1;
	}
	if ( !graph->Create() ) {
		delete graph;
		graph = nullptr;
		return -1;
	}
	return 0;
}

int Play( const char *path, int loopFlag ) {
	loop = loopFlag;
	if ( !path ) {
		return PLAY_NO_FILE;
	}
	const std::string file = ResolveGamePath( path );
	struct stat st;
	if ( stat( file.c_str(), &st ) != 0 ) {
		return PLAY_NO_FILE;
	}
	if ( !graph ) {
		return PLAY_FAILED;
	}
	// A new track always starts from a stopped output; the one before leaves it.
	graph->Stop();
	haveAudio = true;
	if ( !graph->Open( file.c_str() ) ) {
		return PLAY_FAILED;
	}
	return graph->RunFromStart() ? PLAY_STARTED : PLAY_FAILED;
}

void Stop() {
	if ( graph ) {
		graph->Stop();
	}
}

void SetVolume( int step ) {
	if ( !graph || !haveAudio ) {
		return;
	}
	if ( step < 0 ) {
		step = 0;
	} else if ( step >= kVolumeSteps ) {
		step = kVolumeSteps - 1;
	}
	graph->SetVolume( VolumeTable[step] );
}

void PollLoop() {
	if ( !graph || loop != 1 ) {
		return;
	}
	int64_t current = 0, stop = 0;
	if ( graph->GetCurrentPosition( &current ) && graph->GetStopPosition( &stop ) && current == stop ) {
		graph->RunFromStart();
	}
}

void Shutdown() {
	if ( graph ) {
		graph->Stop();
		graph->Free();
		delete graph;
		graph = nullptr;
	}
	haveAudio = false;
	loop = 0;
	if ( comStarted ) {
		comStarted = false;
		ComUninitialize();
	}
}

bool GetStopPosition( int64_t *position ) {
	return graph && graph->GetStopPosition( position );
}

bool GetCurrentPosition( int64_t *position ) {
	return graph && graph->GetCurrentPosition( position );
}

int OutputVolume() {
	return graph ? graph->Volume() : 0;
}

bool IsPlaying() {
	return graph && graph->IsRunning();
}

}  // namespace Mp3Player
