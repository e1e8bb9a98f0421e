// VirtualScreen.h -- the widgets' virtual 1280 x 1024 screen.
//
// Widgets take two factors when they are created: the configured width / 1280 and height /
// 1024 (DevConfig, not the window's client size), as 32-bit floats. A whole virtual value v
// becomes the pixel value trunc(v x factor); a text size stays a float (size x scaleX).
// At 1024 x 768 the virtual (10, 630)-(85, 705) is (8, 472)-(68, 528).
#pragma once

// width x 0.00078125 and height x 0.0009765625 of the configured screen.
float VirtualScaleX();
float VirtualScaleY();
// trunc(v x factor), the product taken exactly.
int VirtualToPixels( int v, float factor );
