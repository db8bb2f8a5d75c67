// Searching backward for Find's terms or a pattern: from the match shown (before
// it on its row) or from the line above the window's top, up to the file's start.
// The file is read backward in large stretches; a stretch whose bytes cannot hold
// a match has only its lines counted. Nothing found leaves the view as it was.
#pragma once

#include "view/search_match.h"
#include "view/view_context.h"

namespace view {

// fromFileEnd: from below the file's last line (the last window is searched too).
void SearchBackward(const Context& st, const RowMatcher& matcher, bool fromFileEnd = false);

}  // namespace view
