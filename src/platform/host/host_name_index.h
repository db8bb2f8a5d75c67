// The DOS names of a large host directory kept between runs, so that finding the
// alias of one entry does not mean listing (and aliasing) the whole directory again.
// An index answers only while the directory is the one it was made from, unchanged
// (device, inode and modification time); it lives in the user's cache directory
// ($XDG_CACHE_HOME, else ~/.cache), in a folder only the user can reach.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/host/host_fs.h"

namespace host {

// Directories with fewer entries are listed quickly enough: they get no index.
constexpr size_t kNameIndexMinEntries = 2048;

// The DOS name stored for `hostName` in the index of `hostDir` (whose current state
// is `dir`); false when there is no index, it is stale or damaged, or the name is not
// in it.
bool FindInNameIndex(const std::string& hostDir, const FileInfo& dir, const std::string& hostName,
                     std::string* dosName);

// The other way: the host name of the entry shown as `dosName`.
bool FindHostNameInIndex(const std::string& hostDir, const FileInfo& dir, const std::string& dosName,
                         std::string* hostName);

// Writes the index of `hostDir` as it was in state `dir`: every entry's host name
// and DOS name. Failures are silent (the index is only a short cut).
void WriteNameIndex(const std::string& hostDir, const FileInfo& dir,
                    std::vector<std::pair<std::string_view, std::string_view>> entries);

}  // namespace host
