/*
 * Draws on the active console's screen cell by cell. Each write is checked against the screen's
 * size, so a text, rectangle or box that reaches over an edge is clipped there and not refused.
 * The console is looked up on each access, so no size or screen reference is kept between calls. A
 * pop-up is bracketed by SaveRect before and RestoreRect after, both with the same rectangle.
 */
#include "ui/screen.h"

#include "platform/con/console.h"

namespace ui {

namespace {

con::TextScreen& Scr() { return con::Active().Screen(); }

bool OnScreen(int row, int col) {
  return row >= 1 && row <= Scr().Rows() && col >= 1 && col <= Scr().Cols();
}

// Attribute 255 means "keep the colour" here, so it cannot be written as a colour of its own.
void PutCell(int row, int col, uint8_t ch, int attr) {
  if (!OnScreen(row, col)) return;
  Scr().SetChar(row, col, ch);
  if (attr != kKeepAttr) Scr().SetAttr(row, col, static_cast<uint8_t>(attr));
}

}  // namespace

int ScreenRows() { return Scr().Rows(); }
int ScreenCols() { return Scr().Cols(); }
int BarRow() { return Scr().Rows(); }

void PutText(std::string_view text, int row, int col, int attr) {
  for (size_t i = 0; i < text.size(); ++i)
    PutCell(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
}

void PutTextHidden(std::string_view text, int row, int col, int attr) {
  con::Active().HidePointer();
  PutText(text, row, col, attr);
  con::Active().ShowPointer();
}

void ClearRect(int top, int left, int bottom, int right, int attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) PutCell(r, c, ' ', attr);
}

void PaintRect(int top, int left, int bottom, int right, int attr) {
  if (attr == kKeepAttr) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (OnScreen(r, c)) Scr().SetAttr(r, c, static_cast<uint8_t>(attr));
}

std::string BoxChars(int style) {
  switch (style) {
    case 1: return "\xC4\xB3\xDA\xBF\xC0\xD9";
    case 2: return "\xCD\xBA\xC9\xBB\xC8\xBC";
    case 3: return "\xCD\xB3\xD5\xB8\xD4\xBE";
    case 4: return "\xC4\xBA\xD6\xB7\xD3\xBD";
    // The style's low byte is the character itself: style 32 gives a frame of six blanks.
    default: return std::string(6, static_cast<char>(static_cast<uint8_t>(style)));
  }
}

void DrawBox(int top, int left, int bottom, int right, int style, int attr) {
  const std::string b = BoxChars(style);
  auto ch = [&b](int i) { return static_cast<uint8_t>(b[i]); };
  for (int c = left + 1; c < right; ++c) {
    PutCell(top, c, ch(0), attr);
    PutCell(bottom, c, ch(0), attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    PutCell(r, left, ch(1), attr);
    PutCell(r, right, ch(1), attr);
  }
  PutCell(top, left, ch(2), attr);
  PutCell(top, right, ch(3), attr);
  PutCell(bottom, left, ch(4), attr);
  PutCell(bottom, right, ch(5), attr);
}

// Cells of UTF-8 text follow the words as kExtraWords words per cell, so that a
// pop-up over the view gives its characters back.
void SaveRect(int top, int left, int bottom, int right, ScreenBuffer* buffer) {
  buffer->clear();
  bool unicode = false;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const con::Cell cell = Scr().Get(r, c);
      buffer->push_back(static_cast<uint16_t>(cell.attr << 8 | cell.ch));
      unicode |= cell.uc[0] != 0;
    }
  // Plain text stays at one word per cell; RestoreRect tells the two forms apart by the buffer's
  // length alone.
  if (!unicode) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) con::AppendCellExtra(Scr().Get(r, c), buffer);
}

void RestoreRect(int top, int left, int bottom, int right, const ScreenBuffer& buffer) {
  // A 2 by 3 rectangle has 6 cells: 6 words mean plain text, 6 * (1 + kExtraWords) mean that the
  // extra words follow. An inverted rectangle counts as 0 cells, which keeps a negative product
  // out of the comparison below.
  const size_t cells = top <= bottom && left <= right ? static_cast<size_t>(bottom - top + 1) * (right - left + 1) : 0;
  const bool unicode = cells > 0 && buffer.size() == cells * (1 + con::kExtraWords);
  size_t i = 0;
  // The index advances for cells off the screen too, so the others still get their own words when
  // the screen has shrunk since SaveRect.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right && i < buffer.size(); ++c, ++i)
      if (OnScreen(r, c)) {
        con::Cell cell{static_cast<uint8_t>(buffer[i] & 0xFF), static_cast<uint8_t>(buffer[i] >> 8)};
        if (unicode) con::ReadCellExtra(&buffer[cells + i * con::kExtraWords], &cell);
        Scr().Set(r, c, cell);
      }
}

void ShowRows(const std::string* firstLine, int rowCount, int firstCol, int width, int attr) {
  const int row0 = con::Active().CursorRow(), col0 = con::Active().CursorCol();
  // A firstCol of 5 skips four characters. A line that ends before that point gives a row of
  // blanks, which wipes what the row showed before.
  const size_t from = firstCol > 1 ? static_cast<size_t>(firstCol - 1) : 0;
  for (int i = 0; i < rowCount; ++i) {
    const std::string& line = firstLine[i];
    std::string_view part = from < line.size() ? std::string_view(line).substr(from) : "";
    PutText(PadRight(part, width), row0 + i, col0, attr);
  }
}

std::string PadRight(std::string_view text, int width) {
  // A negative width would become a huge size_t below, so it ends here with an empty text.
  if (width <= 0) return {};
  std::string s(text.substr(0, static_cast<size_t>(width)));
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

void DrawPopupWindow(int top, int left, int height, int width, int style, int frameAttr,
                     int textAttr, int shadow, std::string_view title) {
  // Painted first because the window covers most of it. With top 3, left 5, height 18 and width 70
  // the frame is (3,5)-(22,76) and the shadow (4,7)-(23,78), so only row 23 and columns 77-78 stay
  // visible.
  if (shadow != 0) PaintRect(top + 1, left + 2, top + height + 2, left + width + 3, 8);
  ClearRect(top + 1, left + 1, top + height, left + width, textAttr);
  DrawBox(top, left, top + height + 1, left + width + 1, style, frameAttr);
  if (!title.empty()) PutText(title, top, left + 3, frameAttr);
}

}  // namespace ui
