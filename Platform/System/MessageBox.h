// MessageBox.h -- message boxes, in place of the system's message box call.
//
// Offers   ShowMessageBox: the text under the caption in a modal box with an OK button (SDL2's
//          message box), owned by a window when one is given. The text and caption always go
//          to standard error as well.
// Does not show a box when there is no display, or when TRIVORN_TEST or TRIVORN_NO_DIALOG is
//          set in the environment (tests and scripted runs must never block on a dialog): then
//          standard error is all.
// Tests    SetMessageBoxHook catches every box (and still writes standard error).
// Needs    SDL2 (the video subsystem need not be started).
#pragma once

struct AppWindow;

void ShowMessageBox( const char *text, const char *caption, AppWindow *owner );

// A test's catcher of message boxes; null returns to the real box.
typedef void ( *MessageBoxHook )( const char *text, const char *caption );
void SetMessageBoxHook( MessageBoxHook hook );
