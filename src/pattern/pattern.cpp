#include "pattern/pattern.h"

#include <algorithm>

#include <re2/filtered_re2.h>
#include <re2/re2.h>

namespace pattern {

namespace {

// What RE2 does not spell as grep does: \< and \> (word starts and ends) become \b,
// and an interval without its lower bound gets 0, outside bracket expressions.
std::string ToRe2(std::string_view ere) {
  std::string out;
  const size_t n = ere.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = ere[i];
    if (c == '\\' && i + 1 < n) {
      const char next = ere[++i];
      if (next == '<' || next == '>') out += "\\b";
      else out += {c, next};
    } else if (c == '[') {
      // A bracket expression is copied whole: a ']' first in it is a member, and
      // [:class:] [.x.] [=x=] hold their own ']'.
      size_t j = i + 1;
      if (j < n && ere[j] == '^') ++j;
      if (j < n && ere[j] == ']') ++j;
      while (j < n && ere[j] != ']') {
        if (ere[j] == '[' && j + 1 < n && (ere[j + 1] == ':' || ere[j + 1] == '.' || ere[j + 1] == '=')) {
          const size_t close = ere.find(std::string{ere[j + 1], ']'}, j + 2);
          j = close == std::string_view::npos ? n : close + 2;
        } else {
          ++j;
        }
      }
      const size_t end = std::min(j + 1, n);
      out.append(ere.substr(i, end - i));
      i = end - 1;
    } else {
      out.push_back(c);
      if (c == '{' && i + 1 < n && ere[i + 1] == ',') out.push_back('0');
    }
  }
  return out;
}

re2::RE2::Options Options(bool manyLines) {
  re2::RE2::Options o;
  o.set_posix_syntax(true);
  o.set_longest_match(true);
  o.set_case_sensitive(false);
  o.set_perl_classes(true);
  o.set_word_boundary(true);
  o.set_log_errors(false);
  o.set_max_mem(32 << 20);  // a pattern whose program would take more is refused
  o.set_never_nl(manyLines);
  return o;
}

}  // namespace

struct Pattern::Engines {
  std::unique_ptr<re2::RE2> line;
  re2::FilteredRE2 filter{1};  // atoms of any length: each is cheap to look for
  bool filtered = false;        // the filter holds the pattern over many lines
};

Pattern::Pattern(std::string_view utf8) : e_(std::make_unique<Engines>()) {
  const std::string re = ToRe2(utf8);
  e_->line = std::make_unique<re2::RE2>(re, Options(false));
  if (!e_->line->ok()) {
    error_ = e_->line->error();
    if (error_.empty()) error_ = "not understood";
    return;
  }
  // Refused over many lines only: no filter, every line is tried.
  int id = 0;
  e_->filtered = e_->filter.Add(re, Options(true), &id) == re2::RE2::NoError;
  if (e_->filtered) e_->filter.Compile(&atoms_);
}

Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

Match Pattern::First(std::string_view line, size_t from) const {
  if (!ok() || from > line.size()) return {};
  re2::StringPiece m;
  if (!e_->line->Match(re2::StringPiece(line.data(), line.size()), from, line.size(), re2::RE2::UNANCHORED, &m, 1))
    return {};
  return {static_cast<size_t>(m.data() - line.data()), m.size()};
}

Match Pattern::Last(std::string_view line, size_t before) const {
  Match last;
  for (Match m = First(line, 0); m.found() && m.at < before; m = First(line, m.at + 1)) last = m;
  return last;
}

bool Pattern::AnyLine(std::string_view text) const {
  if (!ok()) return false;
  if (!e_->filtered) {
    // Line by line.
    for (size_t at = 0; at <= text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      if (First(text.substr(at, end - at)).found()) return true;
      at = end + 1;
    }
    return false;
  }
  return re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), e_->filter.GetRE2(0));
}

bool Pattern::Passes(const std::vector<int>& present) const {
  if (!ok()) return false;
  if (!e_->filtered) return true;
  std::vector<int> potential;
  e_->filter.AllPotentials(present, &potential);
  return !potential.empty();
}

}  // namespace pattern
