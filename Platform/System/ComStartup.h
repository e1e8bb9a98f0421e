// ComStartup.h -- the component-object start-up calls, which are no-ops here.
//
// Replaces  the start-up and shutdown of the system's component objects on a thread.
// Offers    ComInitialize (apartment model: succeeds), ComInitializeMultithreaded (fails when
//           the thread already started the apartment model, as it does on the game's one
//           thread: callers go on as before), ComUninitialize.
// Results   COM_OK 0, COM_CHANGED_MODE 1 (the thread runs another model already).
// Does not  create anything: our libraries need no per-thread start-up.
#pragma once

enum {
	COM_OK = 0,
	COM_CHANGED_MODE = 1
};

int ComInitialize();
int ComInitializeMultithreaded();
void ComUninitialize();
