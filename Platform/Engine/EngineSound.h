// EngineSound.h -- the engine's 3D sound.
#pragma once
