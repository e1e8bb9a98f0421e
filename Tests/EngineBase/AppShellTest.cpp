// AppShellTest.cpp -- the window procedure fed with messages on a window without a display,
// and the per-frame pump.
#include "AppShell.h"

#include "AppWindow.h"
#include "Config.h"
#include "EngineCore.h"
#include "EngineScene.h"
#include "Input.h"
#include "InputDevices.h"
#include "KeyCodes.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void QuietBox( const char *, const char * ) {}

class AppShellTest : public ::testing::Test {
protected:
	void SetUp() override {
		SetMessageBoxHook( QuietBox );
		DevConfig = DeviceConfig{};
		DevConfig.width = 640;
		DevConfig.height = 480;
		PR_RenderState.windowed = 1;
		AppWindowDesc desc{};
		desc.title = "Trivorn";
		desc.width = 640;
		desc.height = 480;
		desc.visible = true;
		window = AppWindowCreateHeadless( desc, WindowProc );
		AppWindowHandle = window;
		AppActive = 1;
		ASSERT_EQ( CreateMouse(), 1 );
		AcquireMouse( window );
		std::memset( KeyState, 0, sizeof KeyState );
	}
	void TearDown() override {
		ReleaseInput();
		ReleaseMouse();
		AppWindowDestroy( window );
		AppWindowHandle = nullptr;
		InputInjectReset();
		PR_RenderState.currentViewport = nullptr;
		SetMessageBoxHook( nullptr );
	}
	intptr_t Send( unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0 ) {
		return AppWindowSend( window, message, wParam, lParam );
	}
	AppWindow *window = nullptr;
};

}  // namespace

TEST_F( AppShellTest, ActivationKeepsTheGameRunningAndTakesTheDevices ) {
	AppActive = 0;
	MouseDeviceUnacquire( MouseDev );
	EXPECT_EQ( Send( APPMSG_ACTIVATE, APPACT_INACTIVE ), 0 );
	EXPECT_EQ( AppActive, 1 );
	EXPECT_TRUE( MouseDeviceAcquired( MouseDev ) );
	EXPECT_EQ( KeyboardAcquired, 0 );  // no keyboard device yet

	ASSERT_EQ( CreateKeyboard(), 1 );
	KeyboardDeviceUnacquire( KeyboardDev );
	KeyboardAcquired = 0;
	Send( APPMSG_ACTIVATE, APPACT_INACTIVE | ( 1u << 16 ) );  // minimised
	EXPECT_EQ( KeyboardAcquired, 0 );
	Send( APPMSG_ACTIVATE, APPACT_CLICKACTIVE );
	EXPECT_EQ( KeyboardAcquired, 1 );
	EXPECT_TRUE( KeyboardDeviceAcquired( KeyboardDev ) );
}

TEST_F( AppShellTest, MoveSizeLoopStopsTheGameUntilItEndsWithTheWindowActive ) {
	ASSERT_EQ( CreateKeyboard(), 1 );
	for ( unsigned enter : { APPMSG_ENTERSIZEMOVE, APPMSG_ENTERMENULOOP } ) {
		Send( enter );
		EXPECT_EQ( AppActive, 0 );
		EXPECT_FALSE( MouseDeviceAcquired( MouseDev ) );
		EXPECT_EQ( KeyboardAcquired, 1 );
	}

	AppWindowActivateForTest( window, false );
	AppWindowPumpMessages();
	AppActive = 0;
	Send( APPMSG_EXITSIZEMOVE );
	EXPECT_EQ( AppActive, 0 );  // another window is active: the game stays still
	AppWindowPumpMessages();     // the posted user message lets the mouse go
	EXPECT_FALSE( MouseDeviceAcquired( MouseDev ) );

	AppWindowSetFocus( window );
	Send( APPMSG_EXITMENULOOP );
	EXPECT_EQ( AppActive, 1 );
	EXPECT_FALSE( MouseDeviceAcquired( MouseDev ) );
	AppWindowPumpMessages();
	EXPECT_TRUE( MouseDeviceAcquired( MouseDev ) );
}

TEST_F( AppShellTest, PaintAndScreenSaverAndOtherCommands ) {
	EXPECT_EQ( Send( APPMSG_PAINT ), 1 );
	EXPECT_EQ( Send( APPMSG_SYSCOMMAND, APPSC_SCREENSAVE ), reinterpret_cast<intptr_t>( window ) );
	AppActive = 0;
	EXPECT_EQ( Send( APPMSG_SYSCOMMAND, APPSC_MINIMIZE ), 0 );
	EXPECT_FALSE( MouseDeviceAcquired( MouseDev ) );
	AppActive = 1;
	Send( APPMSG_SYSCOMMAND, APPSC_RESTORE );
	EXPECT_TRUE( MouseDeviceAcquired( MouseDev ) );
	EXPECT_EQ( Send( APPMSG_SETCURSOR ), 0 );
}

// The picture keeps the configured size in a client area of any size (the engine scales it
// when it presents), so a resize, windowed or not, leaves the screen size, the viewport and
// the camera's aspect alone; the windowed present rectangles follow the client area.
TEST_F( AppShellTest, ResizeKeepsTheScreenTheViewportAndTheAspect ) {
	PR_SetHeadless( true );
	PR_SetWindow( nullptr );
	PR_Initialize( 100 );
	ASSERT_EQ( PR_SetMode( 640, 480, 60 ), 1 );
	PR_Viewport vp{};
	PR_OpenViewport( &vp, 0, 0, 639, 479, 8 );
	PR_SetViewport( &vp );
	PR_Camera *camera = PR_AllocCamera();
	PR_InitCamera( camera );
	camera->aspect = 640.0f / 480.0f;
	PR_SetCamera( camera );

	const struct {
		bool windowed;
		int width, height;
		int wantRight, wantBottom;  // the present rectangles
	} cases[] = {
		{ true, 800, 500, 800, 500 },    // larger
		{ true, 320, 400, 320, 400 },    // smaller, another shape
		{ true, 0, 300, 320, 400 },      // a zero size is no client area: nothing changes
		{ true, 640, 480, 640, 480 },    // back
		{ false, 1024, 768, 640, 480 },  // full screen: the rectangles stay too
	};
	for ( const auto &c : cases ) {
		SCOPED_TRACE( testing::Message() << c.width << "x" << c.height << ( c.windowed ? " windowed" : " full screen" ) );
		PR_RenderState.windowed = c.windowed ? 1 : 0;
		AppWindowResizeForTest( window, c.width, c.height );
		AppWindowPumpMessages();
		EXPECT_EQ( PR_RenderState.screenWidth, 640 );
		EXPECT_EQ( PR_RenderState.screenHeight, 480 );
		EXPECT_EQ( vp.x2, 639 );
		EXPECT_EQ( vp.y2, 479 );
		EXPECT_EQ( PR_RenderState.currentViewport, &vp );
		EXPECT_FLOAT_EQ( camera->aspect, 640.0f / 480.0f );
		if ( c.width > 0 ) {
			EXPECT_EQ( PR_RenderState.destRect.right, c.wantRight );
			EXPECT_EQ( PR_RenderState.sourceRect.bottom, c.wantBottom );
		}
	}
	OnWindowResize( 300, 0 );
	EXPECT_EQ( PR_RenderState.screenHeight, 480 );

	PR_FreeCamera( camera );
	PR_Shutdown();
}

TEST_F( AppShellTest, CloseEndsTheProcessWithCode1 ) {
	ASSERT_EQ( CreateKeyboard(), 1 );
	EXPECT_EXIT( Send( APPMSG_CLOSE ), ::testing::ExitedWithCode( 1 ), "" );
}

TEST_F( AppShellTest, PumpFrameReadsTheKeysAndDropsThemWhenTheFocusGoes ) {
	ASSERT_EQ( CreateKeyboard(), 1 );
	InputInjectKey( KEY_A, true );
	InputInjectMouseMove( 4, 6 );
	PumpFrame();
	EXPECT_NE( KeyState[KEY_A], 0 );
	EXPECT_EQ( MouseState.x, 324 );
	EXPECT_EQ( MouseState.y, 246 );

	// Focus lost while A is held: the key is up from the next read on, and the keyboard
	// is acquired again.
	InputInjectFocusLost();
	PumpFrame();
	EXPECT_EQ( KeyState[KEY_A], 0 );
	EXPECT_EQ( KeyboardAcquired, 1 );
	InputInjectKey( KEY_B, true );
	PumpFrame();
	EXPECT_NE( KeyState[KEY_B], 0 );
	EXPECT_EQ( KeyState[KEY_A], 0 );
}

TEST_F( AppShellTest, PumpFrameWithoutAKeyboardKeepsTheKeyState ) {
	KeyState[KEY_ESCAPE] = 0x80;
	PumpFrame();
	EXPECT_NE( KeyState[KEY_ESCAPE], 0 );
}
