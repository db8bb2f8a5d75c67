// How the first file opens when the command line asks (drover +N, +/PATTERN,
// +?PATTERN, --hex, +F): the line at the top, the first or last match of a pattern,
// the hex view, following the file's end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/view_context.h"

namespace view {

struct StartView {
  int64_t line = 0;              // 0: none
  std::string pattern;           // empty: none
  bool patternBackward = false;  // +?: the last match
  bool hex = false;
  bool follow = false;
  bool any() const { return line > 0 || !pattern.empty() || hex || follow; }
};

// Takes the leading view options out of the program's arguments. False with *error
// set for an option it cannot take (a line number that is no number, an empty pattern).
bool TakeStartOptions(std::vector<std::string>* args, StartView* out, std::string* error);
// Applies them to the file just opened.
void ApplyStartView(const Context& st, const StartView& start);

}  // namespace view
