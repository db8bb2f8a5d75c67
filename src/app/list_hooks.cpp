// The directory list's commands that other modules carry out, handed to the list with
// the records it works on.
#include "app/program_state.h"

#include "arch/create_archive_command.h"
#include "dbscreens/dbase_screens.h"
#include "handoff/image_handoff.h"
#include "printing/printer_config.h"
#include "run/run_external.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace app {

namespace {

using dirlist::AfterCommand;

// The screen comes back exactly as it was, so the list needs no redraw.
AfterCommand ListDosShell(ProgramState& st) {
  run::RunExternal(st.cfg, "", run::kRunModeInteractive, "Type EXIT to return to DeskROVER.");
  return AfterCommand::kNothing;
}
// The list's screen is drawn over by the configuration list: clear the window and
// draw the list again.
AfterCommand ListPrinterConfiguration(ProgramState& st, int mode) {
  const int rc = printing::PrinterConfiguration(st.cfg, st.capture.Printer, st.cfg.ConfigPath, mode);
  if (rc != 0) ui::ShowMessage(st.cfg, rc);
  else if (mode == printing::kConfigPrn) st.capture.PrinterConfigured = true;
  ui::ClearInsideFrame(st.cfg);
  return AfterCommand::kRedraw;
}
AfterCommand ListCreateDbfStructure(ProgramState& st) {
  dbscreens::CreateDbfCommand(st.cfg);
  return AfterCommand::kReread;  // the new table belongs in the list
}

}  // namespace

ProgramState::operator dirlist::Context() {
  if (listHooksFor == this) return {cfg, file, list, listHooks};
  listHooksFor = this;
  listHooks.dosShell = [this] { return ListDosShell(*this); };
  listHooks.printerConfiguration = [this](int mode) { return ListPrinterConfiguration(*this, mode); };
  listHooks.createDbfStructure = [this] { return ListCreateDbfStructure(*this); };
  listHooks.slideShow = [this](dirlist::DirListState& list) { return handoff::SlideShowCommand(*this, list); };
  listHooks.createArchive = [this](dirlist::DirListState& list, int key, std::string& commentFile) {
    return arch::CreateArchiveCommand(cfg, this->list.ArchiveName, list, key, commentFile);
  };
  return {cfg, file, list, listHooks};
}

}  // namespace app
