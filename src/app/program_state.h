// The main program's state, alive for the whole run: the settings, the chosen file, the
// main screen's pointer and command values, and the records the features own.
#pragma once

#include <cstdint>
#include <string>

#include "arch/archive_context.h"
#include "arch/archive_state.h"
#include "cfg/chosen_file.h"
#include "cfg/settings.h"
#include "dirlist/list_context.h"
#include "dirlist/list_memory.h"
#include "handoff/handoff_context.h"
#include "handoff/image_state.h"
#include "printing/capture_state.h"
#include "view/view_context.h"
#include "view/view_start.h"
#include "view/view_state.h"

namespace app {

struct ProgramState {
  cfg::Settings cfg;  // every configuration key and derived path
  cfg::ChosenFile file;

  // Start-up and the main loop.
  std::string CommandLine;     // tail, trimmed, lower case
  int16_t Event = 0;
  int16_t MouseRow = 1, MouseCol = 1;
  int16_t DragButtons = 0, DragRow = 1, DragCol = 1;
  int16_t Command = 0;         // stays in force while a drag holds the left button

  view::ViewState view;
  view::FindState find;
  view::StartView start;       // what the command line asks of the first file
  printing::CaptureState capture;
  dirlist::ListMemory list;
  arch::ArchiveState archive;
  handoff::ImageState image;

  // The records each feature works on, lent for one call.
  operator view::Context() { return {cfg, file, view, find, capture, archive, DragButtons}; }
  operator view::BlockRef() { return {view, cfg.TabSpaces}; }
  operator arch::Context() { return {cfg, file, archive}; }
  operator handoff::Context() { return {cfg, file, archive, image}; }
  // The list's hooks act on this state (app/list_hooks.cpp); a copied state makes its
  // own at its first lending, so it never calls into its original.
  operator dirlist::Context();
  dirlist::Hooks listHooks;
  const ProgramState* listHooksFor = nullptr;
};

}  // namespace app
