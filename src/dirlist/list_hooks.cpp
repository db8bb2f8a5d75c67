// Interim bodies: the shell, printer configurations, dBASE structure creation, the
// slide show and archive creation are carried out by their own modules, which replace
// these as they arrive. Until then the keys leave the list as it is.
#include "dirlist/list_hooks.h"

namespace dirlist {

AfterCommand ListDosShell(ProgramState&) { return AfterCommand::kNothing; }
AfterCommand ListPrinterConfiguration(ProgramState&, int) { return AfterCommand::kNothing; }
AfterCommand ListCreateDbfStructure(ProgramState&) { return AfterCommand::kNothing; }
AfterCommand ListSlideShow(ProgramState&, DirListState&) { return AfterCommand::kNothing; }
AfterCommand ListCreateArchive(ProgramState&, DirListState&, int, std::string&) {
  return AfterCommand::kNothing;
}

}  // namespace dirlist
