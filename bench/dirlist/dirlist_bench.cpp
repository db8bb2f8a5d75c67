// Reads a folder as the directory list does (files and sub-directories, sorted by
// extension, marks), draws the list window and renders the screen once, as a whole
// process, so that it can be timed against `ls -1 -X` on the same folder.
// Usage: bench_dirlist FOLDER
#include <cstdio>
#include <string>

#include "config/default_file.h"
#include "config/load_configuration.h"
#include "dirlist/dir_read.h"
#include "dirlist/list_window.h"
#include "platform/dos_drives.h"
#include "platform/terminal_console.h"
#include "platform/virtual_console.h"
#include "ui/screen.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_dirlist FOLDER\n");
    return 2;
  }
  // The settings first, as start-up has them before the list comes up: their checks
  // are not part of what is measured.
  cfg::Settings s = cfg::DefaultSettings();
  s.FileSort = 2;
  dos::SetDriveMap(std::string("C=") + argv[1], argv[1]);
  con::VirtualConsole console;
  con::SetActive(&console);
  console.mousePresent = false;

  dirlist::DirListState list;
  std::string path;
  dirlist::ReadDirectory(s, &list, &path);
  dirlist::DrawListWindow(s, path);
  for (int i = 0; i < 17 && i < list.Count; ++i) ui::PutText(list.entries[static_cast<size_t>(i)], 4 + i, 63, s.LBTextColor);
  con::RenderState shown;
  const std::string bytes = con::RenderDiff(console.Screen(), console, false, 0, 0, &shown, true);
  std::printf("%d entries, %zu bytes to draw\n", list.Count, bytes.size());
  con::SetActive(nullptr);
  return 0;
}
