// Line counts of the viewed file, taken once when the view opens, and the byte
// scans they and the block splitting share.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/dos/dos_files.h"

namespace view {

// Where a count reads: up to n bytes at file offset `at`; false when the read fails.
using ReadAtFn = std::function<bool(int64_t at, char* buf, uint32_t n, uint32_t* got)>;
// A count beside the input wait: stopped when *stop is set (the result is then
// kCountStopped), and telling the lines counted so far.
struct CountProgress {
  const std::atomic<bool>* stop = nullptr;
  std::atomic<int64_t>* linesSoFar = nullptr;
};
constexpr int64_t kCountStopped = -2;

// How many bytes of data[0, n) equal c.
size_t CountByte(const char* data, size_t n, char c);
// The k-th (1-based) byte of data[0, n) that equals c, counted from the front or from
// the back; nullptr when fewer than k do (or k is 0).
const char* NthByte(const char* data, size_t n, char c, size_t k);
const char* NthByteFromEnd(const char* data, size_t n, char c, size_t k);

// Lines of a CR-terminated file read through its open handle: the CR bytes, plus one
// for a last line without an end (trailing LF bytes do not make one); an empty file
// has 0. Read in large chunks from the start; -1 when a read fails.
int64_t FastCrCount(dos::Handle h);
int64_t FastCrCountFrom(const ReadAtFn& read, const CountProgress& progress);

// The first CR or LF byte of the file open on h at or after offset `from` (read in
// windows); 0 when there is none.
char FirstLineEnd(dos::Handle h, int64_t from);

// Lines (width 0) or rows wrapped at `width` columns (each TAB taken as tabSpacing
// columns) of a file whose lines end with `eol`; -1 when it cannot be opened or read.
// A UTF-8 file (utf8) has its rows measured in cells.
int64_t CountFileLines(std::string_view name, int width, int tabSpacing, std::string_view eol, bool utf8 = false);
// The same count of the first `size` bytes of a file open on h, read from its start;
// at a line's start it gives the rows above that line.
int64_t CountLeadingLines(dos::Handle h, int64_t size, int width, int tabSpacing, std::string_view eol,
                          bool utf8 = false);
int64_t CountLeadingLinesFrom(const ReadAtFn& read, int64_t size, int width, int tabSpacing, std::string_view eol,
                              bool utf8, const CountProgress& progress);

}  // namespace view
