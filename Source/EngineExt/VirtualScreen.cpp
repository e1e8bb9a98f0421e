// VirtualScreen.cpp -- the factors of the widgets' virtual screen.
#include "VirtualScreen.h"

#include "Config.h"

namespace {

// Derives the widgets' two scale factors from the configured screen size and turns virtual
// positions into whole pixels.
constexpr double kPerVirtualX = 0.00078125;    // 1 / 1280
constexpr double kPerVirtualY = 0.0009765625;  // 1 / 1024

}  // namespace

float VirtualScaleX() {
	return static_cast<float>( DevConfig.width * kPerVirtualX );
}

float VirtualScaleY() {
	return static_cast<float>( DevConfig.height * kPerVirtualY );
}

int VirtualToPixels( int v, float factor ) {
	// The cast cuts toward zero: -3 at 0.5 gives -1.
	return static_cast<int>( static_cast<double>( v ) * static_cast<double>( factor ) );
}
