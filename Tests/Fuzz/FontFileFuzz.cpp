// FontFileFuzz.cpp -- libFuzzer target: any bytes, loaded as a whole .pft font file (a ZIP of
// a metrics table and an atlas image), give either a refusal with a reason or a font whose atlas
// texture has the table's size; nothing refused keeps a texture.
#include "EngineStubs.h"
#include "Font_local.h"
#include "FuzzSupport.h"

void FontForget( const PR_Font * ) {}

void PR_FatalError( const char *, const char * ) {
	__builtin_trap();  // the loader under test answers; it never ends the program
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size ) {
	static bool started = false;
	if ( !started ) {
		fuzz::EnterWorkFolder();
		PR_InitTextures( 8 );
		started = true;
	}
	fuzz::WriteInput( "font.pft", data, size );
	std::string reason;
	PR_Font *font = FontLoadFile( "font.pft", reason );
	if ( !font ) {
		fuzz::Check( !reason.empty() );
	} else {
		fuzz::Check( PR_GetTextureWidth( font->texture ) == font->atlasWidth );
		fuzz::Check( PR_GetTextureHeight( font->texture ) == font->atlasHeight );
		PR_FreeFont( font );
	}
	for ( int i = 0; i < 8; i++ ) {
		fuzz::Check( PR_GetTextureUsers( i ) == 0 );
	}
	return 0;
}
