// The blocks a forward search moves through. Where no term can occur in a block its
// rows are not made; a run of such blocks is skimmed: each block's place, lines and
// move on are worked out from a large read of the file instead of loading it, with
// the same moves, counts and looks at the keyboard as loading them would take. The
// block the search must look at (or stops in) is loaded as the search loads one.
#pragma once

#include <cstdint>

#include "view/text_block.h"
#include "view/view_context.h"

namespace view {

class RowMatcher;

// The keyboard is looked at after this many rows, not after every row: a search
// through a large file spends its time on the bytes, not on the keyboard.
constexpr int kKeyCheckRows = 2048;

// Reads the block at BlockOffset as the search does, its rows made only where a
// term may occur in it (a long line's block and word wrap always make them); the
// window's top goes to its first row. Gives whether the rows were made.
bool LoadSearchBlock(const Context& st, const RowMatcher& matcher, ReadAhead* ahead);

enum class SkimEnd {
  kLoaded,   // the next block the search looks at is loaded
  kStopped,  // ESC: the block the search stood in is loaded, its rows not made
};

class BlockSkim {
 public:
  BlockSkim(const Context& st, const RowMatcher& matcher) : st_(st), matcher_(matcher) {}
  // The search may skim on from the block it has just passed through (its rows not
  // made, the window's top on the row after the last one passed).
  bool CanSkim() const;
  // Moves the block on (AdvanceBlock) and past every block no term can occur in,
  // adding their rows to the window's place and to *sinceCheck (ESC looked for each
  // kKeyCheckRows rows). kLoaded: the next block to look at is loaded (*rowsMade as
  // LoadSearchBlock gives it).
  SkimEnd Run(int* sinceCheck, bool* rowsMade);

 private:
  // The file's bytes [from, to) are in the read, or false (a read that fails or
  // comes short).
  bool Hold(int64_t from, int64_t to);
  // The block at file offset `at` (its BlockSize bytes at b) cuts off a line that
  // may be longer than a block: the block must be loaded to tell.
  bool MayCutLongLine(const char* b, int64_t at);

  const Context& st_;
  const RowMatcher& matcher_;
  ReadAhead read_;
  int64_t heldStart_ = -1, heldSize_ = 0;  // the read MayHold was asked about
  bool heldMayHold_ = true;
};

// Off: every block is loaded (the tests compare the two ways).
void SetSkimming(bool on);

}  // namespace view
