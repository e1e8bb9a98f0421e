// ForgeZip.cpp -- the forge's archives: ZIP files with fixed time stamps.
#include "ForgeKit.h"

#include <zip.h>

#include <cstdio>

// Collects named files in memory for one or both of two archives, then writes such a list out as a
// ZIP through libzip. Models and textures pass through the same Add, which copies the data into
// each list the mask selects. This stamp gives entries a fixed time, noon on 1 January 2000, and a
// fixed deflate level, so neither depends on the clock.
const ZipStamp kArchiveStamp = { 12 << 11, ( ( 2000 - 1980 ) << 9 ) | ( 1 << 5 ) | 1, 6, true };

namespace {

// Setting bit 0x20 folds ASCII capitals to small letters, so "A.JPG" matches ".jpg"; the dot
// already has that bit.
bool EndsWith( const std::string &s, const char *tail ) {
	const std::string t = tail;
	if ( s.size() < t.size() ) {
		return false;
	}
	for ( size_t i = 0; i < t.size(); ++i ) {
		const char a = s[s.size() - t.size() + i];
		if ( ( a | 0x20 ) != ( t[i] | 0x20 ) ) {
			return false;
		}
	}
	return true;
}

}  // namespace

void ArchiveSet::Add( int mask, const std::string &name, const Bytes &data, bool compress ) {
	if ( mask & IN_GAME ) {
		game.push_back( ArchiveEntry{ name, data, compress } );
	}
	if ( mask & IN_LOW ) {
		low.push_back( ArchiveEntry{ name, data, compress } );
	}
}

void ArchiveSet::AddText( int mask, const std::string &name, const std::string &text ) {
	Add( mask, name, Bytes( text.begin(), text.end() ), true );
}

void ArchiveSet::AddModel( Detail detail, const std::string &baseName, const Mesh &mesh,
                           const std::vector<MeshMaterial> &materials, const std::string &comment ) {
	// The OBJ text names its material file, so both entries must share the base name and the mask.
	AddText( MaskOf( detail ), baseName + ".pro", WriteObj( mesh, baseName + ".mtl", comment ) );
	AddText( MaskOf( detail ), baseName + ".mtl", WriteMtl( materials ) );
}

void ArchiveSet::AddTexture( Detail detail, const std::string &name, const Bytes &data ) {
	// JPEG and PNG data is already compressed and is stored as it is, since deflating it again
	// gains next to nothing.
	const bool packed = EndsWith( name, ".jpg" ) || EndsWith( name, ".png" );
	Add( MaskOf( detail ), name, data, !packed );
}

bool WriteZipArchive( const std::string &path, const std::vector<ArchiveEntry> &entries, const ZipStamp &stamp ) {
	std::remove( path.c_str() );
	int error = 0;
	zip_t *za = zip_open( path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error );
	if ( !za ) {
		std::fprintf( stderr, "assetforge: cannot create %s (libzip error %d)\n", path.c_str(), error );
		return false;
	}
	// The entries' buffers must live until zip_close, which writes them.
	bool ok = true;
	for ( const ArchiveEntry &e : entries ) {
		// The final 0 leaves the buffer with the entry; libzip must not free it.
		zip_source_t *src = zip_source_buffer( za, e.data.data(), e.data.size(), 0 );
		if ( !src ) {
			ok = false;
			break;
		}
		const zip_int64_t index = zip_file_add( za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 );
		if ( index < 0 ) {
			std::fprintf( stderr, "assetforge: cannot add %s: %s\n", e.name.c_str(), zip_strerror( za ) );
			// The archive takes over the source only when the add succeeds, so after a failure it
			// must be freed here.
			zip_source_free( src );
			ok = false;
			break;
		}
		const zip_uint64_t at = static_cast<zip_uint64_t>( index );
		// The && chain stops at the first failing call. The Unix mode sits in the upper 16 bits of
		// the attributes: a regular file, 0644.
		ok = zip_file_set_dostime( za, at, stamp.dosTime, stamp.dosDate, 0 ) == 0 &&
		     ( !stamp.unixMode || zip_file_set_external_attributes( za, at, 0, ZIP_OPSYS_UNIX, 0100644u << 16 ) == 0 ) &&
		     zip_set_file_compression( za, at, e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
		                               e.compress ? static_cast<zip_uint32_t>( stamp.deflateLevel ) : 0 ) == 0;
		if ( !ok ) {
			std::fprintf( stderr, "assetforge: cannot stamp %s: %s\n", e.name.c_str(), zip_strerror( za ) );
			break;
		}
	}
	if ( !ok ) {
		// Discarding drops the pending entries and frees the handle without writing.
		zip_discard( za );
		return false;
	}
	if ( zip_close( za ) != 0 ) {
		std::fprintf( stderr, "assetforge: cannot write %s: %s\n", path.c_str(), zip_strerror( za ) );
		// A failed close leaves the archive open, so it still has to be discarded.
		zip_discard( za );
		return false;
	}
	return true;
}
