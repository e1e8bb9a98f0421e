// AppWindowTest.cpp -- the window's messages: sent, posted, default processing, and SDL's
// window events on a real window where there is a display.
#include "AppWindow.h"
#include "AppWindow_local.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Exercises the window layer through headless windows plus one real SDL window. Recorder appends
// each message it receives to the shared vector seen and then hands it to the default procedure,
// so the tests see both the log and the default behaviour. A posted message reaches Recorder only
// when the queue is pumped, while a sent one reaches it inside the call. The vector outlives a
// test, so a test that reads it clears it first. The last test removes the display variables for
// the whole process, so it has to stay after the one that needs a display.
struct Seen {
	AppWindow *window;
	unsigned message;
	uintptr_t wParam;
	intptr_t lParam;
};

std::vector<Seen> seen;

// Logs before default processing, so messages raised by the default handling land after the one
// that caused them.
intptr_t Recorder( AppWindow *w, unsigned message, uintptr_t wParam, intptr_t lParam ) {
	seen.push_back( { w, message, wParam, lParam } );
	return AppWindowDefaultProc( w, message, wParam, lParam );
}

AppWindowDesc Desc( int width, int height ) {
	AppWindowDesc d{};
	d.className = "TrivornTestClass";
	d.title = "Trivorn test";
	d.width = width;
	d.height = height;
	return d;
}

// Searches the whole log, because a real window may add other messages and their positions cannot
// be relied on.
bool SawMessage( unsigned message ) {
	for ( const Seen &s : seen ) {
		if ( s.message == message ) {
			return true;
		}
	}
	return false;
}

}  // namespace

TEST( AppWindowTest, PostedMessagesArriveInOrderAtThePump ) {
	seen.clear();
	AppWindow *w = AppWindowCreateHeadless( Desc( 200, 100 ), Recorder );
	AppWindowPost( w, APPMSG_USER, 1, 10 );
	AppWindowPost( w, APPMSG_USER, 2, 20 );
	EXPECT_TRUE( seen.empty() );
	// The pump returns how many messages it dispatched: two here, then zero once the queue is
	// empty.
	EXPECT_EQ( AppWindowPumpMessages(), 2 );
	ASSERT_EQ( seen.size(), 2u );
	EXPECT_EQ( seen[0].wParam, 1u );
	EXPECT_EQ( seen[1].lParam, 20 );
	EXPECT_EQ( AppWindowPumpMessages(), 0 );
	AppWindowDestroy( w );
}

TEST( AppWindowTest, CloseByDefaultDestroysTheWindowAndSendsDestroy ) {
	seen.clear();
	AppWindow *w = AppWindowCreateHeadless( Desc( 200, 100 ), Recorder );
	AppWindowSend( w, APPMSG_SYSCOMMAND, APPSC_CLOSE, 0 );  // posts the close
	AppWindowPost( w, APPMSG_USER, 0, 0 );                  // dropped with the window
	AppWindowPumpMessages();
	// Entry 0 is the system command, recorded during the send; the pump adds the close and the
	// destroy, and the user message queued behind them never arrives.
	ASSERT_EQ( seen.size(), 3u );
	EXPECT_EQ( seen[1].message, APPMSG_CLOSE );
	EXPECT_EQ( seen[2].message, APPMSG_DESTROY );
	EXPECT_FALSE( AppWindowExists( w ) );
	EXPECT_EQ( AppWindowSend( w, APPMSG_PAINT, 0, 0 ), 0 );  // a destroyed window is ignored
}

TEST( AppWindowTest, HeadlessWindowKeepsItsStateAndSizeMessages ) {
	seen.clear();
	AppWindow *w = AppWindowCreateHeadless( Desc( 300, 200 ), Recorder );
	EXPECT_FALSE( AppWindowIsVisible( w ) );
	EXPECT_FALSE( AppWindowIsActive( w ) );
	AppWindowShow( w, true );
	AppWindowSetFocus( w );
	EXPECT_TRUE( AppWindowIsVisible( w ) );
	EXPECT_TRUE( AppWindowIsActive( w ) );
	EXPECT_EQ( AppWindowSdl( w ), nullptr );
	AppWindowResizeForTest( w, 640, 400 );
	AppWindowPumpMessages();
	// Exactly one entry also proves that showing and focusing a headless window record no message.
	ASSERT_EQ( seen.size(), 1u );
	EXPECT_EQ( seen[0].message, APPMSG_SIZE );
	// The width sits in the low 16 bits and the height in the next 16: 640 + 400 * 65536 =
	// 26215040.
	EXPECT_EQ( seen[0].lParam & 0xffff, 640 );
	EXPECT_EQ( ( seen[0].lParam >> 16 ) & 0xffff, 400 );
	AppRect r;
	AppWindowClientRect( w, &r );
	EXPECT_EQ( r.right, 640 );
	EXPECT_EQ( r.bottom, 400 );
	AppWindowDestroy( w );
	AppWindowClientRect( w, &r );
	// r still held 640 from the earlier call, so zero shows that a destroyed window's rectangle is
	// written, not left alone.
	EXPECT_EQ( r.right, 0 );
}

TEST( AppWindowTest, RealWindowTurnsSdlEventsIntoMessages ) {
	if ( !HaveDisplay() ) {
		GTEST_SKIP() << "no display";
	}
	ASSERT_EQ( AppWindowRegisterClass( "TrivornTestClass", Recorder, 666 ), 1 );
	seen.clear();
	AppWindowDesc d = Desc( 320, 240 );
	d.x = 40;
	d.y = 40;
	AppWindow *w = AppWindowCreate( d );
	ASSERT_NE( w, nullptr );
	EXPECT_NE( AppWindowSdl( w ), nullptr );
	EXPECT_FALSE( AppWindowIsVisible( w ) );
	AppWindowShow( w, true );
	AppWindowSetFocus( w );
	EXPECT_TRUE( AppWindowIsVisible( w ) );
	AppWindowResizeForTest( w, 400, 300 );
	// The resize comes back from the window system in its own time, so the loop pumps up to 100
	// times, 20 ms apart, about two seconds in all.
	for ( int i = 0; i < 100 && !SawMessage( APPMSG_SIZE ); ++i ) {
		AppWindowPumpMessages();
		std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
	}
	EXPECT_TRUE( SawMessage( APPMSG_SIZE ) );
	AppRect r;
	AppWindowClientRect( w, &r );
	EXPECT_EQ( r.right, 400 );
	EXPECT_EQ( r.bottom, 300 );
	AppWindowDestroy( w );
	// No pump runs after the destroy call, so the message must be delivered inside it.
	EXPECT_TRUE( SawMessage( APPMSG_DESTROY ) );
}

TEST( AppWindowTest, UnknownClassMakesNoWindow ) {
	AppWindowDesc d = Desc( 100, 100 );
	d.className = "NoSuchClass";
	EXPECT_EQ( AppWindowCreate( d ), nullptr );
}

TEST( AppWindowTest, NoDisplayMeansNoWindowClass ) {
	// SDL would otherwise draw into memory, and a game nobody can see would run on.
	unsetenv( "DISPLAY" );
	unsetenv( "WAYLAND_DISPLAY" );
	unsetenv( "SDL_VIDEODRIVER" );
	// Must be refused even if the real-window test has already registered this class name in the
	// same process.
	EXPECT_EQ( AppWindowRegisterClass( "TrivornTestClass", Recorder, 666 ), 0 );
	AppWindowDesc d = Desc( 100, 100 );
	EXPECT_EQ( AppWindowCreate( d ), nullptr );
	EXPECT_EQ( AppScreenWidth(), 640 );
}
