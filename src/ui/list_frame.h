// The list window at the right edge of the screen that the directory list and the
// archive browser share: frame, title, scroll arrows, the main frame and the path line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/look.h"

namespace ui {

// The width of a list entry as it is kept (8.3 name, marks, tag): the box's inside at
// 80 columns.
constexpr int kListEntryWidth = 13;
// Ends a name cut to fit the box.
constexpr char kCutMark = static_cast<char>(0xAF);

// The list box: its frame (top,left)-(bottom,right), the items inside. Top and right
// margin stay as on the 80x25 screen ((3,62)-(21,76)), the bottom follows the rows
// and a wider box grows to the left.
struct ListBox {
  int top = 3, left = 62, bottom = 21, right = 76;
  int ItemRow() const { return top + 1; }
  int ItemCol() const { return left + 1; }
  int Rows() const { return bottom - top - 1; }
  int Width() const { return right - left - 1; }
};

// The box on the screen now for items `width` columns wide: never narrower than an
// entry, never closer than 4 columns to the left edge.
ListBox ListBoxFor(int width);
// Whether the screen has room for names beyond the entries (wider than 80 columns).
bool ListShowsLongNames();
// The item width for these long names (CP437, empty: the entry alone), as ListBoxFor
// takes it: room for the longest name with its mark and tag column.
int ListItemWidth(const std::vector<std::string>& longNames);
// An item `width` columns wide: without a long name the entry, its tag (13th column)
// moved to the last column; with one, the name (cut with kCutMark when it is longer
// than the room), then `mark`, then the tag.
std::string WideListItem(const std::string& entry, const std::string& longName, char mark, int width);

// Shadow, frame `box` with the title centred on its top, cleared inside, scroll
// arrows, the main frame (1,1)-(R-2,C) and `pathLine` on row R-1; then waits for the
// mouse buttons to be released.
void DrawListFrame(const Look& s, const ListBox& box, std::string_view title, std::string_view pathLine);
// The whole screen cleared, for a list window laid out anew at another size.
void ClearForListFrame(const Look& s);

// A left click (`code` from ChooseFromList) beside the items: on an arrow or above the
// box moves the highlight up, on the other arrow or below it down (an arrow waits for
// the release). Other clicks change nothing.
void ScrollByClick(const ListBox& box, int row, int col, int code, int& current, int& top, int count);
// Top moved so that `current` is among the `rows` items shown, and the box full when
// the items allow it (after a resize).
void KeepInView(int current, int& top, int count, int rows);

}  // namespace ui
