// EngineMemory.cpp -- the engine's tracked allocator, in place of the old engine's owner-tagged heap.
//
// Offers   PR_MemAlloc (zero-filled blocks tagged with the owner's source file and line),
//          PR_MemFree, the count of blocks still held and a report of them (mem.log at shutdown).
// Does not check for overruns or double frees beyond ignoring blocks it does not know.
// Needs    nothing but the C++ library; main thread only, like every caller.
#include "EngineCore.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace {

struct HeldBlock {
	size_t bytes;
	std::string file;
	int line;
};

std::unordered_map<void *, HeldBlock> &HeldBlocks() {
	static std::unordered_map<void *, HeldBlock> blocks;
	return blocks;
}

}  // namespace

void *PR_MemAlloc( size_t bytes, const char *ownerFile, int ownerLine ) {
	if ( bytes == 0 ) {
		return nullptr;
	}
	void *block = std::calloc( 1, bytes );
	if ( !block ) {
		return nullptr;
	}
	HeldBlocks()[block] = HeldBlock{ bytes, ownerFile ? ownerFile : "?", ownerLine };
	return block;
}

void PR_MemFree( void *block ) {
	if ( !block ) {
		return;
	}
	auto &blocks = HeldBlocks();
	auto it = blocks.find( block );
	if ( it == blocks.end() ) {
		return;  // not ours: freeing it could corrupt the heap
	}
	blocks.erase( it );
	std::free( block );
}

int PR_MemHeldCount() {
	return static_cast<int>( HeldBlocks().size() );
}

size_t PR_MemHeldBytes() {
	size_t total = 0;
	for ( const auto &entry : HeldBlocks() ) {
		total += entry.second.bytes;
	}
	return total;
}

int PR_MemReport( const char *path ) {
	if ( !path ) {
		return 0;
	}
	FILE *f = std::fopen( path, "w" );
	if ( !f ) {
		return 0;
	}
	std::fprintf( f, "Blocks still held: %d (%zu bytes)\n", PR_MemHeldCount(), PR_MemHeldBytes() );
	for ( const auto &entry : HeldBlocks() ) {
		std::fprintf( f, "%s(%d): %zu bytes\n", entry.second.file.c_str(), entry.second.line, entry.second.bytes );
	}
	const bool ok = std::fclose( f ) == 0;
	return ok ? 1 : 0;
}
