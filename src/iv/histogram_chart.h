// CTRL+H: the brightness histogram of the region as a bar chart in the 640x350
// 16-colour mode; a 24-bit image shows its three planes in mixing colours.
#pragma once

#include <array>
#include <string>

#include "iv/viewer_state.h"
#include "platform/vga/vga_display.h"

namespace iv {

struct HistogramChart {
  int planes = 1;                                // 3 for a 24-bit image
  std::array<std::array<int, 256>, 3> heights{};  // bar heights, may exceed 128
};

// Counts the region (the index values, or each plane) and scales the bars to the
// largest counter. -1 when there is nothing to count.
int HistogramHeights(const Viewer& v, HistogramChart* chart);

// Sets the 640x350 mode and draws the chart with its title.
void DrawHistogram(vga::Display& display, const std::string& title, const HistogramChart& chart);

// The command: kKeepGoing.
int ShowHistogram(Viewer& v);

}  // namespace iv
