/*
 * Takes the view options from the front of the arguments, then carries them out on the opened
 * file. Parsing stops at the first argument that is no option, and a repeated option overrides the
 * earlier one. Applying goes in a fixed order: line, pattern, follow.
 */
#include "view/view_start.h"

#include <algorithm>

#include "view/find_backward.h"
#include "view/line_count_job.h"
#include "view/find.h"
#include "view/find_pattern.h"
#include "view/search_match.h"
#include "view/view_follow.h"
#include "view/view_goto.h"

namespace view {

bool TakeStartOptions(std::vector<std::string>* args, StartView* out, std::string* error) {
  size_t i = 0;
  for (; i < args->size(); ++i) {
    const std::string& a = (*args)[i];
    if (a == "--hex") {
      out->hex = true;
    } else if (a == "+F") {
      out->follow = true;
    } else if (a.size() >= 2 && a[0] == '+' && (a[1] == '/' || a[1] == '?')) {
      if (a.size() == 2) {
        *error = "an empty pattern in '" + a + "'";
        return false;
      }
      out->pattern = a.substr(2);
      out->patternBackward = a[1] == '?';
    } else if (a.size() >= 2 && a[0] == '+') {
      // A lone "+" does not get here; it ends the options and stays in the arguments.
      if (!std::all_of(a.begin() + 1, a.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        *error = "no line number in '" + a + "'";
        return false;
      }
      out->line = std::max<int64_t>(1, std::stoll(a.substr(1, 12)));
    } else {
      break;
    }
  }
  // Reached only on success: after an error the arguments are unchanged.
  args->erase(args->begin(), args->begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

void ApplyStartView(const Context& st, const StartView& start) {
  // In the hex view a line or pattern is ignored.
  if (st.view.HexMode) {
    if (start.follow) FollowCommand(st);
    return;
  }
  // Comes first because GoToLine clamps to TotalLines.
  if (start.line > 0 || !start.pattern.empty() || start.follow) NeedLineCount(st);
  if (start.line > 0) GoToLine(st, start.line);
  if (!start.pattern.empty() && SetPattern(st, start.pattern)) {
    const auto matcher = PatternMatcher(st, *st.find.Compiled);
    if (start.patternBackward) SearchBackward(st, *matcher, true);
    else SearchForward(st, *matcher);
  }
  // Last, since it moves to the file's end and keeps control until following stops.
  if (start.follow) FollowCommand(st);
}

}  // namespace view
