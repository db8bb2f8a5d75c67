// The dispatch of the main loop: each command code to the module that carries it out.
#include "app/commands.h"

#include "app/exit_sequence.h"
#include "app/file_choice.h"
#include "dbscreens/dbase_screens.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/row25.h"
#include "view/compressed_view.h"
#include "view/line_count_job.h"
#include "view/find.h"
#include "view/find_pattern.h"
#include "view/hex_view.h"
#include "view/view_follow.h"
#include "view/view_goto.h"
#include "view/status_line.h"
#include "view/view_commands.h"
#include "view/view_window.h"

namespace app {

namespace {

// The hex view takes the moves and the searches; the other commands act as ever.
bool HexCommand(ProgramState& st, int command) {
  // True means the key is used up; false hands it on to the main switch in DispatchCommand.
  switch (command) {
    case ui::kKeyDown: case ui::kKeyPgDn: case ui::kKeyUp: case ui::kKeyPgUp: case ui::kKeyHome: case ui::kKeyEnd:
      view::NavigateHex(st, command);
      return true;
    case ui::kKeyLeft: case ui::kKeyRight: case ui::kKeyCtrlHome: case ui::kKeyCtrlEnd: case ui::kKeyCtrlLeft:
    case ui::kKeyCtrlRight: case kCmdWordWrap: case kCmdGoToLine:
      // These are swallowed without any action, so sideways moves, word wrap and go to line do not
      // reach the text view's handlers while the hex view is on.
      return true;
    case kCmdFind: case kCmdFindPattern:
      // In these calls the first flag is true for a new search and false for a repeat, and the
      // second is true for backward. Plain and pattern searches share one call here.
      view::FindHex(st, true, false);
      return true;
    case kCmdFindBackward: case kCmdFindPatternBackward:
      view::FindHex(st, true, true);
      return true;
    case kCmdFindNext: case kCmdFindNextCtrlN:
      view::FindHex(st, false, false);
      return true;
    case kCmdFindAgainBackward:
      view::FindHex(st, false, true);
      return true;
    default:
      // Go to percent, for example, is not listed above, so it runs through the main switch in hex
      // mode too.
      return false;
  }
}

}  // namespace

// Returns true for every command except two, whose result depends on the call made: opening
// another file passes on what OpenAnotherFile returns, and quitting returns the opposite of Quit.
bool DispatchCommand(ProgramState& st, int command) {
  // The hex view gets first refusal, so its searches skip the wait for the line count that the
  // text searches below need.
  if (st.view.HexMode && HexCommand(st, command)) return true;
  switch (command) {
    case ui::kKeyDown: case ui::kKeyPgDn: case ui::kKeyUp:  // lines, pages, ends
    case ui::kKeyPgUp: case ui::kKeyHome: case ui::kKeyEnd:
    case ui::kKeyLeft: case ui::kKeyRight: case ui::kKeyCtrlHome:  // horizontal
    case ui::kKeyCtrlEnd: case ui::kKeyCtrlLeft: case ui::kKeyCtrlRight:
    case kCmdWordWrap:
      // Moves go straight through without NeedLineCount, unlike the searches and jumps below.
      view::NavigateView(st, command);
      return true;
    case kCmdFind:
    case kCmdFindNext:
    case kCmdFindNextCtrlN:
      view::NeedLineCount(st);  // a search may end at the file's end
      view::Find(st, command);
      return true;
    // These place the window by line numbers: the count is waited for.
    case kCmdFindPattern:
    case kCmdFindPatternBackward:
      view::NeedLineCount(st);
      view::FindPatternCommand(st, command == kCmdFindPatternBackward);
      return true;
    case kCmdFindBackward:
      view::NeedLineCount(st);
      view::FindBackwardCommand(st);
      return true;
    case kCmdFindAgainBackward:
      view::NeedLineCount(st);
      view::FindAgainBackward(st);
      return true;
    case kCmdGoToLine:
      view::NeedLineCount(st);
      view::GoToLineCommand(st);
      return true;
    case kCmdGoToPercent:
      view::NeedLineCount(st);
      view::GoToPercentCommand(st);
      return true;
    case kCmdHexView:
      // HexMode still holds the old state here, so the count is waited for only when going from
      // text to hex, not on the way back. The test must therefore stay ahead of the toggle.
      if (!st.view.HexMode) view::NeedLineCount(st);
      view::ToggleHexView(st);
      return true;
    case kCmdFollow:
      view::NeedLineCount(st);
      view::FollowCommand(st);
      return true;
    case kCmdOpen:
      // While an unpack is pending, this command only stops it and returns. Given again with
      // nothing pending, it goes on to OpenAnotherFile.
      if (view::UnpackPending(st)) {  // ESC stops the decompression and keeps what is shown
        view::StopUnpack(st);
        return true;
      }
      return OpenAnotherFile(st);
    case kCmdHelp:
      ui::ShowHelp(st.cfg);
      // The status line is drawn again once the help returns; the two dBASE screens below do the
      // same.
      view::DrawStatusLine(st);
      return true;
    case kCmdQuit:
    case kCmdQuitMiddle:
      // Inverted: when Quit returns true, the dispatcher returns false.
      return !Quit(st);
    case kCmdEdit:
      view::EditCommand(st);
      return true;
    case kCmdCapture:
      view::CaptureOnOff(st);
      return true;
    case kCmdCaptureWindow:
      view::CaptureWindow(st);
      return true;
    case kCmdPrint:
      view::PrintCommand(st);
      return true;
    case kCmdDosShell:
      view::DosCommand(st);
      return true;
    case kCmdConfigPrn:
      view::ConfigPrnCommand(st);
      return true;
    case kCmdSetConfigDefault:
      view::SetConfigDefaultCommand(st);
      return true;
    case kCmdPackDBF:
      view::PackDbfCommand(st);
      return true;
    case kCmdCreateDBF:
      dbscreens::CreateDbfCommand(st.cfg);
      view::DrawStatusLine(st);
      return true;
    case kCmdDbaseInfo:
      // The information needs an open table, so outside dBASE mode the command just redraws the
      // status line.
      if (st.view.DbaseMode) dbscreens::ShowDbfInformation(st.cfg, st.view.Dbf);
      view::DrawStatusLine(st);
      return true;
    default:
      // An unknown code is ignored and reported like a handled one, so it cannot be mistaken for a
      // quit.
      return true;
  }
}

}  // namespace app
