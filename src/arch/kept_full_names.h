// A level's full names kept across the view of one of its members (KeptFullNames).
#pragma once

#include <string>

#include "arch/archive_state.h"

namespace arch {

// Moves `names` into the keeping of `state` as the full names of level `level`, read
// from `listingFile` (a DOS path). Nothing is kept when the listing cannot be found.
void KeepFullNames(ArchiveState& state, int level, const std::string& listingFile, FullNames&& names);
// Moves the kept names into `names` when they are those of level `level` and its
// listing file is the one they were read from, unchanged; false otherwise. Either way
// nothing is kept afterwards.
bool TakeKeptFullNames(ArchiveState& state, int level, const std::string& listingFile, FullNames* names);
void DropKeptFullNames(ArchiveState& state);

}  // namespace arch
