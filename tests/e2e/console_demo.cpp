// A tiny program on the terminal console for the end-to-end tests: a box, the last
// decoded key, mouse state and break on fixed rows, a visible pointer and cursor.
// CTRL+Q quits; "!" aborts (to test the restore on a crash); "S" runs a child
// program on the normal screen (sh -c "$DEMO_CHILD") and takes the screen back;
// "R" paints 300 seeded random updates, each shown, and writes the final screen
// (text, then attributes in hex) to $DEMO_DUMP. Row 6 shows the screen's size and
// the last row a bar across it, drawn again after each resize.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/con/console.h"
#include "platform/con/terminal_console.h"

namespace {

void Put(con::Console& c, int row, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    c.Screen().Set(row, col + static_cast<int>(i), con::Cell{static_cast<uint8_t>(text[i]), attr});
}

void Line(con::Console& c, int row, const std::string& text) {
  std::string padded = text;
  padded.resize(76, ' ');
  Put(c, row, 3, padded, 0x1F);
}

void RunChild(con::Console& c) {
  const char* command = std::getenv("DEMO_CHILD");
  c.Suspend();
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);  // as the project's child starter does
    signal(SIGQUIT, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    execl("/bin/sh", "sh", "-c", command ? command : "true", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status;
  if (pid > 0) waitpid(pid, &status, 0);
  c.Resume();
}

void RandomPaint(con::Console& c) {
  std::mt19937 rng(1234);
  for (int step = 0; step < 300; ++step) {
    int changes = step % 50 == 0 ? 800 : 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < changes; ++i) {
      int row = 6 + static_cast<int>(rng() % 18), col = 2 + static_cast<int>(rng() % 78);
      c.Screen().Set(row, col, con::Cell{static_cast<uint8_t>(1 + rng() % 254),
                                         static_cast<uint8_t>(rng() % 128)});
    }
    c.Present();
  }
  const char* path = std::getenv("DEMO_DUMP");
  if (!path) return;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return;
  std::fputs(c.Screen().Dump().c_str(), f);
  for (int row = 1; row <= c.Screen().Rows(); ++row) {
    for (int col = 1; col <= c.Screen().Cols(); ++col) std::fprintf(f, "%02X", c.Screen().Get(row, col).attr);
    std::fputc('\n', f);
  }
  std::fclose(f);
}

}  // namespace

int main() {
  auto console = con::OpenTerminalConsole();
  if (!console) {
    std::fputs("console demo: no terminal\n", stderr);
    return 1;
  }
  con::Console& c = *console;
  con::SetActive(&c);
  c.Teletype("\r\nConsole demo starting\r\n");
  c.Screen().Fill(con::Cell{' ', 0x1F});
  Put(c, 1, 1, "\xDA" + std::string(78, '\xC4') + "\xBF", 0x1E);
  for (int r = 2; r <= 23; ++r) Put(c, r, 1, "\xB3", 0x1E), Put(c, r, 80, "\xB3", 0x1E);
  Put(c, 24, 1, "\xC0" + std::string(78, '\xC4') + "\xD9", 0x1E);
  Put(c, 1, 4, " Console demo ", 0x4F);
  auto sizeLines = [&c] {
    const int rows = c.Screen().Rows(), cols = c.Screen().Cols();
    Line(c, 6, "size " + std::to_string(rows) + "x" + std::to_string(cols));
    Put(c, rows, 1, std::string(static_cast<size_t>(cols), ' '), 0x70);
    Put(c, rows, 2, "CTRL+Q quits", 0x70);
    Put(c, rows, cols - 3, "end", 0x70);
  };
  sizeLines();
  Line(c, 3, "key none");
  Line(c, 4, "mouse none");
  Line(c, 5, "break none");
  c.SetBreakHandling(true);
  c.SetPointerMasks(0x70FF, 0x7000);
  c.ShowPointer();
  c.SetCursor(10, 5);
  c.ShowCursor(true);
  int breaks = 0, keys = 0;
  con::MouseState last;
  for (;;) {
    con::Key k;
    if (c.PollKey(&k)) {
      if (k.ascii == 17) break;
      if (k.ascii == '!') std::abort();
      if (k.ascii == 'S') RunChild(c);
      if (k.ascii == 'R') RandomPaint(c);
      char text[64];
      std::snprintf(text, sizeof text, "key %d %d %d #%d", k.ascii, k.scan, k.mods, ++keys);
      Line(c, 3, text);
      continue;
    }
    if (c.TakeBreak()) {
      Line(c, 5, "break " + std::to_string(++breaks));
      continue;
    }
    con::MouseState m = c.Mouse();
    if (m.buttons != last.buttons || m.row != last.row || m.col != last.col) {
      char text[64];
      std::snprintf(text, sizeof text, "mouse %d %d %d", m.row, m.col, m.buttons);
      Line(c, 4, text);
      last = m;
      continue;
    }
    if (c.TakeResize()) {
      c.Screen().Fill(con::Cell{' ', 0x1F});
      sizeLines();
      continue;
    }
    c.WaitForInput(500);
  }
  console.reset();
  std::printf("Console demo done\r\n");
  return 0;
}
