// DevConfigFuzz.cpp -- libFuzzer target: any bytes as data/dev.cfg give a configuration the
// window can be made with: a size of 1 to 16384 a side, a terminated music folder, the engine's
// windowed flag from the record; a short file is reported and deleted.
#include "AppShell.h"
#include "AppWindow.h"
#include "Config.h"
#include "EngineCore.h"
#include "ErrorReport.h"
#include "FuzzSupport.h"

#include <cstring>

PR_RenderStateInfo PR_RenderState;
AppWindow *AppWindowHandle;
void AppWindowShow( AppWindow *, bool ) {}
void AppWindowBringToTop( AppWindow * ) {}
void AppWindowSetFocus( AppWindow * ) {}

static int logged = 0;
void LogError( const char *, const char *, int ) {
	logged++;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	fuzz::EnterWorkFolder();
	fuzz::WriteInput( "data/dev.cfg", data, size );
	std::memset( &DevConfig, 0, sizeof DevConfig );
	logged = 0;
	LoadDevConfig();
	fuzz::Check( DevConfig.width >= 1 && DevConfig.width <= 16384 );
	fuzz::Check( DevConfig.height >= 1 && DevConfig.height <= 16384 );
	fuzz::Check( std::memchr( DevConfig.musicFolder, 0, sizeof DevConfig.musicFolder ) != nullptr );
	fuzz::Check( PR_RenderState.windowed == static_cast<unsigned char>( DevConfig.windowed & 0xff ) );
	if ( size > 0 && size < kDevConfigSize ) {
		fuzz::Check( logged >= 1 );
		fuzz::Check( access( "data/dev.cfg", F_OK ) != 0 );
	}
	if ( size >= kDevConfigSize ) {
		fuzz::Check( access( "data/dev.cfg", F_OK ) == 0 );
	}
	return 0;
}
