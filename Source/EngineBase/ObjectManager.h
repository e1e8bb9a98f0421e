// ObjectManager.h -- the model cache: every .pro model loaded once, shared by file name.
//
// A binary search tree with parent links, keyed by the file name compared without regard to
// letter case, with a reference count per file. GameEngine owns the one instance.
#pragma once

struct PR_Object;

struct ObjectNode {
	char *name;           // owned copy of the file name as first asked for
	PR_Object *object;    // the loaded model
	int referenceCount;   // holders; 1 after the first load
	ObjectNode *parent;   // null at the root
	ObjectNode *left;     // names that compare lower
	ObjectNode *right;    // names that compare higher
};

class ObjectManager {
public:
	ObjectManager();

	// The node holding the model of that file (loaded on first use, else one more
	// reference), or null when the file cannot be loaded; the cache is then unchanged.
	ObjectNode *Acquire( const char *fileName );
	// One reference less; the last one frees the model. Null is ignored.
	void Release( ObjectNode *node );
	// Frees every cached model, whoever still holds it.
	void Clear();

	ObjectNode *root;

private:
	ObjectNode *FindFrom( ObjectNode *node, const char *fileName );
	void InsertUnder( ObjectNode *node, ObjectNode *added );
	void Unlink( ObjectNode *node );
	void FreeNode( ObjectNode *node );
	void FreeSubtree( ObjectNode *node );
};
