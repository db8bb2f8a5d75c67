// The text view's records: the open file and its block and window, and Find's search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbase/dbf_table.h"
#include "pattern/pattern_fwd.h"

namespace view {

struct LineCountJob;  // line_count_job.h
struct UnpackJob;     // compressed_view.h

// The view window fills FileSize, the line and record counts and HorizOffset that the
// status line and indicators read.
struct ViewState {
  bool ReadOnly = false;
  bool DbaseMode = false;
  bool Utf8 = false;               // the text is shown as UTF-8 (utf8_view.h)
  int16_t WordWrap = 0;
  int64_t FileSize = 0;            // 64-bit: files beyond 2 GiB are viewed too
  int32_t BottomLine = 0;
  int32_t TotalLines = 0;
  int32_t HorizOffset = 1;        // a line may be far longer than 32767 characters
  int32_t RecordNo = 0, RecordCount = 0;
  bool RecordDeleted = false;
  // Window rows made from the current block: row i (1-based, as Top counts) is
  // Lines[i - 1]; read them through ViewRow (text_block.h), which is safe past the end.
  std::vector<std::string> Lines;
  int ViewFileNo = -1;             // the open text file (dBASE mode: Dbf.handle)
  std::string ViewPath;            // the path it was opened by
  int32_t BlockSize = 8192;
  bool SingleBlock = false;
  int64_t BlockOffset = 1;         // 1-based file position of the block's first byte
  std::string Block;
  int32_t BlockBytes = 0;          // bytes of Block that hold text
  // A line longer than the block is taken in whole (up to kLongRowBytes of it) with
  // the lines after it: the block then covers more of the file than it holds.
  int64_t BlockFileBytes = 0;      // file bytes from BlockOffset the block covers
  struct BlockCut {
    int32_t at;      // position in Block (0-based) where a line's kept part ends
    int64_t bytes;   // bytes of that line left out there (-1: an end-of-line put in)
  };
  std::vector<BlockCut> BlockCuts;
  // The rows whose line was cut (long_row.h): the rest of such a line is read from
  // the file in windows as the window moves along it or Find looks through it.
  struct LongRow {
    int32_t row;      // 1-based row of the block
    int64_t fileAt;   // file offset of the line's first byte
    int64_t bytes;    // the line's length, its end-of-line not counted
    int64_t columns = -1;  // its columns once counted
    // Known (byte, column) pairs along the line, in order: a move along it reads on
    // from the nearest one before it instead of from its start.
    std::vector<std::pair<int64_t, int64_t>> marks;
  };
  std::vector<LongRow> LongRows;
  // The last long line found: its start, the end of its text and the next line's start.
  int64_t LongLineAt = -1, LongLineEnd = 0, LongLineNext = 0;
  std::vector<int32_t> WrapMarks;  // index 0 to capacity
  int32_t LinesInBlock = 0;
  int32_t Top = 1;
  int WindowRows = 0, WindowWidth = 0;  // the window size the rows were made for
  uint8_t EolChar = 13;
  int32_t PendingTopShift = 0;
  int16_t FieldCount = 0;
  bool KeepRecord = false;
  dbase::DbfTable Dbf;             // the one open dBASE table (dBASE mode)
  // A compressed file is viewed through its decompressed copy in the work directory
  // (compressed_view.h): which file (path, size, time) it was made from, and the
  // notice of a stream that ended early.
  // The hex view (hex_view.h): the offset of its first row (a multiple of 16), and
  // the bytes of the last hex match (length 0: none).
  bool HexMode = false;
  bool HexWanted = false;   // the next open goes straight into the hex view
  bool HexUncounted = false;  // opened in it: the text's lines are not counted yet
  int64_t HexTop = 0;
  int64_t HexEnteredAt = -1;  // HexTop when the text view was left for it
  int32_t HexSavedTop = 1, HexSavedBottom = 0, HexSavedTotal = 0;
  int64_t HexSavedBlock = 1;
  int64_t HexMatchAt = 0, HexMatchLen = 0;
  std::string HexSearch;  // the hex text last typed
  std::string UnpackedFrom;
  std::string UnpackedMessage;  // shown once over the window; empty: none
  // The count of a large file while it runs beside the input wait (line_count_job.h).
  std::shared_ptr<LineCountJob> LineCount;
  // The decompression of the viewed file while it runs behind its first screen.
  std::shared_ptr<UnpackJob> Unpacking;
};

// What the block functions work on: the view's record and the tab width rows are
// made with.
struct BlockRef {
  ViewState& view;
  int tabSpaces;
};

// A dBASE record row is the field name padded to 10, ": " and the value: a search
// through a record starts at the values.
constexpr int32_t kRecordValueColumn = 13;

struct FindState {
  std::string SearchText;
  bool SearchTextUtf8 = false;  // SearchText holds UTF-8, not page-437 bytes (find.h)
  int32_t SearchLine = 1;      // last-match row (index of Lines), or the last row searched
  int32_t SearchColumn = 1;    // column of the row at which the next search starts
  bool HighlightPending = false;
  int HighlightRow = 0, HighlightCol = 0, HighlightLength = 0;  // screen cell, length
  std::vector<std::string> Terms;  // upper case
  std::vector<bool> WholeWord;
  std::vector<int16_t> TermLen;
  int16_t TermCount = 0;
  int16_t CurrentTerm = 1;     // 1-based; the term tried first
  int16_t MatchLen = 0;
  // The regular-expression search (find_pattern.h): the pattern as typed (UTF-8) and
  // compiled; PatternMode while it, not the terms, is what Find next repeats.
  std::string PatternText;
  std::shared_ptr<const pattern::Pattern> Compiled;
  bool PatternMode = false;
  int32_t MatchColumn = 0;     // column of the last match on SearchLine; 0: none shown
};

}  // namespace view
