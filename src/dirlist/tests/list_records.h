// The records a directory list test lends the list, without hooked commands.
#pragma once

#include "cfg/chosen_file.h"
#include "cfg/settings.h"
#include "dirlist/list_context.h"

namespace dirlist_test {

struct ListRecords {
  cfg::Settings cfg;
  cfg::ChosenFile file;
  dirlist::ListMemory list;
  dirlist::Hooks hooks;
  operator dirlist::Context() { return {cfg, file, list, hooks}; }
};

}  // namespace dirlist_test
