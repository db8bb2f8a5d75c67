// The block of the view: at most 8192 bytes of the file (or the current record of a
// dBASE table) split into the window's rows, and the moves of that block through the
// file as the window scrolls past its ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "view/view_state.h"

namespace view {

// The window's rows (R) and columns (W) at the screen's size now: rows 2 to the
// fourth-last and columns 2 to the second-last (22 x 78 on the PC screen). A block is
// laid out for the size read when it is loaded.
int ViewRows();
int ViewWidth();
constexpr int kBlockBytes = 8192;
// A line longer than the block is taken into it whole, with the lines after it, so
// that it counts and scrolls as one line; of a line longer than kLongRowBytes its
// row keeps that many bytes. The lines after a long one stop at kLongBlockBytes
// once the window can be filled.
constexpr int64_t kLongRowBytes = 2 * 1024 * 1024;
constexpr int64_t kLongBlockBytes = 8 * 1024 * 1024;

// Each TAB becomes blanks up to the next tab stop (columns 1, 1 + tabSpaces, ...).
std::string ExpandTabs(std::string_view text, int tabSpaces);

// Row i (1-based) of the block; the empty text outside the rows.
const std::string& ViewRow(const BlockRef& st, int64_t row);

// Up to n bytes of the viewed file at offset `at` (0-based); the count read.
uint32_t ReadViewBytes(const ViewState& v, int64_t at, char* buf, uint32_t n);

// Reads the block at BlockOffset (text) or the record RecordNo (dBASE) and makes
// the rows.
void LoadBlock(const BlockRef& st);
// The text-mode halves of LoadBlock: the bytes, then the rows. With keepText false
// only LinesInBlock is found (no wrap mode), for blocks a search passes through.
// A search reads block after block: through `ahead`, they come from one large read
// instead of one read each.
struct ReadAhead {
  static constexpr uint32_t kBytes = 120 * 1024;  // below the C library's fresh-pages threshold
  std::vector<char> data;
  int64_t start = 0;  // file offset of data[0]
  int64_t size = 0;
  bool atEnd = false;  // the read reached the end of the file
};
// Block and BlockBytes hold the rows' bytes: those of the file from BlockOffset, or,
// when a line longer than the block begins in it, its lines up to that one, that
// line (its first kLongRowBytes) and lines after it, each whole; AdvanceBlock and
// BlockHoldsEnd count the file bytes left out. rawBytes: the file's bytes only.
void ReadBlockBytes(const BlockRef& st, ReadAhead* ahead = nullptr, bool rawBytes = false);
void SplitBlock(const BlockRef& st, bool keepText);

// The window ran past the block's end: the block moves so that it begins with the
// line at the window's top. The caller loads it and sets Top to 1.
void AdvanceBlock(const BlockRef& st);
// The window reached the block's first row going up: the block moves so that it
// ends with the window's last line, and is loaded.
void BackBlock(const BlockRef& st);
// The block that ends with the file's last byte, loaded.
void LoadLastBlock(const BlockRef& st);
// Word wrap: the block's line (1-based) a row is part of, and the first row of a line.
int64_t LineOfRow(const BlockRef& st, int64_t row);
int64_t FirstRowOfLine(const BlockRef& st, int64_t line);
// The block holds the file's last byte (always true for a single block).
bool BlockHoldsEnd(const BlockRef& st);

}  // namespace view
