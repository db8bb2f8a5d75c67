// A line longer than a row of the block may hold (kLongRowBytes): its row keeps the
// line's first bytes, and the rest is read from the file in windows of bounded size
// as the window moves along it or Find looks through it, so that a line of any
// length shows to its end with its own columns.
#pragma once

#include <cstdint>
#include <string>

#include "view/search_match.h"
#include "view/text_block.h"

namespace view {

// The long row at row `row` of the block; null for any other row.
ViewState::LongRow* LongRowAt(const BlockRef& st, int64_t row);
// The columns of the line (TABs expanded; characters in a UTF-8 view).
int64_t LongRowColumns(const BlockRef& st, ViewState::LongRow& lr);
// The line's text from column firstCol (1-based), at most `cols` columns of it, as
// a row shows it (TABs expanded; a TAB cut by firstCol leaves its later blanks).
std::string LongRowText(const BlockRef& st, ViewState::LongRow& lr, int64_t firstCol, int64_t cols);
// Columns of row `row` as shown: the whole line's for a long row.
int64_t RowColumns(const BlockRef& st, int64_t row);
// The first hit of alternative `alt` at or after column `from` of row r, through
// the whole line when the row is a long one (read in windows that overlap by more
// than a term's length).
RowHit FirstInLine(const BlockRef& st, const RowMatcher& matcher, int alt, int64_t r, const std::string& row,
                   int from);

// The last hit of any alternative that begins before column `before` of row r, the
// whole line's for a long row (windows read from the line's end backwards).
RowHit LastInLine(const BlockRef& st, const RowMatcher& matcher, int64_t r, int before);

}  // namespace view
