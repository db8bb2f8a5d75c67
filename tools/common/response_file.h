// Lists of names handed to an archiver in a file: "@list" (and "!list" for the
// archivers whose command lines use that sign). One name per line; CR LF or LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Longest line taken as a name; longer lines are reported and skipped, never cut.
constexpr size_t kMaxResponseLine = 1024;

struct ResponseFile {
  std::vector<std::string> names;      // in file order, blanks around each name removed
  std::vector<std::string> problems;   // one text per skipped line, for the user
};

// Reads a host file. Blank lines are skipped; a NUL byte or an over-long line is
// reported in `problems`. Returns 0, or a DOS error code when the file cannot be read.
int ReadResponseFile(const std::string& hostPath, ResponseFile* out);

// True when the argument names a response file for the given sign ('@' or '!'):
// the sign followed by at least one character.
bool IsResponseArg(std::string_view arg, char sign);

}  // namespace common
