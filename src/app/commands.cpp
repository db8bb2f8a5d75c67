// The dispatch of the main loop: each command code to the module that carries it out.
#include "app/commands.h"

#include "app/exit_sequence.h"
#include "app/file_choice.h"
#include "dbase_screens/dbase_screens.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/row25.h"
#include "view/find.h"
#include "view/status_line.h"
#include "view/view_commands.h"
#include "view/view_window.h"

namespace app {

bool DispatchCommand(ProgramState& st, int command) {
  switch (command) {
    case ui::kKeyDown: case ui::kKeyPgDn: case ui::kKeyUp:  // lines, pages, ends
    case ui::kKeyPgUp: case ui::kKeyHome: case ui::kKeyEnd:
    case ui::kKeyLeft: case ui::kKeyRight: case ui::kKeyCtrlHome:  // horizontal
    case ui::kKeyCtrlEnd: case ui::kKeyCtrlLeft: case ui::kKeyCtrlRight:
    case kCmdWordWrap:
      view::NavigateView(st, command);
      return true;
    case kCmdFind:
    case kCmdFindNext:
    case kCmdFindNextCtrlN:
      view::Find(st, command);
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
    default:
      return true;
  }
}

}  // namespace app
