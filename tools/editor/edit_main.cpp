// edit.exe: the editor program DROVER's Edit command starts. It runs the user's own
// editor, chosen each time it runs, on the given files.
#include <cstdio>
#include <cstdlib>

#include "editor/editor_launcher.h"
#include "platform/proc/child_process.h"
#include "platform/dos/dos_drives.h"

int main(int argc, char** argv) {
  dos::InitDrives();
  std::vector<std::string> command = editor::ChooseEditor(
      [](const char* name) { return std::getenv(name); },
      [](const std::string& name) { return proc::FindInPath(name); });
  if (command.empty()) {
    std::fprintf(stderr, "edit.exe: no editor found (set VISUAL or EDITOR)\n");
    return 127;
  }
  for (int i = 1; i < argc; ++i) command.push_back(editor::HostFileArgument(argv[i]));
  const int status = proc::RunAndWait(command);
  if (status < 0) {
    std::fprintf(stderr, "edit.exe: cannot start %s\n", command[0].c_str());
    return 127;
  }
  return status;
}
