// The response file through which lists of names reach the archivers.
#pragma once

#include <string>
#include <vector>

namespace run {

// Creates or replaces `fileName` (a DOS path) with one line per name: `prefix`, the
// name, CR LF. Returns 0, or -142 when the file could not be written.
int WriteResponseFile(const std::string& fileName, const std::string& prefix,
                      const std::vector<std::string>& names);

}  // namespace run
