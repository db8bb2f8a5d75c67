// The line count of a large file, taken beside the input wait so that its first
// screen shows at once. Until the count is known TotalLines is kCountUnknown, and a
// command whose result depends on the count waits for it (NeedLineCount), so every
// screen is the one a count taken first would give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "view/view_context.h"

namespace view {

// Files larger than this are counted beside the input wait.
constexpr int64_t kBackgroundCountBytes = 16 * 1024 * 1024;
constexpr int32_t kCountUnknown = INT32_MAX;

// Starts the count of the file at `path` (width 0: lines; else rows wrapped at it)
// and waits only until the window's rows are known to be filled; false when the file
// cannot be read that way (the caller counts it at once).
bool StartLineCount(const Context& st, const std::string& path, int width, std::string_view eol);
// The count is running.
bool LineCountPending(const Context& st);
// Lines known to be in the file so far (the final count once known).
int64_t LinesKnown(const Context& st);
// A finished count goes into TotalLines; false while it runs.
bool TakeLineCount(const Context& st);
// Waits for the count, saying so on row 25 while it takes time.
void NeedLineCount(const Context& st);
// The count stops (the file is closed).
void StopLineCount(const Context& st);

}  // namespace view
