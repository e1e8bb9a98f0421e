// WavFuzz.cpp -- libFuzzer target: any bytes, read as a WAV file, give either no sound or a
// format the sound device takes and sound data that lies inside the bytes, in whole frames; no
// sound comes with its reason.
#include "EngineFiles.h"
#include "FuzzSupport.h"
#include "Snd_local.h"

#include <vector>

SndState snd;
void SndDetachAllVoices() {}
const char kEngineNoSuchFile[] = "there is no such file";
bool EngineReadFile( const char *, std::vector<unsigned char> &, std::string * ) {
	return false;
}
void EngineReportLoadFailure( const char *, const char * ) {}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	// An exact copy, so that any read past the bytes is caught.
	std::vector<unsigned char> bytes( data, data + size );
	SndWavData wav{};
	const char *why = nullptr;
	if ( !SndParseWav( bytes.data(), bytes.size(), wav, &why ) ) {
		fuzz::Check( why && *why );  // a refusal always says why
		return 0;
	}
	fuzz::Check( wav.channels == 1 || wav.channels == 2 );
	fuzz::Check( wav.bitsPerSample == 8 || wav.bitsPerSample == 16 );
	fuzz::Check( wav.sampleRate > 0 );
	const size_t frame = static_cast<size_t>( wav.channels * wav.bitsPerSample / 8 );
	fuzz::Check( wav.bytes > 0 && wav.bytes % frame == 0 );
	fuzz::Check( wav.data >= bytes.data() && wav.data + wav.bytes <= bytes.data() + bytes.size() );
	unsigned sum = 0;
	for ( size_t i = 0; i < wav.bytes; i++ ) {
		sum += wav.data[i];  // every byte of the sound is readable
	}
	(void)sum;
	return 0;
}
