#include "platform/term_session.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace con::term {
namespace {

constexpr char kSetup[] =
    "\x1b[?1049h"                                  // alternate screen (saves the cursor)
    "\x1b[?7l"                                     // no autowrap: the last column stays put
    "\x1b[?25l"                                    // cursor hidden until a field shows it
    "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h"  // mouse: buttons, drags, motion, SGR
    "\x1b[>4;2m";                                  // modifyOtherKeys: CTRL+ENTER, CTRL+M
// Kitty's keyboard protocol: every key as a sequence (1 disambiguate, 2 event types,
// 8 all keys, 16 their text), which also reports the Shift keys themselves, so that
// the right Shift can be told from the left.
constexpr char kKittyOn[] = "\x1b[>27u";
constexpr char kKittyOff[] = "\x1b[<u";
constexpr char kRestore[] =
    "\x1b[>4m"
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"
    "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h"
    "\x1b[?1049l";

struct termios g_saved;
bool g_haveSaved = false;
volatile sig_atomic_t g_entered = 0;
volatile sig_atomic_t g_kitty = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
bool g_handlersInstalled = false;

void WriteRaw(const char* data, size_t n) {  // async-signal-safe
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, data, n);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
}

void RawMode() {
  struct termios raw = g_saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  // ISIG off: CTRL+C, CTRL+Z and CTRL+\ reach the program as keys.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
}

void DoEnter() {  // async-signal-safe once g_saved is set
  RawMode();
  WriteRaw(kSetup, sizeof kSetup - 1);
  if (g_kitty) WriteRaw(kKittyOn, sizeof kKittyOn - 1);
  g_entered = 1;
}

void DoLeave() {  // async-signal-safe
  if (!g_entered) return;
  g_entered = 0;
  if (g_kitty) WriteRaw(kKittyOff, sizeof kKittyOff - 1);
  WriteRaw(kRestore, sizeof kRestore - 1);
  if (g_haveSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
}

struct sigaction g_previous[NSIG];

// Gives the terminal back, then lets the signal do what it did before: end the
// process, or reach a handler that was there first (a sanitizer's report).
void OnFatal(int sig) {
  DoLeave();
  sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);
}

void OnStop(int) {
  bool was = g_entered;
  DoLeave();
  g_continued = was;
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

void OnContinue(int) {
  signal(SIGTSTP, OnStop);
  if (g_continued) DoEnter();
}

void OnResize(int) { g_resized = 1; }

void Install(int sig, void (*handler)(int)) {
  struct sigaction old;
  // A signal the program ignores (SIGPIPE for printer pipes, SIGHUP under nohup)
  // stays ignored.
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  if (handler != OnFatal && old.sa_handler != SIG_DFL) return;
  g_previous[sig] = old;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void InstallHandlers() {
  if (g_handlersInstalled) return;
  g_handlersInstalled = true;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                  SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2})
    Install(sig, OnFatal);
  Install(SIGTSTP, OnStop);
  Install(SIGCONT, OnContinue);
  Install(SIGWINCH, OnResize);
  std::atexit(DoLeave);
}

}  // namespace

bool IsTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void Enter(bool kittyKeys) {
  if (g_entered) return;
  if (!g_haveSaved) {
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
    g_haveSaved = true;
  }
  g_kitty = kittyKeys;
  InstallHandlers();
  DoEnter();
}

void Leave() { DoLeave(); }

bool Entered() { return g_entered; }

int EraseCharacter() { return g_haveSaved ? g_saved.c_cc[VERASE] : 0; }

void WindowSize(int* rows, int* cols) {
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    *rows = ws.ws_row;
    *cols = ws.ws_col;
  } else {  // unknown: assume the screen fits
    *rows = 25;
    *cols = 80;
  }
}

bool TakeResized() {
  bool r = g_resized;
  g_resized = 0;
  return r;
}

bool TakeContinued() {
  bool c = g_continued && g_entered;
  if (c) g_continued = 0;
  return c;
}

void WriteAll(const std::string& bytes) { WriteRaw(bytes.data(), bytes.size()); }

void LeaveSignalsToChild(bool on) {
  static const int kSignals[] = {SIGINT, SIGQUIT, SIGTSTP};
  static struct sigaction saved[3];
  static bool held = false;
  if (on == held) return;
  held = on;
  for (int i = 0; i < 3; ++i) {
    if (on) {
      struct sigaction ignore;
      std::memset(&ignore, 0, sizeof ignore);
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(kSignals[i], &ignore, &saved[i]);
    } else {
      sigaction(kSignals[i], &saved[i], nullptr);
    }
  }
}

}  // namespace con::term
