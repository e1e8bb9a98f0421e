// ForgeConfig.cpp -- the forge's dev.cfg: a windowed 1024x768 game, music off, automatic
// relaunch on. The game reads this file and never writes it.
#include "Forge.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const size_t kConfigBytes = 572;

// Fields of dev.cfg by byte offset; every field is a little-endian 32-bit integer except
// the music folder, 512 zero-terminated characters at offset 52.
struct ConfigField {
	size_t offset;
	int32_t value;
	const char *name;
};

const ConfigField kForgedFields[] = {
	{ 0, 2, "resolution (2: 1024x768)" },
	{ 4, 0, "adapter" },
	{ 8, 0, "second adapter" },
	{ 12, 0, "device" },
	{ 16, 1, "32-bit colour" },
	{ 20, 0, "reserved option" },
	{ 24, 1, "trilinear filtering" },
	{ 28, 0, "triple buffering" },
	{ 32, 1, "windowed" },
	{ 36, 1, "hardware transform and lighting" },
	{ 40, 1024, "width" },
	{ 44, 768, "height" },
	{ 48, 0, "music" },
	{ 564, 1, "automatic relaunch" },
	{ 568, 0, "low detail" },
};

void PutI32( unsigned char *p, int32_t v ) {
	const uint32_t u = static_cast<uint32_t>( v );
	p[0] = static_cast<unsigned char>( u );
	p[1] = static_cast<unsigned char>( u >> 8 );
	p[2] = static_cast<unsigned char>( u >> 16 );
	p[3] = static_cast<unsigned char>( u >> 24 );
}

}  // namespace

bool ForgeConfig( const std::string &dataDir ) {
	unsigned char bytes[kConfigBytes];
	std::memset( bytes, 0, sizeof bytes );
	for ( const ConfigField &f : kForgedFields ) {
		PutI32( bytes + f.offset, f.value );
	}
	// The music folder (offset 52) stays empty: music is off.
	const std::string path = dataDir + "/dev.cfg";
	FILE *out = std::fopen( path.c_str(), "wb" );
	if ( !out ) {
		return false;
	}
	const bool written = std::fwrite( bytes, 1, sizeof bytes, out ) == sizeof bytes;
	return std::fclose( out ) == 0 && written;
}
