// The viewer's command codes by name (the coding is command_key.h's): a character key
// its code, an extended key 256 plus its scan code, times 10 with the left Shift key
// and 20 with the right one outside 32..126, negated with Ctrl or Alt.
#pragma once

namespace iv {

constexpr int Extended(int scanCode) { return 256 + scanCode; }
constexpr int Ctrl(int code) { return -code; }
constexpr int CtrlLetter(char letter) { return -(letter - 'A' + 1); }
constexpr int LeftShift(int code) { return code * 10; }
constexpr int RightShift(int code) { return code * 20; }

enum ViewerKey : int {
  kVkBackspace = 8,
  kVkTab = 9,
  kVkEnter = 13,
  kVkEsc = 27,
  kVkF1 = Extended(59),
  kVkF2 = Extended(60),  // F2 to F8: the save formats in order
  kVkF8 = Extended(66),
  kVkHome = Extended(71),
  kVkUp = Extended(72),
  kVkPgUp = Extended(73),
  kVkLeft = Extended(75),
  kVkRight = Extended(77),
  kVkEnd = Extended(79),
  kVkDown = Extended(80),
  kVkPgDn = Extended(81),
  kVkIns = Extended(82),
  kVkCtrlF1 = Ctrl(Extended(94)),
  kVkCtrlLeft = Ctrl(Extended(115)),
  kVkCtrlRight = Ctrl(Extended(116)),
  kVkCtrlEnd = Ctrl(Extended(117)),
  kVkCtrlPgDn = Ctrl(Extended(118)),
  kVkCtrlHome = Ctrl(Extended(119)),
  kVkCtrlPgUp = Ctrl(Extended(132)),
  kVkCtrlBackspace = Ctrl(127),
  kVkCtrlA = CtrlLetter('A'),
  kVkCtrlB = CtrlLetter('B'),
  kVkCtrlC = CtrlLetter('C'),
  kVkCtrlE = CtrlLetter('E'),
  kVkCtrlG = CtrlLetter('G'),
  kVkCtrlH = CtrlLetter('H'),
  kVkCtrlI = CtrlLetter('I'),
  kVkCtrlK = CtrlLetter('K'),
  kVkCtrlL = CtrlLetter('L'),
  kVkCtrlM = CtrlLetter('M'),
  kVkCtrlN = CtrlLetter('N'),
  kVkCtrlO = CtrlLetter('O'),
  kVkCtrlP = CtrlLetter('P'),
  kVkCtrlQ = CtrlLetter('Q'),
  kVkCtrlR = CtrlLetter('R'),
  kVkCtrlS = CtrlLetter('S'),
  kVkCtrlT = CtrlLetter('T'),
  kVkCtrlW = CtrlLetter('W'),
  kVkCtrlX = CtrlLetter('X'),
  // Cursor keys with a Shift key: the crop borders.
  kVkLeftShiftUp = LeftShift(kVkUp),
  kVkLeftShiftDown = LeftShift(kVkDown),
  kVkLeftShiftLeft = LeftShift(kVkLeft),
  kVkLeftShiftRight = LeftShift(kVkRight),
  kVkRightShiftUp = RightShift(kVkUp),
  kVkRightShiftDown = RightShift(kVkDown),
  kVkRightShiftLeft = RightShift(kVkLeft),
  kVkRightShiftRight = RightShift(kVkRight),
  // Mouse buttons alone.
  kVkLeftButton = 1000,
  kVkRightButton = 1001,
  kVkMiddleButton = 1002,
};

}  // namespace iv
