// Archives: reads come from the open archive regardless of case, one archive at a time, from
// disk when none is open; a missing archive ends the program; a member whose headers claim
// more than the engine reads, or more or less than it holds, is refused at the cost of what it
// really holds.
#include "Engine.h"
#include "EngineFiles.h"
#include "EngineFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <unistd.h>

namespace {

using fixtures::Bytes;
using fixtures::Put16;
using fixtures::Put32;

// One member of a hand-made archive: its deflated data with the CRC of what it inflates to,
// and the size both its headers claim it inflates to.
struct RawMember {
	std::string name;
	Bytes packed;
	uint32_t crc;
	uint32_t claimed;
};

// zeros bytes of zeros followed by text, deflated a piece at a time (a bomb of 100 MiB packs
// to about 100 KiB and is never held whole).
RawMember Deflated( const std::string &name, size_t zeros, const std::string &text = "" ) {
	RawMember m{ name, {}, static_cast<uint32_t>( crc32( 0, nullptr, 0 ) ), 0 };
	z_stream z = {};
	deflateInit2( &z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY );
	const auto feed = [&]( const unsigned char *data, size_t n, int flush ) {
		m.crc = static_cast<uint32_t>( crc32( m.crc, data, static_cast<uInt>( n ) ) );
		z.next_in = const_cast<Bytef *>( data );
		z.avail_in = static_cast<uInt>( n );
		unsigned char out[1 << 16];
		do {
			z.next_out = out;
			z.avail_out = sizeof( out );
			deflate( &z, flush );
			m.packed.insert( m.packed.end(), out, out + ( sizeof( out ) - z.avail_out ) );
		} while ( z.avail_out == 0 );
	};
	const Bytes piece( 1 << 20, 0 );
	for ( size_t left = zeros; left > 0; ) {
		const size_t n = left < piece.size() ? left : piece.size();
		feed( piece.data(), n, Z_NO_FLUSH );
		left -= n;
	}
	feed( reinterpret_cast<const unsigned char *>( text.data() ), text.size(), Z_FINISH );
	m.claimed = static_cast<uint32_t>( z.total_in );
	deflateEnd( &z );
	return m;
}

// A ZIP archive of the members, each with its claimed size in both headers.
Bytes RawZip( const std::vector<RawMember> &members ) {
	Bytes zip, central;
	for ( const RawMember &m : members ) {
		const uint32_t offset = static_cast<uint32_t>( zip.size() );
		Put32( zip, 0x04034b50 );
		Put16( zip, 20 );  // version needed
		Put16( zip, 0 );   // flags
		Put16( zip, 8 );   // deflated
		Put32( zip, 0 );   // time, date
		Put32( zip, m.crc );
		Put32( zip, static_cast<uint32_t>( m.packed.size() ) );
		Put32( zip, m.claimed );
		Put16( zip, static_cast<unsigned>( m.name.size() ) );
		Put16( zip, 0 );
		zip.insert( zip.end(), m.name.begin(), m.name.end() );
		zip.insert( zip.end(), m.packed.begin(), m.packed.end() );

		Put32( central, 0x02014b50 );
		Put16( central, 20 );  // made by
		Put16( central, 20 );
		Put16( central, 0 );
		Put16( central, 8 );
		Put32( central, 0 );
		Put32( central, m.crc );
		Put32( central, static_cast<uint32_t>( m.packed.size() ) );
		Put32( central, m.claimed );
		Put16( central, static_cast<unsigned>( m.name.size() ) );
		for ( int i = 0; i < 4; i++ ) {
			Put16( central, 0 );  // extra, comment, disk, internal attributes
		}
		Put32( central, 0 );  // external attributes
		Put32( central, offset );
		central.insert( central.end(), m.name.begin(), m.name.end() );
	}
	const uint32_t centralAt = static_cast<uint32_t>( zip.size() );
	zip.insert( zip.end(), central.begin(), central.end() );
	Put32( zip, 0x06054b50 );
	Put16( zip, 0 );
	Put16( zip, 0 );
	Put16( zip, static_cast<unsigned>( members.size() ) );
	Put16( zip, static_cast<unsigned>( members.size() ) );
	Put32( zip, static_cast<uint32_t>( central.size() ) );
	Put32( zip, centralAt );
	Put16( zip, 0 );
	return zip;
}

RawMember Claiming( RawMember m, const char *name, uint32_t claimed ) {
	m.name = name;
	m.claimed = claimed;
	return m;
}

std::vector<std::string> reported;

void Collect( const char *file, const char *reason ) {
	reported.push_back( std::string( file ) + ": " + reason );
}

std::string Text( const std::vector<unsigned char> &b ) {
	return std::string( b.begin(), b.end() );
}

class EngineArchiveTest : public ::testing::Test {
protected:
	void SetUp() override {
		folder = MakeTempFolder( "archive" );
		ASSERT_FALSE( folder.empty() );
		ASSERT_EQ( 0, chdir( folder.c_str() ) );
		ASSERT_EQ( 0, mkdir( "data", 0755 ) );
		ASSERT_TRUE( fixtures::WriteZip( "data/one.dat", { { "Ship0.pro", fixtures::FromText( "first" ) },
		                                                   { "gfx/Panel.PCX", fixtures::FromText( "panel" ) } } ) );
		ASSERT_TRUE( fixtures::WriteZip( "data/two.dat", { { "other.txt", fixtures::FromText( "second" ) } } ) );
		ASSERT_TRUE( fixtures::WriteFile( "loose.txt", fixtures::FromText( "disk" ) ) );
	}
	void TearDown() override {
		PR_CloseLibrary();
		ASSERT_EQ( 0, chdir( "/" ) );
		RemoveFolder( folder );
	}
	std::string folder;
};

TEST_F( EngineArchiveTest, EntriesFoundRegardlessOfCaseAndFolder ) {
	ASSERT_EQ( 1, PR_OpenLibrary( ".\\data\\ONE.dat" ) );
	std::vector<unsigned char> out;
	const struct {
		const char *name;
		const char *expected;
	} cases[] = {
		{ "Ship0.pro", "first" },
		{ "ship0.PRO", "first" },
		{ ".\\data\\SHIP0.pro", "first" },  // a game path finds the entry by its last part
		{ "gfx/panel.pcx", "panel" },
		{ "panel.pcx", "panel" },
	};
	for ( const auto &c : cases ) {
		ASSERT_TRUE( EngineReadFile( c.name, out ) ) << c.name;
		EXPECT_EQ( c.expected, Text( out ) ) << c.name;
	}
	EXPECT_FALSE( EngineReadFile( "missing.pro", out ) );
	EXPECT_TRUE( out.empty() );
	// while an archive is open, loose files on disk are not served
	EXPECT_FALSE( EngineReadFile( "loose.txt", out ) );
}

TEST_F( EngineArchiveTest, OneArchiveAtATimeAndDiskWhenClosed ) {
	std::vector<unsigned char> out;
	PR_OpenLibrary( ".\\data\\one.dat" );
	PR_OpenLibrary( ".\\data\\two.dat" );  // replaces the first
	EXPECT_TRUE( EngineReadFile( "other.txt", out ) );
	EXPECT_EQ( "second", Text( out ) );
	EXPECT_FALSE( EngineReadFile( "Ship0.pro", out ) );
	EXPECT_STREQ( ".\\data\\two.dat", PR_GetLibraryName() );
	PR_CloseLibrary();
	EXPECT_EQ( nullptr, PR_GetLibraryName() );
	ASSERT_TRUE( EngineReadFile( "LOOSE.TXT", out ) );
	EXPECT_EQ( "disk", Text( out ) );
	PR_CloseLibrary();  // twice is harmless
}

TEST_F( EngineArchiveTest, MissingOrBrokenArchiveIsFatal ) {
	ASSERT_TRUE( fixtures::WriteFile( "data/broken.dat", fixtures::FromText( "not a zip at all" ) ) );
	EXPECT_EXIT( PR_OpenLibrary( ".\\data\\nothere.dat" ), ::testing::ExitedWithCode( 1 ), "nothere.dat" );
	EXPECT_EXIT( PR_OpenLibrary( ".\\data\\broken.dat" ), ::testing::ExitedWithCode( 1 ), "broken.dat" );
}

TEST_F( EngineArchiveTest, CraftedMembersAreRefusedAtTheCostOfWhatTheyHold ) {
	const size_t kBomb = size_t( 100 ) << 20;
	const RawMember small = Deflated( "small.tga", 4096 );
	const struct {
		RawMember member;
		size_t mostHeld;  // the reader's buffer for the member at the most
	} cases[] = {
		{ Deflated( "bomb.tga", kBomb ), 0 },  // claims its 100 MiB truly
		{ Claiming( Deflated( "", kBomb ), "bomb-small-header.tga", 4096 ), 4096 },  // holds more than it claims
		{ Claiming( small, "claims-4g.tga", 0xfffffff0u ), 0 },                     // in both headers
		{ Claiming( small, "claims-48m.tga", 48u << 20 ), 1u << 20 },                // in both headers
		{ Claiming( small, "short.tga", 4097 ), 4097 },                            // one byte short
	};
	std::vector<RawMember> members = { Deflated( "good.tga", 4096, "end" ) };
	for ( const auto &c : cases ) {
		members.push_back( c.member );
	}
	ASSERT_TRUE( fixtures::WriteFile( "data/crafted.dat", RawZip( members ) ) );
	ASSERT_EQ( 1, PR_OpenLibrary( ".\\data\\crafted.dat" ) );

	std::vector<unsigned char> out;
	std::string why;
	ASSERT_TRUE( EngineReadFile( "good.tga", out, &why ) ) << why;
	EXPECT_EQ( 4099u, out.size() );
	EXPECT_EQ( 4099u, EngineArchiveLastReadBytes() );

	PR_InitTextures( 4 );
	PR_SetLoadFailureReport( Collect );
	for ( size_t i = 0; i < sizeof( cases ) / sizeof( cases[0] ); i++ ) {
		const std::string &name = members[i + 1].name;
		SCOPED_TRACE( name );
		why.clear();
		EXPECT_FALSE( EngineReadFile( name.c_str(), out, &why ) );
		EXPECT_TRUE( out.empty() );
		EXPECT_FALSE( why.empty() );
		EXPECT_LE( EngineArchiveLastReadBytes(), cases[i].mostHeld );
		// a texture in such a member is a failed load, with one word on why
		reported.clear();
		EXPECT_LT( PR_LoadTexture( name.c_str() ), 0 );
		ASSERT_EQ( 1u, reported.size() );
		EXPECT_EQ( name + ": " + why, reported[0] );
	}
	PR_SetLoadFailureReport( nullptr );
	PR_ShutdownTextures();
}

}  // namespace
