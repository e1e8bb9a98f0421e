// The model cache: one load per name regardless of case, counted references, the tree kept
// sound through removals, Clear freeing everything.
#include "ObjectManager.h"

#include "Engine.h"
#include "EngineFixtures.h"
#include "EngineFolderSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class ObjectManagerTest : public EngineFolderTest {
protected:
	ObjectManagerTest() : EngineFolderTest( "objects", 16, false ) {}
	void SetUp() override {
		EngineFolderTest::SetUp();
		if ( HasFatalFailure() ) {
			return;
		}
		heldBefore = PR_MemHeldCount();
	}
	void TearDown() override {
		cache.Clear();
		EXPECT_EQ( heldBefore, PR_MemHeldCount() );  // nodes and names all returned
		EngineFolderTest::TearDown();
	}
	void MakeModel( const std::string &name ) {
		ASSERT_TRUE( fixtures::WriteFile( name, fixtures::FromText( fixtures::CubeObj( "none.mtl", "Skin", 1.0f ) ) ) );
	}
	// Every node's children point back at it, and the order holds.
	void CheckTree( const ObjectNode *node, const ObjectNode *parent, int &count ) {
		if ( !node ) {
			return;
		}
		count++;
		EXPECT_EQ( parent, node->parent ) << node->name;
		if ( node->left ) {
			EXPECT_LT( strcasecmp( node->left->name, node->name ), 0 );
		}
		if ( node->right ) {
			EXPECT_GT( strcasecmp( node->right->name, node->name ), 0 );
		}
		CheckTree( node->left, node, count );
		CheckTree( node->right, node, count );
	}
	int Count() {
		int n = 0;
		CheckTree( cache.root, nullptr, n );
		return n;
	}
	ObjectManager cache;
	int heldBefore = 0;
};

TEST_F( ObjectManagerTest, OneLoadPerNameRegardlessOfCase ) {
	MakeModel( "Ship0.pro" );
	ObjectNode *a = cache.Acquire( "Ship0.pro" );
	ASSERT_NE( nullptr, a );
	EXPECT_EQ( 1, a->referenceCount );
	std::remove( "Ship0.pro" );  // a second load would now fail
	ObjectNode *b = cache.Acquire( "ship0.pro" );
	EXPECT_EQ( a, b );
	EXPECT_EQ( 2, a->referenceCount );
	EXPECT_STREQ( "Ship0.pro", a->name );  // as first asked for
	cache.Release( a );
	EXPECT_EQ( 1, a->referenceCount );
	EXPECT_EQ( a, cache.root );
	cache.Release( a );  // the last reference frees it
	EXPECT_EQ( nullptr, cache.root );
	EXPECT_EQ( nullptr, cache.Acquire( "Ship0.pro" ) );  // asked again: loaded anew (and gone)
	MakeModel( "Ship0.pro" );
	ObjectNode *c = cache.Acquire( "SHIP0.PRO" );
	ASSERT_NE( nullptr, c );
	EXPECT_EQ( 1, c->referenceCount );
	cache.Release( nullptr );
}

TEST_F( ObjectManagerTest, MissingFileLeavesTheCacheAlone ) {
	MakeModel( "a.pro" );
	ObjectNode *a = cache.Acquire( "a.pro" );
	EXPECT_EQ( nullptr, cache.Acquire( "missing.pro" ) );
	EXPECT_EQ( nullptr, cache.Acquire( nullptr ) );
	EXPECT_EQ( 1, Count() );
	EXPECT_EQ( a, cache.root );
	EXPECT_EQ( 1, a->referenceCount );
}

TEST_F( ObjectManagerTest, RemovalsKeepEveryOtherNameFound ) {
	//            m
	//        f       t
	//      c   h   p   w
	//             n r
	const std::vector<std::string> order = { "m", "f", "t", "c", "h", "p", "w", "n", "r" };
	struct Case {
		const char *removed;
		const char *newRoot;  // null: the root stays "m"
	} cases[] = {
		{ "m", "n" },  // two children, successor deep in the right subtree
		{ "t", nullptr },  // two children inside the tree
		{ "p", nullptr },  // two children, successor is the right child
		{ "c", nullptr },  // a leaf
		{ "f", nullptr },  // one child
		{ "w", nullptr },
	};
	for ( const Case &k : cases ) {
		SCOPED_TRACE( k.removed );
		cache.Clear();
		std::vector<ObjectNode *> nodes;
		for ( const std::string &n : order ) {
			MakeModel( n + ".pro" );
			nodes.push_back( cache.Acquire( ( n + ".pro" ).c_str() ) );
			ASSERT_NE( nullptr, nodes.back() );
		}
		ASSERT_EQ( 9, Count() );
		for ( const std::string &n : order ) {
			std::remove( ( n + ".pro" ).c_str() );  // from now on only the cache can answer
		}
		ObjectNode *gone = nullptr;
		for ( size_t i = 0; i < order.size(); i++ ) {
			if ( order[i] + ".pro" == std::string( k.removed ) + ".pro" ) {
				gone = nodes[i];
			}
		}
		ASSERT_NE( nullptr, gone );
		cache.Release( gone );
		EXPECT_EQ( 8, Count() );
		EXPECT_STREQ( k.newRoot ? ( std::string( k.newRoot ) + ".pro" ).c_str() : "m.pro", cache.root->name );
		for ( size_t i = 0; i < order.size(); i++ ) {
			if ( nodes[i] == gone ) {
				EXPECT_EQ( nullptr, cache.Acquire( ( order[i] + ".pro" ).c_str() ) );
				continue;
			}
			ObjectNode *again = cache.Acquire( ( order[i] + ".PRO" ).c_str() );
			EXPECT_EQ( nodes[i], again ) << order[i];
			if ( again ) {
				cache.Release( again );
			}
		}
	}
}

TEST_F( ObjectManagerTest, ClearFreesHeldModelsToo ) {
	for ( const char *n : { "b.pro", "a.pro", "c.pro" } ) {
		MakeModel( n );
		cache.Acquire( n );
		cache.Acquire( n );
	}
	EXPECT_EQ( 3, Count() );
	EXPECT_EQ( 2, cache.root->referenceCount );
	cache.Clear();
	EXPECT_EQ( nullptr, cache.root );
	EXPECT_EQ( heldBefore, PR_MemHeldCount() );
	cache.Clear();
}

}  // namespace
