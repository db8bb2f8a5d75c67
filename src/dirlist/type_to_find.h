// Typing letters in the directory list moves the highlight to the next entry whose
// shown name starts with what was typed (a pause starts a new search).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dirlist/dir_entries.h"

namespace dirlist {

// Keys that type a name: printable characters other than the blank (SPACE tags).
bool TypesAName(int code);
// The position (1-based) of the first entry from `from` on, wrapping round, whose
// shown name starts with `typed` (letters compared without case); 0 when none.
int NextMatch(const DirListState& list, const std::vector<std::string>& longNames, const std::string& typed, int from);

class TypeToFind {
 public:
  // A typed character at `nowMicroseconds`: the position to highlight, or 0.
  int Type(char c, uint64_t nowMicroseconds, const DirListState& list, const std::vector<std::string>& longNames);

 private:
  std::string typed_;
  uint64_t last_ = 0;
};

}  // namespace dirlist
