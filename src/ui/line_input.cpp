#include "line_input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/bios/bios_clock.h"
#include "platform/con/console.h"
#include "ui/input.h"
#include "ui/keys.h"

namespace ui {

namespace {

constexpr int kIdleWaitMs = 10;
constexpr int kRepeatAfterTicks = 2;

int EventCode(const con::Key& key) {
  if (key.ascii != 0) return key.ascii;
  int code = ExtendedKey(key.scan);
  if (key.mods & (con::kLeftShift | con::kRightShift)) {
    if (code == kKeyIns) code = kKeyAltB;       // SHIFT+INSERT acts as ALT+B
    else if (code == kKeyDel) code = kKeyAltC;  // SHIFT+DELETE acts as ALT+C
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

void WaitButtonsUp(con::Console& console) {
  if (!console.MousePresent()) return;
  ReadMouse();
  WaitRelease();
}

// One cell of the field: a page-437 byte (a page field) or a character with the
// marks joined to it (a Unicode field), or the right half of a wide character.
struct Slot {
  char32_t ch = ' ';
  std::array<char32_t, 2> marks{};
  bool operator==(const Slot&) const = default;
};
const Slot kBlank{};
constexpr char32_t kTail = con::kWideTail;
using Slots = std::vector<Slot>;

// The screen cell of a slot over the cell `cell` (its attribute already chosen).
con::Cell CellOf(const Slot& slot, bool unicode, bool wide, con::Cell cell) {
  cell.uc = {};
  cell.wide = false;
  if (!unicode) {
    cell.ch = static_cast<uint8_t>(slot.ch);
    return cell;
  }
  if (slot.ch == kTail) {
    cell.ch = ' ';
    cell.uc[0] = kTail;
    return cell;
  }
  // Characters of the page stay page bytes, as in a page field.
  const int page437 = slot.ch >= 0x20 && slot.ch < 0x7F ? static_cast<int>(slot.ch) : con::UnicodeToCp437(slot.ch);
  cell.ch = static_cast<uint8_t>(page437 ? page437 : '?');
  if (page437 == 0 || slot.marks[0] != 0 || wide) {
    cell.uc = {slot.ch, slot.marks[0], slot.marks[1]};
    cell.wide = wide;
  }
  return cell;
}

// The length of the text in the buffer: up to its last non-blank slot.
size_t UsedLength(const Slots& buffer) {
  size_t u = buffer.size();
  while (u > 0 && buffer[u - 1] == kBlank) --u;
  return u;
}

void DrawField(const Slots& buffer, bool unicode, int offset, int width, int row, int column, int attr,
               bool masked = false) {
  con::Console& console = con::Active();
  con::TextScreen& screen = console.Screen();
  console.HidePointer();
  const size_t used = masked ? UsedLength(buffer) : 0;
  for (int k = 0; k < width; ++k) {
    const size_t pos = static_cast<size_t>(offset - 1 + k);
    Slot slot = pos < buffer.size() ? buffer[pos] : kBlank;
    if (masked) slot = pos < used ? Slot{'*', {}} : kBlank;
    const bool head = pos + 1 < buffer.size() && buffer[pos + 1].ch == kTail;
    // Half a wide character at an edge of the field shows as a blank.
    const bool cut = (slot.ch == kTail && k == 0) || (head && k == width - 1);
    if (cut) slot = kBlank;
    con::Cell under = screen.Get(row, column + k);
    if (attr != 255) under.attr = static_cast<uint8_t>(attr);
    screen.Set(row, column + k, CellOf(slot, unicode, head && !cut, under));
  }
  console.ShowPointer();
}

struct Edited {
  Slots slots;
  int exitKey = 0;
  int column = 0;
};

// The editor of both kinds of field, on `initial` as slots (at most maxLength):
// the buffer on exit, the exit key and the last cursor column.
Edited RunField(const Slots& initial, CellWidthFn cellWidth, int width, int maxLength, int filter, int row,
                int column, int editAttr, int exitAttr, const std::string& filterSet) {
  con::Console& console = con::Active();
  const bool unicode = cellWidth != nullptr;
  const bool masked = filter == kFilterMasked;
  const int lc = column;
  const int rc = lc + width - 1;

  Slots buffer(static_cast<size_t>(maxLength), kBlank);
  auto loadInitial = [&] {
    std::fill(buffer.begin(), buffer.end(), kBlank);
    std::copy(initial.begin(), initial.end(), buffer.begin());
  };
  loadInitial();

  int offset = 1;
  int cursor = std::min(lc + static_cast<int>(initial.size()), rc);
  bool insert = true;
  console.SetCursorShape(6, 7);
  console.ShowCursor(true);
  // The field is on the screen before the wait for the buttons to come up.
  DrawField(buffer, unicode, 1, width, row, lc, editAttr, masked);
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
  auto slotAt = [&](int i) -> Slot& { return buffer[static_cast<size_t>(i)]; };
  auto isTail = [&](int i) { return i >= 0 && i < maxLength && slotAt(i).ch == kTail; };
  // One cell at a time, so that every scroll of the field moves it by one.
  auto move = [&](int cells, int dir) {
    for (int n = 0; n < cells; ++n) {
      cursor += dir;
      bound(1);
    }
  };
  // The cursor never rests on the right half of a wide character.
  auto settle = [&](int dir) {
    if (isTail(cursor + offset - lc - 1)) move(1, dir);
  };
  // Cells of the character that ends just before slot i, and of the one at slot i.
  auto widthBefore = [&](int i) { return isTail(i - 1) && i >= 2 ? 2 : 1; };
  auto widthAt = [&](int i) { return isTail(i + 1) ? 2 : 1; };
  // A wide character that an edit cut in two goes whole.
  auto mend = [&] {
    for (int i = 0; i < maxLength; ++i) {
      Slot& s = slotAt(i);
      const bool wide = s.ch != kTail && s.ch != ' ' && cellWidth(s.ch) == 2;
      if (wide && !isTail(i + 1)) s = kBlank;
      if (s.ch == kTail && (i == 0 || slotAt(i - 1).ch == kTail || cellWidth(slotAt(i - 1).ch) != 2))
        s = kBlank;
    }
  };

  for (;;) {
    const int highest = std::max(1, maxLength - width + 1);
    if (offset > highest) offset = highest;
    if (offset < 1) offset = 1;
    // A text longer than the field, or a field scrolled back to its last position,
    // may put the cursor on a right half.
    settle(-1);
    if (redraw) {
      DrawField(buffer, unicode, offset, width, row, lc, editAttr, masked);
      redraw = false;
    }
    console.SetCursor(row, cursor);

    int key = 0;
    char32_t typed = 0;  // a character for a Unicode field
    // a key ends a press whose release never came; it is read right below
    if (console.MousePresent() && LastMouse().buttons != 0) KeyEndsPress(false);
    con::Key k;
    if (console.PollKey(&k)) {
      key = EventCode(k);
      if (unicode && k.uc != 0) typed = k.uc;
      else if (unicode && key >= 32 && key <= 255) typed = con::Cp437ToUnicode(static_cast<uint8_t>(key));
    }

    bool idle = key == 0 && typed == 0;
    // A key read in this pass is acted on first; a held button is seen again next pass.
    if (idle && console.MousePresent()) {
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
        settle(-1);
      } else if (m.buttons == con::kLeftButton) {
        WaitButtonsUp(console);
        code = kEventLeft;
        break;
      } else if (m.buttons == con::kRightButton) {
        WaitButtonsUp(console);
        code = kKeyEsc;
        break;
      } else {
        wasHeld = false;
      }
    }

    const int pos = cursor + offset - lc;  // 1-based buffer position under the cursor
    if (typed != 0) {
      const int w = std::clamp(cellWidth(typed), 0, 2);
      const int i = pos - 1;
      if (w == 0) {
        // A mark joins the character before the cursor, if it has room for one.
        if (i >= 1 && i <= maxLength) {
          for (char32_t& mark : slotAt(i - widthBefore(i)).marks)
            if (mark == 0) {
              mark = typed;
              redraw = true;
              break;
            }
        }
      } else if (i >= 0 && i + w <= maxLength) {
        const Slot put[2] = {Slot{typed, {}}, Slot{kTail, {}}};
        if (insert) {
          buffer.insert(buffer.begin() + i, put, put + w);
          buffer.resize(static_cast<size_t>(maxLength));
        } else {
          std::copy(put, put + w, buffer.begin() + i);
        }
        mend();
        move(w, 1);
        redraw = true;
      }
    } else if (key >= 32 && key <= 255) {
      int ch = key;
      if (filter == kFilterUpper && ch >= 'a' && ch <= 'z') ch -= 32;
      if (Allowed(ch, filter, filterSet) && pos >= 1 && pos <= maxLength) {
        if (insert) {
          buffer.insert(buffer.begin() + (pos - 1), Slot{static_cast<char32_t>(ch), {}});
          buffer.pop_back();
        } else {
          slotAt(pos - 1) = Slot{static_cast<char32_t>(ch), {}};
        }
        ++cursor;
        redraw = true;
        bound(1);
      }
    } else {
      switch (key) {
        case 0: break;
        case kKeyBackspace:
          if (pos > 1 && pos - 1 <= maxLength) {  // past the last place (a field wider than maxLength): nothing
            const int w = widthBefore(pos - 1);
            const auto first = buffer.begin() + (pos - 1 - w);
            if (insert) {
              buffer.erase(first, first + w);
              buffer.insert(buffer.end(), static_cast<size_t>(w), kBlank);
            } else {
              std::fill(first, first + w, kBlank);
            }
            move(w, -1);
            redraw = true;
          }
          break;
        case kKeyDel:
          if (pos >= 1 && pos <= maxLength) {
            const int w = widthAt(pos - 1);
            buffer.erase(buffer.begin() + (pos - 1), buffer.begin() + (pos - 1 + w));
            buffer.insert(buffer.end(), static_cast<size_t>(w), kBlank);
            redraw = true;
          }
          break;
        case kKeyLeft: move(1, -1); settle(-1); break;
        case kKeyRight: move(1, 1); settle(1); break;
        case kKeyHome:
          offset = 1;
          cursor = lc;
          redraw = true;
          break;
        case kKeyEnd: {
          int u = maxLength;
          while (u > 0 && slotAt(u - 1) == kBlank) --u;
          if (u > width) {
            offset = u - width;
            cursor = rc + 1;
          } else {
            offset = 1;
            cursor = lc + u;
          }
          redraw = true;
          bound(1);
          settle(1);
          break;
        }
        case kKeyCtrlRight: cursor += width - 1; bound(width - 1); settle(1); break;
        case kKeyCtrlLeft: cursor -= width - 1; bound(width + 1); settle(-1); break;
        case kKeyIns:
          insert = !insert;
          if (insert) console.SetCursorShape(6, 7);
          else console.SetCursorShape(0, 7);
          break;
        case kKeyAltB:
          loadInitial();
          offset = 1;
          cursor = std::min(lc + static_cast<int>(initial.size()), rc);
          redraw = true;
          break;
        case kKeyAltC:
          std::fill(buffer.begin(), buffer.end(), kBlank);
          offset = 1;
          cursor = lc;
          redraw = true;
          break;
        case kKeyEnter: case kKeyTab: case kKeyShiftTab: case kKeyUp: case kKeyDown: case kKeyPgUp: case kKeyPgDn:
        case kKeyEsc:
          code = key;
          break;
        default: break;
      }
      if (code != 0) break;
    }
    if (idle) console.WaitForInput(con::Console::kUntilInput);  // no timer runs while idle
  }

  if (code == kKeyEsc) loadInitial();
  const int highest = std::max(1, maxLength - width + 1);
  offset = std::clamp(offset, 1, highest);
  DrawField(buffer, unicode, offset, width, row, lc, exitAttr, masked);
  console.ShowCursor(false);
  if (code != 27) console.SetCursor(1, 1);
  return Edited{buffer, code, cursor};
}

// The slots [begin, end) without the blanks around them.
std::pair<size_t, size_t> TrimmedRange(const Slots& slots) {
  size_t b = 0, e = slots.size();
  while (b < e && slots[b] == kBlank) ++b;
  while (e > b && slots[e - 1] == kBlank) --e;
  return {b, e};
}

}  // namespace

void EditField(std::string& text, int width, int maxLength, int filter, int& exitKey, int row,
               int& column, int editAttr, int exitAttr, const std::string& filterSet) {
  if (width < 1) width = 1;
  if (maxLength < 1) maxLength = 1;
  Slots initial;
  for (char c : text.substr(0, static_cast<size_t>(maxLength)))
    initial.push_back(Slot{static_cast<uint8_t>(c), {}});
  const Edited e = RunField(initial, nullptr, width, maxLength, filter, row, column, editAttr, exitAttr, filterSet);
  if (e.exitKey != 27) {
    auto [b, end] = TrimmedRange(e.slots);
    if (filter == kFilterMasked) b = 0, end = UsedLength(e.slots);  // a password's own blanks in front count
    text.clear();
    for (size_t i = b; i < end; ++i) text.push_back(static_cast<char>(e.slots[i].ch));
  }
  exitKey = e.exitKey;
  column = e.column;
}

void EditFieldUnicode(std::u32string& text, int width, int maxLength, int& exitKey, int row, int& column,
                      int editAttr, int exitAttr, CellWidthFn cellWidth) {
  if (width < 1) width = 1;
  if (maxLength < 1) maxLength = 1;
  Slots initial;
  for (char32_t cp : text) {
    const int w = std::clamp(cellWidth(cp), 0, 2);
    if (w == 0) {  // a mark joins the character before it; one with none before is dropped
      if (initial.empty()) continue;
      for (char32_t& mark : initial[initial.size() - (initial.back().ch == kTail ? 2 : 1)].marks)
        if (mark == 0) {
          mark = cp;
          break;
        }
      continue;
    }
    if (initial.size() + static_cast<size_t>(w) > static_cast<size_t>(maxLength)) break;
    initial.push_back(Slot{cp, {}});
    if (w == 2) initial.push_back(Slot{kTail, {}});
  }
  const Edited e = RunField(initial, cellWidth, width, maxLength, kFilterAny, row, column, editAttr, exitAttr, {});
  if (e.exitKey != 27) {
    const auto [b, end] = TrimmedRange(e.slots);
    text.clear();
    for (size_t i = b; i < end; ++i) {
      const Slot& s = e.slots[i];
      if (s.ch == kTail) continue;
      text.push_back(s.ch);
      for (char32_t mark : s.marks)
        if (mark != 0) text.push_back(mark);
    }
  }
  exitKey = e.exitKey;
  column = e.column;
}

}  // namespace ui
