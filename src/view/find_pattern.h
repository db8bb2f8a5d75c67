// The search commands beside Find: a regular expression (forward or backward, from
// its own prompt), Find's terms backward, and either searched again backward.
// Find next (TAB, CTRL+N) repeats whichever search came last, forward.
#pragma once

#include "view/view_context.h"

namespace view {

void FindPatternCommand(const Context& st, bool backward);
void FindBackwardCommand(const Context& st);
void FindAgainBackward(const Context& st);

// Compiles `text` as the search's pattern: true, or false after the reason was shown.
bool SetPattern(const Context& st, const std::string& text);

}  // namespace view
