// What running an outside program needs of the settings: the look (the pointer comes
// back after the child), the program directory and the second work directory. The
// configuration's settings record extends it.
#pragma once

#include <string>

#include "ui/look.h"

namespace run {

struct Setup : ui::Look {
  std::string ProgramDir;  // where the program (and DROVER.INI) lives, with a backslash
  std::string WorkDir2;    // the second work directory, with a backslash
};

}  // namespace run
