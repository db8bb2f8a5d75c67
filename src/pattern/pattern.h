// Extended regular expressions as `grep -E` takes them (bracket classes, alternation,
// intervals, \< \> \b \w \s), letters of any case alike, over UTF-8 text, matched in
// time linear in the text (no back-references: a pattern with one is refused). A
// match lies within one line; the longest of those that begin leftmost is taken.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pattern {

struct Match {
  size_t at = std::string_view::npos;  // first byte
  size_t length = 0;                    // bytes; 0 for a pattern that matches nothing, as a*
  bool found() const { return at != std::string_view::npos; }
};

class Pattern {
 public:
  explicit Pattern(std::string_view utf8);
  ~Pattern();
  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;

  bool ok() const { return error_.empty(); }
  // Why the pattern was refused, as a user reads it (" Invalid Pattern: ...").
  const std::string& error() const { return error_; }

  // In one line (no line end in it): the first match that begins at or after byte
  // `from`, and the last one that begins before byte `before`.
  Match First(std::string_view line, size_t from = 0) const;
  Match Last(std::string_view line, size_t before = std::string_view::npos) const;
  // In text of many lines, each ended by '\n': false only when no line holds a match.
  bool AnyLine(std::string_view text) const;

  // Texts (lower case) a match must hold some of: a text that holds none of the
  // combinations Passes() accepts holds no match. Empty when there is no such text.
  const std::vector<std::string>& Atoms() const { return atoms_; }
  // Whether text holding the atoms of these indices (and no others) may match.
  bool Passes(const std::vector<int>& present) const;

 private:
  struct Engines;
  std::unique_ptr<Engines> e_;
  std::vector<std::string> atoms_;
  std::string error_;
};

}  // namespace pattern
