// ImageFuzz.cpp -- libFuzzer target: any bytes, loaded as a texture, are checked and decoded
// without reading or writing out of bounds, leaking, or allocating past the limit; what decodes
// has exactly the size its header gave, and nothing the check refuses reaches a decoder.
#include "EngineStubs.h"
#include "EngineTexture_local.h"
#include "FuzzSupport.h"
#include "ImageCheck_local.h"

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	EngineImageHeader header;
	std::string reason;
	const bool accepted = EngineCheckImage( data, size, header, reason );
	fuzz::Check( accepted == ( header.kind != IMAGE_NONE ) );
	if ( accepted ) {
		fuzz::Check( header.width >= 1 && header.height >= 1 && header.width <= kEngineMaxImageSide &&
		             header.height <= kEngineMaxImageSide &&
		             static_cast<long long>( header.width ) * header.height <= kEngineMaxImagePixels );
	}
	int width = 0, height = 0;
	std::vector<unsigned char> rgba;
	const bool decoded = EngineDecodeImage( data, size, width, height, rgba );
	fuzz::Check( !decoded || accepted );
	if ( decoded ) {
		fuzz::Check( width == header.width && height == header.height );
		fuzz::Check( rgba.size() == static_cast<size_t>( width ) * height * 4 );
	}
	return 0;
}
