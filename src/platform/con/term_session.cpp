#include "platform/con/term_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
// A byte in this pipe wakes a wait for input when the window changes size or the
// process continues: a flag alone is missed when the signal comes just before the wait.
int g_wakePipe[2] = {-1, -1};

void Wake() {
  if (g_wakePipe[1] < 0) return;
  const int saved = errno;
  const char byte = 1;
  ssize_t ignored = write(g_wakePipe[1], &byte, 1);  // a full pipe is awake already
  (void)ignored;
  errno = saved;
}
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

// The work directories and the running child, recorded beforehand so that the handler
// itself only makes system calls: a flag for the main loop would not do, as the
// program may be waiting for a child or blocked in a read when the signal comes.
constexpr int kMaxCleanDirs = 3;
char g_cleanDirs[kMaxCleanDirs][PATH_MAX];
volatile sig_atomic_t g_cleanDirCount = 0;
volatile sig_atomic_t g_child = 0;

void SleepMs(long ms) {  // async-signal-safe
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// True once the child has ended and been reaped, waiting at most `ms`.
bool ChildEnded(pid_t pid, long ms) {  // async-signal-safe
  for (long waited = 0;; waited += 10) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (waited >= ms) return false;
    SleepMs(10);
  }
}

// One record of getdents64 (linux_dirent64).
struct DirEntry64 {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

constexpr int kMaxFamily = 64;

// The parent's process number from /proc/<pid>/stat, 0 when it cannot be read.
pid_t ParentOf(const char* pidText) {  // async-signal-safe
  char path[64] = "/proc/";
  size_t n = 6;
  for (const char* p = pidText; *p && n < sizeof path - 6; ++p) path[n++] = *p;
  std::memcpy(path + n, "/stat", 6);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[512];
  const ssize_t got = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (got <= 0) return 0;
  buf[got] = 0;
  // "pid (name) state ppid ...": the name may hold anything, so from the last ')'
  const char* p = nullptr;
  for (ssize_t k = got - 1; k >= 0; --k) {
    if (buf[k] == ')') {
      p = buf + k;
      break;
    }
  }
  if (!p || !p[1] || !p[2] || !p[3]) return 0;
  p += 4;  // past ") S "
  pid_t ppid = 0;
  while (*p >= '0' && *p <= '9') ppid = ppid * 10 + (*p++ - '0');
  return ppid;
}

// The child and its descendants, as far as kMaxFamily.
int Family(pid_t child, pid_t* family) {  // async-signal-safe
  int count = 0;
  family[count++] = child;
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return count;
  alignas(8) char buf[4096];
  // a pass finds the next generation; stop when one finds nobody new
  for (int pass = 0; pass < 8 && count < kMaxFamily; ++pass) {
    const int before = count;
    lseek(proc, 0, SEEK_SET);
    long n;
    while ((n = syscall(SYS_getdents64, proc, buf, sizeof buf)) > 0 && count < kMaxFamily) {
      for (long off = 0; off < n && count < kMaxFamily;) {
        const DirEntry64* e = reinterpret_cast<const DirEntry64*>(buf + off);
        off += e->reclen;
        if (e->name[0] < '1' || e->name[0] > '9') continue;
        pid_t pid = 0;
        for (const char* p = e->name; *p >= '0' && *p <= '9'; ++p) pid = pid * 10 + (*p - '0');
        bool known = false;
        for (int k = 0; k < count; ++k) known = known || family[k] == pid;
        if (known) continue;
        const pid_t parent = ParentOf(e->name);
        for (int k = 0; k < count; ++k) {
          if (parent != 0 && family[k] == parent) {
            family[count++] = pid;
            break;
          }
        }
      }
    }
    if (count == before) break;
  }
  close(proc);
  return count;
}

// Ends the running child and what it started (the editor under the command
// interpreter): SIGTERM to each, then SIGKILL to what is still there. The descendants
// are found through /proc, by their parents' numbers, read with plain system calls.
void EndChild() {  // async-signal-safe
  const pid_t child = static_cast<pid_t>(g_child);
  if (child <= 0) return;
  g_child = 0;
  pid_t family[kMaxFamily];
  const int count = Family(child, family);
  for (int k = 0; k < count; ++k) kill(family[k], SIGTERM);
  if (ChildEnded(child, 2000)) return;
  for (int k = 0; k < count; ++k) kill(family[k], SIGKILL);
  ChildEnded(child, 2000);
}

// Removes every entry but subdirectories inside `path`, then the directory itself
// when it is empty. The directory is opened without following a link, and entries are
// unlinked relative to it, so nothing outside it is touched.
void RemoveDirectory(const char* path) {  // async-signal-safe
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char buf[4096];
  // unlinking while reading may make the kernel skip entries: read again until a
  // pass removes nothing
  for (int pass = 0; pass < 16; ++pass) {
    bool removed = false;
    lseek(fd, 0, SEEK_SET);
    for (;;) {
      const long n = syscall(SYS_getdents64, fd, buf, sizeof buf);
      if (n <= 0) break;
      for (long off = 0; off < n;) {
        const DirEntry64* e = reinterpret_cast<const DirEntry64*>(buf + off);
        off += e->reclen;
        const char* name = e->name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        if (e->type == DT_DIR) continue;
        if (unlinkat(fd, name, 0) == 0) removed = true;
      }
    }
    if (!removed) break;
  }
  close(fd);
  rmdir(path);
}

// Gives the terminal back, ends a running child, removes the work directories, then
// lets the signal do what it did before: end the process, or reach a handler that was
// there first (a sanitizer's report).
void OnFatal(int sig) {
  DoLeave();
  EndChild();
  for (int i = 0; i < g_cleanDirCount; ++i) RemoveDirectory(g_cleanDirs[i]);
  g_cleanDirCount = 0;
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
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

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
  if (pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wakePipe[0] = g_wakePipe[1] = -1;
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

int WakeDescriptor() { return g_wakePipe[0]; }

void WakeWaits() { Wake(); }

void DrainWakes() {
  char buf[64];
  while (g_wakePipe[0] >= 0 && read(g_wakePipe[0], buf, sizeof buf) > 0) {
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

void RemoveOnSignal(const std::string* dirs, int count) {
  g_cleanDirCount = 0;
  int n = 0;
  for (int i = 0; i < count && n < kMaxCleanDirs; ++i) {
    if (dirs[i].empty() || dirs[i].size() >= PATH_MAX) continue;
    std::memcpy(g_cleanDirs[n], dirs[i].c_str(), dirs[i].size() + 1);
    ++n;
  }
  g_cleanDirCount = n;
}

void SetRunningChild(int pid) { g_child = pid; }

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
