// Bytes sent and time taken by the terminal renderer for a full-screen change, a
// one-cell change, a row-25 message and a full redraw, against the full repaint a
// renderer without a shadow copy would send for every frame.
// Usage: bench_render [frames]   (medians of 9 runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/con/terminal_console.h"

namespace {

using con::Cell;
using con::TextScreen;

// A screen like the viewer's: a framed page of text lines, a status line.
void ViewerPage(TextScreen* s, std::mt19937* rng, int page) {
  // Clearing first matters because the text rows below have random lengths and would otherwise
  // leave the previous page's characters behind.
  s->Fill(Cell{' ', 0x1E});
  for (int c = 1; c <= con::kMinCols; ++c) s->Set(1, c, Cell{0xC4, 0x1B}), s->Set(24, c, Cell{0xC4, 0x1B});
  for (int r = 2; r <= 23; ++r) {
    s->Set(r, 1, Cell{0xB3, 0x1B});
    s->Set(r, 80, Cell{0xB3, 0x1B});
    // A length of 0 to 77 starting at column 2 ends at column 78 at the latest, so text never
    // overwrites the frame at column 80.
    int len = static_cast<int>((*rng)() % 78);
    for (int c = 0; c < len; ++c) s->Set(r, 2 + c, Cell{static_cast<uint8_t>(32 + (*rng)() % 95), 0x1E});
  }
  std::string status = " readme.txt   Menu   page " + std::to_string(page);
  // Pads to exactly 80 characters, since the loop below reads 80 of them.
  status.resize(80, ' ');
  for (int c = 0; c < 80; ++c) s->Set(25, c + 1, Cell{static_cast<uint8_t>(status[c]), 0x70});
}

struct Result {
  double bytes, microseconds;
};

// Runs the same frames nine times: screen, render state and generator are rebuilt with the same
// seed in each run, so diff and full passes see identical changes. The time is the median of the
// per-frame averages; the bytes are those of the last run.
template <typename Prepare>
Result Measure(int frames, bool full, Prepare prepare) {
  std::vector<double> times;
  double bytes = 0;
  for (int run = 0; run < 9; ++run) {
    std::mt19937 rng(7);
    TextScreen screen;
    con::RenderState state;
    con::RenderFrame frame;
    frame.screen = &screen;
    ViewerPage(&screen, &rng, 0);
    // Renders page 0 outside the timing so that state holds a drawn screen, and the first measured
    // frame is compared with that page rather than with nothing.
    con::RenderFrameDiff(frame, {}, &state, true);
    size_t total = 0;
    double elapsed = 0;
    for (int i = 0; i < frames; ++i) {
      prepare(&screen, &rng, i);
      // The clock starts after prepare, so building the frame is not counted.
      auto t0 = std::chrono::steady_clock::now();
      total += con::RenderFrameDiff(frame, {}, &state, full).size();
      elapsed += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    times.push_back(elapsed / frames);
    bytes = static_cast<double>(total) / frames;
  }
  std::sort(times.begin(), times.end());
  // With nine sorted times, index 4 is the middle one.
  return {bytes, times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
  auto newPage = [](TextScreen* s, std::mt19937* rng, int i) { ViewerPage(s, rng, i + 1); };
  auto oneCell = [](TextScreen* s, std::mt19937* rng, int) {
    // Rows 2 to 23 and columns 2 to 79 stay inside the frame.
    int r = 2 + static_cast<int>((*rng)() % 22), c = 2 + static_cast<int>((*rng)() % 78);
    Cell old = s->Get(r, c);
    // Swapping x and y guarantees a real change even when the same cell is picked twice in a row.
    s->Set(r, c, Cell{static_cast<uint8_t>(old.ch == 'x' ? 'y' : 'x'), old.attr});
  };
  auto message = [](TextScreen* s, std::mt19937*, int i) {
    // The two texts alternate so that the row differs on every frame, and the padding to 80 wipes
    // the tail of the longer one.
    std::string text = i % 2 ? " File Not Found" : " Reading DOS Directory....";
    text.resize(80, ' ');
    for (int c = 0; c < 80; ++c) s->Set(25, c + 1, Cell{static_cast<uint8_t>(text[c]), 0x4F});
  };
  auto nothing = [](TextScreen*, std::mt19937*, int) {};

  // All measuring happens while this array is initialised, before the table header is printed.
  struct Row {
    const char* name;
    Result diff, full;
  } rows[] = {
      {"full-screen change (new page)", Measure(frames, false, newPage), Measure(frames, true, newPage)},
      {"one-cell change", Measure(frames, false, oneCell), Measure(frames, true, oneCell)},
      {"row-25 message", Measure(frames, false, message), Measure(frames, true, message)},
      {"no change", Measure(frames, false, nothing), Measure(frames, true, nothing)},
  };
  std::printf("%-32s %12s %10s %14s %10s %8s\n", "frame", "diff bytes", "diff us", "repaint bytes",
              "repaint us", "bytes %");
  // The last column is diff bytes as a share of repaint bytes: 200 against 4000 would print 5.0%.
  for (const Row& r : rows)
    std::printf("%-32s %12.0f %10.2f %14.0f %10.2f %7.1f%%\n", r.name, r.diff.bytes, r.diff.microseconds,
                r.full.bytes, r.full.microseconds, 100.0 * r.diff.bytes / r.full.bytes);
  std::printf("(medians of 9 runs of %d frames; repaint = clear and send every cell)\n", frames);
  return 0;
}
