// The dispatch of the main loop. Commands whose modules have not landed yet only put
// the status line back (a menu bar may be showing); each names what it will call.
#include "app/commands.h"

#include "dbase_screens/dbase_screens.h"
#include "app/exit_sequence.h"
#include "app/file_choice.h"
#include "view/find.h"
#include "ui/help.h"
#include "ui/status_line.h"
#include "view/view_commands.h"
#include "view/view_window.h"

bool DispatchCommand(ProgramState& st, int command) {
  switch (command) {
    case -80: case -81: case -72: case -73: case -71: case -79:     // lines, pages, ends
    case -75: case -77: case -119: case -117: case -115: case -116:  // horizontal
    case kCmdWordWrap:
      NavigateView(st, command);
      return true;
    case kCmdFind:
    case kCmdFindNext:
    case kCmdFindNextCtrlN:
      Find(st, command);
      return true;
    case kCmdOpen:
      return OpenAnotherFile(st);
    case kCmdHelp:
      ShowHelp(st.cfg);
      DrawStatusLine(st);
      return true;
    case kCmdQuit:
    case kCmdQuitMiddle:
      return !Quit(st);
    case kCmdEdit:
      EditCommand(st);
      return true;
    case kCmdCapture:
      CaptureOnOff(st);
      return true;
    case kCmdCaptureWindow:
      CaptureWindow(st);
      return true;
    case kCmdPrint:
      PrintCommand(st);
      return true;
    case kCmdDosShell:
      DosCommand(st);
      return true;
    case kCmdConfigPrn:
      ConfigPrnCommand(st);
      return true;
    case kCmdSetConfigDefault:
      SetConfigDefaultCommand(st);
      return true;
    case kCmdPackDBF:
      PackDbfCommand(st);
      return true;
    case kCmdCreateDBF:
      CreateDbfCommand(st);
      DrawStatusLine(st);
      return true;
    case kCmdDbaseInfo:
      if (st.view.DbaseMode) ShowDbfInformation(st);
      DrawStatusLine(st);
      return true;
      DrawStatusLine(st);
      return true;
    default:
      return true;
  }
}
