#include "view/utf8_view.h"

#include <algorithm>
#include <vector>

#include "platform/con/console.h"
#include "platform/dos/dos_names.h"
#include "uni/utf8.h"

namespace view {

namespace {

// Letters and digits of any script, ".", and the codes the page-437 view counts;
// punctuation, symbols and emoji separate words.
bool WordChar(char32_t cp) {
  if (cp < 0x80)
    return cp == '.' || (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
  return cp >= 0xC0 && cp != 0xD7 && cp != 0xF7 && !(cp >= 0x2000 && cp <= 0x2BFF) &&
         !(cp >= 0x3000 && cp <= 0x303F) && !(cp >= 0x1F000 && cp <= 0x1FBFF);
}

// Format characters the terminal gives no cell (zero-width space and joiners,
// direction marks, the byte-order mark) although the view counts one for them.
bool TakesNoTerminalCell(char32_t cp) {
  return cp == 0x200B || cp == 0x200C || cp == 0x200E || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

// What a cell sends must take as many terminal cells as the view counts for it, or
// every cell after it on the row lands one off: a character the terminal draws in
// no cell becomes a blank, a mark with no base before it sits on a blank, and a
// joiner is left out so that the terminal never joins two characters the view
// counts apart.
void PutCluster(con::TextScreen& scr, int row, int col, std::string_view text, const uni::Cluster& c,
                uint8_t attr) {
  if (c.base < 0x80 && c.end - c.begin == 1) {
    scr.Set(row, col, con::Cell{static_cast<uint8_t>(c.base), attr});
    return;
  }
  con::Cell cell;
  const int page437 = con::UnicodeToCp437(c.base);
  cell.ch = static_cast<uint8_t>(page437 ? page437 : '?');
  cell.attr = attr;
  cell.wide = c.width == 2;
  size_t k = 0;
  if (TakesNoTerminalCell(c.base)) {
    scr.Set(row, col, con::Cell{' ', attr});
    return;
  }
  if (uni::CellWidth(c.base) == 0) {
    cell.ch = ' ';
    cell.uc[k++] = ' ';
  }
  for (size_t i = c.begin; k < cell.uc.size() && i < c.end;) {
    const uni::Decoded m = uni::DecodeAt(text, i);
    const char32_t cp = i == c.begin ? c.base : m.cp;
    if (cp != kZeroWidthJoiner && !TakesNoTerminalCell(cp)) cell.uc[k++] = cp;
    i += static_cast<size_t>(m.length);
  }
  if (k == 1 && cell.uc[0] == ' ') cell = con::Cell{' ', attr};
  scr.Set(row, col, cell);
  if (cell.wide) scr.Set(row, col + 1, con::Cell{' ', attr, false, {con::kWideTail, 0, 0}});
}

}  // namespace

bool ShowsAsUtf8(std::string_view setting, std::string_view firstBlock, bool endsFile) {
  const std::string s = dos::LowerAscii(setting);
  if (s == "437" || s == "cp437") return false;
  if (s == "utf-8" || s == "utf8") return true;
  return uni::LooksLikeUtf8(firstBlock, endsFile);
}

std::string ExpandTabsUtf8(std::string_view text, int tabSpaces) {
  if (text.find('\t') == std::string_view::npos) return std::string(text);
  const int64_t t = std::max(tabSpaces, 1);
  std::string out;
  int64_t chars = 0;
  for (size_t i = 0; i < text.size();) {
    const uni::Cluster c = uni::NextCluster(text, i);
    if (text[i] == '\t') {
      // With 8 columns per stop, a TAB after 2 characters gives 8 - 2 % 8 = 6 blanks; one already
      // on a stop gives a full 8.
      const int64_t n = t - chars % t;
      out.append(static_cast<size_t>(n), ' ');
      chars += n;
    } else {
      out.append(text.substr(c.begin, c.end - c.begin));
      ++chars;
    }
    i = c.end;
  }
  return out;
}

int RowCells(std::string_view row) { return uni::CellsOf(row, 0, row.size()); }

int RowChars(std::string_view row) { return static_cast<int>(uni::CharCount(row, row.size())); }

size_t BytesInCells(std::string_view row, int width) {
  int cells = 0;
  size_t i = 0;
  while (i < row.size()) {
    const uni::Cluster c = uni::NextCluster(row, i);
    // With width 3 and two wide characters, the second would make 4 cells, so only the first one's
    // bytes are counted.
    if (cells + c.width > width) break;
    cells += c.width;
    i = c.end;
  }
  return i;
}

void ShowUtf8Rows(const std::string* rows, int rowCount, int firstChar, int width, int attr) {
  con::Console& console = con::Active();
  con::TextScreen& scr = console.Screen();
  const int row0 = console.CursorRow(), col0 = console.CursorCol();
  const uint8_t a = static_cast<uint8_t>(attr);
  for (int r = 0; r < rowCount; ++r) {
    const std::string_view text = rows[r];
    size_t i = uni::ByteOfChar(text, std::max(firstChar, 1) - 1);
    int cells = 0;
    while (i < text.size() && cells < width) {
      const uni::Cluster c = uni::NextCluster(text, i);
      if (cells + c.width > width) break;
      PutCluster(scr, row0 + r, col0 + cells, text, c, a);
      cells += c.width;
      i = c.end;
    }
    // Blanks overwrite what the row showed before, including the single cell left when a wide
    // character did not fit at the edge.
    for (; cells < width; ++cells) scr.Set(row0 + r, col0 + cells, con::Cell{' ', a});
  }
}

namespace {

// The matches from character startChar on, in order, until `take` says stop.
template <typename Take>
void EachUtf8Match(std::string_view row, const uni::FoldedSearch& term, bool wholeWord, int startChar, Take take) {
  // The characters are walked only as far as the hits need: `at` is the start of
  // character number `k` (0-based) and `before` the base of the one before it.
  size_t at = uni::ByteOfChar(row, std::max(startChar, 1) - 1);
  int k = std::max(startChar, 1) - 1;
  char32_t before = 0;
  if (k > 0) {
    // The base of the character before the start, for a whole-word term.
    size_t i = 0;
    for (int n = 0; n < k - 1; ++n) i = uni::NextCluster(row, i).end;
    before = uni::NextCluster(row, i).base;
  }
  for (uni::FoldedSearch::Hit hit = term.Find(row, at); hit.found(); hit = term.Find(row, at)) {
    while (at < hit.at) {
      const uni::Cluster c = uni::NextCluster(row, at);
      before = c.base;
      at = c.end;
      ++k;
    }
    if (at != hit.at) continue;  // begins inside a character
    size_t end = at;
    int chars = 0;
    char32_t after = 0;
    while (end < hit.at + hit.length) {
      end = uni::NextCluster(row, end).end;
      ++chars;
    }
    if (end < row.size()) after = uni::NextCluster(row, end).base;
    const bool whole = (k == 0 || !WordChar(before)) && (end >= row.size() || !WordChar(after));
    if (end == hit.at + hit.length && (!wholeWord || whole) && !take(Utf8Match{k + 1, chars})) return;
    // On from the next character.
    const uni::Cluster c = uni::NextCluster(row, at);
    before = c.base;
    at = c.end;
    ++k;
  }
}

}  // namespace

Utf8Match FindUtf8TermInRow(std::string_view row, const uni::FoldedSearch& term, bool wholeWord, int startChar) {
  Utf8Match first;
  EachUtf8Match(row, term, wholeWord, startChar, [&](Utf8Match m) {
    first = m;
    return false;
  });
  return first;
}

Utf8Match LastUtf8TermInRow(std::string_view row, const uni::FoldedSearch& term, bool wholeWord, int beforeChar) {
  Utf8Match last;
  EachUtf8Match(row, term, wholeWord, 1, [&](Utf8Match m) {
    if (m.charCol >= beforeChar) return false;
    last = m;
    return true;
  });
  return last;
}

Utf8Match FindUtf8TermInRow(std::string_view row, std::string_view foldedTerm, bool wholeWord, int startChar) {
  return FindUtf8TermInRow(row, uni::FoldedSearch(foldedTerm), wholeWord, startChar);
}

std::string Utf8FindTerm(std::string_view typedTerm) { return uni::FoldForFind(con::Cp437ToUtf8(typedTerm)); }

}  // namespace view
