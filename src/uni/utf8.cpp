/*
 * Decodes UTF-8 strictly and builds encoding detection, cell widths, case folding and the walk
 * over clusters on that one decoder. A broken sequence comes back with length 1, so the loops here
 * always advance and try again at the next byte. Width and folding lookups search sorted tables by
 * halves, while FoldVariants scans the folding table from end to end.
 */
#include "uni/utf8.h"

#include <algorithm>
#include <iterator>

namespace uni {

namespace {

struct Range {
  char32_t first, last;
};
using FoldPair = Range;  // {from, to}

#include "uni/unicode_tables.inc"

// The ranges must be sorted and must not overlap: the search finds the first range that starts
// after cp, so only the one before it can hold cp.
bool InRanges(const Range* begin, const Range* end, char32_t cp) {
  const Range* r = std::upper_bound(begin, end, cp, [](char32_t c, const Range& x) { return c < x.first; });
  return r != begin && cp <= r[-1].last;
}

}  // namespace

Decoded DecodeAt(std::string_view text, size_t at) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t c = b(at);
  if (c < 0x80) return {c, 1, true};
  int n;
  char32_t cp, min;
  // 0xC0 and 0xC1 could only spell values below 0x80, so they start nothing. For C3 A9, cp begins
  // as 3 and becomes 3 << 6 | 0x29, which is 0xE9.
  if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07, min = 0x10000;
  else return {kReplacement, 1, false};
  // The last continuation byte stands at at + n, which has to be inside the text before the loop
  // reads it.
  if (at + static_cast<size_t>(n) >= text.size()) return {kReplacement, 1, false};
  for (int i = 1; i <= n; ++i) {
    const uint8_t t = b(at + static_cast<size_t>(i));
    if ((t & 0xC0) != 0x80) return {kReplacement, 1, false};
    cp = cp << 6 | (t & 0x3F);
  }
  // Turns away overlong forms (E0 80 80 gives 0, below min 0x800), surrogates (ED A0 80 gives
  // 0xD800) and values past the Unicode range.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kReplacement, 1, false};
  return {cp, n + 1, true};
}

bool LooksLikeUtf8(std::string_view block, bool endsFile) {
  bool multi = false;
  for (size_t i = 0; i < block.size();) {
    if (static_cast<uint8_t>(block[i]) < 0x80) {
      ++i;
      continue;
    }
    const Decoded d = DecodeAt(block, i);
    if (!d.valid) {
      // A sequence the block's end cuts: its bytes so far must be a valid start.
      if (endsFile || block.size() - i >= 4) return false;
      std::string padded(block.substr(i));
      const uint8_t lead = static_cast<uint8_t>(padded[0]);
      const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      // All the bytes the lead asks for are present, so the sequence is broken and not cut.
      if (padded.size() >= need) return false;
      // Complete it with the smallest continuation bytes that keep it valid.
      while (padded.size() < need) padded.push_back(static_cast<char>(lead == 0xE0 && padded.size() == 1 ? 0xA0
                                                                    : lead == 0xF0 && padded.size() == 1 ? 0x90
                                                                                                         : 0x80));
      if (!DecodeAt(padded, 0).valid) return false;
      // The cut sequence does not set multi: ASCII followed only by a cut start gives false.
      return multi;
    }
    multi = true;
    i += static_cast<size_t>(d.length);
  }
  return multi;
}

int CellWidth(char32_t cp) {
  if (cp < 0x300) return 1;
  if (InRanges(std::begin(kJoined), std::end(kJoined), cp)) return 0;
  if (InRanges(std::begin(kWide), std::end(kWide), cp)) return 2;
  return 1;
}

char32_t SimpleFold(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  // Needs kFold sorted by its first member; a character without an entry folds to itself.
  const FoldPair* p = std::lower_bound(std::begin(kFold), std::end(kFold), cp,
                                       [](const FoldPair& x, char32_t c) { return x.first < c; });
  return p != std::end(kFold) && p->first == cp ? p->last : cp;
}

char32_t FindFold(char32_t cp) {
  const char32_t f = SimpleFold(cp);
  // Upper-casing comes after the fold so that U+212A, which folds to 'k', ends as 'K' along with
  // the ASCII letters.
  return f >= 'a' && f <= 'z' ? f - 32 : f;
}

// The result can differ in length from the text (a three-byte KELVIN SIGN becomes one 'K'), so
// offsets in it are not offsets in the text.
std::string FoldForFind(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Decoded d = DecodeAt(text, i);
    if (d.valid) AppendUtf8(FindFold(d.cp), &out);
    else out.push_back(text[i]);
    i += static_cast<size_t>(d.length);
  }
  return out;
}

// Each call walks the whole folding table, which suits the few characters of a search term better
// than every character of a text.
std::u32string FoldVariants(char32_t cp) {
  const char32_t target = FindFold(cp);
  std::u32string out{cp, target};
  for (const FoldPair& p : kFold)
    for (char32_t c : {p.first, p.last})
      if (FindFold(c) == target) out.push_back(c);
  // Sorting must come first, since std::unique drops only neighbouring duplicates.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  out.erase(std::remove_if(out.begin(), out.end(), [&](char32_t c) { return FindFold(c) != target; }), out.end());
  return out;
}

Cluster NextCluster(std::string_view text, size_t at) {
  Cluster c;
  c.begin = at;
  const Decoded d = DecodeAt(text, at);
  c.base = d.valid ? d.cp : kReplacement;
  // A mark that starts a cluster has width 0 by itself; it is given one cell here.
  c.width = std::max(CellWidth(c.base), 1);
  size_t i = at + static_cast<size_t>(d.length);
  while (i < text.size() && static_cast<uint8_t>(text[i]) >= 0x80) {
    const Decoded m = DecodeAt(text, i);
    if (!m.valid || CellWidth(m.cp) != 0) break;
    i += static_cast<size_t>(m.length);
  }
  c.end = i;
  return c;
}

// A cluster that straddles `bytes` counts as one: "e" with a joined acute gives 1 for bytes = 1.
int64_t CharCount(std::string_view text, size_t bytes) {
  bytes = std::min(bytes, text.size());
  int64_t n = 0;
  for (size_t i = 0; i < bytes; i = NextCluster(text, i).end) ++n;
  return n;
}

size_t ByteOfChar(std::string_view text, int64_t n) {
  size_t i = 0;
  for (; n > 0 && i < text.size(); --n) i = NextCluster(text, i).end;
  return i;
}

// `from` should be the start of a cluster; a joined mark found there would count as a cell of its
// own.
int CellsOf(std::string_view text, size_t from, size_t to) {
  to = std::min(to, text.size());
  int cells = 0;
  for (size_t i = from; i < to;) {
    const Cluster c = NextCluster(text, i);
    cells += c.width;
    i = c.end;
  }
  return cells;
}

}  // namespace uni
