// The records the directory list works on, lent by the program's state for the call.
#pragma once

#include "cfg/chosen_file.h"
#include "cfg/settings.h"
#include "dirlist/list_hooks.h"
#include "dirlist/list_memory.h"

namespace dirlist {

struct Context {
  cfg::Settings& cfg;
  cfg::ChosenFile& file;
  ListMemory& list;
  const Hooks& hooks;
};

}  // namespace dirlist
