// The command table of the main loop: one command code in, its action run to its end.
#pragma once

#include "app/program_state.h"
#include "ui/keys.h"

namespace app {

// Command codes besides the navigation keys (which are their event codes). A key not
// turned into another code by the main loop is its own command, so most commands are
// the code of the CTRL key that gives them.
enum Command : int {
  kCmdNothing = 0,
  kCmdCreateDBF = ui::kKeyCtrlB,
  kCmdCapture = ui::kKeyCtrlC,  // also CTRL+BREAK
  kCmdDosShell = ui::kKeyCtrlD,
  kCmdEdit = ui::kKeyCtrlE,
  kCmdFind = ui::kKeyCtrlF,
  kCmdConfigPrn = ui::kKeyCtrlG,
  kCmdWordWrap = ui::kKeyBackspace,
  kCmdFindNext = ui::kKeyTab,
  kCmdPackDBF = ui::kKeyCtrlK,
  kCmdCaptureWindow = ui::kKeyEnter,  // ENTER while capture is on
  kCmdFindNextCtrlN = ui::kKeyCtrlN,
  kCmdOpen = ui::kKeyCtrlO,
  kCmdPrint = ui::kKeyCtrlP,
  kCmdQuit = ui::kKeyCtrlQ,
  kCmdSetConfigDefault = ui::kKeyCtrlT,
  kCmdHelp = ui::kKeyF1,
  kCmdDbaseInfo = ui::kKeyCtrlF1,
  kCmdQuitMiddle = ui::kEventMiddle,
  kCmdUtilsBar = -1000,  // the menu's Utils item: opens the second bar, runs nothing
  // Beyond the PC's commands: ALT and a letter.
  kCmdFindPattern = ui::kKeyAltR,
  kCmdFindPatternBackward = ui::kKeyAltE,
  kCmdFindBackward = ui::kKeyAltV,
  kCmdFindAgainBackward = ui::kKeyAltN,
  kCmdGoToLine = ui::kKeyAltG,
  kCmdGoToPercent = ui::kKeyAltP,
  kCmdHexView = ui::kKeyAltX,
  kCmdFollow = ui::kKeyAltF,
};

// Runs the command; false when the program must end (Quit, or Open left the first
// directory list without a file).
bool DispatchCommand(ProgramState& st, int command);

}  // namespace app
