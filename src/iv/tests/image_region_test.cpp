// Panning and cropping keys on the region and the crop borders.
#include <gtest/gtest.h>

#include "iv/image_region.h"

namespace {

// The region and its crop corner in one flat value, so that a single comparison covers all six
// numbers. Right and bottom are inclusive: 699 is the last column of a 700-pixel image.
struct Window {
  int left, top, right, bottom, cropLeft, cropTop;
  bool operator==(const Window&) const = default;
};

// Lets a failed comparison print the coordinates in readable form.
std::ostream& operator<<(std::ostream& os, const Window& w) {
  return os << w.left << "," << w.top << "-" << w.right << "," << w.bottom << " crop " << w.cropLeft
            << "," << w.cropTop;
}

}  // namespace

// Panning moves left and top only, between the crop corner and the last full screen: 699 - 320 =
// 379 and 499 - 200 = 299. Shifting the left or top border also moves the crop corner, as the
// shift cases show.
TEST(ViewWindow, KeysMoveTheRegion) {
  // A 700x500 image on a 320x200 screen, step 100.
  const struct {
    const char* what;
    Window before;
    // Applied in order to the same window, so later keys start from where earlier ones stopped.
    std::vector<int> keys;
    Window after;
  } cases[] = {
      {"right", {0, 0, 699, 499, 0, 0}, {333}, {100, 0, 699, 499, 0, 0}},
      {"right stops at right - W", {0, 0, 699, 499, 0, 0}, {333, 333, 333, 333, 333}, {379, 0, 699, 499, 0, 0}},
      {"left stops at crop left", {150, 0, 699, 499, 120, 0}, {331}, {120, 0, 699, 499, 120, 0}},
      {"down, pgdn", {0, 0, 699, 499, 0, 0}, {336, 337}, {0, 299, 699, 499, 0, 0}},
      {"pgup to crop top", {0, 250, 699, 499, 0, 30}, {329}, {0, 50, 699, 499, 0, 30}},
      {"ctrl+right pages", {0, 0, 699, 499, 0, 0}, {-372}, {320, 0, 699, 499, 0, 0}},
      {"end, home", {0, 0, 699, 499, 0, 0}, {335}, {379, 299, 699, 499, 0, 0}},
      {"home to the crop corner", {300, 200, 699, 499, 10, 20}, {327}, {10, 20, 699, 499, 10, 20}},
      {"ctrl+end, ctrl+home", {0, 0, 699, 499, 5, 0}, {-373, -375}, {5, 0, 699, 499, 5, 0}},
      {"narrow: right does nothing", {0, 0, 299, 99, 0, 0}, {333, 336, 335}, {0, 0, 299, 99, 0, 0}},
      {"left shift outward", {150, 150, 400, 300, 150, 150}, {3310, 3280, 3330, 3360}, {50, 50, 500, 400, 50, 50}},
      {"outward stops at the image", {50, 50, 650, 450, 0, 0}, {3310, 3280, 3330, 3360}, {0, 0, 699, 499, 0, 0}},
      {"right shift inward", {0, 0, 699, 499, 0, 0}, {6620, 6560, 6660, 6720}, {100, 100, 599, 399, 100, 100}},
      {"inward stops at one pixel", {0, 0, 150, 150, 0, 0}, {6620, 6620, 6620}, {150, 0, 150, 150, 150, 0}},
      {"right inward stops at left", {100, 0, 150, 150, 0, 0}, {6660}, {100, 0, 100, 150, 0, 0}},
  };
  for (const auto& c : cases) {
    iv::ViewWindow w;
    w.area = {c.before.left, c.before.top, c.before.right, c.before.bottom};
    w.cropLeft = c.before.cropLeft, w.cropTop = c.before.cropTop;
    w.imageWidth = 700, w.imageHeight = 500, w.screenWidth = 320, w.screenHeight = 200, w.step = 100;
    // A known key returns true even when a limit keeps the region still, as in the narrow case;
    // false is left for keys that are not its own, such as 13 below.
    for (int k : c.keys) EXPECT_TRUE(iv::MoveView(w, k)) << c.what;
    const Window got{w.area.left, w.area.top, w.area.right, w.area.bottom, w.cropLeft, w.cropTop};
    EXPECT_EQ(got, c.after) << c.what;
  }
  iv::ViewWindow w;
  EXPECT_FALSE(iv::MoveView(w, 13));
}
