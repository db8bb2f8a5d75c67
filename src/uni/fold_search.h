// A term folded as Find folds (FoldForFind) searched for in text that is not folded:
// each character of the text compares by its folding, so no folded copy of the text
// is made. The scan looks for the encodings of the characters that fold to the
// term's first character (and, where every character keeps its length when folded,
// to its last one at the term's end) sixteen bytes at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace uni {

class FoldedSearch {
 public:
  explicit FoldedSearch(std::string_view foldedTerm);

  struct Hit {
    size_t at = std::string_view::npos;  // byte of the text where the match begins
    size_t length = 0;                    // bytes of the text it takes
    bool found() const { return at != std::string_view::npos; }
  };
  // The first match that begins at or after byte `from`.
  Hit Find(std::string_view text, size_t from = 0) const;
  bool Occurs(std::string_view text) const { return Find(text).found(); }

 private:
  size_t MatchAt(std::string_view text, size_t at) const;  // bytes taken, 0 for none

  std::u32string term_;
  std::vector<std::string> firstForms_, lastForms_;  // UTF-8 of the folding variants
  size_t lastOffset_ = 0;   // where the last character starts, when lastForms_ is used
  size_t longestLoad_ = 0;  // bytes past a position the filter looks at
};

}  // namespace uni
