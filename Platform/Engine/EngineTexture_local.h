// EngineTexture_local.h -- for Platform/Engine only: the texture table's records and the image decoders.
#pragma once

#include <string>
#include <vector>

struct EngineTexture {
	std::string name;                 // as first loaded; looked up regardless of case
	int width = 0;
	int height = 0;
	int users = 0;                    // 0: the slot is free
	std::vector<unsigned char> rgba;  // RGBA8, rows top to bottom; empty once uploaded, and for
	                                  // a large JPEG or PNG until it is first needed
	std::vector<unsigned char> file;  // a large JPEG or PNG as read (decoded when first drawn), or
	                                  // a DXT1/3/5 .dds whose top level goes to the card as it is
	int dxtKind = 0;                  // 1, 3 or 5 when file is such a .dds
	unsigned int glName = 0;          // the OpenGL texture, 0 until uploaded
	bool trilinear = false;           // filtering the upload was made with
};

// The record of a texture in use, or null.
EngineTexture *EngineGetTexture( int index );
// The texture's pixels into rgba when they are not there (decoded from the kept file, or read
// back from the card); false when there are none.
bool EngineTexturePixels( EngineTexture &t );
// Drops every OpenGL texture name (the context is going away); a texture whose pixels live only
// on the card is read back first, so that it uploads again with the next context.
void EngineForgetTextureUploads();

// A DXT1/3/5 .dds file (one EngineDecodeDds reads): its kind and the top level's blocks.
bool EngineDdsBlocks( const unsigned char *data, size_t size, int &kind, const unsigned char *&blocks, size_t &bytes );

// Decoders: RGBA8 rows top to bottom; false when the data is not such an image (with the
// reason in why when it is given).
bool EngineDecodeDds( const unsigned char *data, size_t size, int &width, int &height, std::vector<unsigned char> &rgba );
bool EngineDecodeImage( const unsigned char *data, size_t size, int &width, int &height, std::vector<unsigned char> &rgba,
                        std::string *why = nullptr );
