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

// Flat extraction by the kinds whose listings show 8.3 names (FlatOwnNamesKind): a
// member whose own file name (the last part of its full name) is not ASCII lands under
// it, as UTF-8, or under its listing name when that can be no file name or an earlier
// member took it (`renamed`; `name` is then the own name, where the member that took it
// lies, since the archiver may meet them in another order); every other member under
// its listing name (`name` is the member). Empty where the listing cannot tell the name
// for sure (a character it shows as "?", a ":" the archiver changes).
std::vector<OwnName> FlatNames(const LevelState& level, const std::vector<std::string>& members);

// Extraction with folders: each member's stored path below the target ("/" separated);
// empty for a path the archiver must make safe first (a root, a drive, "..").
std::vector<OwnName> StoredPaths(const LevelState& level, const std::vector<std::string>& members);

}  // namespace arch
