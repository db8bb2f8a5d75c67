// Go to a line and go to a percentage of the file, by prompt or from the command
// line. In dBASE mode the number is a record's and the percentage one of the records.
#pragma once

#include <cstdint>

#include "view/view_context.h"

namespace view {

void GoToLineCommand(const Context& st);
void GoToPercentCommand(const Context& st);
// Line `line` (clamped to the file's lines) at the window's top, or the last window.
void GoToLine(const Context& st, int64_t line);

}  // namespace view
