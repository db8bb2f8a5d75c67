// The waits that produce the event codes of the main program (ui/keys.h).
#pragma once

#include "platform/con/console.h"
#include "ui/keys.h"

namespace ui {

// Reads the mouse (nothing held when there is none) and remembers what it showed.
con::MouseState ReadMouse();
const con::MouseState& LastMouse();

int EventFromKey(const con::Key& key);
// The button event for held buttons (left before right before middle), 0 for none.
int EventFromButtons(uint8_t buttons);

// Empties the keyboard buffer, then waits for a key, the break flag, a button or
// (resizeEnds) a resize; *row/*col get the mouse cell on every poll. No wait for the
// release.
int WaitEvent(int* row, int* col, bool resizeEnds = false);
// Empties the keyboard buffer, waits for the buttons to be up, then for a key, a
// button press or (resizeEnds) a resize; *row/*col get the mouse cell only for a press.
int WaitKeyOrClick(int* row, int* col, bool resizeEnds = false);
// Waits for the buttons last read as held to come up, or for a key (left waiting).
void WaitRelease();
// True when a key waits: the buttons last read as held count as released from now on,
// until the mouse reports them up itself, and (keepForNextWait) the next WaitEvent or
// WaitKeyOrClick keeps that key instead of emptying the keyboard buffer.
bool KeyEndsPress(bool keepForNextWait = true);
// A screen that took a resize for itself (a pop-up over another screen) passes it
// on: the next wait that gives resizes gives kEventResize, so the screen below is
// laid out again too.
void PassResizeOn();
// True once when the screen took a new size (Console::TakeResize) or a pop-up passed
// one on: for screens that wait in a loop of their own.
bool TakeResize();
// The event when it is a mouse code and (row, col) lies in the rectangle, else 0.
int MouseInBox(int top, int left, int bottom, int right, int row, int col, int event);

}  // namespace ui
