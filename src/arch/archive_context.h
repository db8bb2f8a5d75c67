// The records the archive browser and its commands work on, lent by the program's
// state for the call.
#pragma once

#include "arch/archive_state.h"
#include "cfg/chosen_file.h"
#include "cfg/settings.h"

namespace arch {

struct Context {
  cfg::Settings& cfg;
  cfg::ChosenFile& file;
  ArchiveState& archive;
};

}  // namespace arch
