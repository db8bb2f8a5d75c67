// Extraction under the members' own names: where each member lands, by the rule the
// archivers follow: the last part of its full stored name, or its listing name when
// that cannot be a file name or an earlier member of the same run took it.
#pragma once

#include <string>
#include <vector>

#include "arch/archive_levels.h"

namespace arch {

struct OwnName {
  std::string name;      // the host name in the target directory
  bool renamed = false;  // the listing name stands in for its own
};

// In the order the members are handed to the archiver.
std::vector<OwnName> OwnNames(const LevelState& level, const std::vector<std::string>& members);

// Extraction with folders: each member's stored path below the target ("/" separated);
// empty for a path the archiver must make safe first (a root, a drive, "..").
std::vector<OwnName> StoredPaths(const LevelState& level, const std::vector<std::string>& members);

}  // namespace arch
