#include "line_input.h"

#include <algorithm>
#include <cstdint>

#include "platform/bios_clock.h"
#include "platform/console.h"
#include "ui/input.h"

namespace ui {

namespace {

constexpr int kIdleWaitMs = 10;
constexpr int kRepeatAfterTicks = 2;

int EventCode(const con::Key& key) {
  if (key.ascii != 0) return key.ascii;
  int code = -static_cast<int>(key.scan);
  if (key.mods & (con::kLeftShift | con::kRightShift)) {
    if (code == -82) code = -48;       // SHIFT+INSERT acts as ALT+B
    else if (code == -83) code = -46;  // SHIFT+DELETE acts as ALT+C
  }
  return code;
}

bool Allowed(int ch, int filter, const std::string& set) {
  switch (filter) {
    case kFilterInteger: return std::string("1234567890- ").find(static_cast<char>(ch)) != std::string::npos;
    case kFilterNumber: return std::string("1234567890.^ed+-/ ").find(static_cast<char>(ch)) != std::string::npos;
    case kFilterSet: return set.find(static_cast<char>(ch)) != std::string::npos;
    default: return true;
  }
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

void WaitButtonsUp(con::Console& console) {
  if (!console.MousePresent()) return;
  ReadMouse();
  WaitRelease();
}

void DrawField(const std::string& buffer, int offset, int width, int row, int column, int attr) {
  con::Console& console = con::Active();
  console.HidePointer();
  for (int k = 0; k < width; ++k) {
    const size_t pos = static_cast<size_t>(offset - 1 + k);
    const uint8_t ch = pos < buffer.size() ? static_cast<uint8_t>(buffer[pos]) : ' ';
    if (attr == 255) {
      console.Screen().SetChar(row, column + k, ch);
    } else {
      console.Screen().Set(row, column + k, {ch, static_cast<uint8_t>(attr)});
    }
  }
  console.ShowPointer();
}

}  // namespace

void EditField(std::string& text, int width, int maxLength, int filter, int& exitKey, int row,
               int& column, int editAttr, int exitAttr, const std::string& filterSet) {
  con::Console& console = con::Active();
  if (width < 1) width = 1;
  if (maxLength < 1) maxLength = 1;
  const int lc = column;
  const int rc = lc + width - 1;

  const std::string initial = text.substr(0, static_cast<size_t>(maxLength));
  std::string buffer(static_cast<size_t>(maxLength), ' ');
  auto loadInitial = [&] {
    std::fill(buffer.begin(), buffer.end(), ' ');
    std::copy(initial.begin(), initial.end(), buffer.begin());
  };
  loadInitial();

  int offset = 1;
  int cursor = std::min(lc + static_cast<int>(initial.size()), rc);
  bool insert = true;
  console.SetCursorShape(6, 7);
  console.ShowCursor(true);
  // The field is on the screen before the wait for the buttons to come up.
  DrawField(buffer, 1, width, row, lc, editAttr);
  console.SetCursor(row, cursor);
  WaitButtonsUp(console);

  bool redraw = false;
  bool wasHeld = false;
  uint32_t pressTick = 0;
  int code = 0;

  // After a cursor move: keep it in the field, scrolling by `step`.
  auto bound = [&](int step) {
    if (cursor > rc) {
      cursor = rc;
      offset += step;
      redraw = true;
    } else if (cursor < lc) {
      cursor = lc;
      offset -= step;
      redraw = true;
    }
  };

  for (;;) {
    const int highest = std::max(1, maxLength - width + 1);
    if (offset > highest) offset = highest;
    if (offset < 1) offset = 1;
    if (redraw) {
      DrawField(buffer, offset, width, row, lc, editAttr);
      redraw = false;
    }
    console.SetCursor(row, cursor);

    int key = 0;
    // a key ends a press whose release never came; it is read right below
    if (console.MousePresent() && LastMouse().buttons != 0) KeyEndsPress(false);
    con::Key k;
    if (console.PollKey(&k)) key = EventCode(k);

    bool idle = key == 0;
    // A key read in this pass is acted on first; a held button is seen again next pass.
    if (key == 0 && console.MousePresent()) {
      const con::MouseState m = ReadMouse();
      if (m.buttons == con::kLeftButton && m.row == row) {
        idle = false;
        if (m.col >= lc && m.col <= rc) cursor = m.col;
        if (!wasHeld) {
          wasHeld = true;
          pressTick = bios::Ticks();
        } else if (bios::Ticks() - pressTick > static_cast<uint32_t>(kRepeatAfterTicks)) {
          if (cursor == rc) {
            ++cursor;
            bound(1);
          } else if (cursor == lc) {
            --cursor;
            bound(1);
          }
        }
      } else if (m.buttons == con::kLeftButton) {
        WaitButtonsUp(console);
        code = 1000;
        break;
      } else if (m.buttons == con::kRightButton) {
        WaitButtonsUp(console);
        code = 27;
        break;
      } else {
        wasHeld = false;
      }
    }

    const int pos = cursor + offset - lc;  // 1-based buffer position under the cursor
    if (key >= 32 && key <= 255) {
      int ch = key;
      if (filter == kFilterUpper && ch >= 'a' && ch <= 'z') ch -= 32;
      if (Allowed(ch, filter, filterSet) && pos >= 1 && pos <= maxLength) {
        if (insert) {
          buffer.insert(buffer.begin() + (pos - 1), static_cast<char>(ch));
          buffer.pop_back();
        } else {
          buffer[static_cast<size_t>(pos - 1)] = static_cast<char>(ch);
        }
        ++cursor;
        redraw = true;
        bound(1);
      }
    } else {
      switch (key) {
        case 0: break;
        case 8:
          if (pos > 1) {
            if (insert) {
              buffer.erase(buffer.begin() + (pos - 2));
              buffer.push_back(' ');
            } else {
              buffer[static_cast<size_t>(pos - 2)] = ' ';
            }
            --cursor;
            redraw = true;
            bound(1);
          }
          break;
        case -83:
          if (pos >= 1 && pos <= maxLength) {
            buffer.erase(buffer.begin() + (pos - 1));
            buffer.push_back(' ');
            redraw = true;
          }
          break;
        case -75: --cursor; bound(1); break;
        case -77: ++cursor; bound(1); break;
        case -71:
          offset = 1;
          cursor = lc;
          redraw = true;
          break;
        case -79: {
          const size_t last = buffer.find_last_not_of(' ');
          const int u = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
          if (u > width) {
            offset = u - width;
            cursor = rc + 1;
          } else {
            offset = 1;
            cursor = lc + u;
          }
          redraw = true;
          bound(1);
          break;
        }
        case -116: cursor += width - 1; bound(width - 1); break;
        case -115: cursor -= width - 1; bound(width + 1); break;
        case -82:
          insert = !insert;
          if (insert) console.SetCursorShape(6, 7);
          else console.SetCursorShape(0, 7);
          break;
        case -48:
          loadInitial();
          offset = 1;
          cursor = std::min(lc + static_cast<int>(initial.size()), rc);
          redraw = true;
          break;
        case -46:
          std::fill(buffer.begin(), buffer.end(), ' ');
          offset = 1;
          cursor = lc;
          redraw = true;
          break;
        case 13: case 9: case -15: case -72: case -80: case -73: case -81: case 27:
          code = key;
          break;
        default: break;
      }
      if (code != 0) break;
    }
    if (idle) console.WaitForInput(con::Console::kUntilInput);  // no timer runs while idle
  }

  const bool accepted = code != 27;
  if (accepted) {
    text = Trimmed(buffer);
  } else {
    loadInitial();
  }
  const int highest = std::max(1, maxLength - width + 1);
  offset = std::clamp(offset, 1, highest);
  DrawField(buffer, offset, width, row, lc, exitAttr);
  console.ShowCursor(false);
  if (accepted) console.SetCursor(1, 1);
  exitKey = code;
  column = cursor;
}

}  // namespace ui
