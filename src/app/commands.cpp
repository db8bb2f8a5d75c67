// The dispatch of the main loop. Commands whose modules have not landed yet only put
// the status line back (a menu bar may be showing); each names what it will call.
#include "app/commands.h"

#include "app/exit_sequence.h"
#include "app/file_choice.h"
#include "dbase_screens/dbase_screens.h"
#include "ui/help.h"
#include "ui/row25.h"
#include "view/find.h"
#include "view/find_pattern.h"
#include "view/view_goto.h"
#include "view/status_line.h"
#include "view/view_commands.h"
#include "view/view_window.h"

namespace app {

bool DispatchCommand(ProgramState& st, int command) {
  switch (command) {
    case -80: case -81: case -72: case -73: case -71: case -79:     // lines, pages, ends
    case -75: case -77: case -119: case -117: case -115: case -116:  // horizontal
    case kCmdWordWrap:
      view::NavigateView(st, command);
      return true;
    case kCmdFind:
    case kCmdFindNext:
    case kCmdFindNextCtrlN:
      view::Find(st, command);
      return true;
    case kCmdFindPattern:
    case kCmdFindPatternBackward:
      view::FindPatternCommand(st, command == kCmdFindPatternBackward);
      return true;
    case kCmdFindBackward:
      view::FindBackwardCommand(st);
      return true;
    case kCmdFindAgainBackward:
      view::FindAgainBackward(st);
      return true;
    case kCmdGoToLine:
      view::GoToLineCommand(st);
      return true;
    case kCmdGoToPercent:
      view::GoToPercentCommand(st);
      return true;
    case kCmdOpen:
      return OpenAnotherFile(st);
    case kCmdHelp:
      ui::ShowHelp(st.cfg);
      view::DrawStatusLine(st);
      return true;
    case kCmdQuit:
    case kCmdQuitMiddle:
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
      if (st.view.DbaseMode) dbscreens::ShowDbfInformation(st.cfg, st.view.Dbf);
      view::DrawStatusLine(st);
      return true;
      view::DrawStatusLine(st);
      return true;
    default:
      return true;
  }
}

}  // namespace app
