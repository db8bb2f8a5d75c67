// The list's commands carried out by other modules. Printer configurations, dBASE
// structure creation, the slide show and archive creation keep interim bodies until
// their modules arrive: until then those keys leave the list as it is.
#include "dirlist/list_hooks.h"

#include "archive/run_external.h"

namespace dirlist {

// The screen comes back exactly as it was, so the list needs no redraw.
AfterCommand ListDosShell(ProgramState& st) {
  RunExternal(st.cfg, "", kRunModeInteractive, "Type EXIT to return to DeskROVER.");
  return AfterCommand::kNothing;
}
AfterCommand ListPrinterConfiguration(ProgramState&, int) { return AfterCommand::kNothing; }
AfterCommand ListCreateDbfStructure(ProgramState&) { return AfterCommand::kNothing; }
AfterCommand ListSlideShow(ProgramState&, DirListState&) { return AfterCommand::kNothing; }
AfterCommand ListCreateArchive(ProgramState&, DirListState&, int, std::string&) {
  return AfterCommand::kNothing;
}

}  // namespace dirlist
