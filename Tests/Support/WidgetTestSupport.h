// WidgetTestSupport.h -- a fixture for the text widgets' tests: the real engine headless, a test
// font of solid blocks, the configured screen size, the mouse and key state and the frame
// time as the game's globals, and the keyboard with its one-shot latch on as in the game.
// Header only: it is used by the tests of Source/EngineExt alone.
#pragma once

#include "Config.h"
#include "Engine.h"
#include "FontTestSupport.h"
#include "GameEngine.h"
#include "Input.h"
#include "Keyboard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

class WidgetTest : public ::testing::Test {
protected:
	// The test font: cells of these widths, kFontHeight tall.
	static constexpr int kFontHeight = 40;

	void SetUp() override {
		PR_SetHeadless( true );
		PR_InitTextures( 64 );
		PR_InitMaterials( 64 );
		PR_OpenViewport( &viewport, 0, 0, 1279, 1023, 0 );
		PR_SetViewport( &viewport );
		SetScreen( 1280, 1024 );
		folder = MakeTempFolder( "widget" );
		ASSERT_TRUE( WriteTestFont( folder + "/Blocks.pft", kFontHeight,
		                            { { '.', 6 }, { '0', 21 }, { '1', 11 }, { '2', 21 }, { '5', 21 }, { 'A', 31 },
		                              { 'B', 26 }, { 'N', 31 }, { 'e', 21 }, { 'w', 29 } } ) );
		font = PR_LoadFont( ( folder + "/Blocks.pft" ).c_str() );
		ASSERT_NE( font, nullptr );
		MouseState = MouseStateInfo{};
		std::memset( KeyState, 0, sizeof( KeyState ) );
		FrameTime = 1.0f;
		keyboard = new Keyboard;
		keyboard->EnableLatch();
		gameEngine.keyboard = keyboard;
		heldBlocks = PR_MemHeldCount();
		PR_BeginFrame();
	}

	void TearDown() override {
		PR_RenderFrame();
		gameEngine.keyboard = nullptr;
		keyboard->Shutdown();
		delete keyboard;
		PR_FreeFont( font );
		PR_ShutdownMaterials();
		PR_ShutdownTextures();
		RemoveFolder( folder );
	}

	static void SetScreen( int width, int height ) {
		DevConfig.width = width;
		DevConfig.height = height;
	}

	// One frame of input as the pump leaves it: the previous buttons are last frame's.
	static void Mouse( int x, int y, int buttons ) {
		MouseState.prevX = MouseState.x;
		MouseState.prevY = MouseState.y;
		MouseState.prevButtons = MouseState.buttons;
		MouseState.x = static_cast<int16_t>( x );
		MouseState.y = static_cast<int16_t>( y );
		MouseState.buttons = static_cast<uint16_t>( buttons );
	}

	// The keys down this frame (all others up), and the latch released for keys that are up.
	void Keys( std::initializer_list<int> down ) {
		std::memset( KeyState, 0, sizeof( KeyState ) );
		for ( int k : down ) {
			KeyState[k] = 0x80;
		}
		keyboard->Update();
	}

	// The screen quads queued since the last NewFrame.
	static std::vector<const PR_DrawItem *> Quads() {
		std::vector<const PR_DrawItem *> out;
		for ( int i = 0; i < PR_QueuedCount(); i++ ) {
			const PR_DrawItem *item = PR_QueuedItem( i );
			if ( item && item->screenQuad ) {
				out.push_back( item );
			}
		}
		return out;
	}

	static void NewFrame() {
		PR_RenderFrame();
		PR_BeginFrame();
	}

	// Tracked blocks held beyond those at the start of the test.
	int HeldBlocks() const { return PR_MemHeldCount() - heldBlocks; }

	PR_Viewport viewport = {};
	std::string folder;
	PR_Font *font = nullptr;
	Keyboard *keyboard = nullptr;
	int heldBlocks = 0;
};
