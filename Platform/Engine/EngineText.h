// EngineText.h -- the engine's fonts and screen text.
#pragma once
