/*
 * Draws the program's text screen on a terminal and turns what the terminal sends into keys,
 * breaks and mouse states. Output goes from screen_ through RenderFrameDiff, which compares it
 * with render_, to term::WriteAll; input goes from poll and read through decoder_ into input_,
 * where the polling methods take it. Present enters the terminal through EnsureStarted, and until
 * then ReadInput returns at once with nothing. A resize or a continue leaves a flag and a wake
 * byte in term, which CheckWindow and WaitForInput turn into a new measurement and a full redraw.
 */
#include "platform/con/terminal_console.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>

#include "platform/con/input_decoder.h"
#include "platform/con/term_input_queue.h"
#include "platform/con/background_work.h"
#include "platform/con/term_session.h"
#include "platform/terminfo/terminfo.h"

namespace con {
namespace {

// Monotonic, so that setting the system clock neither shortens nor prolongs a wait.
uint64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool TrueColour() {
  const std::string_view c = Env("COLORTERM");
  return c == "truecolor" || c == "24bit";
}

bool TerminalHasColour() {
  // NO_COLOR wins over all that follows; set but empty, it counts as unset, because Env returns an
  // empty view for both.
  if (!Env("NO_COLOR").empty()) return false;
  if (TrueColour()) return true;
  std::string_view term = Env("TERM");
  // The terminal's own entry decides; the names below serve where there is none.
  terminfo::ColourCaps caps;
  if (terminfo::ReadColourCaps(term, &caps)) return caps.colours >= 8 && caps.setForeground;
  if (term.find("color") != std::string_view::npos) return true;
  for (std::string_view t : {"xterm", "screen", "tmux", "rxvt", "linux", "konsole", "alacritty",
                             "foot", "kitty", "putty", "st", "wezterm", "vte", "gnome", "cygwin"})
    if (StartsWith(term, t)) return !StartsWith(term, "xterm-mono");
  return false;
}

bool TerminalHasMouse() {
  std::string_view term = Env("TERM");
  return !(term.empty() || term == "dumb" || term == "linux" || StartsWith(term, "vt"));
}

// Kitty's keyboard protocol is switched on only where it is known to be understood.
bool TerminalHasKittyKeys() {
  if (Env("DROVER_KITTY_KEYS") == "off") return false;
  std::string_view term = Env("TERM"), program = Env("TERM_PROGRAM");
  return term == "xterm-kitty" || !Env("KITTY_WINDOW_ID").empty() || StartsWith(term, "foot") ||
         program == "WezTerm" || program == "ghostty";
}

std::string SmallNotice(int rows, int cols) {
  char size[64];
  std::snprintf(size, sizeof size, "This one is %dx%d.", cols, rows);
  const char* lines[] = {"The terminal is too small.", "DeskROVER needs 80x25;", size,
                         "Please enlarge it."};
  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  int row = 1;
  for (const char* line : lines) {
    if (row > rows) break;
    out += "\x1b[" + std::to_string(row++) + ";1H";
    out += std::string(line).substr(0, static_cast<size_t>(cols));
  }
  return out;
}

class TerminalConsole : public Console {
 public:
  TerminalConsole() {
    colour_ = TerminalHasColour();
    mouse_present_ = TerminalHasMouse();
    options_.colour = colour_;
    // Without bright codes or true colour, a bright foreground is sent as bold plus its base
    // colour: attribute 0x0C gives 0;1;31;40 instead of 0;91;40.
    options_.brightCodes = Env("TERM") != "linux";
    options_.trueColour = colour_ && TrueColour();
    if (Env("DROVER_BLINK") == "bright") options_.blink = BlinkMode::kBrightBackground;
    // The first screen is drawn at the terminal's size.
    term::WindowSize(&rows_, &cols_);
    screen_.Resize(rows_, cols_);
    input_.rows = screen_.Rows(), input_.cols = screen_.Cols();
  }
  ~TerminalConsole() override {
    if (started_) term::Leave();
    if (ActiveOrNull() == this) SetActive(nullptr);
  }

  void Present() override {
    if (!EnsureStarted()) return;
    CheckWindow();
    if (tooSmall_) {
      if (!noticeShown_) term::WriteAll(SmallNotice(rows_, cols_));
      noticeShown_ = true;
      return;
    }
    // The pointer shows once the mouse has moved over the window: before that its
    // place is unknown.
    RenderFrame frame = FrameOf(screen_, *this, PointerVisible() && mouse_present_ && input_.MouseSeen(),
                                input_.Latest().row, input_.Latest().col);
    frame.terminalRows = rows_, frame.terminalCols = cols_;
    std::string bytes = RenderFrameDiff(frame, options_, &render_, invalid_);
    invalid_ = false;
    if (!bytes.empty()) term::WriteAll(bytes);
  }

  void Invalidate() override { invalid_ = true; }

  bool TakeResize() override {
    CheckWindow();
    // A terminal below the minimum still gives a screen of the minimum size; Present shows the
    // notice in its place.
    const int rows = std::max(rows_, kMinRows), cols = std::max(cols_, kMinCols);
    if (rows == screen_.Rows() && cols == screen_.Cols()) return false;
    screen_.Resize(rows, cols);
    input_.rows = rows, input_.cols = cols;
    invalid_ = true;
    return true;
  }

  bool PollKey(Key* key) override {
    Present();
    ReadInput(0);
    return input_.PopKey(key);
  }

  void FlushKeys() override {
    ReadInput(0);
    input_.FlushKeys();
  }

  // The state of the last key or button change the program took: a terminal reports
  // no modifier presses of their own, and a mouse move in between must not undo the
  // CTRL of a CTRL+M just read.
  uint8_t ShiftFlags() override { return input_.ShiftFlags(); }

  bool TakeBreak() override {
    ReadInput(0);
    return input_.TakeBreak();
  }

  bool KeyWaiting() override {
    ReadInput(0);
    return input_.KeyWaiting();
  }

  void SetBreakHandling(bool installed) override { input_.breakHandling = installed; }

  bool MousePresent() override { return mouse_present_; }

  MouseState Mouse() override {
    ReadInput(0);
    return input_.PopMouse();
  }

  void WaitForInput(int maxMilliseconds) override {
    Present();
    if (!started_) return;
    uint64_t until = NowMs() + static_cast<uint64_t>(std::max(maxMilliseconds, 0));
    const bool breakAtStart = input_.BreakPending();
    for (;;) {
      if (input_.InputWaitingSince(breakAtStart)) return;
      if (woken_) {  // resized or continued: the program may lay its screen out anew
        woken_ = false;
        return;
      }
      uint64_t now = NowMs();
      if (now >= until) return;
      int wait = static_cast<int>(until - now);
      int escWait = decoder_.MsUntilTimeout(now);
      // The decoder's own timeout can come before the deadline: with 500 ms left and 30 from the
      // decoder, poll waits 30, so that Tick runs on time.
      if (escWait >= 0) wait = std::min(wait, escWait);
      bool woke = ReadInput(wait);
      if (TakeWorkWake()) return;  // its result may change the screen
      if (term::TakeResized() || term::TakeContinued()) {
        // Taking the flags cleared them, so they are passed on here: resized_ makes Present
        // measure the window again, and woken_ ends the wait on the next pass unless input does so
        // first.
        resized_ = woken_ = true;
        Present();
        continue;
      }
      if (woke && !input_.InputWaitingSince(breakAtStart)) Present();  // the pointer moves while the program waits
    }
  }

  void Suspend() override {
    if (started_) term::Leave();
    started_ = false;
    // Keeps EnsureStarted from taking the terminal back if something calls Present while the child
    // has it.
    suspended_ = true;
    term::LeaveSignalsToChild(true);
  }

  void Resume() override {
    term::LeaveSignalsToChild(false);
    suspended_ = false;
    decoder_ = InputDecoder{};  // a sequence cut off by the child is forgotten
    invalid_ = true;
    Present();
  }

  void Teletype(const std::string& text) override {
    if (started_) {
      // The text belongs on the normal screen with the terminal's own modes; the next Present
      // enters the full screen again and redraws it all.
      term::Leave();
      started_ = false;
      invalid_ = true;
    }
    term::WriteAll(text);
  }

  bool HasColour() override { return colour_; }

 private:
  bool EnsureStarted() {
    if (started_) return true;
    if (suspended_) return false;
    term::Enter(TerminalHasKittyKeys());
    started_ = term::Entered();
    // Must follow Enter, which saves the terminal's settings: before that EraseCharacter returns
    // 0.
    decoder_.backspaceSendsCtrlH = term::EraseCharacter() == 0x08;
    invalid_ = true;
    resized_ = true;
    return started_;
  }

  void CheckWindow() {
    if (term::TakeResized() || term::TakeContinued()) resized_ = woken_ = true;
    if (!resized_) return;
    resized_ = false;
    term::WindowSize(&rows_, &cols_);
    bool small = rows_ < kMinRows || cols_ < kMinCols;
    // While the window stays too small, each new measurement repeats the notice, because it quotes
    // the current size.
    if (small != tooSmall_ || small) noticeShown_ = false;
    tooSmall_ = small;
    invalid_ = true;
  }

  // The terminal went away: nobody can answer any more, so end as a hang-up does.
  [[noreturn]] static void HangUp() {
    term::Leave();
    // Unless SIGHUP is ignored, this runs the handler from term_session, which ends a running
    // child and removes the work directories before the signal takes its earlier effect. If raise
    // returns, _Exit ends the process with 129, which is 128 plus the signal's number.
    raise(SIGHUP);
    std::_Exit(129);
  }

  // Reads what the terminal sent within timeoutMs; returns whether bytes came.
  bool ReadInput(int timeoutMs) {
    if (!started_) return false;
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {term::WakeDescriptor(), POLLIN, 0}};
    const int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
    // A byte left in the pipe would make each later poll return at once. It does not count as
    // input, so got stays false and WaitForInput looks at the flags instead.
    if (r > 0 && fds[1].fd >= 0 && (fds[1].revents & POLLIN)) term::DrainWakes();
    const struct pollfd& pfd = fds[0];
    std::vector<InputEvent> events;
    bool got = false;
    if (r > 0 && (pfd.revents & POLLIN)) {
      char buf[4096];
      ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        decoder_.Feed(std::string(buf, static_cast<size_t>(n)), NowMs(), &events);
        got = true;
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // Zero bytes after POLLIN are taken as the end of the terminal's input; EINTR and EAGAIN
        // are passing conditions, and other errors count as a hang-up.
        HangUp();
      }
    } else if (r > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      HangUp();
    }
    // Runs even when poll timed out, because WaitForInput cuts its wait short for the decoder's
    // timeout; events from Feed come first in the list and so enter input_ first.
    decoder_.Tick(NowMs(), &events);
    for (const InputEvent& e : events) input_.Take(e);
    return got;
  }

  RenderState render_;
  RenderOptions options_;
  InputDecoder decoder_;
  TermInputQueue input_;
  bool colour_ = true, mouse_present_ = true;
  // With started_ and suspended_ both false, the next Present tries to take the terminal. invalid_
  // asks for a full redraw and stays set until a Present draws the screen.
  bool started_ = false, suspended_ = false, invalid_ = true;
  bool resized_ = true, tooSmall_ = false, noticeShown_ = false;
  bool woken_ = false;  // a resize or continue the next wait for input returns on
  int rows_ = kMinRows, cols_ = kMinCols;  // the terminal's size
};

}  // namespace

std::unique_ptr<Console> OpenTerminalConsole() {
  if (!term::IsTerminal()) return nullptr;
  return std::make_unique<TerminalConsole>();
}

}  // namespace con
