// The file the program works on: chosen on the command line, in the directory list or
// in the archive browser, and read by the view, the archive commands and the image
// hand-off.
#pragma once

#include <cstdint>
#include <string>

namespace cfg {

// What HaveFile holds.
enum HaveFileState : int16_t {
  kNoFile = 0,        // the directory list must be shown
  kFileOpen = 1,      // a file was chosen and is open for viewing
  kOpenFailed = -27,  // the open failed (its error was shown)
};

struct ChosenFile {
  std::string FileName;        // name.ext of the viewed file, lower case
  std::string ChosenPath;      // full path of the chosen file (or of the archive)
  std::string CurrentDosPath;  // directory the directory list shows
  int16_t HaveFile = kNoFile;  // a HaveFileState
};

}  // namespace cfg
