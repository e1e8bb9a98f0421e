// MouseCursor.cpp -- the menu screens' pointer.
#include "MouseCursor.h"

#include "VirtualScreen.h"
#include "AppWindow.h"
#include "AppShell.h"
#include "Config.h"
#include "Input.h"
#include "Engine.h"

namespace {

// The pin lies this far right of and below the window's top-left corner.
constexpr int kPinOffset = 150;

// The system pointer calls of this widget, each a thin call of Platform/System.
void HideSystemPointer() {
	AppShowPointer( false );
}

void GetWindowScreenRect( AppRect &rect ) {
	AppWindowScreenRect( AppWindowHandle, &rect );
}

void SetSystemPointerPos( int x, int y ) {
	AppSetPointerPosition( x, y );
}

}  // namespace

MouseCursor::MouseCursor() : width( -1 ), height( -1 ), pinX( 0 ), pinY( 0 ) {}

void MouseCursor::Init( const char *textureFile, int widthIn, int heightIn, int depthIn ) {
	HideSystemPointer();
	Load( textureFile, "Mouse", T_XTEXTURED, 255, 0, 0, 0, 0, depthIn );
	width = VirtualToPixels( widthIn, VirtualScaleX() );
	height = VirtualToPixels( heightIn, VirtualScaleY() );
	SetMouseBounds( 0, 0, DevConfig.width - width, DevConfig.height - height );
	SetRect( MouseState.x, MouseState.y, MouseState.x + width, MouseState.y + height );
	AppRect rect = { 0, 0, 0, 0 };
	GetWindowScreenRect( rect );
	pinX = rect.left + kPinOffset;
	pinY = rect.top + kPinOffset;
}

void MouseCursor::Draw() {
	SetSystemPointerPos( pinX, pinY );
	SetRect( MouseState.x, MouseState.y, MouseState.x + width, MouseState.y + height );
	Overlay::Draw();
}
