// The pick list of the directory list, the archive list and the printer
// configurations. The caller draws the frame and the prompt and calls this in a loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/keys.h"

namespace ui {

// Return codes besides keys (1..255) and extended keys (minus the scan code).
constexpr int kListLeftClick = kEventLeft;
constexpr int kListRightClick = kEventRight;
constexpr int kListMiddleClick = kEventMiddle;
constexpr int kListDoubleClick = 1003;
// The screen took a new size (only for a list that asks for it): the caller lays its
// window out again and calls again.
constexpr int kListResize = kEventResize;

// Arguments in their fixed order, by reference: `first` is item 1; `current` and `top`
// are 1-based item numbers (in and out); `count` holds the item count on entry and
// the return code on return; `row`/`column` are the window's top-left cell on entry
// and the mouse cell on return with 1000-1002. Returns the code as well.
// Called with the list's first item and the highlighted item (1-based) each time the
// items are drawn, to show more about it elsewhere (the host name of an alias on the
// path line); the hook tells its own list from others (a list opened from it) by
// `first`. The previous hook comes back when the guard ends.
using HighlightFn = std::function<void(const std::string* first, int current)>;
class ListHighlightHook {
 public:
  explicit ListHighlightHook(HighlightFn hook);
  ~ListHighlightHook();
  ListHighlightHook(const ListHighlightHook&) = delete;
  ListHighlightHook& operator=(const ListHighlightHook&) = delete;

 private:
  HighlightFn previous_;
};

// What a list may ask for besides its items: `shown`, when not null, holds the text
// drawn (and clicked) for each item in place of the item itself; `resizeEnds` makes a
// new screen size end the choice with kListResize.
// `unicode`, beside `shown`, holds for each item one character per cell: 0 where the
// shown byte is drawn, else a character outside the page (con::kWideTail for the
// right half of a wide one).
struct ListExtras {
  const std::string* shown = nullptr;
  bool resizeEnds = false;
  const std::u32string* unicode = nullptr;
};

int ChooseFromList(const std::string* first, int& current, int& top, int& count, const int& normalAttr,
                   const int& highlightAttr, const int& visibleRows, int& row, int& column,
                   const ListExtras& extras = {});

}  // namespace ui
