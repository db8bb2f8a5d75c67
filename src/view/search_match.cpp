#include "view/search_match.h"

#include <algorithm>

#include "platform/host/simd.h"
#include "platform/con/text_screen.h"
#include "uni/utf8.h"
#include "view/find.h"
#include "view/utf8_view.h"

#if defined(DROVER_HAVE_SSE2)
#include <emmintrin.h>
#endif

namespace view {

namespace {

bool HasTab(std::string_view bytes) { return bytes.find('\t') != std::string_view::npos; }

// Atoms looked for in the bytes before the pattern runs over them; more are not
// worth the passes.
constexpr size_t kMostAtoms = 16;

// The bytes as lines the pattern engine reads: each CR a line end (an empty line
// more after CR LF is no harm), a page-437 text as UTF-8. False for bytes with a TAB.
bool LinesText(std::string_view bytes, bool page437, std::string* out) {
  out->resize(bytes.size());
  const char* d = bytes.data();
  [[maybe_unused]] char* o = out->data();  // written by the vector path
  size_t i = 0;
#if defined(DROVER_HAVE_SSE2)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t');
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)) != 0 || (page437 && _mm_movemask_epi8(v) != 0)) break;
    const __m128i isCr = _mm_cmpeq_epi8(v, cr);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_or_si128(_mm_andnot_si128(isCr, v), _mm_and_si128(isCr, lf)));
  }
#endif
  out->resize(i);
  for (; i < bytes.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(d[i]);
    if (b == '\t') return false;
    if (b == '\r') out->push_back('\n');
    else if (b < 0x80 || !page437) out->push_back(static_cast<char>(b));
    else con::AppendUtf8(con::Cp437ToUnicode(b), out);
  }
  return true;
}

class Terms : public RowMatcher {
 public:
  explicit Terms(const Context& st) : utf8View_(st.view.Utf8), whole_(st.find.WholeWord) {
    for (const std::string& term : st.find.Terms) {
      if (utf8View_) {
        text_.push_back(st.find.SearchTextUtf8 ? uni::FoldForFind(term) : Utf8FindTerm(term));
        folded_.emplace_back(text_.back());
      } else {
        text_.push_back(st.find.SearchTextUtf8 ? PageTerm(term) : term);
      }
    }
  }
  int Count() const override { return static_cast<int>(text_.size()); }
  RowHit First(int alt, const std::string& row, int from) const override {
    const size_t i = static_cast<size_t>(alt);
    if (utf8View_) {
      const Utf8Match m = FindUtf8TermInRow(row, folded_[i], whole_[i], from);
      return {m.charCol, m.chars};
    }
    return {FindTermInRow(row, text_[i], whole_[i], from), static_cast<int>(text_[i].size())};
  }
  RowHit LastOf(int alt, const std::string& row, int before) const override {
    const size_t i = static_cast<size_t>(alt);
    if (utf8View_) {
      const Utf8Match m = LastUtf8TermInRow(row, folded_[i], whole_[i], before);
      return {m.charCol, m.chars};
    }
    RowHit last;
    for (int c = FindTermInRow(row, text_[i], whole_[i], 1); c > 0 && c < before; c = FindTermInRow(row, text_[i], whole_[i], c + 1))
      last = {c, static_cast<int>(text_[i].size())};
    return last;
  }
  bool MayHold(std::string_view bytes) const override {
    int tabs = -1;  // looked for once a term holds a blank
    for (size_t i = 0; i < text_.size(); ++i) {
      if (text_[i].find(' ') != std::string::npos) {
        if (tabs < 0) tabs = HasTab(bytes);
        if (tabs) return true;
      }
      if (utf8View_ ? folded_[i].Occurs(bytes) : BytesMayHoldTerm(bytes, text_[i])) return true;
    }
    return false;
  }
  // A term (or a TAB that may hold its blank) lies within the bytes it is found in.
  bool MayHoldLooksWithin() const override { return true; }

 private:
  bool utf8View_;
  std::vector<bool> whole_;
  std::vector<std::string> text_;
  std::vector<uni::FoldedSearch> folded_;
};

// Characters of a UTF-8 row before byte `at` (a page-437 row's UTF-8 form counts one
// per character; a UTF-8 row counts what the view shows as one).
int CharsBefore(std::string_view utf8, size_t at, bool clusters) {
  if (clusters) return static_cast<int>(uni::CharCount(utf8, at));
  int n = 0;
  for (size_t i = 0; i < at && i < utf8.size(); ++i) n += (static_cast<uint8_t>(utf8[i]) & 0xC0) != 0x80;
  return n;
}

class Expression : public RowMatcher {
 public:
  Expression(const Context& st, const pattern::Pattern& p) : utf8View_(st.view.Utf8), p_(p) {
    for (const std::string& atom : p.Atoms()) {
      if (utf8View_) {
        folded_.emplace_back(uni::FoldForFind(atom));
        page_.emplace_back();
      } else {
        // An atom with a character outside ASCII is taken as present: the page's
        // letters beyond A to Z fold here as the pattern folds them.
        const bool ascii = std::all_of(atom.begin(), atom.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
        std::string upper;
        if (ascii)
          for (char c : atom) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
        page_.push_back(upper);
      }
    }
  }
  int Count() const override { return 1; }
  RowHit LastOf(int, const std::string& row, int before) const override {
    const std::string utf8 = utf8View_ ? std::string() : PageRowToUtf8(row);
    const std::string_view text = utf8View_ ? std::string_view(row) : std::string_view(utf8);
    const size_t limit = utf8View_ ? uni::ByteOfChar(text, std::max(before, 1) - 1) : ByteOfPageChar(text, before);
    pattern::Match last;
    for (pattern::Match m = p_.First(text, 0); m.found() && m.at < limit; m = p_.First(text, NextStart(text, m.at)))
      last = m;
    if (!last.found()) return {};
    const int col = CharsBefore(text, last.at, utf8View_) + 1;
    return {col, CharsBefore(text, last.at + last.length, utf8View_) + 1 - col};
  }
  RowHit First(int, const std::string& row, int from) const override {
    const std::string utf8 = utf8View_ ? std::string() : PageRowToUtf8(row);
    const std::string_view text = utf8View_ ? std::string_view(row) : std::string_view(utf8);
    const size_t start = utf8View_ ? uni::ByteOfChar(text, std::max(from, 1) - 1) : ByteOfPageChar(text, from);
    const pattern::Match m = p_.First(text, start);
    if (!m.found()) return {};
    const int col = CharsBefore(text, m.at, utf8View_) + 1;
    return {col, CharsBefore(text, m.at + m.length, utf8View_) + 1 - col};
  }
  bool MayHold(std::string_view bytes) const override {
    if (!p_.Atoms().empty() && p_.Atoms().size() <= kMostAtoms) {
      const bool tabs = HasTab(bytes);
      std::vector<int> present;
      for (size_t i = 0; i < p_.Atoms().size(); ++i) {
        const bool blank = p_.Atoms()[i].find(' ') != std::string::npos;
        if ((blank && tabs) || (utf8View_ ? folded_[i].Occurs(bytes)
                                          : page_[i].empty() || BytesMayHoldTerm(bytes, page_[i])))
          present.push_back(static_cast<int>(i));
      }
      if (!p_.Passes(present)) return false;
    }
    // The lines as one text: blanks of TABs could make a match the bytes do not
    // show, so such bytes are left to the rows.
    if (!LinesText(bytes, !utf8View_, &text_)) return true;
    return p_.AnyLine(text_);
  }

 private:
  // The next character's first byte after byte `at`.
  static size_t NextStart(std::string_view utf8, size_t at) {
    size_t i = at + 1;
    while (i < utf8.size() && (static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80) ++i;
    return i;
  }
  static size_t ByteOfPageChar(std::string_view utf8, int from) {
    size_t i = 0;
    for (int n = std::max(from, 1) - 1; n > 0 && i < utf8.size(); --n) {
      ++i;
      while (i < utf8.size() && (static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
  }

  bool utf8View_;
  const pattern::Pattern& p_;
  mutable std::string text_;
  std::vector<uni::FoldedSearch> folded_;
  std::vector<std::string> page_;  // empty: taken as present
};

}  // namespace

RowHit RowMatcher::Last(const std::string& row, int before) const {
  RowHit last;
  for (int alt = 0; alt < Count(); ++alt)
    if (const RowHit h = LastOf(alt, row, before); h.col > last.col) last = h;
  return last;
}

std::unique_ptr<RowMatcher> TermMatcher(const Context& st) { return std::make_unique<Terms>(st); }

std::unique_ptr<RowMatcher> PatternMatcher(const Context& st, const pattern::Pattern& p) {
  return std::make_unique<Expression>(st, p);
}

std::string PageRowToUtf8(std::string_view row) {
  std::string out;
  out.reserve(row.size());
  for (char c : row) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b < 0x80) out.push_back(c);
    else con::AppendUtf8(con::Cp437ToUnicode(b), &out);
  }
  return out;
}

}  // namespace view
