// The text view on a large file: opening it and drawing the first screen, HOME, END
// and every scroll (the slowest of many, block moves included), a Find that matches
// nothing, and the peak resident size. Times in milliseconds, one line each.
// Usage: bench_view HOST_FILE [SCROLLS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "config/default_file.h"
#include "config/load_configuration.h"
#include "platform/dos_drives.h"
#include "platform/virtual_console.h"
#include "view/find.h"
#include "view/text_block.h"
#include "view/view_count.h"
#include "view/view_window.h"

namespace {

double Ms(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

std::string DosPath(const std::string& host) {
  std::string p;
  return dos::FromHostPath(host, &p) ? p : host;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] != '/') {
    std::fprintf(stderr, "usage: bench_view /ABSOLUTE/HOST/FILE [SCROLLS]\n");
    return 2;
  }
  const int scrolls = argc > 2 ? std::atoi(argv[2]) : 2000;
  dos::InitDrives();
  con::VirtualConsole console;
  con::SetActive(&console);
  // Messages wait for ESC: give it whenever the script runs dry.
  console.onScriptEnd = [](con::VirtualConsole& c) {
    c.PressKey(con::KeyForChar(27));
    return true;
  };
  app::ProgramState st;
  st.cfg = cfg::DefaultSettings();
  st.file.FileName = DosPath(argv[1]);

  auto t = std::chrono::steady_clock::now();
  view::OpenViewFile(st);
  view::ApplyPendingTopShift(st);
  view::DrawViewWindow(st);
  console.Present();
  const double open = Ms(t);
  if (st.file.HaveFile != 1) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  std::printf("lines %d\nopen_first_screen_ms %.3f\n", st.view.TotalLines, open);
  // The same count again through the open handle: the open's cost less the name
  // lookup of the DOS layer (which lists and checks every directory on the path).
  t = std::chrono::steady_clock::now();
  const int64_t again = view::FastCrCount(st.view.ViewFileNo);
  std::printf("count_only_ms %.3f (%lld lines)\n", Ms(t), static_cast<long long>(again));

  auto timeOne = [&](int command) {
    const auto a = std::chrono::steady_clock::now();
    view::NavigateView(st, command);
    view::ApplyPendingTopShift(st);
    view::DrawViewWindow(st);
    return Ms(a);
  };
  std::vector<double> times[6];  // DOWN, PGDN, UP, PGUP, HOME, END
  const int commands[6] = {-80, -81, -72, -73, -71, -79};
  const char* names[6] = {"down", "pgdn", "up", "pgup", "home", "end"};
  // Down and back from the start, then from the end: every kind crosses blocks.
  for (int phase = 0; phase < 2; ++phase) {
    times[5].push_back(timeOne(-79));
    if (phase == 0) times[4].push_back(timeOne(-71));
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < scrolls; ++i) times[k].push_back(timeOne(commands[k]));
  }
  for (int i = 0; i < 50; ++i) {
    times[5].push_back(timeOne(-79));
    times[4].push_back(timeOne(-71));
  }
  // The slowest of each kind, and the 99th percentile (a shared machine preempts now
  // and then).
  for (int k = 0; k < 6; ++k) {
    std::sort(times[k].begin(), times[k].end());
    std::printf("%s_max_ms %.3f\n%s_p99_ms %.3f\n", names[k], times[k].back(), names[k],
                times[k][times[k].size() * 99 / 100]);
  }

  timeOne(-71);
  console.Type("qzxjvkwqp").PressKey(con::KeyForChar(13));
  t = std::chrono::steady_clock::now();
  view::Find(st, 6);
  const double find = Ms(t);
  std::printf("find_no_match_ms %.3f\nfind_end_bottom_line %d of %d\n", find, st.view.BottomLine, st.view.TotalLines);

  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak_rss_kb %ld\n", ru.ru_maxrss);
  view::CloseViewFile(st);
  con::SetActive(nullptr);
  return 0;
}
