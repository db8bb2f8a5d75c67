// The dispatch of the main loop. Commands whose modules have not landed yet only put
// the status line back (a menu bar may be showing); each names what it will call.
#include "shell/commands.h"

#include "shell/exit_sequence.h"
#include "shell/file_choice.h"
#include "shell/help.h"
#include "shell/status_line.h"
#include "shell/view_window.h"

bool DispatchCommand(ProgramState& st, int command) {
  switch (command) {
    case -80: case -81: case -72: case -73: case -71: case -79:     // lines, pages, ends
    case -75: case -77: case -119: case -117: case -115: case -116:  // horizontal
    case kCmdWordWrap:
      NavigateView(st, command);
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
    case kCmdEdit:             // external editor
    case kCmdFind:             // prompt and search
    case kCmdFindNext:
    case kCmdFindNextCtrlN:    // search again
    case kCmdCapture:          // capture on or off
    case kCmdCaptureWindow:    // append the window to the capture file
    case kCmdPrint:            // print the file
    case kCmdDosShell:         // DOS shell
    case kCmdConfigPrn:        // printer configurations, mode 1
    case kCmdSetConfigDefault: // printer configurations, mode 2
    case kCmdCreateDBF:        // create a dBASE file
    case kCmdPackDBF:          // pack the viewed dBASE file
    case kCmdDbaseInfo:        // information window, dBASE mode only
      DrawStatusLine(st);
      return true;
    default:
      return true;
  }
}
