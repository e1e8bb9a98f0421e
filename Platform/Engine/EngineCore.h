// EngineCore.h -- the engine's start-up, video modes, viewports, frames, timer, tracked memory, log and fatal error.
#pragma once
