// Event codes: one number for every input of the main program. 1-255 a key with a
// character (1-26 CTRL+A to CTRL+Z), minus the BIOS scan code for an extended key,
// 1000-1002 the left, right and middle mouse button, 1005 a new screen size.
#pragma once

#include "platform/con/console.h"

namespace ui {

// The event of an extended key: minus its scan code.
constexpr int ExtendedKey(uint8_t scanCode) { return -int{scanCode}; }
// CTRL held with a letter ('A'-'Z'): the control code 1-26.
constexpr int CtrlKey(char letter) { return letter - 'A' + 1; }

// Keys with a character code.
constexpr int kKeyCtrlA = CtrlKey('A'), kKeyCtrlB = CtrlKey('B'), kKeyCtrlC = CtrlKey('C'),
              kKeyCtrlD = CtrlKey('D'), kKeyCtrlE = CtrlKey('E'), kKeyCtrlF = CtrlKey('F'),
              kKeyCtrlG = CtrlKey('G'), kKeyCtrlH = CtrlKey('H'), kKeyCtrlI = CtrlKey('I'),
              kKeyCtrlJ = CtrlKey('J'), kKeyCtrlK = CtrlKey('K'), kKeyCtrlL = CtrlKey('L'),
              kKeyCtrlM = CtrlKey('M'), kKeyCtrlN = CtrlKey('N'), kKeyCtrlO = CtrlKey('O'),
              kKeyCtrlP = CtrlKey('P'), kKeyCtrlQ = CtrlKey('Q'), kKeyCtrlR = CtrlKey('R'),
              kKeyCtrlS = CtrlKey('S'), kKeyCtrlT = CtrlKey('T'), kKeyCtrlU = CtrlKey('U'),
              kKeyCtrlV = CtrlKey('V'), kKeyCtrlW = CtrlKey('W'), kKeyCtrlX = CtrlKey('X'),
              kKeyCtrlY = CtrlKey('Y'), kKeyCtrlZ = CtrlKey('Z');
constexpr int kKeyBackspace = 8, kKeyTab = 9, kKeyEnter = 13, kKeyEsc = 27, kKeySpace = ' ';
constexpr int kKeyCtrlEnter = 10;  // CTRL+ENTER gives the line feed

// Extended keys.
constexpr int kKeyF1 = ExtendedKey(con::scan::kF1), kKeyF2 = kKeyF1 - 1, kKeyF3 = kKeyF1 - 2,
              kKeyF4 = kKeyF1 - 3, kKeyF5 = kKeyF1 - 4, kKeyF6 = kKeyF1 - 5, kKeyF7 = kKeyF1 - 6,
              kKeyF8 = kKeyF1 - 7, kKeyF9 = kKeyF1 - 8, kKeyF10 = ExtendedKey(con::scan::kF10);
constexpr int kKeyShiftF1 = ExtendedKey(con::scan::kShiftF1), kKeyShiftF6 = kKeyShiftF1 - 5;
constexpr int kKeyCtrlF1 = ExtendedKey(con::scan::kCtrlF1), kKeyCtrlF2 = kKeyCtrlF1 - 1,
              kKeyCtrlF3 = kKeyCtrlF1 - 2, kKeyCtrlF4 = kKeyCtrlF1 - 3, kKeyCtrlF5 = kKeyCtrlF1 - 4,
              kKeyCtrlF6 = kKeyCtrlF1 - 5;
constexpr int kKeyAltF1 = ExtendedKey(con::scan::kAltF1);
constexpr int kKeyShiftTab = ExtendedKey(con::scan::kShiftTab);
constexpr int kKeyHome = ExtendedKey(con::scan::kHome), kKeyUp = ExtendedKey(con::scan::kUp),
              kKeyPgUp = ExtendedKey(con::scan::kPgUp), kKeyLeft = ExtendedKey(con::scan::kLeft),
              kKeyRight = ExtendedKey(con::scan::kRight), kKeyEnd = ExtendedKey(con::scan::kEnd),
              kKeyDown = ExtendedKey(con::scan::kDown), kKeyPgDn = ExtendedKey(con::scan::kPgDn),
              kKeyIns = ExtendedKey(con::scan::kIns), kKeyDel = ExtendedKey(con::scan::kDel);
constexpr int kKeyCtrlLeft = ExtendedKey(con::scan::kCtrlLeft),
              kKeyCtrlRight = ExtendedKey(con::scan::kCtrlRight),
              kKeyCtrlEnd = ExtendedKey(con::scan::kCtrlEnd),
              kKeyCtrlPgDn = ExtendedKey(con::scan::kCtrlPgDn),
              kKeyCtrlHome = ExtendedKey(con::scan::kCtrlHome),
              kKeyCtrlPgUp = ExtendedKey(con::scan::kCtrlPgUp);
constexpr int kKeyAltB = -48, kKeyAltC = -46;  // scan codes of the B and C keys
constexpr int kKeyAltE = -18, kKeyAltR = -19, kKeyAltP = -25, kKeyAltF = -33, kKeyAltG = -34,
              kKeyAltX = -45, kKeyAltV = -47, kKeyAltN = -49;

// The two ranges of file-command keys: F2 to F6 and CTRL+F2 to CTRL+F6.
constexpr bool IsF2ToF6(int e) { return e <= kKeyF2 && e >= kKeyF6; }
constexpr bool IsCtrlF2ToF6(int e) { return e <= kKeyCtrlF2 && e >= kKeyCtrlF6; }

// CTRL+C or CTRL+BREAK (the same code as CTRL+C).
constexpr int kEventBreak = kKeyCtrlC;
constexpr int kEventLeft = 1000, kEventRight = 1001, kEventMiddle = 1002;
// The terminal was resized and the screen took the new size (Console::TakeResize):
// the screen that waited lays itself out again. Only waits asked for it give it.
constexpr int kEventResize = 1005;
// Work beside the input wait ended (con::BackgroundWork): the screen takes its result.
// Only waits asked for resizes give it.
constexpr int kEventWorkDone = 1006;
// A mouse code: any button press.
constexpr bool IsMouseEvent(int e) { return e > 999; }

}  // namespace ui
