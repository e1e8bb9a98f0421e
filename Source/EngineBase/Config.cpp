// Config.cpp -- reading dev.cfg, and the device-selection routine the engine calls back.
#include "Config.h"

#include "AppShell.h"
#include "AppWindow.h"
#include "EngineCore.h"
#include "ErrorReport.h"
#include "Paths.h"

#include <cstdio>
#include <cstring>
#include <string>

// Loads the device configuration from a fixed-layout binary file into one global record and passes
// it on to the engine. LoadDevConfig decodes the file or falls back to defaults, then settles the
// windowed flag and a usable screen size; CreateAppWindow reads both, so loading has to come
// first. DeviceSelectHook runs later, once the window exists: it copies the option bytes to the
// engine, shows the window and hands out the adapter and device choice.
DeviceConfig DevConfig;

static const char kConfigPath[] = ".\\data\\dev.cfg";
static const char kConfigSource[] = "Source\\EngineBase\\Config";
static const char kCorruptMessage[] = "Device configuration appears to be corrupt.";
static const char kBadSizeMessage[] = "Device configuration holds a screen size that cannot make a window.";

// Screen sizes of resolution 0 to 4.
static const int kResolutions[5][2] = {
	{ 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1280, 1024 }, { 1600, 1200 }
};
// The longest side a window and its OpenGL back buffer may have.
static const int kMaxScreenSide = 16384;
static const int kSafeWidth = 640;
static const int kSafeHeight = 480;
// A short file is deleted and opened again; when the delete fails this happens once more.
static const int kMaxShortReads = 2;

// Stores the low byte first whatever the machine's byte order: 640 (0x280) becomes 80 02 00 00 in
// hex. The unsigned copy keeps the shifts well defined for negative values.
static void PutI32( unsigned char *p, int32_t v ) {
	const uint32_t u = static_cast<uint32_t>( v );
	p[0] = static_cast<unsigned char>( u );
	p[1] = static_cast<unsigned char>( u >> 8 );
	p[2] = static_cast<unsigned char>( u >> 16 );
	p[3] = static_cast<unsigned char>( u >> 24 );
}

static int32_t GetI32( const unsigned char *p ) {
	// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
	// overflow when shifted by 24.
	const uint32_t u = static_cast<uint32_t>( p[0] ) | static_cast<uint32_t>( p[1] ) << 8 |
	                   static_cast<uint32_t>( p[2] ) << 16 | static_cast<uint32_t>( p[3] ) << 24;
	return static_cast<int32_t>( u );
}

// The 4-byte fields in file order, by their offsets; the music folder sits at 52.
struct FieldSlot {
	// Encoding and decoding both walk this one table, so a field added or moved here changes both
	// directions alike.
	size_t offset;
	int32_t DeviceConfig::*field;
};

static const FieldSlot kFields[] = {
	{ 0, &DeviceConfig::resolution },   { 4, &DeviceConfig::adapter },
	{ 8, &DeviceConfig::secondAdapter }, { 12, &DeviceConfig::device },
	{ 16, &DeviceConfig::colour32 },    { 20, &DeviceConfig::reservedOption },
	{ 24, &DeviceConfig::trilinear },   { 28, &DeviceConfig::tripleBuffer },
	{ 32, &DeviceConfig::windowed },    { 36, &DeviceConfig::hardwareTnL },
	{ 40, &DeviceConfig::width },       { 44, &DeviceConfig::height },
	{ 48, &DeviceConfig::music },       { 564, &DeviceConfig::autoLaunch },
	{ 568, &DeviceConfig::lowDetail },
};
// The folder is raw text, not a number, so it stays out of the table; it may fill the 512 bytes
// from here up to autoLaunch at 564.
static const size_t kMusicFolderOffset = 52;

void EncodeDevConfig( const DeviceConfig &config, unsigned char out[kDevConfigSize] ) {
	for ( const FieldSlot &f : kFields ) {
		PutI32( out + f.offset, config.*f.field );
	}
	std::memcpy( out + kMusicFolderOffset, config.musicFolder, sizeof config.musicFolder );
}

// Takes the values as they come, without range checks or a guaranteed terminator on the folder;
// LoadDevConfig sees to those afterwards.
void DecodeDevConfig( const unsigned char in[kDevConfigSize], DeviceConfig *config ) {
	if ( !config ) {
		return;
	}
	for ( const FieldSlot &f : kFields ) {
		config->*f.field = GetI32( in + f.offset );
	}
	std::memcpy( config->musicFolder, in + kMusicFolderOffset, sizeof config->musicFolder );
}

// Width and height are not set here: resolution 0 makes LoadDevConfig fill in 640x480. The music
// folder keeps what it held.
static void SetDefaults() {
	DevConfig.resolution = 0;
	DevConfig.adapter = 0;
	DevConfig.secondAdapter = 0;
	DevConfig.device = 0;
	DevConfig.colour32 = 0;
	DevConfig.reservedOption = 0;
	DevConfig.trilinear = 0;
	DevConfig.tripleBuffer = 0;
	DevConfig.windowed = 0;
	DevConfig.hardwareTnL = 1;
	DevConfig.music = 0;
	DevConfig.autoLaunch = 1;
	DevConfig.lowDetail = 0;
}

void LoadDevConfig() {
	bool whole = false;
	int shortReads = 0;
	// Opened for reading only, so a write-protected file is still read.
	FILE *f = std::fopen( ResolveGamePath( kConfigPath ).c_str(), "rb" );
	// A missing file skips the loop and ends in the defaults. After a short read the file is
	// removed, so reopening normally fails and ends the loop too.
	while ( f ) {
		unsigned char block[kDevConfigSize];
		const size_t got = std::fread( block, 1, sizeof block, f );
		std::fclose( f );
		f = nullptr;
		if ( got == sizeof block ) {
			DecodeDevConfig( block, &DevConfig );
			whole = true;
			break;
		}
		// The bytes that were read land where a block read puts them; the rest stays.
		unsigned char image[kDevConfigSize];
		// Starting from the current record keeps the fields the file did not reach: 10 bytes
		// replace resolution, adapter and the low half of secondAdapter.
		EncodeDevConfig( DevConfig, image );
		std::memcpy( image, block, got );
		DecodeDevConfig( image, &DevConfig );
		LogError( kCorruptMessage, kConfigSource, __LINE__ );
		std::remove( ResolveGamePath( kConfigPath ).c_str() );
		if ( ++shortReads >= kMaxShortReads ) {
			break;
		}
		f = std::fopen( ResolveGamePath( kConfigPath ).c_str(), "rb" );
	}
	if ( !whole ) {
		SetDefaults();
	}
	// Readers take at most 511 characters; the folder is always terminated.
	DevConfig.musicFolder[sizeof DevConfig.musicFolder - 1] = '\0';

	// Only the low byte is kept. The window code takes its mode from this flag, not from
	// DevConfig.
	PR_RenderState.windowed = static_cast<unsigned char>( DevConfig.windowed & 0xff );

	// A listed resolution overrides the stored size, so 2 gives 1024x768 whatever the file says.
	// Any other number, such as 5, uses the file's own width and height if both lie in 1 to 16384.
	if ( DevConfig.resolution >= 0 && DevConfig.resolution <= 4 ) {
		DevConfig.width = kResolutions[DevConfig.resolution][0];
		DevConfig.height = kResolutions[DevConfig.resolution][1];
	} else if ( DevConfig.width <= 0 || DevConfig.height <= 0 || DevConfig.width > kMaxScreenSide ||
	            DevConfig.height > kMaxScreenSide ) {
		LogError( kBadSizeMessage, kConfigSource, __LINE__ );
		// Both sides are replaced even when only one is out of range.
		DevConfig.width = kSafeWidth;
		DevConfig.height = kSafeHeight;
	}
}

void DeviceSelectHook( int *firstAdapter, int *secondAdapter, int *device ) {
	// The engine holds these options as single bytes, so each value is cut to its low 8 bits.
	PR_RenderState.options[PR_OPTION_COLOUR32] = static_cast<unsigned char>( DevConfig.colour32 & 0xff );
	PR_RenderState.options[PR_OPTION_RESERVED] = static_cast<unsigned char>( DevConfig.reservedOption & 0xff );
	PR_RenderState.options[PR_OPTION_TRILINEAR] = static_cast<unsigned char>( DevConfig.trilinear & 0xff );
	PR_RenderState.options[PR_OPTION_TRIPLE] = static_cast<unsigned char>( DevConfig.tripleBuffer & 0xff );

	// The moment a windowed start becomes visible.
	AppWindowShow( AppWindowHandle, true );
	AppWindowBringToTop( AppWindowHandle );
	AppWindowSetFocus( AppWindowHandle );

	// Each output is optional; a null pointer skips that value.
	if ( firstAdapter ) {
		*firstAdapter = DevConfig.adapter;
	}
	if ( secondAdapter ) {
		*secondAdapter = DevConfig.secondAdapter;
	}
	if ( device ) {
		*device = DevConfig.device;
	}
}
