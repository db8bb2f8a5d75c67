#include "view/find.h"

#include <algorithm>
#include <string>

#include "platform/con/console.h"
#include "platform/dos/dos_names.h"
#include "platform/host/simd.h"
#include "uni/fold_search.h"
#include "uni/utf8.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/find_skim.h"
#include "view/status_line.h"
#include "view/long_row.h"
#include "view/text_block.h"
#include "view/search_match.h"
#include "view/utf8_view.h"

#if defined(DROVER_HAVE_SSE2)
#include <emmintrin.h>
#endif
#if defined(DROVER_HAVE_AVX2_DISPATCH)
#include <immintrin.h>
#endif

namespace view {

namespace {

// The Find command (CTRL+F): prompts; the two find-next codes search again.
constexpr int kFindCmd = ui::kKeyCtrlF;

inline uint8_t Fold(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Only the text side is folded: the term must already be in upper case, and p must have
// term.size() readable bytes.
bool EqualFolded(const char* p, std::string_view term) {
  for (size_t j = 0; j < term.size(); ++j)
    if (Fold(static_cast<uint8_t>(p[j])) != static_cast<uint8_t>(term[j])) return false;
  return true;
}

// The search text as the prompt edits it.
std::u32string CodePoints(const FindState& f) {
  std::u32string out;
  const std::string_view text = f.SearchText;
  for (size_t i = 0; i < text.size();) {
    if (!f.SearchTextUtf8) {
      out.push_back(con::Cp437ToUnicode(static_cast<uint8_t>(text[i++])));
      continue;
    }
    const uni::Decoded d = uni::DecodeAt(text, i);
    out.push_back(d.cp);
    i += static_cast<size_t>(d.length);
  }
  return out;
}

// What was typed, kept in page 437 while a page-437 file is viewed and it can be.
void KeepTyped(const Context& st, const std::u32string& typed) {
  std::string utf8;
  for (char32_t cp : typed) uni::AppendUtf8(cp, &utf8);
  std::string page = st.view.Utf8 ? std::string() : PageTerm(utf8);
  // PageTerm gives an empty result if even one character has no place in page 437, and the whole
  // text then stays UTF-8. An empty input is not marked as UTF-8.
  st.find.SearchTextUtf8 = page.empty() && !utf8.empty();
  st.find.SearchText = st.find.SearchTextUtf8 ? utf8 : page;
}

}  // namespace

bool PromptSearchText(const Context& st, std::string_view label) {
  const cfg::Settings& s = st.cfg;
  int exitKey = 0;
  ui::ShowRow25Text(s, label);
  const int fieldColumn = static_cast<int>(label.size()) + 2;
  for (;;) {
    int column = fieldColumn;
    std::u32string typed = CodePoints(st.find);
    ui::EditFieldUnicode(typed, 80 - fieldColumn, 100, exitKey, ui::BarRow(), column, s.HMBarColor, s.HMBarColor,
                         uni::CellWidth);
    if (exitKey != ui::kKeyEsc) KeepTyped(st, typed);
    if (exitKey == ui::kKeyEsc || (exitKey == ui::kKeyEnter && !st.find.SearchText.empty())) break;
  }
  ParseSearchTerms(st);
  st.find.CurrentTerm = 1;
  if (exitKey == ui::kKeyEsc) {
    DrawStatusLine(st);
    return false;
  }
  return true;
}

// Asked only whether a key waits first: taking one sends the screen, which the
// search has not changed since " Searching....".
bool EscWaiting() {
  con::Key key;
  return con::Active().KeyWaiting() && con::Active().PollKey(&key) && key.ascii == ui::kKeyEsc;
}

void ShowMatch(const Context& st, int64_t r, int p, int len) {
  const int R = ViewRows(), W = ViewWidth();
  st.find.MatchLen = static_cast<int16_t>(len);
  int64_t row;
  if (st.view.LinesInBlock < R) {
    st.view.Top = 1;
    row = r;
    st.view.BottomLine = st.view.TotalLines;
  } else if (st.view.BottomLine >= st.view.TotalLines) {
    st.view.Top = st.view.LinesInBlock - (R - 1);
    row = r - st.view.Top + 1;
    st.view.BottomLine = st.view.TotalLines;
  } else {
    row = 1;
    st.view.Top = static_cast<int32_t>(r);
  }
  int col = p;
  if (p > W + 1) {
    st.view.HorizOffset = p + len - W;
    col = W - len + 1;
  }
  // An empty match (a pattern such as a*) moves the next search on by one.
  st.find.SearchColumn = p + std::max(len, 1);
  st.find.MatchColumn = p;
  int cells = len;
  if (st.view.Utf8) {
    // Columns count characters; the highlight covers the match's cells, with the
    // window moved right far enough for its end to show.
    // No offset below p + len - W leaves the end in the window (a character takes a
    // cell at least): the walk starts there, so a long line costs no more than a short.
    int64_t h = std::max<int64_t>(1, int64_t{p} + len - W);
    // A long row's text is read around the match, from column `base`.
    ViewState::LongRow* lr = LongRowAt(st, r);
    const int64_t base = lr ? h : 1;
    std::string around;
    if (lr) around = LongRowText(st, *lr, base, int64_t{W} + len + 1);
    const std::string& text = lr ? around : ViewRow(st, r);
    const size_t from = uni::ByteOfChar(text, p - base), to = uni::ByteOfChar(text, p - base + len);
    size_t at = uni::ByteOfChar(text, h - base);
    for (; uni::CellsOf(text, at, to) > W && h < p; ++h) at = uni::NextCluster(text, at).end;
    st.view.HorizOffset = static_cast<int32_t>(h);
    col = uni::CellsOf(text, at, from) + 1;
    cells = uni::CellsOf(text, from, to);
  }
  // The cells of the match inside the window, in screen coordinates.
  const int first = std::max(col, 1), last = std::min(col + cells - 1, W);
  st.find.HighlightRow = static_cast<int>(std::clamp<int64_t>(row, 1, R)) + 1;
  st.find.HighlightCol = first + 1;
  st.find.HighlightLength = std::max(last - first + 1, 0);
  st.find.HighlightPending = st.find.HighlightLength > 0;
  DrawStatusLine(st);
}

namespace {

// One forward search as it goes: its matcher, the column its rows start at, whether
// the block's rows were made and the rows since the keyboard was last looked at.
struct Walk {
  const Context& st;
  const RowMatcher& matcher;
  const int firstColumn;
  bool rowsMade = true;  // false while a passed-through block has no rows made
  int sinceCheck = 0;
  ReadAhead ahead;
  BlockSkim skim;
  Walk(const Context& s, const RowMatcher& m)
      : st(s), matcher(m), firstColumn(s.view.DbaseMode ? kRecordValueColumn : 1), skim(s, m) {}
};

enum class RowsEnd { kPassed, kFound, kStopped };

// The block's last row searched before it moves on: the window's top row once the
// window shows its last row. A block of fewer rows than the window (long lines)
// still has its start row searched, so that the block moves on and the search ends.
int64_t LastSearchRow(const Context& st, int64_t startRow) {
  if (st.view.DbaseMode) return st.view.FieldCount;
  if (BlockHoldsEnd(st)) return st.view.LinesInBlock;
  return std::max<int64_t>(st.view.LinesInBlock - (ViewRows() - 1), startRow);
}

// Row r's terms from the search column on: true when one is found (and shown).
bool SearchRow(Walk& w, int64_t r) {
  const Context& st = w.st;
  const int count = w.matcher.Count();
  const std::string& row = ViewRow(st, r);
  for (int t = st.find.CurrentTerm; t <= count; ++t) {
    const RowHit hit = FirstInLine(st, w.matcher, t - 1, r, row, st.find.SearchColumn);
    if (hit.col > 0) {
      st.find.CurrentTerm = static_cast<int16_t>(t);
      ShowMatch(st, r, hit.col, hit.len);
      return true;
    }
    st.find.SearchColumn = w.firstColumn;
  }
  return false;
}

// The block's rows from startRow, the window moving down with them; ESC is looked
// for each kKeyCheckRows rows.
RowsEnd SearchRows(Walk& w, int64_t startRow) {
  const Context& st = w.st;
  const int64_t endRow = LastSearchRow(st, startRow);
  for (int64_t r = startRow; r <= endRow; ++r) {
    if (!w.rowsMade && r < endRow) {
      // The rows of a passed-through block are counted, not visited: the view
      // follows at once to its last row or the next look at the keyboard.
      const int64_t n = std::min<int64_t>(endRow - r, kKeyCheckRows - 1 - w.sinceCheck);
      r = endRow;
      st.view.BottomLine = static_cast<int32_t>(st.view.BottomLine + n);
      st.view.Top = static_cast<int32_t>(st.view.Top + n);
      w.sinceCheck += static_cast<int>(n);
    }
    st.find.SearchLine = static_cast<int32_t>(r);
    if (w.rowsMade && SearchRow(w, r)) return RowsEnd::kFound;
    st.find.SearchColumn = w.firstColumn;
    ++st.view.BottomLine;
    ++st.view.Top;
    st.find.CurrentTerm = 1;
    if (++w.sinceCheck >= kKeyCheckRows) {
      w.sinceCheck = 0;
      if (EscWaiting()) return RowsEnd::kStopped;
    }
  }
  return RowsEnd::kPassed;
}

// ESC stopped the search: the view stays where it was.
void StopSearch(const Walk& w) {
  const Context& st = w.st;
  if (!w.rowsMade) SplitBlock(st, true);
  if (st.view.DbaseMode) {
    st.view.Top = 1;
    st.view.BottomLine = ViewRows();
    st.find.SearchColumn = kRecordValueColumn;
  }
  DrawStatusLine(st);
}

// No match up to the end: the message, and the view on the last record or the
// file's last window.
void NotFound(const Walk& w) {
  const Context& st = w.st;
  const int R = ViewRows();
  ui::ShowMessage(st.cfg, ui::kMsgMatchNotFound);
  if (st.view.DbaseMode) {
    st.find.SearchColumn = kRecordValueColumn;
    st.find.SearchLine = 1;
    st.view.Top = 1;
    st.view.BottomLine = R;
  } else {
    if (!st.view.SingleBlock) LoadLastBlock(st);
    else if (!w.rowsMade) SplitBlock(st, true);
    st.view.Top = std::max(st.view.LinesInBlock - (R - 1), 1);
    st.view.BottomLine = st.view.TotalLines;
    st.find.SearchLine = st.view.Top;
  }
  DrawStatusLine(st);
}

// dBASE: on to the next record, the window on its first field; false after the last.
bool NextRecord(const Context& st) {
  if (st.view.RecordNo >= st.view.RecordCount) return false;
  ++st.view.RecordNo;
  LoadBlock(st);
  st.view.Top = 1;
  st.view.BottomLine = ViewRows();
  return true;
}

// On to the next block, skimming past those no term can occur in; false on ESC.
bool NextBlock(Walk& w) {
  if (!w.rowsMade && w.skim.CanSkim()) return w.skim.Run(&w.sinceCheck, &w.rowsMade) == SkimEnd::kLoaded;
  AdvanceBlock(w.st);
  w.rowsMade = LoadSearchBlock(w.st, w.matcher, &w.ahead);
  return true;
}

}  // namespace

void SearchForward(const Context& st, const RowMatcher& matcher) {
  const int count = matcher.Count();
  if (count <= 0) return;
  st.find.CurrentTerm = static_cast<int16_t>(std::clamp<int>(st.find.CurrentTerm, 1, count));
  st.find.MatchColumn = 0;
  st.view.HorizOffset = 1;
  if (!st.find.PatternMode) st.find.MatchLen = st.find.TermLen[static_cast<size_t>(st.find.CurrentTerm) - 1];
  int64_t startRow =
      st.view.BottomLine == st.view.TotalLines && st.view.Top <= st.find.SearchLine ? st.find.SearchLine : st.view.Top;
  ui::ShowRow25Text(st.cfg, " Searching....");
  con::Active().Present();
  Walk w(st, matcher);
  for (;;) {
    const RowsEnd end = SearchRows(w, startRow);
    if (end == RowsEnd::kFound) return;
    if (end == RowsEnd::kStopped) return StopSearch(w);
    if (st.view.DbaseMode ? !NextRecord(st) : BlockHoldsEnd(st)) return NotFound(w);
    if (!st.view.DbaseMode && !NextBlock(w)) return StopSearch(w);
    startRow = st.view.DbaseMode ? 1 : st.view.Top;
  }
}

// The dot counts as part of a word but the underscore does not: a whole-word search for READ
// passes over READ.ME and finds READ_ME.
bool IsWordChar(uint8_t c) {
  return c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 128 && c <= 168);
}

// Gives the 1-based column of the first match at or after startCol, or 0. The term must be in
// upper case.
int FindTermInRow(std::string_view row, std::string_view term, bool wholeWord, int startCol) {
  if (term.empty()) return 0;
  size_t from = static_cast<size_t>(std::max(startCol, 1)) - 1;
  while (from + term.size() <= row.size()) {
    const std::string_view rest = row.substr(from);
    // This test also guards the scan below, which has no bound of its own and relies on a match
    // being there.
    if (!BytesMayHoldTerm(rest, term)) return 0;
    size_t at = from;
    while (!EqualFolded(row.data() + at, term)) ++at;
    const size_t after = at + term.size();
    if (!wholeWord || ((at == 0 || !IsWordChar(static_cast<uint8_t>(row[at - 1]))) &&
                       (after >= row.size() || !IsWordChar(static_cast<uint8_t>(row[after])))))
      return static_cast<int>(at) + 1;
    // After a match that is no whole word the search moves on by one byte, so overlapping
    // candidates are not missed.
    from = at + 1;
  }
  return 0;
}

namespace {

#if defined(DROVER_HAVE_AVX2_DISPATCH)
// The lanes of the 32 positions from d whose first byte is f1 or f2 and whose byte
// m - 1 further on is l1 or l2.
__attribute__((target("avx2"))) inline __m256i FitLanes(const char* d, size_t m, __m256i f1, __m256i f2, __m256i l1,
                                                        __m256i l2) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + m - 1));
  return _mm256_and_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, f1), _mm256_cmpeq_epi8(a, f2)),
                          _mm256_or_si256(_mm256_cmpeq_epi8(b, l1), _mm256_cmpeq_epi8(b, l2)));
}

// Sixty-four candidate positions a round where the processor has AVX2: the lanes
// whose first and last bytes fit the term, each then compared in full.
__attribute__((target("avx2"))) bool MayHoldWide(const char* d, size_t starts, std::string_view term,
                                                 uint8_t f, uint8_t fo, uint8_t l, uint8_t lo, size_t* at) {
  const size_t m = term.size();
  const __m256i f1 = _mm256_set1_epi8(static_cast<char>(f)), f2 = _mm256_set1_epi8(static_cast<char>(fo));
  const __m256i l1 = _mm256_set1_epi8(static_cast<char>(l)), l2 = _mm256_set1_epi8(static_cast<char>(lo));
  size_t i = *at;
  for (; i + 64 <= starts; i += 64) {
    const __m256i h0 = FitLanes(d + i, m, f1, f2, l1, l2), h1 = FitLanes(d + i + 32, m, f1, f2, l1, l2);
    if (_mm256_testz_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h0, h1))) continue;
    for (size_t half = 0; half < 2; ++half)
      for (unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(half ? h1 : h0)); mask != 0; mask &= mask - 1)
        if (EqualFolded(d + i + 32 * half + static_cast<size_t>(__builtin_ctz(mask)), term)) return true;
  }
  *at = i;
  return false;
}

const bool kHasAvx2 = host::HasAvx2();
#endif

}  // namespace

bool BytesMayHoldTerm(std::string_view bytes, std::string_view term) {
  const size_t m = term.size();
  if (m == 0 || bytes.size() < m) return false;
  const size_t starts = bytes.size() - m + 1;  // candidate positions 0 .. starts - 1
  const uint8_t f = static_cast<uint8_t>(term.front());
  [[maybe_unused]] const uint8_t l = static_cast<uint8_t>(term.back());  // the vector paths' test
  [[maybe_unused]] auto other = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; };
  const char* d = bytes.data();
  size_t i = 0;
#if defined(DROVER_HAVE_AVX2_DISPATCH)
  if (kHasAvx2 && MayHoldWide(d, starts, term, f, other(f), l, other(l), &i)) return true;
#endif
#if defined(DROVER_HAVE_SSE2)
  const __m128i f1 = _mm_set1_epi8(static_cast<char>(f)), f2 = _mm_set1_epi8(static_cast<char>(other(f)));
  const __m128i l1 = _mm_set1_epi8(static_cast<char>(l)), l2 = _mm_set1_epi8(static_cast<char>(other(l)));
  for (; i + 16 <= starts; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + m - 1));
    const __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f1), _mm_cmpeq_epi8(a, f2)),
                                      _mm_or_si128(_mm_cmpeq_epi8(b, l1), _mm_cmpeq_epi8(b, l2)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0; mask &= mask - 1)
      if (EqualFolded(d + i + static_cast<size_t>(__builtin_ctz(mask)), term)) return true;
  }
#endif
  for (; i < starts; ++i)
    if (Fold(static_cast<uint8_t>(d[i])) == f && EqualFolded(d + i, term)) return true;
  return false;
}

std::string PageTerm(std::string_view utf8Term) {
  std::string out;
  for (size_t i = 0; i < utf8Term.size();) {
    const uni::Decoded d = uni::DecodeAt(utf8Term, i);
    const int page437 = d.cp >= 0x20 && d.cp < 0x7F ? static_cast<int>(d.cp) : con::UnicodeToCp437(d.cp);
    // One character without a page-437 counterpart empties the whole term, as a shortened term
    // would match other text.
    if (!d.valid || page437 == 0) return {};
    out.push_back(static_cast<char>(page437));
    i += static_cast<size_t>(d.length);
  }
  return out;
}

void ParseSearchTerms(const Context& st) {
  const std::string_view text = st.find.SearchText;
  const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
  const bool single = commas == 0 || StartsWith(text, ",") ||
                      (StartsWith(text, "<<,") && EndsWith(text, ">>"));
  std::vector<std::string_view> parts;
  if (single) {
    parts.push_back(text);
  } else {
    size_t at = 0;
    for (size_t comma; (comma = text.find(',', at)) != std::string_view::npos; at = comma + 1)
      parts.push_back(TrimBlanks(text.substr(at, comma - at)));
    parts.push_back(TrimBlanks(text.substr(at)));
  }
  st.find.Terms.clear();
  st.find.WholeWord.clear();
  st.find.TermLen.clear();
  for (std::string_view part : parts) {
    std::string term = dos::UpperAscii(part);
    const bool whole = term.size() >= 4 && StartsWith(term, "<<") && EndsWith(term, ">>");
    if (whole) term = term.substr(2, term.size() - 4);
    const int64_t chars =
        st.find.SearchTextUtf8 ? uni::CharCount(term, term.size()) : static_cast<int64_t>(term.size());
    st.find.TermLen.push_back(static_cast<int16_t>(chars));
    st.find.Terms.push_back(std::move(term));
    st.find.WholeWord.push_back(whole);
  }
  st.find.TermCount = static_cast<int16_t>(st.find.Terms.size());
}

void Find(const Context& st, int command) {
  if (command != kFindCmd && st.find.PatternMode && st.find.Compiled) {
    SearchForward(st, *PatternMatcher(st, *st.find.Compiled));
    return;
  }
  if (command == kFindCmd || st.find.SearchText.empty()) {
    if (!PromptSearchText(st, " Find:")) return;
  } else if (st.find.TermCount == 0) {
    ParseSearchTerms(st);
  }
  st.find.PatternMode = false;
  SearchForward(st, *TermMatcher(st));
}

}  // namespace view
