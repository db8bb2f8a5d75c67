// The colour model of the brightness route: red, green, blue to hue, saturation and
// value (each 0..255, integer steps) and back, and the route itself, by which a palette
// image goes through an operation on grey values and is recoloured from its own palette.
#pragma once

#include <functional>

#include "imaging/image_record.h"

namespace iv {

struct Hsv {
  int h = 0, s = 0, v = 0;
};
struct Rgb {
  int r = 0, g = 0, b = 0;
};

Hsv RgbToHsv(int r, int g, int b);
Rgb HsvToRgb(const Hsv& c);

// The index of the palette entry in use nearest to the colour (least squared
// distance; the lowest index among equals).
int NearestEntry(const imaging::ImageRecord& image, const Rgb& c);

// Replaces the region's indices by the value of their entries, runs the operation on
// that grey image, and gives every pixel the entry nearest to its old entry's hue and
// saturation at its new value. The palette stays. -14 when memory is short.
using GreyOperation = std::function<int(imaging::ImageRecord&)>;
int ThroughBrightness(imaging::ImageRecord& image, const GreyOperation& operation);

}  // namespace iv
