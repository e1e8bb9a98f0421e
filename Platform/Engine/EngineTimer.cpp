// EngineTimer.cpp -- the engine timer, in place of the old engine's high-resolution counter timer.
//
// Offers   PR_InitTimer (ticks per second), PR_GetTimer (float ticks since the previous call,
//          never 0), and for tests PR_SetFixedFrameTime (every call returns a fixed value).
// Needs    std::chrono's monotonic clock.
#include "EngineCore.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double ticksPerSecond = 60.0;
Clock::time_point lastRead;
bool started = false;
float fixedTicks = 0.0f;

}  // namespace

void PR_InitTimer( int perSecond ) {
	ticksPerSecond = perSecond > 0 ? perSecond : 60.0;
	lastRead = Clock::now();
	started = true;
}

float PR_GetTimer() {
	if ( fixedTicks > 0.0f ) {
		return fixedTicks;
	}
	if ( !started ) {
		PR_InitTimer( 60 );
	}
	for ( ;; ) {
		const Clock::time_point now = Clock::now();
		const double seconds = std::chrono::duration<double>( now - lastRead ).count();
		const float ticks = static_cast<float>( seconds * ticksPerSecond );
		if ( ticks > 0.0f ) {
			lastRead = now;
			return ticks;
		}
		std::this_thread::yield();
	}
}

void PR_SetFixedFrameTime( float ticks ) {
	fixedTicks = ticks > 0.0f ? ticks : 0.0f;
	if ( fixedTicks == 0.0f ) {
		lastRead = Clock::now();
	}
}
