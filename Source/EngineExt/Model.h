// Model.h -- one placed instance of a 3D model: an engine entity of its own on a model object
// shared through the model cache.
#pragma once

struct PR_Entity;
struct ObjectNode;

class Model {
public:
	Model();

	// Loads the model file through the cache and makes the entity; failures end the program.
	// A loaded Model is freed first.
	void Load( const char *fileName );
	// Back to empty; harmless when empty.
	void Free();
	// Queues the instance in the frame being built; nothing when empty.
	void Draw();

	// Placement; each does nothing when empty.
	void SetPosition( float x, float y, float z );
	void Move( float dx, float dy, float dz );
	void SetRotation( float ax, float ay, float az );
	void Rotate( float ax, float ay, float az );
	void SetScale( float sx, float sy, float sz );

	// PR_WorkPoint turned by the model's orientation (no position, no scale); unchanged when
	// empty.
	void TransformPoint();

	PR_Entity *entity;
	ObjectNode *node;
};
