#include "list_chooser.h"

#include <algorithm>

#include "platform/bios/bios_clock.h"
#include "platform/con/console.h"
#include "ui/input.h"

namespace ui {

namespace {

// Scan codes the chooser moves by itself.
constexpr uint8_t kScanHome = con::scan::kHome, kScanUp = con::scan::kUp, kScanPgUp = con::scan::kPgUp,
                  kScanEnd = con::scan::kEnd, kScanDown = con::scan::kDown, kScanPgDn = con::scan::kPgDn;

// An idle wait ends with the next input: presses and releases are queued as they
// come, and nothing here runs on a timer.
constexpr int kIdleWaitMs = con::Console::kUntilInput;

// Mouse reads are counted to tell a new left press from a held button: the read at
// which the left button was last seen not held alone outlives a call, so a button
// still held from before the call never counts as a new press. Counting reads rather
// than clock ticks keeps a release and a press that come within one tick (both
// clicks of a double click in one burst of input) apart.
uint64_t mouseReads = 0;
uint64_t lastNotAlone = 0;

HighlightFn& HighlightHook() {
  static HighlightFn hook;
  return hook;
}

void DrawItems(const std::string* first, const std::string* shown, const std::u32string* unicode, int current,
               int top, int bottom, int normal, int highlight, int row, int column) {
  con::Console& console = con::Active();
  con::TextScreen& screen = console.Screen();
  console.HidePointer();
  for (int i = top; i <= bottom; ++i) {
    const std::string& text = shown[i - 1];
    const std::u32string* cells = unicode != nullptr && !unicode[i - 1].empty() ? &unicode[i - 1] : nullptr;
    const uint8_t attr = static_cast<uint8_t>(i == current ? highlight : normal);
    const int r = row + (i - top);
    for (size_t k = 0; k < text.size(); ++k) {
      const int c = column + static_cast<int>(k);
      const char32_t uc = cells != nullptr && k < cells->size() ? (*cells)[k] : 0;
      if (uc != 0 && attr != 255) {
        con::Cell cell{static_cast<uint8_t>(text[k]), attr};
        cell.uc[0] = uc;
        cell.wide = k + 1 < cells->size() && (*cells)[k + 1] == con::kWideTail;
        if (uc == con::kWideTail) cell.ch = ' ';
        screen.Set(r, c, cell);
      } else if (attr == 255) {
        screen.SetChar(r, c, static_cast<uint8_t>(text[k]));
      } else {
        screen.Set(r, c, {static_cast<uint8_t>(text[k]), attr});
      }
    }
  }
  if (HighlightHook()) HighlightHook()(first, current);
  console.ShowPointer();
}

}  // namespace

ListHighlightHook::ListHighlightHook(HighlightFn hook) : previous_(std::move(HighlightHook())) {
  HighlightHook() = std::move(hook);
}

ListHighlightHook::~ListHighlightHook() { HighlightHook() = std::move(previous_); }

int ChooseFromList(const std::string* first, int& current, int& top, int& count, const int& normalAttr,
                   const int& highlightAttr, const int& visibleRows, int& row, int& column,
                   const ListExtras& extras) {
  con::Console& console = con::Active();
  const std::string* shown = extras.shown != nullptr ? extras.shown : first;
  const int n = count;
  int c = current, t = top;

  uint32_t lastPress = bios::Ticks();
  uint32_t previousPress = lastPress;
  uint64_t lastPressRead = mouseReads;
  bool doubleClick = false;

  int b = std::min(visibleRows, n) - 1 + t;
  b = std::min(b, n);
  if (c < t) c = t;
  if (c > b) c = b;

  auto finish = [&](int code) {
    current = c;
    top = t;
    count = code;
    return code;
  };

  DrawItems(first, shown, extras.unicode, c, t, b, normalAttr, highlightAttr, row, column);
  for (;;) {
    if (doubleClick) return finish(kListDoubleClick);
    // A resize that came while the caller worked goes before the next key.
    if (extras.resizeEnds && TakeResize()) return finish(kListResize);

    con::Key key;
    if (console.PollCommandKey(&key)) {
      if (key.ascii != 0) return finish(key.ascii);
      switch (key.scan) {
        case kScanDown:
          if (c == n) break;
          ++c;
          if (c > b) ++t, ++b;
          break;
        case kScanUp:
          if (c == 1) break;
          --c;
          if (c < t) --t, --b;
          break;
        case kScanHome:
          c = 1;
          b -= t - 1;
          t = 1;
          break;
        case kScanEnd:
          c = n;
          t += n - b;
          b = n;
          break;
        case kScanPgUp: {
          int p = b - t + 1;
          if (p >= t) p = t - 1;
          c -= p, t -= p, b -= p;
          break;
        }
        case kScanPgDn: {
          int p = b - t + 1;
          if (b + p > n) p = n - b;
          c += p, t += p, b += p;
          break;
        }
        default:
          return finish(ExtendedKey(key.scan));
      }
      DrawItems(first, shown, extras.unicode, c, t, b, normalAttr, highlightAttr, row, column);
      continue;
    }

    if (extras.resizeEnds && TakeResize()) return finish(kListResize);
    if (!console.MousePresent()) {
      console.WaitForInput(kIdleWaitMs);
      continue;
    }
    const con::MouseState mouse = console.Mouse();
    const uint32_t now = bios::Ticks();
    const uint64_t read = ++mouseReads;
    if (mouse.buttons != con::kLeftButton) {
      lastNotAlone = read;
      if (mouse.buttons == con::kRightButton || mouse.buttons == con::kMiddleButton) {
        row = mouse.row;
        column = mouse.col;
        return finish(mouse.buttons == con::kRightButton ? kListRightClick : kListMiddleClick);
      }
      console.WaitForInput(kIdleWaitMs);
      continue;
    }

    const int itemRow = mouse.row - row + t;  // item under the pointer, if any
    bool onItem = mouse.row >= row && itemRow <= b;
    if (onItem) {
      const int length = static_cast<int>(shown[itemRow - 1].size());
      onItem = mouse.col >= column && mouse.col < column + length;
    }
    if (!onItem) {
      row = mouse.row;
      column = mouse.col;
      return finish(kListLeftClick);
    }
    if (lastPressRead < lastNotAlone) {  // a new press, not a held button
      lastPressRead = read;
      previousPress = lastPress;
      lastPress = now;
      if (static_cast<int64_t>(now) - 8 < static_cast<int64_t>(previousPress)) doubleClick = true;
    }
    if (itemRow != c) {
      c = itemRow;
      DrawItems(first, shown, extras.unicode, c, t, b, normalAttr, highlightAttr, row, column);
    } else if (!doubleClick) {
      console.WaitForInput(kIdleWaitMs);
    }
  }
}

}  // namespace ui
