/*
 * Places a list's box by the current screen size, paints it inside the main frame, formats the
 * items to its width and turns clicks on its edges into scrolling. The scroll functions share one
 * state, the 1-based highlighted item and the first visible item, which the caller owns and passes
 * by reference. The last box drawn is remembered between calls, for all lists together.
 */
#include "ui/list_frame.h"

#include <algorithm>

#include "platform/con/console.h"
#include "platform/con/text_screen.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace ui {

namespace {

// The leftmost column the box's left edge may take.
constexpr int kLeftmost = 5;

void ScrollUp(int& current, int& top) {
  --current;
  if (current < top && top > 1) --top;
  if (current < 1) current = 1;
}

// The window moves only when the highlight leaves it, and stops at count - rows + 1: with 20 items
// in 10 rows, top 10 and current 19, a step gives 20 and 11; the next changes nothing.
void ScrollDown(int& current, int& top, int count, int rows) {
  ++current;
  if (current >= top + rows && count - rows >= top) ++top;
  if (current > count) current = count;
}

}  // namespace

ListBox ListBoxFor(int width) {
  ListBox box;
  box.right = ScreenCols() - 4;
  box.bottom = ScreenRows() - 4;
  // The columns between the borders number `width`: right 76 and width 40 give left 35, so items
  // fill 36 to 75.
  box.left = std::max(kLeftmost, box.right - 1 - std::max(width, kListEntryWidth));
  return box;
}

bool ListShowsLongNames() { return ScreenCols() > con::kMinCols; }

int ListItemWidth(const std::vector<std::string>& longNames) {
  size_t longest = 0;
  for (const std::string& name : longNames) longest = std::max(longest, name.size());
  // The two extra columns hold the mark and the tag that WideListItem puts after the name.
  const int wanted = longest == 0 ? kListEntryWidth : static_cast<int>(longest) + 2;
  return std::max(kListEntryWidth, std::min(wanted, ListBoxFor(wanted).Width()));
}

std::string WideListItem(const std::string& entry, const std::string& longName, char mark, int width) {
  std::string e = entry;
  e.resize(kListEntryWidth, ' ');
  const char tag = e[kListEntryWidth - 1];
  std::string item;
  if (longName.empty()) {
    item = e.substr(0, kListEntryWidth - 1);
  } else {
    // Width 40 leaves 38 for the name; a name of 50 keeps its first 37 characters before the cut
    // mark.
    const size_t room = static_cast<size_t>(std::max(width - 2, 1));
    item = longName.size() > room ? longName.substr(0, room - 1) + kCutMark : longName;
    item.resize(room, ' ');
    item += mark;
  }
  item.resize(static_cast<size_t>(std::max(width, kListEntryWidth)) - 1, ' ');
  return item + tag;
}

void DrawListFrame(const Look& s, const ListBox& box, std::string_view title, std::string_view pathLine) {
  con::Console& console = con::Active();
  const int rows = ScreenRows(), cols = ScreenCols();
  console.HidePointer();
  // A box wider than this one (another list's, the one before) leaves no frame
  // behind: its place inside the main frame is cleared first.
  static ListBox last;
  if (last.left < box.left) {
    // One more row and two more columns take the old shadow along; the limits spare the main
    // frame's border.
    ClearRect(std::max(2, last.top), std::max(2, last.left), std::min(rows - 3, last.bottom + 1),
              std::min(cols - 1, last.right + 2), s.TextColor);
  }
  last = box;
  if (s.Shadow != 0) PaintRect(box.top + 1, box.left + 2, box.bottom + 1, box.right + 2, 8);
  DrawBox(box.top, box.left, box.bottom, box.right, s.LBBorder, s.LBBorderColor);
  PutText(title, box.top, (box.left + box.right) / 2 - static_cast<int>(title.size()) / 2, s.LBBorderColor);
  ClearRect(box.top + 1, box.left + 1, box.bottom - 1, box.right - 1, s.LBTextColor);
  PutText("\x1e", box.top + 1, box.right, s.LBBorderColor);
  PutText("\x1f", box.bottom - 1, box.right, s.LBBorderColor);
  DrawBox(1, 1, rows - 2, cols, s.Border, s.BorderColor);
  PutText(pathLine, rows - 1, 1, s.LBCsrColor);
  console.ShowPointer();
  WaitRelease();
}

void ClearForListFrame(const Look& s) {
  con::Active().HidePointer();
  ClearRect(1, 1, ScreenRows(), ScreenCols(), s.TextColor);
  con::Active().ShowPointer();
}

void ScrollByClick(const ListBox& box, int row, int col, int code, int& current, int& top, int count) {
  const int rows = box.Rows();
  // The arrows wait for the release, so a press moves one item; the strips above and below don't,
  // so a held button can scroll again on the next call.
  if (MouseInBox(box.top + 1, box.right, box.top + 1, box.right, row, col, code)) {
    ScrollUp(current, top);
    WaitRelease();
  } else if (MouseInBox(box.bottom - 1, box.right, box.bottom - 1, box.right, row, col, code)) {
    ScrollDown(current, top, count, rows);
    WaitRelease();
  } else if (MouseInBox(1, box.left, box.top, box.right, row, col, code)) {
    ScrollUp(current, top);
  } else if (MouseInBox(box.bottom, box.left, BarRow(), box.right, row, col, code)) {
    ScrollDown(current, top, count, rows);
  }
}

void KeepInView(int current, int& top, int count, int rows) {
  if (current >= top + rows) top = current - rows + 1;
  // Leaves no empty rows below the last item when the window has grown: top 15 of 20 items in 10
  // rows becomes 11.
  top = std::min(top, std::max(1, count - rows + 1));
  top = std::max(1, std::min(top, current));
}

}  // namespace ui
