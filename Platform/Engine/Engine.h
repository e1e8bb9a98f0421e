// Engine.h -- our 3D engine: every PR_ and SND_ call the game makes.
//
// The engine is written here on SDL2, OpenGL 3.3 core (libepoxy), libzip,
// SDL2_image, tinyobjloader and OpenAL Soft. The game includes only this file;
// each service has its own header with its contract at the top.
#pragma once

#include "EngineCore.h"       // start-up, modes, viewports, frames, timer, memory, log, fatal error
#include "EngineScene.h"      // archives, textures, materials, objects, entities, cameras, lights, draw queue
#include "EngineText.h"       // fonts and screen text
#include "EngineParticles.h"  // particle and emitter systems
#include "EngineSound.h"      // 3D sound
