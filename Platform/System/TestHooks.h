// TestHooks.h -- the settings that scripted runs and tests give the program in its environment.
//
// Offers   TestHook: the value of one such variable, only while TRIVORN_TEST is set (not empty),
//          so that a player's environment never turns a test hook on. docs/ARCHITECTURE.md
//          lists every hook.
#pragma once

// The variable's value while TRIVORN_TEST is set and the variable is; else null.
const char *TestHook( const char *name );
