// The records a view command works on, lent by the program's state for the call.
#pragma once

#include <cstdint>

#include "arch/archive_state.h"
#include "cfg/chosen_file.h"
#include "cfg/settings.h"
#include "printing/capture_state.h"
#include "view/view_state.h"

namespace view {

struct Context {
  cfg::Settings& cfg;
  cfg::ChosenFile& file;
  ViewState& view;
  FindState& find;
  printing::CaptureState& capture;
  const arch::ArchiveState& archive;  // whether the file is an archive member, and locked
  int16_t& DragButtons;  // the main screen's held button, forgotten when row 25 is redrawn

  operator BlockRef() const { return {view, cfg.TabSpaces}; }
};

}  // namespace view
