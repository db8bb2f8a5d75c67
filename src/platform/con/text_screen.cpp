/*
 * Keeps the text screen in one vector of cells and converts its characters between code page 437,
 * Unicode and UTF-8. Cell access goes through InScreen and Index, which turn 1-based positions
 * into vector offsets, while Word, CopyRect and PasteRect carry cells as 16-bit words. Those words
 * hold just the character and attribute; AppendCellExtra and ReadCellExtra carry the Unicode part
 * beside them. Dump and ScreenReport build on RowText and so show the page-437 bytes.
 */
#include "platform/con/text_screen.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace con {
namespace {

// Index 0 shows as a blank, as on the PC screen.
const char16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};


// Built on the first call and never freed, so it stays usable while other static objects are
// destroyed.
const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<char32_t, uint8_t>;
    // Byte 0 only borrows the blank's glyph: a blank maps back to 32.
    for (int i = 1; i < 256; ++i) (*t)[kCp437[i]] = static_cast<uint8_t>(i);
    return t;
  }();
  return *table;
}

}  // namespace

bool TextScreen::InScreen(int row, int col) const {
  return row >= 1 && row <= rows_ && col >= 1 && col <= cols_;
}

size_t TextScreen::Index(int row, int col) const {
  // Does no check of its own: callers test InScreen first or loop within the bounds. With 80
  // columns, row 2, column 1 is offset 80.
  return static_cast<size_t>(row - 1) * static_cast<size_t>(cols_) + static_cast<size_t>(col - 1);
}

void TextScreen::Resize(int rows, int cols) {
  // Raised before the comparison, so asking an 80x25 screen for 10x10 changes nothing.
  rows = std::max(rows, kMinRows), cols = std::max(cols, kMinCols);
  if (rows == rows_ && cols == cols_) return;
  // A new width moves the start of each row, so cells are copied one by one: going from 80 to 120
  // columns, row 2 moves from offset 80 to 120.
  std::vector<Cell> resized(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  for (int row = 1; row <= std::min(rows, rows_); ++row)
    for (int col = 1; col <= std::min(cols, cols_); ++col)
      resized[static_cast<size_t>(row - 1) * static_cast<size_t>(cols) + static_cast<size_t>(col - 1)] =
          cells[Index(row, col)];
  cells = std::move(resized);
  // Index uses cols_, so the old size must stand until the copy is done, and the new one must be
  // in place before the loop below.
  rows_ = rows, cols_ = cols;
  // A wide character cut at the new right edge would have no second half.
  for (int row = 1; row <= rows_; ++row) {
    Cell& last = cells[Index(row, cols_)];
    // The attribute stays, so the background colour does not break at the edge.
    if (last.wide) last = Cell{' ', last.attr};
  }
}

Cell TextScreen::Get(int row, int col) const {
  if (!InScreen(row, col)) return Cell{};
  return cells[Index(row, col)];
}

void TextScreen::Set(int row, int col, Cell c) {
  // Writes this one cell: whoever places a wide character must set both its head and the kWideTail
  // cell after it.
  if (InScreen(row, col)) cells[Index(row, col)] = c;
}

void TextScreen::SetChar(int row, int col, uint8_t ch) {
  if (!InScreen(row, col)) return;
  Cell& c = cells[Index(row, col)];
  c.ch = ch;
  // A Unicode character left in uc would still be shown in place of ch, so both Unicode fields are
  // cleared; the attribute stays.
  c.wide = false;
  c.uc = {};
}

void AppendCellExtra(const Cell& c, std::vector<uint16_t>* out) {
  // One word for the flag and two for each of the three code points make the 7 of kExtraWords. The
  // low half goes first: kWideTail, 0x110000, becomes 0x0000, 0x0011.
  out->push_back(c.wide ? 1 : 0);
  for (char32_t cp : c.uc) {
    out->push_back(static_cast<uint16_t>(cp & 0xFFFF));
    out->push_back(static_cast<uint16_t>(cp >> 16));
  }
}

void ReadCellExtra(const uint16_t* words, Cell* c) {
  // Reads kExtraWords words without a check, so the caller must have that many. ch and attr are
  // left alone, as they travel in the cell's own word.
  c->wide = words[0] != 0;
  for (size_t i = 0; i < c->uc.size(); ++i) c->uc[i] = char32_t{words[1 + 2 * i]} | char32_t{words[2 + 2 * i]} << 16;
}

void TextScreen::SetAttr(int row, int col, uint8_t attr) {
  if (InScreen(row, col)) cells[Index(row, col)].attr = attr;
}

void TextScreen::Fill(Cell c) { std::fill(cells.begin(), cells.end(), c); }

std::string TextScreen::Dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    out += Cp437ToUtf8(RowText(row));
    out += '\n';
  }
  return out;
}

std::string TextScreen::RowText(int row) const {
  // A row outside the screen gives a full line of blanks, so the length is cols_ in each case.
  std::string text(static_cast<size_t>(cols_), ' ');
  if (row < 1 || row > rows_) return text;
  for (int col = 1; col <= cols_; ++col) text[col - 1] = static_cast<char>(cells[Index(row, col)].ch);
  return text;
}

uint16_t TextScreen::Word(int row, int col) const {
  Cell c = Get(row, col);
  // Character 'A' with attribute 0x1E gives 0x1E41. A position outside the screen gives the
  // default blank, 0x0720.
  return static_cast<uint16_t>(c.attr << 8 | c.ch);
}

void TextScreen::SetWord(int row, int col, uint16_t word) {
  // Builds a new cell, so a Unicode character that stood here is dropped.
  Set(row, col, Cell{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)});
}

std::vector<uint16_t> TextScreen::CopyRect(int top, int left, int bottom, int right) const {
  std::vector<uint16_t> words;
  top = std::max(top, 1), left = std::max(left, 1);
  // A rectangle wholly outside ends up with its bounds crossed, the loops do not run and the
  // result is empty.
  bottom = std::min(bottom, rows_), right = std::min(right, cols_);
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) words.push_back(Word(row, col));
  return words;
}

void TextScreen::PasteRect(int top, int left, int bottom, int right,
                           const std::vector<uint16_t>& words) {
  // Clips as CopyRect does and takes the words in the same order, so it needs the same bounds and
  // the same screen size for each word to return to its place.
  top = std::max(top, 1), left = std::max(left, 1);
  bottom = std::min(bottom, rows_), right = std::min(right, cols_);
  size_t i = 0;
  // If the words run out, the remaining cells keep what they had.
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right && i < words.size(); ++col) SetWord(row, col, words[i++]);
}

std::string ScreenReport(const TextScreen& screen) {
  // Four blanks, as wide as the row label below up to row 99, so the ruler stands over its
  // columns.
  std::string out = "    ";
  // Marks the tens: column 20 gets '2' and column 100 gets '0', since a single digit fits above
  // each column.
  for (int col = 1; col <= screen.Cols(); ++col) out += col % 10 == 0 ? static_cast<char>('0' + col / 10 % 10) : ' ';
  out += "\n    ";
  for (int col = 1; col <= screen.Cols(); ++col) out += static_cast<char>('0' + col % 10);
  out += '\n';
  for (int row = 1; row <= screen.Rows(); ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d |", row);
    out += label;
    out += Cp437ToUtf8(screen.RowText(row));
    out += "|\n";
  }
  return out;
}

char32_t Cp437ToUnicode(uint8_t ch) { return kCp437[ch]; }

int UnicodeToCp437(char32_t cp) {
  const auto& table = ReverseTable();
  auto it = table.find(cp);
  // 0 can mean "not in the page" because the table holds no entry for byte 0.
  return it == table.end() ? 0 : it->second;
}

void AppendUtf8(char32_t cp, std::string* out) {
  // The size of the code point sets the length: U+2500 takes three bytes, E2 94 80. The value
  // itself is not checked, so a caller must keep the marker kWideTail out.
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // The table's code points are all below 0x10000, so a character takes at most three bytes and
  // the string does not grow again.
  out.reserve(cp437.size() * 3);
  for (char c : cp437) AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(c)), &out);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    uint8_t b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {  // plain ASCII, control codes included, passes unchanged
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // The lead byte tells how many bytes follow. A continuation byte, 0x80 to 0xBF, cannot start a
    // character and gives -1, which fails the test below.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    char32_t cp = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : (b & 0x1F);
    // The last byte of the sequence must lie inside the text, so that the loop below does not read
    // past its end: a lone 0xC3 at the end fails here.
    bool ok = extra > 0 && i + static_cast<size_t>(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      uint8_t nb = static_cast<uint8_t>(utf8[i + k]);
      if ((nb & 0xC0) != 0x80) ok = false;
      else cp = cp << 6 | (nb & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Skips just the one bad byte, so what follows is read afresh: a cut-off E2 94 gives two
      // '?', and a letter after it survives.
      ++i;
      continue;
    }
    int ch = UnicodeToCp437(cp);
    // A well-formed character outside the page gives a single '?' for its whole sequence.
    out.push_back(ch ? static_cast<char>(ch) : '?');
    i += extra + 1;
  }
  return out;
}

}  // namespace con
