// MP3Man.cpp -- the background music manager.
#include "MP3Man.h"

#include "Engine.h"
#include "ErrorReport.h"
#include "GameEngine.h"
#include "Input.h"
#include "KeyCodes.h"
#include "Keyboard.h"
#include "Mp3Player.h"
#include "Paths.h"
#include "Random.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

MP3Man mp3Man;

namespace {

const char *const kSourceFile = "Source\\MP3Man";

const int kStartVolume = 30;
const int kMaxVolume = 63;
const float kKeyRepeatTicks = 4.0f;   // a held volume key steps once every 6 frames
const float kCheckTicks = 60.0f;      // the end-of-track check runs about once a second
// A track that will not start is reported and another one tried, this many tracks at most;
// then the music rests until N.
const int kMaxStartTries = 4;

// 1 / 32767 as a 32-bit float, as the draw of a random track has always used it.
const float kRandScale = 3.0518509e-05f;

// The tracks already reported as unplayable: each is logged once per run, not at every draw
// that lands on it, so error.log does not grow through a long session.
std::set<std::string> &ReportedTracks() {
	static std::set<std::string> reported;
	return reported;
}

bool EndsWithMp3( const char *name ) {
	const size_t length = std::strlen( name );
	return length >= 4 && strcasecmp( name + length - 4, ".mp3" ) == 0;
}

// The names of the regular files of the folder ending in .mp3 regardless of case, in the
// order of their names, so that the list is the same on every run.
std::vector<std::string> FindMp3Files( const char *folder ) {
	std::vector<std::string> names;
	const std::string path = ResolveGamePath( folder );
	DIR *dir = opendir( path.empty() ? "." : path.c_str() );
	if ( !dir ) {
		return names;
	}
	while ( const dirent *entry = readdir( dir ) ) {
		if ( !EndsWithMp3( entry->d_name ) ) {
			continue;
		}
		struct stat st;
		const std::string file = ( path.empty() ? std::string( "." ) : path ) + "/" + entry->d_name;
		if ( stat( file.c_str(), &st ) == 0 && S_ISREG( st.st_mode ) ) {
			names.push_back( entry->d_name );
		}
	}
	closedir( dir );
	std::sort( names.begin(), names.end() );
	return names;
}

}  // namespace

MP3Man::MP3Man()
    : trackList( nullptr ), count( 0 ), current( 0 ), checkTimer( 0.0f ), paused( 0 ), keyTimer( 0.0f ), volume( 0 ) {}

void MP3Man::Init( const char *folder ) {
	if ( trackList ) {
		return;
	}
	Mp3Player::Init();

	// The folder without one trailing backslash, as long as it fits an entry.
	char base[kEntryBytes];
	if ( !folder || strnlen( folder, sizeof( base ) ) >= sizeof( base ) ) {
		Mp3Player::Shutdown();
		return;
	}
	std::snprintf( base, sizeof( base ), "%s", folder );
	const size_t length = std::strlen( base );
	if ( length > 0 && base[length - 1] == '\\' ) {
		base[length - 1] = '\0';
	}
	if ( base[0] == '\0' ) {
		Mp3Player::Shutdown();  // no folder named: no music
		return;
	}

	// One scan; a file whose path would not fit an entry is left out.
	std::vector<std::string> names = FindMp3Files( base );
	const size_t baseLength = std::strlen( base );
	names.erase( std::remove_if( names.begin(), names.end(),
	                             [&]( const std::string &name ) { return baseLength + 1 + name.size() >= kEntryBytes; } ),
	             names.end() );
	if ( !names.empty() ) {
		trackList = static_cast<char *>( PR_MemAlloc( names.size() * kEntryBytes, kSourceFile, __LINE__ ) );
	}
	if ( !trackList ) {
		// No music: the player is not needed for the rest of the run.
		Mp3Player::Shutdown();
		return;
	}
	count = static_cast<int32_t>( names.size() );
	// Each entry is the folder, a backslash and the name; every one fits (see above).
	for ( int32_t i = 0; i < count; ++i ) {
		char *entry = trackList + static_cast<size_t>( i ) * kEntryBytes;
		std::memcpy( entry, base, baseLength );
		entry[baseLength] = '\\';
		std::memcpy( entry + baseLength + 1, names[i].c_str(), names[i].size() + 1 );
	}

	volume = kStartVolume;
	Mp3Player::SetVolume( volume );
	current = -1;
	checkTimer = -1.0f;
	keyTimer = -1.0f;
	paused = 0;  // a list made again after Free starts playing like the first one
	// No track starts here: the first update finds no track loaded and starts one.
}

const char *MP3Man::Track( int i ) const {
	if ( !trackList || i < 0 || i >= count ) {
		return nullptr;
	}
	return trackList + static_cast<size_t>( i ) * kEntryBytes;
}

void MP3Man::Update() {
	if ( !trackList ) {
		return;
	}
	Keyboard *keyboard = gameEngine.keyboard;
	if ( keyboard && keyboard->KeyPressed( KEY_N ) ) {
		// Cleared first, so that a start that fails for every track tried can rest the music.
		paused = 0;
		StartRandomTrack();
	}
	if ( keyboard && keyboard->KeyPressed( KEY_M ) ) {
		Mp3Player::Stop();
		paused = 1;
	}

	if ( keyTimer >= 0.0f ) {
		keyTimer -= FrameTime;
	} else {
		if ( KeyState[KEY_COMMA] ) {
			--volume;
			keyTimer = kKeyRepeatTicks;
		} else if ( KeyState[KEY_PERIOD] ) {
			++volume;
			keyTimer = kKeyRepeatTicks;
		}
		volume = std::max( 0, std::min( kMaxVolume, static_cast<int>( volume ) ) );
		Mp3Player::SetVolume( volume );
	}

	if ( paused ) {
		return;
	}
	Mp3Player::PollLoop();

	if ( checkTimer >= 0.0f ) {
		checkTimer -= FrameTime;
		return;
	}
	int64_t stop = 0, position = 0;
	const bool haveStop = Mp3Player::GetStopPosition( &stop );
	const bool havePosition = Mp3Player::GetCurrentPosition( &position );
	// No track loaded (as before the first one), or the track has reached its end.
	if ( !haveStop || !havePosition || stop == position ) {
		StartRandomTrack();
	}
	checkTimer = kCheckTicks;
}

int MP3Man::DrawTrack() const {
	const double r = static_cast<double>( trv::rand() );
	int i = static_cast<int>( r * static_cast<double>( kRandScale ) * count );
	if ( i >= count ) {
		i = count - 1;
	}
	return i;
}

void MP3Man::StartRandomTrack() {
	const int tries = std::min( static_cast<int>( count ), kMaxStartTries );
	for ( int attempt = 0; attempt < tries; ++attempt ) {
		int i = DrawTrack();
		while ( count > 1 && i == current ) {
			i = DrawTrack();
		}
		current = i;

		const char *open = PR_GetLibraryName();
		const std::string archive = open ? open : "";
		PR_CloseLibrary();
		Mp3Player::Stop();
		const int result = Mp3Player::Play( Track( i ), 0 );
		if ( !archive.empty() ) {
			PR_OpenLibrary( archive.c_str() );
		}
		if ( result == Mp3Player::PLAY_STARTED ) {
			return;
		}
		if ( ReportedTracks().insert( Track( i ) ).second ) {
			char message[kEntryBytes + 64];
			std::snprintf( message, sizeof( message ), "Cannot play the music file %s", Track( i ) );
			LogError( message, kSourceFile, __LINE__ );
		}
	}
	// Nothing would start: rest silent until N rather than try again every second.
	paused = 1;
}

void MP3Man::Free() {
	if ( !trackList ) {
		return;
	}
	PR_MemFree( trackList );
	Mp3Player::Stop();
	Mp3Player::Shutdown();
	trackList = nullptr;
	count = 0;
	current = 0;
}
