// What a search looks for in the view's rows: Find's terms or a regular expression,
// behind one face, so that the forward and the backward search walk the file alike.
// Columns are 1-based characters of the row as the view shows it (TABs expanded);
// raw bytes are the file's own, as a block or a stretch read from the file holds
// them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern.h"
#include "uni/fold_search.h"
#include "view/view_context.h"

namespace view {

struct RowHit {
  int col = 0;  // 0: none
  int len = 0;  // characters
};

class RowMatcher {
 public:
  virtual ~RowMatcher() = default;
  // Alternatives tried in turn on each row (Find's terms); a pattern has one.
  virtual int Count() const = 0;
  // The first hit of alternative `alt` (0-based) at or after column `from`.
  virtual RowHit First(int alt, const std::string& row, int from) const = 0;
  // False only when no row made from these bytes can hold a hit of any alternative.
  virtual bool MayHold(std::string_view bytes) const = 0;
  // MayHold looks only within the bytes it is given: true of some bytes, it is true
  // of any bytes that hold them (so one answer serves all the blocks of a read).
  virtual bool MayHoldLooksWithin() const { return false; }
  // The last hit of any alternative that begins before column `before`.
  RowHit Last(const std::string& row, int before) const;

 protected:
  // The same for one alternative, in one pass over the row (rows may be long).
  virtual RowHit LastOf(int alt, const std::string& row, int before) const = 0;
};

// Find's terms as the view holds its text (page 437 or UTF-8).
std::unique_ptr<RowMatcher> TermMatcher(const Context& st);
// A compiled pattern (ok()) over the view's text.
std::unique_ptr<RowMatcher> PatternMatcher(const Context& st, const pattern::Pattern& p);

// A page-437 row as UTF-8 for the pattern engine: bytes below 128 stay as they are.
std::string PageRowToUtf8(std::string_view row);

}  // namespace view
