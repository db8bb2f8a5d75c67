// The state of one archive level and the saved-levels table in which each level waits
// while a deeper one is open (one column per level, as many rows as its list needs).
#pragma once

#include <string>
#include <vector>

#include "arch/archive_check.h"
#include "arch/archive_listing.h"

namespace arch {

constexpr int kMaxLevels = 5;

struct LevelState {
  std::vector<std::string> entries;  // entries[0] is the header entry
  int Count = 0, Top = 1, Current = 1, TagCount = 0;
  std::string type;         // "zip" ...
  std::string archiveName;  // as opened: relative to the current directory
  ArchiverKind kind = ArchiverKind::kNone;
  bool locked = false;      // a self-extracting program
  // Beside the entries, not in the saved column: read again from the level's listing.
  FullNames fullNames;
};

// The column: row 0 the count N, rows 1..N the entries, then top, current, type,
// archive name, kind, locked (-1/0) and the tag count.
std::vector<std::string> SaveLevelColumn(const LevelState& level);
// False for a column that is empty or damaged.
bool LoadLevelColumn(const std::vector<std::string>& column, LevelState* level);

// The file name of the header entry without its blanks ("ZIPINFO").
std::string HeaderName(const LevelState& level);

}  // namespace arch
