// The list's commands carried out by other modules. The slide show lives with the
// image hand-off (shell/slide_show_command.cpp).
#include "dirlist/list_hooks.h"

#include "run/run_external.h"
#include "printing/printer_config.h"
#include "dbase_screens/dbase_screens.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace dirlist {

// The screen comes back exactly as it was, so the list needs no redraw.
AfterCommand ListDosShell(ProgramState& st) {
  RunExternal(st.cfg, "", kRunModeInteractive, "Type EXIT to return to DeskROVER.");
  return AfterCommand::kNothing;
}
// The list's screen is drawn over by the configuration list: clear the window and
// draw the list again.
AfterCommand ListPrinterConfiguration(ProgramState& st, int mode) {
  const int rc = cfg::PrinterConfiguration(st.cfg, st.capture.Printer, st.cfg.ConfigPath, mode);
  if (rc != 0) ShowMessage(st.cfg, rc);
  else if (mode == cfg::kConfigPrn) st.capture.PrinterConfigured = true;
  ClearRect(2, 2, 23, 79, st.cfg.TextColor);
  return AfterCommand::kRedraw;
}
AfterCommand ListCreateDbfStructure(ProgramState& st) {
  CreateDbfCommand(st);
  return AfterCommand::kReread;  // the new table belongs in the list
}

}  // namespace dirlist
