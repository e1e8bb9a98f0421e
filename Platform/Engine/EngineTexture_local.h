// EngineTexture_local.h -- for Platform/Engine only: the texture table's records and the image decoders.
#pragma once

#include <string>
#include <vector>

struct EngineTexture {
	std::string name;                 // as first loaded; looked up regardless of case
	int width = 0;
	int height = 0;
	int users = 0;                    // 0: the slot is free
	std::vector<unsigned char> rgba;  // RGBA8, rows top to bottom
	unsigned int glName = 0;          // the OpenGL texture, 0 until uploaded
	bool trilinear = false;           // filtering the upload was made with
};

// The record of a texture in use, or null.
EngineTexture *EngineGetTexture( int index );
// Drops every OpenGL texture name (the context is going away); the pixels stay.
void EngineForgetTextureUploads();

// Decoders: RGBA8 rows top to bottom; false when the data is not such an image.
bool EngineDecodeDds( const unsigned char *data, size_t size, int &width, int &height, std::vector<unsigned char> &rgba );
bool EngineDecodeImage( const unsigned char *data, size_t size, int &width, int &height, std::vector<unsigned char> &rgba );
