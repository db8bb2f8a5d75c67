/*
 * Plays a scripted user: the builder methods only queue steps in script_, and the program's own
 * input polls run them later. A poll that finds nothing ready goes through NoteIdleQuery to
 * RunSteps, whose step may fill keys_, mouseQueue_ or breakFlag_, and the poll then takes its
 * result from there. WaitForInput calls RunSteps directly and accepts a step of any kind.
 * ShiftFlags and TakeResize only use state that earlier steps left, so they never move the script
 * on.
 */
#include "platform/con/virtual_console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bios/bios_clock.h"
#include "platform/con/input_decoder.h"

namespace con {
namespace {

// Queries of one kind that find nothing while the script holds another kind: after
// this many the next step is taken anyway (the user does the next thing), so a loop
// that watches only the mouse cannot spin forever on a key step.
constexpr int kIdleQueryLimit = 100000;
// onScriptEnd may keep the program going; it must add steps to do so.
constexpr int kEndCallLimit = 1000;

}  // namespace

VirtualConsole::VirtualConsole() { bios::UseManualClock(true); }

VirtualConsole::~VirtualConsole() {
  // Another console may be the active one by now, and that one stays; only a pointer to this
  // object has to go, as it would dangle.
  if (ActiveOrNull() == this) SetActive(nullptr);
  bios::UseManualClock(false);
}

VirtualConsole& VirtualConsole::Add(StepKind kind, std::function<void()> run) {
  script_.push_back(Step{kind, std::move(run)});
  return *this;
}

VirtualConsole& VirtualConsole::Type(const std::string& text) {
  for (char c : text) PressKey(KeyForChar(static_cast<uint8_t>(c)));
  return *this;
}

VirtualConsole& VirtualConsole::TypeUtf8(const std::string& text) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed(text, 0, &events);
  decoder.Tick(60000, &events);
  for (const InputEvent& e : events)
    if (e.kind == InputEvent::kKey) PressKey(e.key);
  return *this;
}

VirtualConsole& VirtualConsole::PressKey(Key key) {
  return Add(StepKind::kKey, [this, key] { keys_.push_back(key); });
}

VirtualConsole& VirtualConsole::PressCtrl(char letter) {
  // Upper case first, so that 'c' (99 - 32 = 67, 'C') also reaches the Break test below.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  if (letter == 'C') return Break();  // the break hook sees CTRL+C
  return PressKey(CharKey(static_cast<char32_t>(letter), kCtrl));
}

VirtualConsole& VirtualConsole::MouseMove(int row, int col) {
  return Add(StepKind::kMouse, [this, row, col] {
    // Builds on the newest state, queued or already taken, so buttons stay down while the mouse
    // moves: MouseDown, MouseMove and MouseUp make a drag.
    MouseState m = mouseQueue_.empty() ? mouse_ : mouseQueue_.back();
    m.row = row, m.col = col;
    mouseQueue_.push_back(m);
  });
}

VirtualConsole& VirtualConsole::MouseDown(int row, int col, uint8_t button) {
  return Add(StepKind::kMouse, [this, row, col, button] {
    MouseState m = mouseQueue_.empty() ? mouse_ : mouseQueue_.back();
    m.row = row, m.col = col;
    m.buttons |= button;
    mouseQueue_.push_back(m);
  });
}

VirtualConsole& VirtualConsole::MouseUp() {
  return Add(StepKind::kMouse, [this] {
    MouseState m = mouseQueue_.empty() ? mouse_ : mouseQueue_.back();
    m.buttons = 0;
    mouseQueue_.push_back(m);
  });
}

VirtualConsole& VirtualConsole::ResizeTo(int rows, int cols) {
  // Taken as the next key is: a wait that takes resizes sees it where the key would be.
  return Add(StepKind::kKey, [this, rows, cols] {
    // Only notes the size; screen_ keeps its old one until TakeResize, and of two resizes before
    // that call the later wins.
    displayRows_ = rows, displayCols_ = cols;
    resized_ = true;
  });
}

bool VirtualConsole::TakeResize() {
  if (!resized_) return false;
  resized_ = false;
  const int before = screen_.Rows() * 1000 + screen_.Cols();
  screen_.Resize(displayRows_, displayCols_);
  return screen_.Rows() * 1000 + screen_.Cols() != before;
}

VirtualConsole& VirtualConsole::Click(int row, int col, uint8_t button) {
  MouseDown(row, col, button);
  return MouseUp();
}

VirtualConsole& VirtualConsole::Break() {
  return Add(StepKind::kBreak, [this] {
    // Decided when the step runs, not when it is scripted, so SetBreakHandling may change in
    // between.
    if (breakHandling_) breakFlag_ = true;
    else keys_.push_back(Key{3, 0x2E, kCtrl});
  });
}

VirtualConsole& VirtualConsole::WaitMs(int ms) {
  return Add(StepKind::kQuiet, [ms] { bios::AdvanceManualClock(static_cast<uint64_t>(ms) * 1000); });
}

VirtualConsole& VirtualConsole::Call(std::function<void()> fn) {
  return Add(StepKind::kQuiet, std::move(fn));
}

VirtualConsole& VirtualConsole::Hold(uint8_t mods) {
  return Add(StepKind::kQuiet, [this, mods] { held_ = mods, mods_ = mods; });
}

bool VirtualConsole::RunSteps(StepKind kind) {
  while (!script_.empty() && script_.front().kind == StepKind::kQuiet) {
    // Taken off the script before it runs, since a Call step may itself add steps to script_.
    Step step = std::move(script_.front());
    script_.pop_front();
    step.run();
  }
  if (script_.empty()) return false;
  StepKind next = script_.front().kind;
  // Without the break handlers CTRL+C is an ordinary key.
  bool match = kind == StepKind::kQuiet || next == kind ||
               (kind == StepKind::kKey && next == StepKind::kBreak && !breakHandling_);
  // The step stays in front for a later query, though the quiet steps before it have already run.
  if (!match) return false;
  Step step = std::move(script_.front());
  script_.pop_front();
  step.run();
  idleQueries_ = 0;
  return true;
}

void VirtualConsole::NoteIdleQuery(StepKind kind) {
  if (RunSteps(kind)) return;
  if (script_.empty()) {
    if (++idleQueries_ > kIdleQueryLimit) ScriptEnd();
    return;
  }
  // The count starts again at 0 once an input step has run, so the next step of a wrong kind takes
  // another 100001 idle queries to get past.
  if (++idleQueries_ > kIdleQueryLimit) RunSteps(StepKind::kQuiet);
}

void VirtualConsole::Present() { ++presentCount; }

bool VirtualConsole::PollKey(Key* key) {
  Present();
  if (keys_.empty()) NoteIdleQuery(StepKind::kKey);
  // Still empty after a step was taken if that step was a resize, which uses a key's place but
  // queues no key.
  if (keys_.empty()) return false;
  *key = keys_.front();
  keys_.pop_front();
  mods_ = key->mods | held_;
  return true;
}

void VirtualConsole::FlushKeys() { keys_.clear(); }

// Asks for a key as PollKey does, so the next key step is taken, but leaves it queued.
bool VirtualConsole::KeyWaiting() {
  if (keys_.empty() && !breakFlag_) NoteIdleQuery(StepKind::kKey);
  return !keys_.empty() || breakFlag_;
}

uint8_t VirtualConsole::ShiftFlags() { return mods_; }

bool VirtualConsole::TakeBreak() {
  if (!breakFlag_) NoteIdleQuery(StepKind::kBreak);
  bool was = breakFlag_;
  breakFlag_ = false;
  return was;
}

MouseState VirtualConsole::Mouse() {
  if (mouseQueue_.empty()) NoteIdleQuery(StepKind::kMouse);
  if (!mouseQueue_.empty()) {
    mouse_ = mouseQueue_.front();
    mouseQueue_.pop_front();
    // The mods of the last key end here; only those set by Hold remain.
    mods_ = held_;
  }
  return mouse_;
}

void VirtualConsole::WaitForInput(int /*maxMilliseconds*/) {
  Present();
  if (!keys_.empty() || breakFlag_ || !mouseQueue_.empty()) return;
  while (!script_.empty()) {
    // Any input step ends the wait, even a resize. False means that quiet steps alone were left
    // and the script has now run out.
    if (RunSteps(StepKind::kQuiet)) return;
  }
  ScriptEnd();
}

void VirtualConsole::ScriptEnd() {
  idleQueries_ = 0;
  // endCalls_ is never reset, so the limit covers the console's whole life: the 1001st call aborts
  // even if the callback would go on.
  if (onScriptEnd && ++endCalls_ <= kEndCallLimit && onScriptEnd(*this)) return;
  std::fprintf(stderr,
               "virtual console: the program waits for input but the script is done\n%s",
               ScreenReport().c_str());
  std::fflush(stderr);
  std::abort();
}

std::string VirtualConsole::TextAt(int row, int col, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(screen_.Get(row, col + i).ch));
  return text;
}

uint8_t VirtualConsole::AttrAt(int row, int col) const { return screen_.Get(row, col).attr; }

std::string VirtualConsole::ScreenReport() const { return con::ScreenReport(screen_); }

}  // namespace con
