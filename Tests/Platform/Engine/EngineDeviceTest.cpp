// Start-up, modes, viewports, timer, tracked memory and shutdown, headless.
#include "Engine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Runs the engine's device layer without a display and checks it mostly through return values and
// the global PR_RenderState. Tests work in a temporary folder made the working directory, because
// mem.log and pr.log are written there. Engine state is global, so TearDown shuts the engine down
// and undoes the headless and fixed-time settings before the next test. The counter is at file
// level because the hook is a plain function with no argument to carry state.
int hookCalls = 0;

void Hook( int *first, int *second, int *device ) {
	hookCalls++;
	*first = 0;
	*second = 1;
	*device = 2;
	// Checked after PR_Initialize returns, so start-up must not reset the options once the hook
	// has run.
	PR_RenderState.options[PR_OPTION_TRILINEAR] = 1;
}

class EngineDeviceTest : public ::testing::Test {
protected:
	void SetUp() override {
		folder = MakeTempFolder( "device" );
		ASSERT_FALSE( folder.empty() );
		ASSERT_EQ( 0, chdir( folder.c_str() ) );
		PR_SetHeadless( true );
	}
	void TearDown() override {
		// Comes before the chdir because shutdown writes mem.log into the working folder; the
		// folder is then left before it is removed.
		PR_Shutdown();
		PR_SetHeadless( false );
		PR_SetFixedFrameTime( 0.0f );
		ASSERT_EQ( 0, chdir( "/" ) );
		RemoveFolder( folder );
	}
	std::string folder;
};

TEST_F( EngineDeviceTest, StartUpInTheGamesOrder ) {
	PR_Shutdown();  // before start-up: harmless
	hookCalls = 0;
	// Must be set before PR_Initialize, which calls it once.
	PR_SetDeviceSelectHook( Hook );
	PR_SetWindow( nullptr );
	PR_SetStartPath( "/opt/trivorn/trivorn" );
	// The path is cut after its last slash, which is kept.
	EXPECT_STREQ( "/opt/trivorn/", PR_GetStartPath() );
	EXPECT_EQ( 1, PR_Initialize( 20000 ) );
	EXPECT_EQ( 1, hookCalls );
	EXPECT_EQ( 1, PR_RenderState.options[PR_OPTION_TRILINEAR] );
	EXPECT_EQ( 6, EnumDisplaymodes() );
	PR_InitVirtual();
	EXPECT_EQ( 0xff000000u, PR_MakeColor( 0, 0, 0 ) );
	EXPECT_EQ( 0xffffffffu, PR_MakeColor( 255, 255, 255 ) );
	// Channels are clamped to 0..255: 300 becomes ff and -4 becomes 00, with alpha always ff.
	EXPECT_EQ( 0xff12ff00u, PR_MakeColor( 0x12, 300, -4 ) );
	PR_SetForegroundColor( PR_MakeColor( 255, 255, 255 ) );
	PR_SetTextMode( 0 );
	EXPECT_EQ( 0xffffffffu, PR_GetForegroundColor() );
	EXPECT_EQ( 1, PR_SetMode( 1280, 1024, 60 ) );
	EXPECT_EQ( 1280, PR_RenderState.screenWidth );
	EXPECT_EQ( 1024, PR_RenderState.screenHeight );
	EXPECT_TRUE( PR_IsHeadless() );
	EXPECT_EQ( 0, PR_SetMode( 0, 1024, 60 ) );
	PR_InitTextures( 5000 );
	PR_InitMaterials( 5000 );
	PR_Viewport vp = {};
	// The corners are inclusive, so 0 to 1279 is 1279 - 0 + 1 = 1280 pixels wide.
	PR_OpenViewport( &vp, 0, 0, 1279, 1023, 8 );
	PR_SetViewport( &vp );
	PR_SetActivePage( 1 );
	PR_SetTnLMode( 1 );
	EXPECT_EQ( &vp, PR_RenderState.currentViewport );
	EXPECT_EQ( 1280, vp.width );
	EXPECT_EQ( 8, vp.extra );
	EXPECT_EQ( 1, PR_RenderState.hardwareTnL );
	// a frame as the renderer runs it
	PR_SetClearColor( PR_MakeColor( 0, 0, 0 ) );
	PR_ClearViewport( &vp, PR_CLEAR_DEPTH | PR_CLEAR_COLOR );
	PR_BeginFrame();
	EXPECT_EQ( 1, PR_RenderState.frameOpen );
	EXPECT_EQ( 1, PR_RenderFrame() );
	EXPECT_EQ( 1, PR_Flip( 0 ) );
	EXPECT_EQ( 1u, PR_RenderState.frameCount );
	EXPECT_EQ( 0, PR_SaveFrame( "frame.png" ) );  // headless: no pixels
	PR_ShutdownTextures();
	PR_ShutdownMaterials();
	PR_Shutdown();
	PR_Shutdown();  // twice is harmless
	// The viewport is a local of this test, so shutdown has to drop the pointer before it goes out
	// of scope.
	EXPECT_EQ( nullptr, PR_RenderState.currentViewport );
	EXPECT_EQ( 0, PR_RenderState.modeSet );
	// The hook outlives PR_Shutdown, so it is cleared here to keep later tests from calling it.
	PR_SetDeviceSelectHook( nullptr );
}

TEST_F( EngineDeviceTest, ViewportsAndTheWindowedReset ) {
	PR_Initialize( 20000 );
	PR_SetMode( 800, 600, 60 );
	PR_Viewport vp = {};
	PR_OpenViewport( &vp, 0, 0, 799, 599, 8 );
	PR_SetViewport( &vp );
	const struct {
		int x1, y1, x2, y2;
		int wantX1, wantY1, wantX2, wantY2;
	} cases[] = {
		{ 10, 20, 109, 219, 10, 20, 109, 219 },
		{ 109, 219, 10, 20, 10, 20, 109, 219 },     // corners put in order
		{ -50, -50, 5000, 5000, 0, 0, 799, 599 },  // kept inside the back buffer
	};
	// The same viewport is resized each time, so a case starts from the one before. In the first,
	// 109 - 10 + 1 gives a width of 100.
	for ( const auto &c : cases ) {
		PR_ResizeViewport( &vp, c.x1, c.y1, c.x2, c.y2 );
		EXPECT_EQ( c.wantX1, vp.x1 );
		EXPECT_EQ( c.wantY1, vp.y1 );
		EXPECT_EQ( c.wantX2, vp.x2 );
		EXPECT_EQ( c.wantY2, vp.y2 );
		EXPECT_EQ( c.wantX2 - c.wantX1 + 1, vp.width );
		EXPECT_EQ( 8, vp.extra );
	}
	// the resize of a windowed game
	PR_ReleaseTextures();
	EXPECT_EQ( 1, PR_ResetDevice( 1024, 700 ) );
	PR_SetDefaultRenderStates();
	PR_RestoreTextures();
	EXPECT_EQ( 1024, PR_RenderState.screenWidth );
	EXPECT_EQ( 700, PR_RenderState.screenHeight );
	// The reset changes the screen size but keeps the current viewport, still vp, so the caller
	// resizes it to the new back buffer.
	PR_ResizeViewport( PR_RenderState.currentViewport, 0, 0, 1023, 699 );
	EXPECT_EQ( 1024, vp.width );
	EXPECT_EQ( 0, PR_ResetDevice( 0, 700 ) );
	// A refused reset leaves the earlier size in place.
	EXPECT_EQ( 1024, PR_RenderState.screenWidth );
}

TEST_F( EngineDeviceTest, TimerCountsTicksAndCanBeFixed ) {
	PR_InitTimer( 60 );
	const float first = PR_GetTimer();
	EXPECT_GT( first, 0.0f );
	PR_SetFixedFrameTime( 1.5f );
	EXPECT_FLOAT_EQ( 1.5f, PR_GetTimer() );
	// A second read gives the same 1.5, so the fixed value does not build up; setting 0 returns to
	// the running clock.
	EXPECT_FLOAT_EQ( 1.5f, PR_GetTimer() );
	PR_SetFixedFrameTime( 0.0f );
	EXPECT_GT( PR_GetTimer(), 0.0f );
}

TEST_F( EngineDeviceTest, TrackedMemoryReportsWhatIsHeld ) {
	// Counts are compared with this start value, as other blocks may already be held.
	const int before = PR_MemHeldCount();
	unsigned char *a = static_cast<unsigned char *>( PR_MemAlloc( 256, "Source\\EngineBase\\Keyboard", 42 ) );
	void *b = PR_MemAlloc( 10, "Source\\EngineBase\\NetworkQueue", 7 );
	ASSERT_NE( nullptr, a );
	EXPECT_EQ( 0, a[0] | a[255] );  // zero-filled
	EXPECT_EQ( before + 2, PR_MemHeldCount() );
	EXPECT_EQ( nullptr, PR_MemAlloc( 0, "x", 1 ) );
	PR_MemFree( b );
	PR_MemFree( nullptr );
	int notOurs = 0;
	PR_MemFree( &notOurs );  // not from the allocator: ignored
	// Two blocks were added and one freed; the zero-size request, the null and the foreign pointer
	// change nothing.
	EXPECT_EQ( before + 1, PR_MemHeldCount() );
	PR_Initialize( 20000 );
	// Block a is still held, so the log must name its source, line and size, while b is already
	// freed and must be absent. Shutdown only reports a, which is freed afterwards.
	PR_Shutdown();  // writes mem.log in the working folder
	std::ifstream log( "mem.log" );
	ASSERT_TRUE( log.good() );
	std::stringstream text;
	text << log.rdbuf();
	EXPECT_NE( std::string::npos, text.str().find( "Source\\EngineBase\\Keyboard(42): 256 bytes" ) ) << text.str();
	EXPECT_EQ( std::string::npos, text.str().find( "NetworkQueue" ) );
	PR_MemFree( a );
	EXPECT_EQ( before, PR_MemHeldCount() );
}

TEST_F( EngineDeviceTest, LogIsOffUntilSwitchedOn ) {
	PR_Log( "not written %d", 1 );
	// With logging off the file is not even created.
	EXPECT_FALSE( std::ifstream( "pr.log" ).good() );
	PR_SetLogging( 1 );
	PR_Log( "written %d", 2 );
	PR_SetLogging( 0 );
	std::ifstream log( "pr.log" );
	ASSERT_TRUE( log.good() );
	std::string line;
	// Only the first line is read, so the earlier message cannot have been kept and written out
	// before this one.
	std::getline( log, line );
	EXPECT_NE( std::string::npos, line.find( "written 2" ) );
}

TEST_F( EngineDeviceTest, FatalErrorShutsDownAndExitsWithOne ) {
	// EXPECT_EXIT runs the call in a child process, so the exit does not end the test run, and
	// matches the text against the child's stderr.
	EXPECT_EXIT( PR_FatalError( "Unable to load model.", "Trivorn" ), ::testing::ExitedWithCode( 1 ), "Unable to load model." );
}

}  // namespace
