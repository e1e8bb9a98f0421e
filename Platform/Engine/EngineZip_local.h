// EngineZip_local.h -- for Platform/Engine only: one member of an open ZIP file read at what it
// really holds (EngineArchive.cpp), for the data archive and the font files alike.
#pragma once

#include <zip.h>

#include <cstddef>
#include <string>
#include <vector>

// Reads the member at index into out. False, with the reason in why when it is given, when its
// headers claim more than limit bytes (then nothing is read), when its data is shorter or longer
// than they say, or when it cannot be read; out is then empty. The buffer grows with the data
// that really comes, never past the claim; held (when given) is set to the most it held.
bool EngineZipReadMember( zip_t *z, zip_uint64_t index, size_t limit, std::vector<unsigned char> &out, std::string *why,
                          size_t *held = nullptr );
