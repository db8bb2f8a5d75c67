// A 7z archive written by our own writer (sevenz_writer.h): the members the plan keeps
// from the old archive, read back through libarchive, then the new files.
#pragma once

#include <string>

#include "any_writer.h"

namespace anyarc {

// Writes the whole new archive into `fd` (an empty temporary). "" or what went wrong.
std::string WriteSevenz(int fd, const std::string& oldArchive, bool exists, const RewritePlan& plan);

}  // namespace anyarc
