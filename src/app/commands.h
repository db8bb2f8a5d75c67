// The command table of the main loop: one command code in, its action run to its end.
#pragma once

#include "app/program_state.h"

namespace app {

// Command codes besides the navigation keys (which are their event codes).
enum Command : int {
  kCmdNothing = 0,
  kCmdCreateDBF = 2,
  kCmdCapture = 3,
  kCmdDosShell = 4,
  kCmdEdit = 5,
  kCmdFind = 6,
  kCmdConfigPrn = 7,
  kCmdWordWrap = 8,
  kCmdFindNext = 9,
  kCmdPackDBF = 11,
  kCmdCaptureWindow = 13,
  kCmdFindNextCtrlN = 14,
  kCmdOpen = 15,
  kCmdPrint = 16,
  kCmdQuit = 17,
  kCmdSetConfigDefault = 20,
  kCmdHelp = -59,
  kCmdDbaseInfo = -94,
  kCmdQuitMiddle = 1002,
  // Beyond the PC keys: ALT and a letter, as extended keys.
  kCmdFindPattern = -19,          // ALT+R
  kCmdFindPatternBackward = -18,  // ALT+E
  kCmdFindBackward = -47,         // ALT+V
  kCmdFindAgainBackward = -49,    // ALT+N
  kCmdGoToLine = -34,             // ALT+G
  kCmdGoToPercent = -25,          // ALT+P
};

// Runs the command; false when the program must end (Quit, or Open left the first
// directory list without a file).
bool DispatchCommand(ProgramState& st, int command);

}  // namespace app
