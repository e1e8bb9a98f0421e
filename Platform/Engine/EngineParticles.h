// EngineParticles.h -- the engine's particle and emitter systems.
#pragma once
