// The window moved to any line of a text file: lines found by their byte offsets
// (a scan of the file from the nearest known place), and the block loaded so that
// the line is at the window's top, or the last window when it is near the end.
// Offsets are 0-based; line numbers 1-based, counted as the view counts lines.
#pragma once

#include <cstdint>

#include "view/view_context.h"

namespace view {

// The line number of the block's first row and whether that row is a whole line
// (false: the block starts inside a line, as the last block may).
int64_t BlockFirstLine(const Context& st);
bool BlockStartsLine(const Context& st);
// The file offset where row `row` (1-based, not a continuation row) of the block
// begins; for a first row that does not start a line, where its line begins.
int64_t RowLineStart(const Context& st, int64_t row);
// Where line `line` begins; false when the file has fewer lines or cannot be read.
bool FindLineStart(const Context& st, int64_t line, int64_t* offset);
// Shows the line that begins at `offset` (line number `line`; a word-wrap view
// counts its rows itself) and returns its first row in the block.
int64_t ShowLineAt(const Context& st, int64_t offset, int64_t line);

// A stretch of the file: [at, at + data.size()).
struct FileBytes {
  int64_t at = 0;
  std::string data;
};
// Reads up to `count` bytes at `at`; false on a read error.
bool ReadFileBytes(const Context& st, int64_t at, int64_t count, FileBytes* out);
// Where the line after the end-of-line byte at `eolAt` begins (an LF after a CR
// belongs to the end), in a stretch that holds the byte after it when there is one.
int64_t AfterEol(const Context& st, const FileBytes& b, int64_t eolAt);

}  // namespace view
