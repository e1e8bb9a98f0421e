// Config.h -- the device configuration: data\dev.cfg, read once at start-up into DevConfig.
#pragma once

#include <cstddef>
#include <cstdint>

// dev.cfg and DevConfig have one layout: 572 bytes, little endian, no header.
struct DeviceConfig {
	int32_t resolution;      // 0..4: 640x480, 800x600, 1024x768, 1280x1024, 1600x1200; else width/height
	int32_t adapter;         // the engine's first (current) adapter
	int32_t secondAdapter;   // the engine's second adapter
	int32_t device;          // index in the adapter's device list
	int32_t colour32;        // low byte: 32 bits per pixel
	int32_t reservedOption;  // low byte: the engine's second option byte
	int32_t trilinear;       // low byte: trilinear texture filtering
	int32_t tripleBuffer;    // low byte: the engine's fourth option byte
	int32_t windowed;        // low byte non-zero: run in a window (the engine takes one byte of it)
	int32_t hardwareTnL;     // non-zero: hardware transform and lighting
	int32_t width;           // screen size in pixels
	int32_t height;
	int32_t music;           // non-zero: background music on
	char musicFolder[512];   // folder of the MP3 files, zero-terminated
	int32_t autoLaunch;      // non-zero: a lost ship relaunches by itself
	int32_t lowDetail;       // non-zero: low-detail archive and fewer effects
};

constexpr size_t kDevConfigSize = 572;

static_assert( sizeof( DeviceConfig ) == kDevConfigSize, "dev.cfg is 572 bytes" );
static_assert( offsetof( DeviceConfig, windowed ) == 32, "dev.cfg layout" );
static_assert( offsetof( DeviceConfig, width ) == 40, "dev.cfg layout" );
static_assert( offsetof( DeviceConfig, music ) == 48, "dev.cfg layout" );
static_assert( offsetof( DeviceConfig, musicFolder ) == 52, "dev.cfg layout" );
static_assert( offsetof( DeviceConfig, autoLaunch ) == 564, "dev.cfg layout" );
static_assert( offsetof( DeviceConfig, lowDetail ) == 568, "dev.cfg layout" );

extern DeviceConfig DevConfig;

// Reads .\data\dev.cfg into DevConfig (defaults when it is missing or short), sets the
// engine's windowed flag and the screen size.
void LoadDevConfig();

// The device-selection routine the engine calls once during its start-up: fills the
// engine's option bytes, shows, raises and focuses the application window, and hands back
// the two adapter indices and the device index.
void DeviceSelectHook( int *firstAdapter, int *secondAdapter, int *device );

// The 572 bytes of a record, field by field, little endian (used by the reader; tests write
// files with it).
void EncodeDevConfig( const DeviceConfig &config, unsigned char out[kDevConfigSize] );
void DecodeDevConfig( const unsigned char in[kDevConfigSize], DeviceConfig *config );
