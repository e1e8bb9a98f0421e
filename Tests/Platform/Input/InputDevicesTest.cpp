// InputDevicesTest.cpp -- the scan-code table and the devices' results, driven by the
// test inputs without a display.
#include "InputDevices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

// Checks the lookup from SDL scancodes to the game's scan codes, then the keyboard and mouse
// devices under injected input. A device is created from a context, given a format and a
// cooperation setting, and must then be acquired before a read succeeds. Losing the focus ends the
// acquisition, which the next read reports once as lost. The injected input and the armed failures
// are shared by all devices, so the fixture resets them around each test.
TEST( ScanCodeTableTest, EveryKeyTheGameReadsHasItsScanCode ) {
	// SDL scancode numbers (USB usage ids) -> the game's scan codes.
	struct Pair { int sdl; int scan; const char *name; } pairs[] = {
		{ 4, 0x1E, "A" }, { 29, 0x2C, "Z" }, { 20, 0x10, "Q" }, { 16, 0x32, "M" },
		{ 30, 0x02, "1" }, { 38, 0x0A, "9" }, { 39, 0x0B, "0" },
		{ 40, 0x1C, "Return" }, { 41, 0x01, "Escape" }, { 42, 0x0E, "Backspace" }, { 43, 0x0F, "Tab" },
		{ 44, 0x39, "Space" }, { 45, 0x0C, "Minus" }, { 46, 0x0D, "Equals" },
		{ 54, 0x33, "Comma" }, { 55, 0x34, "Period" }, { 56, 0x35, "Slash" }, { 57, 0x3A, "Caps Lock" },
		{ 58, 0x3B, "F1" }, { 72, 0xC5, "Pause" }, { 76, 0xD3, "Delete" },
		{ 79, 0xCD, "Right" }, { 80, 0xCB, "Left" }, { 81, 0xD0, "Down" }, { 82, 0xC8, "Up" },
		{ 84, 0xB5, "Keypad /" }, { 85, 0x37, "Keypad *" }, { 86, 0x4A, "Keypad -" }, { 87, 0x4E, "Keypad +" },
		{ 88, 0x9C, "Keypad Enter" }, { 89, 0x4F, "Keypad 1" }, { 92, 0x4B, "Keypad 4" }, { 93, 0x4C, "Keypad 5" }, { 97, 0x49, "Keypad 9" },
		{ 98, 0x52, "Keypad 0" }, { 99, 0x53, "Keypad ." },
		{ 224, 0x1D, "Left Ctrl" }, { 225, 0x2A, "Left Shift" }, { 226, 0x38, "Left Alt" },
		{ 228, 0x9D, "Right Ctrl" }, { 229, 0x36, "Right Shift" },
	};
	// Some keys differ from a twin in the top bit alone: Return is 0x1C and Keypad Enter 0x9C,
	// Slash is 0x35 and Keypad / 0xB5. A table that dropped that bit would merge them.
	for ( const Pair &p : pairs ) {
		EXPECT_EQ( ScanCodeFromSdl( p.sdl ), p.scan ) << p.name;
	}
}

TEST( ScanCodeTableTest, NoTwoKeysShareACodeAndOutsideValuesGiveNone ) {
	std::map<int, int> seen;
	for ( int sdl = 0; sdl < kSdlScancodeCount; ++sdl ) {
		const int scan = ScanCodeFromSdl( sdl );
		// Scan codes index the 256-byte key state that KeyboardDeviceRead fills, so a larger value
		// would fall outside it.
		ASSERT_GE( scan, 0 );
		ASSERT_LT( scan, 256 );
		// Zero means the key has no code and may occur many times, so it is left out of the
		// duplicate check.
		if ( scan ) {
			EXPECT_EQ( seen.count( scan ), 0u ) << "scan code " << scan << " from SDL " << sdl << " and " << seen[scan];
			seen[scan] = sdl;
		}
	}
	// Without a lower bound, a nearly empty table would pass the duplicate check.
	EXPECT_GE( seen.size(), 100u );
	for ( int outside : { -1, 0, kSdlScancodeCount, 100000 } ) {
		EXPECT_EQ( ScanCodeFromSdl( outside ), 0 );
	}
}

namespace {

class InputDevicesTest : public ::testing::Test {
protected:
	void SetUp() override {
		InputInjectReset();
		context = InputContextCreate();
		ASSERT_NE( context, nullptr );
	}
	void TearDown() override {
		// The devices go before the context they were made from. A test that creates one device
		// leaves the other pointer null, so release has to accept null.
		MouseDeviceRelease( mouse );
		KeyboardDeviceRelease( keyboard );
		InputContextRelease( context );
		InputInjectReset();
		// Disarms a failure that a test set but never used up, so it cannot hit the next test.
		InputFailStep( INPUT_STEP_NONE );
	}
	InputContext *context = nullptr;
	MouseDevice *mouse = nullptr;
	KeyboardDevice *keyboard = nullptr;
};

}  // namespace

TEST_F( InputDevicesTest, KeyboardReadsOnlyWhileAcquiredAndIsLostWithTheFocus ) {
	keyboard = KeyboardDeviceCreate( context );
	ASSERT_NE( keyboard, nullptr );
	unsigned char state[256];
	EXPECT_EQ( KeyboardDeviceAcquire( keyboard ), INPUT_FAILED );  // no format yet
	ASSERT_EQ( KeyboardDeviceSetFormat( keyboard ), INPUT_OK );
	ASSERT_EQ( KeyboardDeviceSetCooperation( keyboard, nullptr ), INPUT_OK );
	EXPECT_EQ( KeyboardDeviceRead( keyboard, state ), INPUT_NOT_ACQUIRED );
	ASSERT_EQ( KeyboardDeviceAcquire( keyboard ), INPUT_OK );

	InputInjectKey( 0x1E, true );
	InputInjectKey( 0xCB, true );
	ASSERT_EQ( KeyboardDeviceRead( keyboard, state ), INPUT_OK );
	EXPECT_EQ( state[0x1E], 0x80 );
	EXPECT_EQ( state[0xCB], 0x80 );
	EXPECT_EQ( state[0x1F], 0 );

	InputInjectFocusLost();
	// 0x55 is neither the 0 of a key that is up nor the 0x80 of one that is down, so a write to
	// the buffer would show.
	std::memset( state, 0x55, sizeof state );
	EXPECT_EQ( KeyboardDeviceRead( keyboard, state ), INPUT_LOST );
	EXPECT_EQ( state[0], 0x55 );  // nothing written
	EXPECT_EQ( KeyboardDeviceRead( keyboard, state ), INPUT_NOT_ACQUIRED );
	// Format and cooperation outlive the loss; acquiring again is enough.
	ASSERT_EQ( KeyboardDeviceAcquire( keyboard ), INPUT_OK );
	ASSERT_EQ( KeyboardDeviceRead( keyboard, state ), INPUT_OK );
	EXPECT_EQ( state[0x1E], 0 );  // what was held is up now
}

TEST_F( InputDevicesTest, MouseGivesTheMovementSinceTheLastRead ) {
	mouse = MouseDeviceCreate( context );
	ASSERT_NE( mouse, nullptr );
	ASSERT_EQ( MouseDeviceSetFormat( mouse ), INPUT_OK );
	ASSERT_EQ( MouseDeviceSetCooperation( mouse, nullptr, true ), INPUT_OK );
	MouseReading r{};
	InputInjectMouseMove( 5, 5 );  // not acquired: lost
	EXPECT_EQ( MouseDeviceRead( mouse, &r ), INPUT_NOT_ACQUIRED );
	ASSERT_EQ( MouseDeviceAcquire( mouse ), INPUT_OK );
	EXPECT_TRUE( MouseDeviceAcquired( mouse ) );
	// Moves add up until they are read: 3 + 2 = 5 and -4 + 1 = -3. Had the earlier 5, 5 been kept,
	// the read would give 10 and 2.
	InputInjectMouseMove( 3, -4 );
	InputInjectMouseMove( 2, 1 );
	InputInjectMouseWheel( -2 );
	// A bit mask: 2 is button 1 and 4 is button 2, while bit 0 stays clear for button 0.
	InputInjectMouseButtons( 2 | 4 );
	ASSERT_EQ( MouseDeviceRead( mouse, &r ), INPUT_OK );
	EXPECT_EQ( r.dx, 5 );
	EXPECT_EQ( r.dy, -3 );
	EXPECT_EQ( r.wheel, -2 * kWheelNotch );
	EXPECT_EQ( r.buttons[0], 0 );
	EXPECT_NE( r.buttons[1], 0 );
	EXPECT_NE( r.buttons[2], 0 );
	// Reading uses up movement and wheel, which are relative, but leaves the buttons, which are a
	// state.
	ASSERT_EQ( MouseDeviceRead( mouse, &r ), INPUT_OK );
	EXPECT_EQ( r.dx, 0 );
	EXPECT_EQ( r.wheel, 0 );
	EXPECT_NE( r.buttons[1], 0 );  // still held

	InputInjectFocusLost();
	EXPECT_EQ( MouseDeviceRead( mouse, &r ), INPUT_LOST );
	EXPECT_FALSE( MouseDeviceAcquired( mouse ) );
	// The device already lost its acquisition, so this has to be harmless and leave later reads at
	// not acquired.
	MouseDeviceUnacquire( mouse );
	EXPECT_EQ( MouseDeviceRead( mouse, &r ), INPUT_NOT_ACQUIRED );
}

TEST_F( InputDevicesTest, AFailingStepFailsOnce ) {
	// Arms a single failure: the next call that reaches this step fails and uses it up, so the
	// same call then succeeds.
	InputFailStep( INPUT_STEP_DEVICE );
	EXPECT_EQ( MouseDeviceCreate( context ), nullptr );
	mouse = MouseDeviceCreate( context );
	ASSERT_NE( mouse, nullptr );
	InputFailStep( INPUT_STEP_COOPERATION );
	EXPECT_EQ( MouseDeviceSetCooperation( mouse, nullptr, false ), INPUT_FAILED );
	EXPECT_EQ( MouseDeviceSetCooperation( mouse, nullptr, false ), INPUT_OK );
	InputFailStep( INPUT_STEP_CONTEXT );
	EXPECT_EQ( InputContextCreate(), nullptr );
	EXPECT_EQ( MouseDeviceCreate( nullptr ), nullptr );
	EXPECT_EQ( KeyboardDeviceCreate( nullptr ), nullptr );
}
