// The records the archive browser and its commands work on, lent by the program's
// state for the call.
#pragma once

#include "archive/archive_state.h"
#include "config/chosen_file.h"
#include "config/settings.h"

namespace arch {

struct Context {
  cfg::Settings& cfg;
  cfg::ChosenFile& file;
  ArchiveState& archive;
};

}  // namespace arch
