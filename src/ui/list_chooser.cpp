#include "list_chooser.h"

#include <algorithm>
#include <optional>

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

// One choice from a list: the highlight and the window over the items move by keys and
// the mouse until a key, a click or a new screen size ends it.
class Chooser {
 public:
  Chooser(const std::string* first, int& current, int& top, int& count, int normalAttr, int highlightAttr,
          int visibleRows, int& row, int& column, const ListExtras& extras)
      : first_(first), shown_(extras.shown != nullptr ? extras.shown : first), extras_(extras),
        current_(current), top_(top), count_(count), row_(row), column_(column), n_(count),
        normal_(normalAttr), highlight_(highlightAttr), c_(current), t_(top) {
    b_ = std::min(std::min(visibleRows, n_) - 1 + t_, n_);
    if (c_ < t_) c_ = t_;
    if (c_ > b_) c_ = b_;
  }
  int Run();

 private:
  void Draw() const { DrawItems(first_, shown_, extras_.unicode, c_, t_, b_, normal_, highlight_, row_, column_); }
  bool MoveByKey(uint8_t scan);
  std::optional<int> OnMouse();
  void OnLeftPress(uint32_t now);
  // Hands the highlight and the window back; the code ends the choice.
  int Finish(int code) {
    current_ = c_;
    top_ = t_;
    count_ = code;
    return code;
  }

  const std::string* first_;
  const std::string* shown_;
  const ListExtras& extras_;
  int &current_, &top_, &count_, &row_, &column_;
  const int n_, normal_, highlight_;
  int c_, t_, b_ = 0;  // the highlighted item and the window's first and last
  uint32_t lastPress_ = bios::Ticks();
  uint32_t previousPress_ = lastPress_;
  uint64_t lastPressRead_ = mouseReads;
  bool doubleClick_ = false;
};

int Chooser::Run() {
  con::Console& console = con::Active();
  Draw();
  for (;;) {
    if (doubleClick_) return Finish(kListDoubleClick);
    // A resize that came while the caller worked goes before the next key.
    if (extras_.resizeEnds && TakeResize()) return Finish(kListResize);
    con::Key key;
    if (console.PollCommandKey(&key)) {
      if (key.ascii != 0) return Finish(key.ascii);
      if (!MoveByKey(key.scan)) return Finish(ExtendedKey(key.scan));
      Draw();
      continue;
    }
    if (extras_.resizeEnds && TakeResize()) return Finish(kListResize);
    if (!console.MousePresent()) {
      console.WaitForInput(kIdleWaitMs);
      continue;
    }
    if (const std::optional<int> code = OnMouse()) return Finish(*code);
  }
}

// The keys the chooser moves by; false for any other.
bool Chooser::MoveByKey(uint8_t scan) {
  switch (scan) {
    case kScanDown:
      if (c_ == n_) break;
      ++c_;
      if (c_ > b_) ++t_, ++b_;
      break;
    case kScanUp:
      if (c_ == 1) break;
      --c_;
      if (c_ < t_) --t_, --b_;
      break;
    case kScanHome:
      c_ = 1;
      b_ -= t_ - 1;
      t_ = 1;
      break;
    case kScanEnd:
      c_ = n_;
      t_ += n_ - b_;
      b_ = n_;
      break;
    case kScanPgUp: {
      int p = b_ - t_ + 1;
      if (p >= t_) p = t_ - 1;
      c_ -= p, t_ -= p, b_ -= p;
      break;
    }
    case kScanPgDn: {
      int p = b_ - t_ + 1;
      if (b_ + p > n_) p = n_ - b_;
      c_ += p, t_ += p, b_ += p;
      break;
    }
    default:
      return false;
  }
  return true;
}

// One look at the mouse: the code of a click that ends the choice, or none.
std::optional<int> Chooser::OnMouse() {
  con::Console& console = con::Active();
  const con::MouseState mouse = console.Mouse();
  const uint32_t now = bios::Ticks();
  const uint64_t read = ++mouseReads;
  if (mouse.buttons != con::kLeftButton) {
    lastNotAlone = read;
    if (mouse.buttons == con::kRightButton || mouse.buttons == con::kMiddleButton) {
      row_ = mouse.row;
      column_ = mouse.col;
      return mouse.buttons == con::kRightButton ? kListRightClick : kListMiddleClick;
    }
    console.WaitForInput(kIdleWaitMs);
    return std::nullopt;
  }
  const int itemRow = mouse.row - row_ + t_;  // item under the pointer, if any
  bool onItem = mouse.row >= row_ && itemRow <= b_;
  if (onItem) {
    const int length = static_cast<int>(shown_[itemRow - 1].size());
    onItem = mouse.col >= column_ && mouse.col < column_ + length;
  }
  if (!onItem) {
    row_ = mouse.row;
    column_ = mouse.col;
    return kListLeftClick;
  }
  if (lastPressRead_ < lastNotAlone) {  // a new press, not a held button
    lastPressRead_ = read;
    OnLeftPress(now);
  }
  if (itemRow != c_) {
    c_ = itemRow;
    Draw();
  } else if (!doubleClick_) {
    console.WaitForInput(kIdleWaitMs);
  }
  return std::nullopt;
}

// A second press within eight ticks of the one before makes a double click.
void Chooser::OnLeftPress(uint32_t now) {
  previousPress_ = lastPress_;
  lastPress_ = now;
  if (static_cast<int64_t>(now) - 8 < static_cast<int64_t>(previousPress_)) doubleClick_ = true;
}

}  // namespace

ListHighlightHook::ListHighlightHook(HighlightFn hook) : previous_(std::move(HighlightHook())) {
  HighlightHook() = std::move(hook);
}

ListHighlightHook::~ListHighlightHook() { HighlightHook() = std::move(previous_); }

int ChooseFromList(const std::string* first, int& current, int& top, int& count, const int& normalAttr,
                   const int& highlightAttr, const int& visibleRows, int& row, int& column,
                   const ListExtras& extras) {
  return Chooser(first, current, top, count, normalAttr, highlightAttr, visibleRows, row, column, extras).Run();
}

}  // namespace ui
