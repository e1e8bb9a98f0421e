// InputTest.cpp -- the mouse and keyboard set-up and MouseState, driven through the
// devices' test inputs.
#include "Input.h"

#include "AppShell.h"
#include "EngineCore.h"
#include "InputDevices.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each entry is caption, a bar, then text, in the order the boxes were shown. It is cleared for
// every test, and again for every case where boxes are counted.
std::vector<std::string> boxes;

void CatchBox( const char *text, const char *caption ) {
	boxes.push_back( std::string( caption ) + "|" + text );
}

class InputTest : public ::testing::Test {
protected:
	void SetUp() override {
		boxes.clear();
		SetMessageBoxHook( CatchBox );
		InputInjectReset();
		AppActive = 1;
	}
	// An armed failure that was never reached would otherwise strike the next test, so it is
	// cleared along with the devices and the injected input.
	void TearDown() override {
		ReleaseInput();
		ReleaseMouse();
		InputFailStep( INPUT_STEP_NONE );
		InputInjectReset();
		SetMessageBoxHook( nullptr );
	}
	// A created, acquired mouse.
	void StartMouse() {
		// ASSERT_EQ leaves only this helper when it fails. The calling test carries on, without an
		// acquired mouse.
		ASSERT_EQ( CreateMouse(), 1 );
		AcquireMouse( nullptr );
	}
};

}  // namespace

TEST_F( InputTest, CreateMouseSetsTheStartState ) {
	ASSERT_EQ( CreateMouse(), 1 );
	EXPECT_TRUE( boxes.empty() );
	// The pointer starts at the middle of a 640 by 480 screen. The previous position is the same,
	// so the first frame shows no movement.
	EXPECT_EQ( MouseState.x, 320 );
	EXPECT_EQ( MouseState.y, 240 );
	EXPECT_EQ( MouseState.prevX, 320 );
	EXPECT_EQ( MouseState.prevY, 240 );
	EXPECT_EQ( MouseState.buttons, 0 );
	EXPECT_EQ( MouseState.wheel, 0 );
	EXPECT_EQ( MouseState.minX, 0 );
	EXPECT_EQ( MouseState.maxX, 639 );
	EXPECT_EQ( MouseState.minY, 0 );
	EXPECT_EQ( MouseState.maxY, 479 );
	EXPECT_NE( InputObject, nullptr );
	EXPECT_NE( MouseDev, nullptr );
}

TEST_F( InputTest, EachFailingSetUpStepShowsItsBox ) {
	struct Case { InputStep step; const char *mouse; const char *keyboard; } cases[] = {
		{ INPUT_STEP_CONTEXT, "Unable to Create DirectInput Object", "Unable to Create DirectInput Object" },
		{ INPUT_STEP_DEVICE, "Unable to Create DirectInput Mouse Device", "Unable to Create DirectInput Keyboard Device" },
		{ INPUT_STEP_FORMAT, "Unable to Set Mouse Format", "Unable to Set Keyboard Format" },
		{ INPUT_STEP_COOPERATION, "Unable to Set Cooperative Level Mouse",
		  "Unable to Set Keyboard Cooperative Level Keyboard" },
	};
	for ( const Case &c : cases ) {
		boxes.clear();
		InputFailStep( c.step );
		EXPECT_EQ( CreateMouse(), 0 );
		// An armed failure is used up by the step it breaks, so it is armed again before the
		// keyboard is tried.
		InputFailStep( c.step );
		EXPECT_EQ( CreateKeyboard(), 0 );
		// This has to be an ASSERT, because the lines below index both entries.
		ASSERT_EQ( boxes.size(), 2u );
		EXPECT_EQ( boxes[0], std::string( "Power Render 4.0|" ) + c.mouse );
		EXPECT_EQ( boxes[1], std::string( "Power Render 4.0|" ) + c.keyboard );
		// A failed set-up may leave earlier steps done, such as the context. Releasing both sides
		// gives the next case a clean start.
		ReleaseInput();
		ReleaseMouse();
	}
}

TEST_F( InputTest, KeyboardWhoseAcquireFailsIsStillMade ) {
	InputFailStep( INPUT_STEP_ACQUIRE );
	// A failed acquire isn't a failed creation: the call returns 1 and the device exists, and only
	// KeyboardAcquired tells the difference. The second creation below succeeds fully because the
	// failure was used up.
	EXPECT_EQ( CreateKeyboard(), 1 );
	EXPECT_EQ( KeyboardAcquired, 0 );
	EXPECT_NE( KeyboardDev, nullptr );
	ReleaseInput();
	EXPECT_EQ( CreateKeyboard(), 1 );
	EXPECT_EQ( KeyboardAcquired, 1 );
}

TEST_F( InputTest, PollMouseMovesAndClampsToTheBounds ) {
	StartMouse();
	// The cases run on from one another, starting at 320, 240. The second would reach 1330 and
	// stops at 639; the third then gives 634, so movement past the edge is dropped and not saved
	// up.
	struct Case { int dx, dy, x, y; } cases[] = {
		{ 10, -20, 330, 220 },
		{ 1000, 0, 639, 220 },    // past the right edge: held at the bound
		{ -5, 0, 634, 220 },
		{ -2000, -2000, 0, 0 },
		{ 0, 479, 0, 479 },
		{ 0, 1, 0, 479 },
	};
	for ( const Case &c : cases ) {
		// Taken before the poll, because PollMouse moves the current position into the previous
		// one.
		const int prevX = MouseState.x, prevY = MouseState.y;
		InputInjectMouseMove( c.dx, c.dy );
		PollMouse();
		EXPECT_EQ( MouseState.x, c.x );
		EXPECT_EQ( MouseState.y, c.y );
		EXPECT_EQ( MouseState.prevX, prevX );
		EXPECT_EQ( MouseState.prevY, prevY );
	}
}

TEST_F( InputTest, LongMovesDoNotWrapBeforeTheClamp ) {
	StartMouse();
	SetMouseBounds( 0, 0, 1279, 1023 );
	// 320 + 40000 is 40320, which as a 16-bit value would be -25216 and would clamp to the left
	// edge instead of the right.
	InputInjectMouseMove( 40000, 70000 );  // would wrap to a negative 16-bit value
	PollMouse();
	EXPECT_EQ( MouseState.x, 1279 );
	EXPECT_EQ( MouseState.y, 1023 );
	InputInjectMouseMove( -70000, -40000 );
	PollMouse();
	EXPECT_EQ( MouseState.x, 0 );
	EXPECT_EQ( MouseState.y, 0 );
	// With bounds this wide, the limits of a 16-bit position take over: from 0, a move of 50000
	// stops at 32767 and one of -50000 at -32768.
	SetMouseBounds( -100000, -100000, 100000, 100000 );  // bounds beyond 16 bits
	InputInjectMouseMove( 50000, -50000 );
	PollMouse();
	EXPECT_EQ( MouseState.x, 32767 );
	EXPECT_EQ( MouseState.y, -32768 );
}

TEST_F( InputTest, BoundsTakeEffectAtTheNextPoll ) {
	StartMouse();
	// Setting bounds leaves the position alone. The next poll clamps even with no movement, taking
	// 320 to 400 and 240 to 300.
	SetMouseBounds( 400, 300, 1000, 900 );
	EXPECT_EQ( MouseState.x, 320 );
	PollMouse();
	EXPECT_EQ( MouseState.x, 400 );
	EXPECT_EQ( MouseState.y, 300 );
}

TEST_F( InputTest, ButtonsAddUpAndHeldButtonsEqualThePreviousOnes ) {
	StartMouse();
	InputInjectMouseButtons( 1 | 2 );
	PollMouse();
	EXPECT_EQ( MouseState.buttons, 3 );
	EXPECT_EQ( MouseState.prevButtons, 0 );
	// Nothing is injected before this poll, yet the buttons stay down. Current and previous values
	// now match, which is how a held button differs from a fresh press.
	PollMouse();
	EXPECT_EQ( MouseState.buttons, 3 );
	EXPECT_EQ( MouseState.prevButtons, 3 );
	InputInjectMouseButtons( 4 | 8 );  // the fourth button is not counted
	PollMouse();
	EXPECT_EQ( MouseState.buttons, 4 );
	InputInjectMouseButtons( 0 );
	PollMouse();
	EXPECT_EQ( MouseState.buttons, 0 );
	EXPECT_EQ( MouseState.prevButtons, 4 );
}

TEST_F( InputTest, WheelSumsEveryMovement ) {
	StartMouse();
	InputInjectMouseWheel( 2 );
	PollMouse();
	// The wheel value is a running total: two notches forward and one back leave one notch, with
	// the earlier two as the previous value.
	EXPECT_EQ( MouseState.wheel, 2 * kWheelNotch );
	InputInjectMouseWheel( -1 );
	PollMouse();
	EXPECT_EQ( MouseState.wheel, kWheelNotch );
	EXPECT_EQ( MouseState.prevWheel, 2 * kWheelNotch );
}

TEST_F( InputTest, InactiveApplicationReadsNothingAndSeesNoEdge ) {
	StartMouse();
	InputInjectMouseButtons( 1 );
	PollMouse();
	AppActive = 0;
	InputInjectMouseButtons( 0 );
	InputInjectMouseMove( 50, 50 );
	// While inactive, the poll still copies current values to previous ones but doesn't read the
	// device. The release and the move go unseen, and equal values mean no edge is reported.
	PollMouse();
	EXPECT_EQ( MouseState.buttons, 1 );
	EXPECT_EQ( MouseState.prevButtons, 1 );
	EXPECT_EQ( MouseState.x, 320 );
	EXPECT_EQ( MouseState.prevX, 320 );
	AppActive = 1;
}

TEST_F( InputTest, AcquireMouseFollowsTheActiveFlag ) {
	ASSERT_EQ( CreateMouse(), 1 );
	EXPECT_FALSE( MouseDeviceAcquired( MouseDev ) );
	AcquireMouse( nullptr );
	EXPECT_TRUE( MouseDeviceAcquired( MouseDev ) );
	// The flag alone changes nothing. AcquireMouse has to be called again to act on it, here by
	// letting the device go.
	AppActive = 0;
	AcquireMouse( nullptr );
	EXPECT_FALSE( MouseDeviceAcquired( MouseDev ) );
	// The application is active again but AcquireMouse isn't called, so the poll gets as far as
	// the device and its read fails.
	AppActive = 1;
	// A failed read (the device not acquired) leaves the position.
	InputInjectMouseMove( 5, 5 );
	PollMouse();
	EXPECT_EQ( MouseState.x, 320 );
}

TEST_F( InputTest, ReleaseInputKeepsTheMouseDevice ) {
	StartMouse();
	ASSERT_EQ( CreateKeyboard(), 1 );
	// The mouse is unacquired but still exists, although the shared InputObject is gone. It
	// therefore needs ReleaseMouse of its own.
	ReleaseInput();
	EXPECT_EQ( KeyboardDev, nullptr );
	EXPECT_EQ( KeyboardAcquired, 0 );
	EXPECT_EQ( InputObject, nullptr );
	EXPECT_NE( MouseDev, nullptr );
	EXPECT_FALSE( MouseDeviceAcquired( MouseDev ) );
	ReleaseMouse();
	EXPECT_EQ( MouseDev, nullptr );
}
