/*
 * Counts the brightness values of the region, scales them to bar heights and draws a chart that
 * stays until Esc or the right mouse button. A 24-bit image is counted plane by plane with one
 * common scale, so its bars can be compared; other images use the values of the work image. Chart
 * positions are fixed for 640x350 pixels and text cells of 8x14.
 */
#include "iv/histogram_chart.h"

#include <algorithm>

#include "iv/command_key.h"
#include "iv/histogram_font.h"
#include "iv/process_ops.h"
#include "iv/viewer_keys.h"
#include "iv/viewer_screen.h"
#include "platform/dos/dos_names.h"

namespace iv {
namespace {

constexpr int kTextColour = 9;
constexpr int kBaseLine = 275;

void DrawText(vga::Display& d, const std::string& text, int row, int column) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = HistogramGlyph(static_cast<unsigned char>(text[i]));
    const int x0 = (column + static_cast<int>(i)) * 8, y0 = row * 14;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x)
        if (glyph[y] & (0x80 >> x)) d.PutPixel(x0 + x, y0 + y, kTextColour);
  }
}

// 40 is the middle of 80 columns: a text of 22 characters starts at column 29.
int Centred(const std::string& text) { return 40 - static_cast<int>(text.size()) / 2; }

}  // namespace

int HistogramHeights(const Viewer& v, HistogramChart* chart) {
  std::array<Histogram, 3> counts{};
  chart->planes = v.is24 == 1 ? 3 : 1;
  for (int i = 0; i < chart->planes; ++i)
    counts[i] = RegionHistogram(chart->planes == 3 ? v.planes.Plane(i) : v.work);
  uint32_t most = 0;
  for (int i = 0; i < chart->planes; ++i)
    most = std::max(most, *std::max_element(counts[i].begin(), counts[i].end()));
  // All counters are zero; the divisions below need a maximum of at least 1.
  if (most == 0) return imaging::kDimensionsOutOfRange;
  for (int i = 0; i < chart->planes; ++i)
    for (int j = 0; j < 256; ++j) {
      const uint64_t c = counts[i][j];
      // Integer division can overshoot: with a maximum of 1000 the divisor is 7 and the tallest
      // bar 142, which the drawing cuts to 128. Below 128 the tallest bar comes to exactly 128.
      chart->heights[i][j] = static_cast<int>(most >= 128 ? c / (most / 128) : c * 128 / most);
    }
  return 0;
}

void DrawHistogram(vga::Display& d, const std::string& title, const HistogramChart& chart) {
  d.SetMode(0x10, 640, 350);
  const bool rgb = chart.planes == 3;
  // Colour numbers act as bit sets, 4 red, 2 green, 1 blue, so overlapping bars mix: 4 | 2 = 6
  // shows yellow.
  if (rgb)
    for (int k = 0; k < 16; ++k)
      d.SetPaletteEntry(k, (k & 4) ? 63 : 0, (k & 2) ? 63 : 0, (k & 1) ? 63 : 0);
  d.Clear(rgb ? 0 : 14);
  DrawText(d, title, 0, Centred(title));
  // A mark every 5 columns is 40 pixels, or 20 levels at two pixels each; the cell at column 8 has
  // its middle at x = 68, where the bars begin.
  DrawText(d, ".    .    .    .    .    .    .    .    .    .    .    .    .", 20, 8);
  DrawText(d, "0   20   40   60   80   100  120  140  160  180  200  220  240", 21, 8);
  const std::string axis = "Image Brightness Level";
  DrawText(d, axis, 23, Centred(axis));
  static const int kPlaneBits[3] = {4, 2, 1};
  for (int i = 0; i < chart.planes; ++i)
    for (int j = 0; j < 256; ++j) {
      const int h = std::min(chart.heights[i][j], 128);
      // Two pixels per unit upward from the base line: a height of 128 fills rows 20 to 275, clear
      // of the title, and 0 draws nothing.
      for (int y = kBaseLine; y >= kBaseLine + 1 - 2 * h; --y)
        for (int x = 68 + 2 * j; x <= 69 + 2 * j; ++x)
          d.PutPixel(x, y, rgb ? static_cast<uint16_t>(d.Pixel(x, y) | kPlaneBits[i]) : 0);
    }
  d.Present();
}

int ShowHistogram(Viewer& v) {
  StandardTextScreen(v);
  ShowStatusMessage(v, " Creating Image Histogram....");
  v.console->Present();
  // The name stays in capitals for the rest of the run.
  v.imageName = dos::UpperAscii(v.imageName);
  std::string title = v.imageName + " Histogram";
  if (title.size() > 74) title.resize(74);
  HistogramChart chart;
  if (int rc = HistogramHeights(v, &chart)) {
    ShowError(v, rc);
    return kKeepGoing;
  }
  DrawHistogram(*v.display, title, chart);
  for (;;) {
    const int key = ReadCommandKey(v, true);
    if (key == kVkEsc || key == kVkRightButton) break;
  }
  // Keeps the closing click from being read again as a new command.
  WaitButtonsReleased(v);
  return kKeepGoing;
}

}  // namespace iv
