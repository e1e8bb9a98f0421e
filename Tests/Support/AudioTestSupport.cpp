// AudioTestSupport.cpp -- sound files for the audio tests, and the measure of what was heard.
#include "AudioTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// Makes tone files for the audio tests, routes OpenAL Soft into a WAV file, and measures that file
// afterwards. A test calls UseWaveOutput first, plays its sound, and then passes the same WAV path
// to MeasureWav. The ZIP writer packs such files into an archive. WAV and ZIP both store numbers
// low byte first, so the two writers here shift bytes out explicitly and give the same result on
// any host.
static void PutU32( std::vector<unsigned char> &v, uint32_t x ) {
	for ( int i = 0; i < 4; ++i ) {
		v.push_back( static_cast<unsigned char>( x >> ( 8 * i ) ) );
	}
}

static void PutU16( std::vector<unsigned char> &v, uint16_t x ) {
	v.push_back( static_cast<unsigned char>( x ) );
	v.push_back( static_cast<unsigned char>( x >> 8 ) );
}

// Samples are built before the header because the header states their size. Every channel of a
// frame gets the same value, interleaved. The amplitude should stay within 0 to 1, since larger
// values do not fit the sample types.
std::vector<unsigned char> MakeToneWavBytes( int sampleRate, int channels, int bits, float seconds, float frequency,
                                             float amplitude ) {
	const long frames = static_cast<long>( seconds * sampleRate );
	const int bytesPerSample = bits / 8;
	std::vector<unsigned char> data;
	for ( long i = 0; i < frames; ++i ) {
		const double s = amplitude * std::sin( 2.0 * M_PI * frequency * i / sampleRate );
		for ( int c = 0; c < channels; ++c ) {
			if ( bits == 8 ) {
				// 8-bit WAV samples are unsigned with silence at 128, so full amplitude spans 1 to
				// 255.
				data.push_back( static_cast<unsigned char>( 128 + std::lround( s * 127.0 ) ) );
			} else {
				PutU16( data, static_cast<uint16_t>( static_cast<int16_t>( std::lround( s * 32767.0 ) ) ) );
			}
		}
	}
	std::vector<unsigned char> wav;
	wav.insert( wav.end(), { 'R', 'I', 'F', 'F' } );
	// The RIFF size excludes its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
	// data header make 36.
	PutU32( wav, static_cast<uint32_t>( 36 + data.size() ) );
	wav.insert( wav.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' } );
	PutU32( wav, 16 );
	PutU16( wav, 1 );
	PutU16( wav, static_cast<uint16_t>( channels ) );
	PutU32( wav, static_cast<uint32_t>( sampleRate ) );
	// Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
	PutU32( wav, static_cast<uint32_t>( sampleRate * channels * bytesPerSample ) );
	PutU16( wav, static_cast<uint16_t>( channels * bytesPerSample ) );
	PutU16( wav, static_cast<uint16_t>( bits ) );
	wav.insert( wav.end(), { 'd', 'a', 't', 'a' } );
	PutU32( wav, static_cast<uint32_t>( data.size() ) );
	wav.insert( wav.end(), data.begin(), data.end() );
	return wav;
}

bool WriteFileBytes( const std::string &path, const std::vector<unsigned char> &bytes ) {
	std::ofstream f( path, std::ios::binary );
	f.write( reinterpret_cast<const char *>( bytes.data() ), static_cast<std::streamsize>( bytes.size() ) );
	return static_cast<bool>( f );
}

bool HaveMp3Tools() {
	return std::system( "command -v sox >/dev/null 2>&1 && command -v lame >/dev/null 2>&1" ) == 0;
}

// Chains both tools with &&, so the status is zero only when both succeed. The quotes allow spaces
// in the paths, and -t makes lame leave out the info tag.
bool MakeToneMp3( const std::string &path, float seconds, float frequency, bool infoTag ) {
	const std::string wav = path + ".tone.wav";
	char command[4096];
	std::snprintf( command, sizeof( command ),
	               "sox -n -r 44100 -c 1 -b 16 '%s' synth %.3f sine %.1f vol 0.5 >/dev/null 2>&1 && "
	               "lame --quiet -b 64 %s '%s' '%s' >/dev/null 2>&1",
	               wav.c_str(), seconds, frequency, infoTag ? "" : "-t", wav.c_str(), path.c_str() );
	const bool ok = std::system( command ) == 0;
	std::remove( wav.c_str() );
	return ok;
}

bool UseWaveOutput( const std::string &confPath, const std::string &wavPath ) {
	std::ofstream conf( confPath );
	conf << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\ndither = false\n\n[wave]\nfile = " << wavPath << "\n";
	// Closing first flushes the buffer, so the check below also catches a failed write.
	conf.close();
	if ( !conf ) {
		return false;
	}
	return setenv( "ALSOFT_DRIVERS", "wave", 1 ) == 0 && setenv( "ALSOFT_CONF", confPath.c_str(), 1 ) == 0;
}

// The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24 would
// not fit an int.
static uint32_t GetU32( const unsigned char *p ) {
	return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>( p[3] ) << 24;
}

// Walks the chunks from byte 12, past the RIFF header, until it meets the data chunk. On a false
// return, out is left untouched.
bool MeasureWav( const std::string &path, HeardSound &out ) {
	std::ifstream f( path, std::ios::binary );
	const std::vector<unsigned char> b( ( std::istreambuf_iterator<char>( f ) ), std::istreambuf_iterator<char>() );
	if ( b.size() < 12 || std::memcmp( b.data(), "RIFF", 4 ) != 0 ) {
		return false;
	}
	int tag = 0, channels = 0, bits = 0;
	size_t at = 12;
	while ( at + 8 <= b.size() ) {
		const uint32_t length = GetU32( &b[at + 4] );
		if ( std::memcmp( &b[at], "fmt ", 4 ) == 0 && at + 8 + 16 <= b.size() ) {
			tag = b[at + 8] | b[at + 9] << 8;
			channels = b[at + 10] | b[at + 11] << 8;
			bits = b[at + 22] | b[at + 23] << 8;
			// 0xFFFE marks the extensible format, whose real code opens the sub-format field 24
			// bytes into the chunk body, hence at + 32.
			if ( tag == 0xFFFE && at + 8 + 26 <= b.size() ) {
				tag = b[at + 32] | b[at + 33] << 8;
			}
		} else if ( std::memcmp( &b[at], "data", 4 ) == 0 ) {
			// The writer may not have filled in the length: read to the end of the file.
			at += 8;
			break;
		}
		// Chunks are padded to an even length: a body of 5 bytes advances by 8 + 5 + 1 = 14.
		at += 8 + length + ( length & 1 );
	}
	// Without a format chunk channels is still 0, so such a file is refused here.
	if ( channels < 1 || ( bits != 16 && bits != 32 ) || at > b.size() ) {
		return false;
	}
	const size_t sampleBytes = static_cast<size_t>( bits / 8 );
	// The division drops an incomplete sample at the end of the file.
	const size_t count = ( b.size() - at ) / sampleBytes;
	double sum = 0.0;
	double channelSum[2] = { 0.0, 0.0 };
	float peak = 0.0f;
	for ( size_t i = 0; i < count; ++i ) {
		const unsigned char *p = &b[at + i * sampleBytes];
		float s;
		// Each format is scaled to the range -1 to 1: a 16-bit 16384 becomes 0.5. Tag 3 means the
		// 32 bits already are a float, so they are copied as they stand.
		if ( bits == 16 ) {
			s = static_cast<int16_t>( p[0] | p[1] << 8 ) / 32768.0f;
		} else if ( tag == 3 ) {
			uint32_t u = GetU32( p );
			std::memcpy( &s, &u, 4 );
		} else {
			s = static_cast<int32_t>( GetU32( p ) ) / 2147483648.0f;
		}
		sum += static_cast<double>( s ) * s;
		if ( channels == 2 ) {
			// Samples alternate left and right, so even indexes belong to the left channel.
			channelSum[i % 2] += static_cast<double>( s ) * s;
		}
		peak = std::fabs( s ) > peak ? std::fabs( s ) : peak;
	}
	out.channels = channels;
	out.frames = static_cast<long>( count / static_cast<size_t>( channels ) );
	out.peak = peak;
	out.rms = count ? static_cast<float>( std::sqrt( sum / count ) ) : 0.0f;
	if ( channels == 2 && out.frames > 0 ) {
		out.channelRms[0] = static_cast<float>( std::sqrt( channelSum[0] / out.frames ) );
		out.channelRms[1] = static_cast<float>( std::sqrt( channelSum[1] / out.frames ) );
	}
	return true;
}

// Bitwise CRC-32 as ZIP uses it. The mask 0 - (crc & 1) is all ones when the low bit is set and
// zero otherwise, which applies the polynomial without a branch.
static uint32_t Crc32( const std::vector<unsigned char> &data ) {
	uint32_t crc = 0xffffffffu;
	for ( unsigned char byte : data ) {
		crc ^= byte;
		for ( int k = 0; k < 8; ++k ) {
			crc = ( crc >> 1 ) ^ ( 0xedb88320u & ( 0u - ( crc & 1u ) ) );
		}
	}
	return ~crc;
}

// Fills two buffers in one pass: out takes each local header, name and contents, while central
// collects the matching directory records, which must follow all the entries.
bool WriteStoredZip( const std::string &path,
                     const std::vector<std::pair<std::string, std::vector<unsigned char>>> &entries ) {
	std::vector<unsigned char> out, central;
	for ( const auto &entry : entries ) {
		// Taken before the header is appended, so it points at the header's start. After a first
		// entry with a 5-byte name and 10 bytes of contents, the second starts at 30 + 5 + 10 =
		// 45.
		const uint32_t offset = static_cast<uint32_t>( out.size() );
		const uint32_t crc = Crc32( entry.second );
		const uint32_t size = static_cast<uint32_t>( entry.second.size() );
		const uint16_t nameLength = static_cast<uint16_t>( entry.first.size() );
		// Local header: version 10, no flags, stored, no time, crc, sizes, name.
		PutU32( out, 0x04034b50u );
		PutU16( out, 10 );
		PutU16( out, 0 );
		PutU16( out, 0 );
		PutU32( out, 0 );
		PutU32( out, crc );
		// Compressed and plain size are equal because the contents are stored.
		PutU32( out, size );
		PutU32( out, size );
		PutU16( out, nameLength );
		PutU16( out, 0 );
		out.insert( out.end(), entry.first.begin(), entry.first.end() );
		out.insert( out.end(), entry.second.begin(), entry.second.end() );
		PutU32( central, 0x02014b50u );
		PutU16( central, 20 );
		PutU16( central, 10 );
		PutU16( central, 0 );
		PutU16( central, 0 );
		PutU32( central, 0 );
		PutU32( central, crc );
		PutU32( central, size );
		PutU32( central, size );
		PutU16( central, nameLength );
		PutU16( central, 0 );  // extra
		PutU16( central, 0 );  // comment
		PutU16( central, 0 );  // disk
		PutU16( central, 0 );  // internal attributes
		PutU32( central, 0 );  // external attributes
		PutU32( central, offset );
		central.insert( central.end(), entry.first.begin(), entry.first.end() );
	}
	// Must be read before the directory is appended, as the end record needs its start.
	const uint32_t centralOffset = static_cast<uint32_t>( out.size() );
	out.insert( out.end(), central.begin(), central.end() );
	PutU32( out, 0x06054b50u );
	PutU16( out, 0 );
	PutU16( out, 0 );
	// The count appears twice: entries on this disk, and entries in total.
	PutU16( out, static_cast<uint16_t>( entries.size() ) );
	PutU16( out, static_cast<uint16_t>( entries.size() ) );
	PutU32( out, static_cast<uint32_t>( central.size() ) );
	PutU32( out, centralOffset );
	PutU16( out, 0 );
	return WriteFileBytes( path, out );
}
