// The file the program works on: chosen on the command line, in the directory list or
// in the archive browser, and read by the view, the archive commands and the image
// hand-off.
#pragma once

#include <cstdint>
#include <string>

namespace cfg {

struct ChosenFile {
  std::string FileName;        // name.ext of the viewed file, lower case
  std::string ChosenPath;      // full path of the chosen file (or of the archive)
  std::string CurrentDosPath;  // directory the directory list shows
  int16_t HaveFile = 0;        // 1 open, 0 show the directory list, -27 failed open
};

}  // namespace cfg
