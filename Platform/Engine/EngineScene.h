// EngineScene.h -- the engine's archives, textures, materials, objects, entities, cameras, lights and the draw queue.
#pragma once
