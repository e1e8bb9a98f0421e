// ImageCheck_local.h -- for Platform/Engine only: what an image file is, told from its bytes
// before any pixel is decoded.
#pragma once

#include <cstddef>
#include <string>

// The image formats the engine decodes.
enum EngineImageKind {
	IMAGE_NONE = 0,  // not one of ours, or refused
	IMAGE_DDS,
	IMAGE_PNG,
	IMAGE_JPEG,
	IMAGE_BMP,
	IMAGE_PCX,
	IMAGE_TGA,
};

// The largest image the engine decodes: each side, and the pixels in all (64 MiB as RGBA8).
constexpr int kEngineMaxImageSide = 16384;
constexpr long long kEngineMaxImagePixels = 4096LL * 4096LL;

struct EngineImageHeader {
	EngineImageKind kind = IMAGE_NONE;
	int width = 0;
	int height = 0;
};

// Recognises the format by content (PNG, JPEG, BMP, PCX and DDS by their signatures, TGA by a
// header that holds together) and checks the header: the size within the engine's limits, every
// PNG chunk and JPEG segment inside the file, the pixels of an uncompressed image present in
// full, and a compressed image's data (RLE TGA and PCX, PNG's deflate, JPEG's scan) enough for
// its size. An arithmetic-coded JPEG is refused (nothing bounds what its data can stand for). False, with a short reason, for anything else; then nothing may be decoded.
bool EngineCheckImage( const unsigned char *data, size_t size, EngineImageHeader &header, std::string &reason );

// SDL2_image's type name of a kind ("PNG", "JPG", "BMP", "PCX", "TGA"), or null (DDS: our own reader).
const char *EngineImageTypeName( EngineImageKind kind );
