// GameEngineTest.cpp -- start-up and shutdown, the screen-loop contract and the renderer,
// on the real engine without a display; and once on a real window where there is one.
#include "GameEngine.h"

#include "AppShell.h"
#include "AppWindow.h"
#include "BaseSupport.h"
#include "Config.h"
#include "EngineCore.h"
#include "Input.h"
#include "InputDevices.h"
#include "KeyCodes.h"
#include "Keyboard.h"
#include "MessageBox.h"
#include "ObjectManager.h"
#include "Render.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Swallows message boxes, so a start-up step that fails on purpose doesn't hold up the run.
void QuietBox( const char *, const char * ) {}

class GameEngineTest : public ::testing::Test {
protected:
	// The tests skip LoadDevConfig and fill DevConfig by hand, so the windowed flag in
	// PR_RenderState has to be set separately. All of this must be in place before a test calls
	// Start, which reads the configuration.
	void SetUp() override {
		SetMessageBoxHook( QuietBox );
		DevConfig = DeviceConfig{};
		DevConfig.width = 800;
		DevConfig.height = 600;
		DevConfig.hardwareTnL = 1;
		DevConfig.colour32 = 1;
		DevConfig.trilinear = 1;
		PR_RenderState.windowed = 0;
		PR_SetHeadless( true );
		AppActive = 1;
		std::memset( KeyState, 0, sizeof KeyState );
	}
	void TearDown() override {
		// Shutdown comes first and may be a repeat, since a second call does nothing. The mouse
		// has a release of its own because ReleaseInput keeps that device. Headless mode and the
		// hook are reset last, once the engine is gone.
		gameEngine.Shutdown();
		ReleaseMouse();
		InputInjectReset();
		PR_SetHeadless( false );
		SetMessageBoxHook( nullptr );
	}
	WorkFolder work{ "engine" };
};

}  // namespace

TEST_F( GameEngineTest, StartDeletesOldLogsAndStartsEveryComponent ) {
	WriteWholeFile( work.File( "mem.log" ), "old" );
	WriteWholeFile( work.File( "pr.log" ), "old" );
	gameEngine.Start();
	EXPECT_FALSE( FileExists( work.File( "pr.log" ) ) );
	EXPECT_FALSE( FileExists( work.File( "mem.log" ) ) );
	EXPECT_TRUE( gameEngine.running );
	ASSERT_NE( gameEngine.render, nullptr );
	ASSERT_NE( gameEngine.keyboard, nullptr );
	EXPECT_NE( gameEngine.objectManager, nullptr );
	EXPECT_EQ( gameEngine.networkMan, nullptr );
	EXPECT_NE( KeyboardDev, nullptr );
	EXPECT_EQ( KeyboardAcquired, 1 );
	// The device-selection hook ran inside the engine's start-up.
	EXPECT_EQ( PR_RenderState.options[0], 1 );
	// SetUp's colour32 and trilinear, both 1, arrive in options 0 and 2. Nothing in this test
	// calls the hook directly, so the values show that Start did.
	EXPECT_EQ( PR_RenderState.options[2], 1 );
	EXPECT_EQ( PR_RenderState.modeSet, 1 );
	EXPECT_EQ( PR_RenderState.hardwareTnL, 1 );

	gameEngine.Shutdown();
	EXPECT_FALSE( gameEngine.running );
	EXPECT_EQ( gameEngine.render, nullptr );
	EXPECT_EQ( gameEngine.keyboard, nullptr );
	EXPECT_EQ( gameEngine.objectManager, nullptr );
	EXPECT_EQ( KeyboardDev, nullptr );
	gameEngine.Shutdown();  // a second time does nothing
}

TEST_F( GameEngineTest, QuitEndsTheLoopAfterTheFrameAndResumeStartsItAgain ) {
	gameEngine.Start();
	EXPECT_TRUE( gameEngine.Update() );
	// Quit only changes what Update returns. The result stays false on further calls until Resume.
	gameEngine.Quit();
	EXPECT_FALSE( gameEngine.Update() );
	EXPECT_FALSE( gameEngine.Update() );
	gameEngine.Resume();
	EXPECT_TRUE( gameEngine.Update() );
}

TEST_F( GameEngineTest, FrameTimeIsSmallAndPositive ) {
	gameEngine.Start();
	gameEngine.Update();
	gameEngine.Update();
	EXPECT_GT( FrameTime, 0.0f );
	// Zeroing the global first shows that Poll measures the time itself and doesn't leave Update's
	// value standing.
	FrameTime = 0.0f;
	gameEngine.Poll();
	EXPECT_GT( FrameTime, 0.0f );
}

TEST_F( GameEngineTest, EachFrameReadsTheKeysAndReleasesLatches ) {
	gameEngine.Start();
	// Without the latch, KeyPressed would stay true in the second frame, because the injected key
	// is still held.
	gameEngine.keyboard->EnableLatch();
	InputInjectKey( KEY_SPACE, true );
	gameEngine.Update();
	EXPECT_TRUE( gameEngine.keyboard->KeyPressed( KEY_SPACE ) );
	gameEngine.Update();
	EXPECT_FALSE( gameEngine.keyboard->KeyPressed( KEY_SPACE ) );
	InputInjectKey( KEY_SPACE, false );
	// This frame, read with the key up, is what releases the latch. Without it the second press
	// would go unreported.
	gameEngine.Update();
	InputInjectKey( KEY_SPACE, true );
	gameEngine.Update();
	EXPECT_TRUE( gameEngine.keyboard->KeyPressed( KEY_SPACE ) );
}

namespace {

// Shared between the hook and its test, which zeroes it first. The hook counts before comparing,
// so the key goes down on the third call.
int hookCalls;
void PressSpaceOnThirdFrame() {
	if ( ++hookCalls == 3 ) {
		InputInjectKey( KEY_SPACE, true );
	}
}

}  // namespace

TEST_F( GameEngineTest, FrameHookRunsBeforeEachFramesInputIsRead ) {
	gameEngine.Start();
	hookCalls = 0;
	GameEngineSetFrameHook( PressSpaceOnThirdFrame );
	// Update and Poll each run the hook once, so these two calls make 2 and the Update after the
	// check makes 3.
	gameEngine.Update();
	gameEngine.Poll();
	EXPECT_EQ( KeyState[KEY_SPACE], 0 );
	gameEngine.Update();
	EXPECT_NE( KeyState[KEY_SPACE], 0 );  // injected by the hook, read in the same frame
	EXPECT_EQ( hookCalls, 3 );
	GameEngineSetFrameHook( nullptr );
	// With the hook cleared, a further frame leaves the count at 3.
	gameEngine.Update();
	EXPECT_EQ( hookCalls, 3 );
}

namespace {

// Adds the game's own line to a report the engine has already opened. The engine keeps the file,
// so the hook only writes to it.
void ReportShownScreen( FILE *report ) {
	std::fprintf( report, "gamescreen title\n" );
}

}  // namespace

TEST_F( GameEngineTest, TestReportHoldsWhatTheProgramSeesAndTheGamesOwnLines ) {
	const std::string report = work.File( "report.txt" );
	// The variable is set only around Start. The report still fills during the later updates, so
	// its path is taken at start-up, and later tests don't write reports.
	setenv( "TRIVORN_TEST_REPORT", report.c_str(), 1 );
	gameEngine.Start();
	unsetenv( "TRIVORN_TEST_REPORT" );
	GameEngineSetReportHook( ReportShownScreen );
	InputInjectKey( KEY_B, true );
	// Ten updates give "frames 10". The viewport line ends in 799 599 because its corners are
	// inclusive on an 800 by 600 screen, and 48 is the scan code of KEY_B.
	for ( int i = 0; i < 10; ++i ) {
		gameEngine.Update();
	}
	GameEngineSetReportHook( nullptr );
	const std::string text = ReadWholeFile( report );
	EXPECT_NE( text.find( "frames 10\n" ), std::string::npos ) << text;
	EXPECT_NE( text.find( "viewport 0 0 799 599\n" ), std::string::npos ) << text;
	EXPECT_NE( text.find( "screen 800 600\n" ), std::string::npos ) << text;
	EXPECT_NE( text.find( "keys 48\n" ), std::string::npos ) << text;
	EXPECT_NE( text.find( "\ngamescreen title\n" ), std::string::npos ) << text;
}

TEST_F( GameEngineTest, KeyboardThatFailsToStartLeavesTheGameRunning ) {
	// The failure must be armed before Start, which creates the keyboard. The engine carries on
	// without it, and the key injected below never reaches KeyState.
	InputFailStep( INPUT_STEP_FORMAT );
	gameEngine.Start();
	EXPECT_TRUE( gameEngine.running );
	InputInjectKey( KEY_A, true );
	gameEngine.Update();
	EXPECT_EQ( KeyState[KEY_A], 0 );  // no key is ever read
}

TEST_F( GameEngineTest, RendererOpensTheViewportAtTheConfiguredSize ) {
	gameEngine.Start();
	Render *render = gameEngine.render;
	EXPECT_EQ( PR_RenderState.currentViewport, &render->viewport );
	EXPECT_EQ( render->viewport.x1, 0 );
	// The right and bottom edges belong to the viewport, so a width of 800 ends at 799.
	EXPECT_EQ( render->viewport.x2, 799 );
	EXPECT_EQ( render->viewport.y2, 599 );
	EXPECT_EQ( render->viewport.extra, 8 );
	EXPECT_EQ( render->clearColour, PR_MakeColor( 0, 0, 0 ) );
	EXPECT_EQ( PR_GetForegroundColor(), PR_MakeColor( 255, 255, 255 ) );
	EXPECT_EQ( PR_GetTextMode(), 0 );
	EXPECT_TRUE( render->UsesHardwareTnL() );

	// A smaller viewport is set first, so that ResetViewport has something to undo.
	render->SetViewport( 10, 20, 109, 219 );
	EXPECT_EQ( render->viewport.x1, 10 );
	EXPECT_EQ( render->viewport.y2, 219 );
	render->ResetViewport();
	EXPECT_EQ( render->viewport.x2, 799 );
	EXPECT_EQ( render->viewport.y2, 599 );

	render->Clear();
	EXPECT_EQ( PR_GetClearColor(), PR_MakeColor( 0, 0, 0 ) );
	// The counter is compared with its earlier value, since it may not start at zero. One round of
	// BeginScene, EndScene and Flip adds exactly one.
	const unsigned frames = PR_RenderState.frameCount;
	render->BeginScene();
	EXPECT_EQ( PR_RenderState.frameOpen, 1 );
	render->EndScene();
	EXPECT_EQ( PR_RenderState.frameOpen, 0 );
	render->Flip();
	EXPECT_EQ( PR_RenderState.frameCount, frames + 1 );
}

TEST_F( GameEngineTest, WithoutHardwareTransformTheEngineStaysInScreenSpace ) {
	// Overrides SetUp's value. It has to happen before Start, as the choice is made while the
	// renderer comes up.
	DevConfig.hardwareTnL = 0;
	gameEngine.Start();
	EXPECT_FALSE( gameEngine.render->UsesHardwareTnL() );
	EXPECT_EQ( PR_RenderState.hardwareTnL, 0 );
}

TEST_F( GameEngineTest, WindowedResetViewportKeepsTheClientSizeOfStartUp ) {
	DevConfig.windowed = 1;
	PR_RenderState.windowed = 1;
	gameEngine.Start();
	Render *render = gameEngine.render;
	// 700 by 500 differs from both the configured 800 by 600 and the resize to 1000 by 900. The
	// result of 699 and 499 therefore shows that the reset uses the stored client size.
	render->clientWidth = 700;  // as taken at the end of Init from the window
	render->clientHeight = 500;
	OnWindowResize( 1000, 900 );
	render->ResetViewport();
	EXPECT_EQ( render->viewport.x2, 699 );
	EXPECT_EQ( render->viewport.y2, 499 );
}

// The real window: hidden until the engine's start-up, then cleared to black.
TEST_F( GameEngineTest, RealWindowAppearsWithTheEngineAndClearsToBlack ) {
	if ( !HaveDisplay() ) {
		GTEST_SKIP() << "no display";
	}
	// SetUp switched headless mode on. It has to be off before the engine starts, or no real
	// window would be drawn to.
	PR_SetHeadless( false );
	DevConfig.windowed = 1;
	DevConfig.width = 320;
	DevConfig.height = 240;
	PR_RenderState.windowed = 1;
	// The window is created from DevConfig but stays hidden. Start shows it through the
	// device-selection hook.
	ASSERT_EQ( CreateAppWindow( 1 ), 1 );
	EXPECT_FALSE( AppWindowIsVisible( AppWindowHandle ) );
	gameEngine.Start();
	EXPECT_TRUE( AppWindowIsVisible( AppWindowHandle ) );
	EXPECT_EQ( gameEngine.render->clientWidth, 320 );
	EXPECT_EQ( gameEngine.render->clientHeight, 240 );
	// Start can fall back to headless mode when there is no OpenGL. GTEST_SKIP returns from the
	// test at once, so the window has to be destroyed before it.
	if ( PR_IsHeadless() ) {
		gameEngine.Shutdown();
		AppWindowDestroy( AppWindowHandle );
		AppWindowHandle = nullptr;
		GTEST_SKIP() << "no OpenGL on this display";
	}
	PR_SetVSync( 0 );
	// Capture is switched on before the first Flip, so that PR_ReadFramePixel has finished frames
	// to read from.
	PR_SetFrameCapture( 1 );
	for ( int i = 0; i < 3; ++i ) {
		gameEngine.Update();
		gameEngine.render->Clear();
		gameEngine.render->BeginScene();
		gameEngine.render->EndScene();
		gameEngine.render->Flip();
	}
	// Two opposite corners and the centre of the 320 by 240 picture are sampled. The top byte ff
	// is full alpha and the other three are black.
	EXPECT_EQ( PR_ReadFramePixel( 0, 0 ), 0xff000000u );
	EXPECT_EQ( PR_ReadFramePixel( 160, 120 ), 0xff000000u );
	EXPECT_EQ( PR_ReadFramePixel( 319, 239 ), 0xff000000u );
	// The frame really is the renderer's clear: another clear colour shows at once.
	gameEngine.render->clearColour = PR_MakeColor( 10, 200, 30 );
	gameEngine.render->Clear();
	gameEngine.render->BeginScene();
	gameEngine.render->EndScene();
	gameEngine.render->Flip();
	// The clear colour 10, 200, 30 is 0a, c8, 1e in hex, which gives ff0ac81e with the alpha byte
	// in front.
	EXPECT_EQ( PR_ReadFramePixel( 160, 120 ), 0xff0ac81eu );
	// The engine goes down while its window still exists. TearDown's own Shutdown then finds
	// nothing left to do.
	gameEngine.Shutdown();
	ReleaseMouse();
	AppWindowDestroy( AppWindowHandle );
	AppWindowHandle = nullptr;
}
