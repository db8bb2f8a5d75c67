// The records the image hand-off works on, lent by the program's state for the call.
#pragma once

#include "arch/archive_state.h"
#include "cfg/chosen_file.h"
#include "cfg/settings.h"
#include "handoff/image_state.h"

namespace handoff {

struct Context {
  cfg::Settings& cfg;
  const cfg::ChosenFile& file;
  const arch::ArchiveState& archive;  // whether the image is an archive member
  ImageState& image;
};

}  // namespace handoff
