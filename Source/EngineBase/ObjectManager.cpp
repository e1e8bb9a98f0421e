// ObjectManager.cpp -- the model cache.
#include "ObjectManager.h"

#include "Engine.h"

#include <cctype>
#include <cstring>

// Shares loaded models through an unbalanced binary search tree keyed by file name. Acquire looks
// a name up with FindFrom and either counts one more holder or loads the file and links a new node
// with InsertUnder. Release counts down and, when no holder is left, takes the node out with
// Unlink before FreeNode frees it. Lookup and insertion must use the same order, which
// CompareNames gives.
static const char kOwner[] = "Source\\EngineBase\\ObjectManager";

// The C library's case-insensitive order: letters as their lower-case forms, every other
// byte by its value.
static int CompareNames( const char *a, const char *b ) {
	for ( ;; a++, b++ ) {
		const int ca = std::tolower( static_cast<unsigned char>( *a ) );
		const int cb = std::tolower( static_cast<unsigned char>( *b ) );
		// The walk ends with 0 only when both names end together, so "Ship.pro" matches
		// "SHIP.PRO"; "rock" against "rock2" gives 0 - 50, which is lower.
		if ( ca != cb || ca == 0 ) {
			return ca - cb;
		}
	}
}

ObjectManager::ObjectManager() : root( nullptr ) {}

ObjectNode *ObjectManager::FindFrom( ObjectNode *node, const char *fileName ) {
	while ( node ) {
		const int order = CompareNames( node->name, fileName );
		if ( order == 0 ) {
			return node;
		}
		node = order < 0 ? node->right : node->left;
	}
	return nullptr;
}

void ObjectManager::InsertUnder( ObjectNode *node, ObjectNode *added ) {
	for ( ;; ) {
		ObjectNode **link = CompareNames( node->name, added->name ) > 0 ? &node->left : &node->right;
		if ( !*link ) {
			*link = added;
			added->parent = node;
			return;
		}
		node = *link;
	}
}

ObjectNode *ObjectManager::Acquire( const char *fileName ) {
	if ( !fileName ) {
		return nullptr;
	}
	ObjectNode *found = FindFrom( root, fileName );
	if ( found ) {
		found->referenceCount++;
		return found;
	}
	PR_Object *object = PR_LoadPRO( fileName, 0 );
	if ( !object ) {
		return nullptr;
	}
	ObjectNode *node = static_cast<ObjectNode *>( PR_MemAlloc( sizeof( ObjectNode ), kOwner, __LINE__ ) );
	const size_t length = std::strlen( fileName );
	char *name = static_cast<char *>( PR_MemAlloc( length + 1, kOwner, __LINE__ ) );
	if ( !node || !name ) {
		PR_MemFree( node );
		PR_MemFree( name );
		PR_DeleteObject( object );
		return nullptr;
	}
	std::memcpy( name, fileName, length + 1 );
	node->name = name;
	node->object = object;
	node->referenceCount = 1;
	node->parent = node->left = node->right = nullptr;
	if ( !root ) {
		root = node;
	} else {
		InsertUnder( root, node );
	}
	return node;
}

void ObjectManager::Unlink( ObjectNode *node ) {
	if ( node->left ) {
		node->left->parent = nullptr;
	}
	if ( node->right ) {
		node->right->parent = nullptr;
	}
	ObjectNode *replacement = nullptr;
	if ( node->left && node->right ) {
		// With two children, the lowest name of the right subtree takes the node's place: it is
		// above the names on the left and below the others on the right, so the order holds. It
		// has no left child, so its right child can fill the gap it leaves.
		ObjectNode *successor = node->right;
		while ( successor->left ) {
			successor = successor->left;
		}
		if ( successor != node->right ) {
			successor->parent->left = successor->right;
			if ( successor->right ) {
				successor->right->parent = successor->parent;
			}
		} else {
			// Here the successor is the right child itself; without this step the assignment to
			// successor->right below would make it point to itself.
			node->right = successor->right;
		}
		successor->left = node->left;
		successor->right = node->right;
		if ( successor->left ) {
			successor->left->parent = successor;
		}
		if ( successor->right ) {
			successor->right->parent = successor;
		}
		replacement = successor;
	} else {
		replacement = node->left ? node->left : node->right;
	}
	if ( node == root ) {
		root = replacement;
		if ( replacement ) {
			replacement->parent = nullptr;
		}
	} else {
		ObjectNode *parent = node->parent;
		if ( replacement ) {
			replacement->parent = parent;
		}
		if ( parent->right == node ) {
			parent->right = replacement;
		} else if ( parent->left == node ) {
			parent->left = replacement;
		}
	}
	node->parent = node->left = node->right = nullptr;
}

void ObjectManager::FreeNode( ObjectNode *node ) {
	PR_MemFree( node->name );
	PR_DeleteObject( node->object );
	PR_MemFree( node );
}

void ObjectManager::Release( ObjectNode *node ) {
	if ( !node ) {
		return;
	}
	node->referenceCount--;
	if ( node->referenceCount < 1 ) {
		Unlink( node );
		FreeNode( node );
	}
}

void ObjectManager::FreeSubtree( ObjectNode *node ) {
	while ( node ) {
		// Both links are read before FreeNode frees the memory that holds them. Only left subtrees
		// recurse while the loop follows the right links, so a tree built from names in ascending
		// order needs no deep recursion.
		ObjectNode *left = node->left;
		ObjectNode *right = node->right;
		FreeNode( node );
		FreeSubtree( left );
		node = right;
	}
}

void ObjectManager::Clear() {
	if ( root ) {
		ObjectNode *left = root->left;
		ObjectNode *right = root->right;
		FreeNode( root );
		FreeSubtree( left );
		FreeSubtree( right );
	}
	root = nullptr;
}
