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

// A pass of the editor that the field's edit does not end.
constexpr int kGoOn = 0;

// The editor of both kinds of field, on `initial` as slots (at most maxLength).
class FieldEditor {
 public:
  FieldEditor(const Slots& initial, CellWidthFn cellWidth, int width, int maxLength, int filter, int row,
              int column, const std::string& filterSet)
      : console_(con::Active()), initial_(initial), cellWidth_(cellWidth), unicode_(cellWidth != nullptr),
        masked_(filter == kFilterMasked), width_(width), maxLength_(maxLength), filter_(filter), row_(row),
        lc_(column), rc_(column + width - 1), filterSet_(filterSet), buffer_(static_cast<size_t>(maxLength), kBlank),
        cursor_(std::min(lc_ + static_cast<int>(initial.size()), rc_)) {
    LoadInitial();
  }
  // The buffer on exit, the exit key and the last cursor column.
  Edited Run(int editAttr, int exitAttr);

 private:
  int Pass(int editAttr);
  void ReadKey(int& key, char32_t& typed);
  void OnButtonInField(int col);
  int OnButtonElsewhere(uint8_t buttons);
  void TypeCharacter(char32_t typed, int pos);
  void JoinMark(char32_t mark, int i);
  void TypeByte(int key, int pos);
  int OnKey(int key, int pos);
  void Backspace(int pos);
  void Delete(int pos);
  void End();
  void Restart(bool withInitial);

  void LoadInitial() {
    std::fill(buffer_.begin(), buffer_.end(), kBlank);
    std::copy(initial_.begin(), initial_.end(), buffer_.begin());
  }
  void ClampOffset() { offset_ = std::clamp(offset_, 1, std::max(1, maxLength_ - width_ + 1)); }
  void Draw(int attr) const { DrawField(buffer_, unicode_, offset_, width_, row_, lc_, attr, masked_); }
  Slot& SlotAt(int i) { return buffer_[static_cast<size_t>(i)]; }
  bool IsTail(int i) const { return i >= 0 && i < maxLength_ && buffer_[static_cast<size_t>(i)].ch == kTail; }
  // Cells of the character that ends just before slot i, and of the one at slot i.
  int WidthBefore(int i) const { return IsTail(i - 1) && i >= 2 ? 2 : 1; }
  int WidthAt(int i) const { return IsTail(i + 1) ? 2 : 1; }
  // After a cursor move: keep it in the field, scrolling by `step`.
  void Bound(int step) {
    if (cursor_ > rc_) {
      cursor_ = rc_;
      offset_ += step;
      redraw_ = true;
    } else if (cursor_ < lc_) {
      cursor_ = lc_;
      offset_ -= step;
      redraw_ = true;
    }
  }
  // One cell at a time, so that every scroll of the field moves it by one.
  void Move(int cells, int dir) {
    for (int n = 0; n < cells; ++n) {
      cursor_ += dir;
      Bound(1);
    }
  }
  // The cursor never rests on the right half of a wide character.
  void Settle(int dir) {
    if (IsTail(cursor_ + offset_ - lc_ - 1)) Move(1, dir);
  }
  void Mend();

  con::Console& console_;
  const Slots& initial_;
  const CellWidthFn cellWidth_;
  const bool unicode_, masked_;
  const int width_, maxLength_, filter_, row_, lc_, rc_;
  const std::string& filterSet_;
  Slots buffer_;
  int offset_ = 1;  // the buffer position (1-based) at the field's left column
  int cursor_;      // the cursor's screen column
  bool insert_ = true, redraw_ = false;
  bool wasHeld_ = false;  // the left button was down in the field at the last look
  uint32_t pressTick_ = 0;
};

Edited FieldEditor::Run(int editAttr, int exitAttr) {
  console_.SetCursorShape(6, 7);
  console_.ShowCursor(true);
  // The field is on the screen before the wait for the buttons to come up.
  DrawField(buffer_, unicode_, 1, width_, row_, lc_, editAttr, masked_);
  console_.SetCursor(row_, cursor_);
  WaitButtonsUp(console_);
  int code = kGoOn;
  while (code == kGoOn) code = Pass(editAttr);
  if (code == kKeyEsc) LoadInitial();
  ClampOffset();
  Draw(exitAttr);
  console_.ShowCursor(false);
  if (code != kKeyEsc) console_.SetCursor(1, 1);
  return Edited{buffer_, code, cursor_};
}

// One look at the keyboard and the mouse: kGoOn, or the code that ends the edit.
int FieldEditor::Pass(int editAttr) {
  ClampOffset();
  // A text longer than the field, or a field scrolled back to its last position,
  // may put the cursor on a right half.
  Settle(-1);
  if (redraw_) {
    Draw(editAttr);
    redraw_ = false;
  }
  console_.SetCursor(row_, cursor_);
  int key = 0;
  char32_t typed = 0;  // a character for a Unicode field
  ReadKey(key, typed);
  bool idle = key == 0 && typed == 0;
  // A key read in this pass is acted on first; a held button is seen again next pass.
  if (idle && console_.MousePresent()) {
    const con::MouseState m = ReadMouse();
    if (m.buttons == con::kLeftButton && m.row == row_) {
      idle = false;
      OnButtonInField(m.col);
    } else if (const int code = OnButtonElsewhere(m.buttons); code != kGoOn) {
      return code;
    }
  }
  const int pos = cursor_ + offset_ - lc_;  // 1-based buffer position under the cursor
  if (typed != 0) {
    TypeCharacter(typed, pos);
  } else if (key >= 32 && key <= 255) {
    TypeByte(key, pos);
  } else if (const int code = OnKey(key, pos); code != kGoOn) {
    return code;
  }
  if (idle) console_.WaitForInput(con::Console::kUntilInput);  // no timer runs while idle
  return kGoOn;
}

void FieldEditor::ReadKey(int& key, char32_t& typed) {
  // a key ends a press whose release never came; it is read right below
  if (console_.MousePresent() && LastMouse().buttons != 0) KeyEndsPress(false);
  con::Key k;
  if (!console_.PollKey(&k)) return;
  key = EventCode(k);
  if (unicode_ && k.uc != 0) typed = k.uc;
  else if (unicode_ && key >= 32 && key <= 255) typed = con::Cp437ToUnicode(static_cast<uint8_t>(key));
}

// The left button on the field's row puts the cursor under it; held on an edge past
// the repeat delay, it scrolls the field by one a look.
void FieldEditor::OnButtonInField(int col) {
  if (col >= lc_ && col <= rc_) cursor_ = col;
  if (!wasHeld_) {
    wasHeld_ = true;
    pressTick_ = bios::Ticks();
  } else if (bios::Ticks() - pressTick_ > static_cast<uint32_t>(kRepeatAfterTicks)) {
    if (cursor_ == rc_) {
      ++cursor_;
      Bound(1);
    } else if (cursor_ == lc_) {
      --cursor_;
      Bound(1);
    }
  }
  Settle(-1);
}

// The left button elsewhere accepts the field, the right one cancels it.
int FieldEditor::OnButtonElsewhere(uint8_t buttons) {
  if (buttons != con::kLeftButton && buttons != con::kRightButton) {
    wasHeld_ = false;
    return kGoOn;
  }
  WaitButtonsUp(console_);
  return buttons == con::kLeftButton ? kEventLeft : kKeyEsc;
}

// A character typed into a Unicode field.
void FieldEditor::TypeCharacter(char32_t typed, int pos) {
  const int w = std::clamp(cellWidth_(typed), 0, 2);
  const int i = pos - 1;
  if (w == 0) {
    JoinMark(typed, i);
    return;
  }
  if (i < 0 || i + w > maxLength_) return;
  const Slot put[2] = {Slot{typed, {}}, Slot{kTail, {}}};
  if (insert_) {
    buffer_.insert(buffer_.begin() + i, put, put + w);
    buffer_.resize(static_cast<size_t>(maxLength_));
  } else {
    std::copy(put, put + w, buffer_.begin() + i);
  }
  Mend();
  Move(w, 1);
  redraw_ = true;
}

// A mark joins the character before the cursor, if it has room for one.
void FieldEditor::JoinMark(char32_t mark, int i) {
  if (i < 1 || i > maxLength_) return;
  for (char32_t& m : SlotAt(i - WidthBefore(i)).marks)
    if (m == 0) {
      m = mark;
      redraw_ = true;
      return;
    }
}

// A character typed into a page field, as its filter lets it in.
void FieldEditor::TypeByte(int key, int pos) {
  int ch = key;
  if (filter_ == kFilterUpper && ch >= 'a' && ch <= 'z') ch -= 32;
  if (!Allowed(ch, filter_, filterSet_) || pos < 1 || pos > maxLength_) return;
  if (insert_) {
    buffer_.insert(buffer_.begin() + (pos - 1), Slot{static_cast<char32_t>(ch), {}});
    buffer_.pop_back();
  } else {
    SlotAt(pos - 1) = Slot{static_cast<char32_t>(ch), {}};
  }
  ++cursor_;
  redraw_ = true;
  Bound(1);
}

// The editing keys; the keys that end the edit give their code.
int FieldEditor::OnKey(int key, int pos) {
  switch (key) {
    case kKeyBackspace: Backspace(pos); break;
    case kKeyDel: Delete(pos); break;
    case kKeyLeft: Move(1, -1); Settle(-1); break;
    case kKeyRight: Move(1, 1); Settle(1); break;
    case kKeyHome:
      offset_ = 1;
      cursor_ = lc_;
      redraw_ = true;
      break;
    case kKeyEnd: End(); break;
    case kKeyCtrlRight: cursor_ += width_ - 1; Bound(width_ - 1); Settle(1); break;
    case kKeyCtrlLeft: cursor_ -= width_ - 1; Bound(width_ + 1); Settle(-1); break;
    case kKeyIns:
      insert_ = !insert_;
      if (insert_) console_.SetCursorShape(6, 7);
      else console_.SetCursorShape(0, 7);
      break;
    case kKeyAltB: Restart(true); break;
    case kKeyAltC: Restart(false); break;
    case kKeyEnter: case kKeyTab: case kKeyShiftTab: case kKeyUp: case kKeyDown: case kKeyPgUp: case kKeyPgDn:
    case kKeyEsc:
      return key;
    default: break;
  }
  return kGoOn;
}

void FieldEditor::Backspace(int pos) {
  if (pos <= 1 || pos - 1 > maxLength_) return;  // past the last place (a field wider than maxLength): nothing
  const int w = WidthBefore(pos - 1);
  const auto first = buffer_.begin() + (pos - 1 - w);
  if (insert_) {
    buffer_.erase(first, first + w);
    buffer_.insert(buffer_.end(), static_cast<size_t>(w), kBlank);
  } else {
    std::fill(first, first + w, kBlank);
  }
  Move(w, -1);
  redraw_ = true;
}

void FieldEditor::Delete(int pos) {
  if (pos < 1 || pos > maxLength_) return;
  const int w = WidthAt(pos - 1);
  buffer_.erase(buffer_.begin() + (pos - 1), buffer_.begin() + (pos - 1 + w));
  buffer_.insert(buffer_.end(), static_cast<size_t>(w), kBlank);
  redraw_ = true;
}

void FieldEditor::End() {
  int u = maxLength_;
  while (u > 0 && SlotAt(u - 1) == kBlank) --u;
  if (u > width_) {
    offset_ = u - width_;
    cursor_ = rc_ + 1;
  } else {
    offset_ = 1;
    cursor_ = lc_ + u;
  }
  redraw_ = true;
  Bound(1);
  Settle(1);
}

// ALT+B: the text as it came in; ALT+C: an empty field.
void FieldEditor::Restart(bool withInitial) {
  if (withInitial) LoadInitial();
  else std::fill(buffer_.begin(), buffer_.end(), kBlank);
  offset_ = 1;
  cursor_ = withInitial ? std::min(lc_ + static_cast<int>(initial_.size()), rc_) : lc_;
  redraw_ = true;
}

// A wide character that an edit cut in two goes whole.
void FieldEditor::Mend() {
  for (int i = 0; i < maxLength_; ++i) {
    Slot& s = SlotAt(i);
    const bool wide = s.ch != kTail && s.ch != ' ' && cellWidth_(s.ch) == 2;
    if (wide && !IsTail(i + 1)) s = kBlank;
    if (s.ch == kTail && (i == 0 || SlotAt(i - 1).ch == kTail || cellWidth_(SlotAt(i - 1).ch) != 2)) s = kBlank;
  }
}

Edited RunField(const Slots& initial, CellWidthFn cellWidth, int width, int maxLength, int filter, int row,
                int column, int editAttr, int exitAttr, const std::string& filterSet) {
  return FieldEditor(initial, cellWidth, width, maxLength, filter, row, column, filterSet).Run(editAttr, exitAttr);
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
