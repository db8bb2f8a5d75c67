// Opens FOLDER/big.zip as the directory list's ENTER does (the archiver lists it, the
// listing is parsed, sorted and the list drawn), then retrieves the first member and
// opens it in the view, with the real archivers of the program directory. Prints the
// two times in seconds: "open T" and "retrieve T".
// Usage: bench_archive_browse FOLDER
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program_state.h"
#include "archive/archive_browser.h"
#include "config/default_file.h"
#include "config/load_configuration.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/terminal_console.h"
#include "platform/virtual_console.h"
#include "view/view_window.h"

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_archive_browse FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1], bin = DROVER_BIN_DIR;
  const std::string map = "C=" + folder + ",D=" + bin;
  setenv("DROVER_DRIVES", map.c_str(), 1);
  setenv("COMSPEC", (bin + "/command.com").c_str(), 1);
  dos::SetDriveMap(map, folder);
  dos::MakeDir("C:\\)$(");
  dos::MakeDir("C:\\)$(\\)$(");
  con::VirtualConsole console;
  con::SetActive(&console);
  console.mousePresent = false;

  app::ProgramState st;
  st.cfg = cfg::DefaultSettings();
  cfg::Settings& s = st.cfg;
  s.WorkDir1 = "C:\\)$(\\";
  s.WorkDir2 = "C:\\)$(\\)$(\\";
  s.ZIP = "d:\\pkzip.exe";
  s.FileSort = 2;
  st.file.CurrentDosPath = "C:\\";
  st.file.FileName = "big.zip";
  st.file.ChosenPath = "C:\\BIG.ZIP";

  Clock::time_point start, drawn, entered, shown;
  con::RenderState rs;
  console
      .Call([&] {
        // the list is on the screen: what a terminal would get
        con::RenderDiff(console.Screen(), console, false, 0, 0, &rs, true);
        drawn = Clock::now();
      })
      .PressKey({0, 80, 0})
      .Call([&] { entered = Clock::now(); })
      .PressKey({13, 28, 0});
  start = Clock::now();
  arch::BrowseArchive(st);
  view::OpenViewFile(st);
  con::RenderDiff(console.Screen(), console, false, 0, 0, &rs, true);
  shown = Clock::now();
  const bool ok = st.archive.ArchiveLevel == 1;
  std::printf("open %.6f\nretrieve %.6f\nmember %s %s\n", Seconds(start, drawn), Seconds(entered, shown),
              st.file.FileName.c_str(), ok ? "shown" : "NOT RETRIEVED");
  dos::Delete(s.WorkDir1 + st.file.FileName);
  con::SetActive(nullptr);
  return ok ? 0 : 1;
}
