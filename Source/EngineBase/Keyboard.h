// Keyboard.h -- key questions on KeyState: one-shot presses (the latch), the first key down,
// and the character of the keys held.
#pragma once

class Keyboard {
public:
	Keyboard();

	// Clears the fields and creates the keyboard device: 1, or 0 after its message box.
	int Init();
	// Releases the input devices and the latch table.
	void Shutdown();
	// From now on KeyPressed reports each press once.
	void EnableLatch();
	// Once a frame after KeyState is read: the latch of every key that is up is released.
	void Update();
	// Latch on: true once per press; latch off: true while down. False outside 0..255.
	bool KeyPressed( int scanCode );
	// The lowest scan code down, -1 when none.
	static int FirstKeyDown();
	// The character of the first listed key that is down (shift and Caps Lock held give
	// the shifted column), -1 when none.
	static int KeyToAscii();

	bool latchEnabled;
	unsigned char *latchTable;  // 256 bytes: this press was reported
};
