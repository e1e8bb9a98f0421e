// ComStartup.cpp -- per-thread bookkeeping of the component-object start-up calls.
//
// Replaces  the per-thread start-up of the system's component objects.
// Offers    the results the callers expect (ComStartup.h), nothing else.
// Needs     nothing.
#include "ComStartup.h"

// How often this thread started the apartment model and has not ended it.
static thread_local int apartmentCount;

int ComInitialize() {
	++apartmentCount;
	return COM_OK;
}

int ComInitializeMultithreaded() {
	if ( apartmentCount > 0 ) {
		return COM_CHANGED_MODE;
	}
	return COM_OK;
}

void ComUninitialize() {
	if ( apartmentCount > 0 ) {
		--apartmentCount;
	}
}
