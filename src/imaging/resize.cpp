#include "imaging/resize.h"

#include <vector>

namespace imaging {

void ResizeImage(const ImageRecord& from, ImageRecord& to) {
  const ImageArea& s = from.area;
  const ImageArea& d = to.area;
  const int sw = s.Width(), sh = s.Height(), dw = d.Width(), dh = d.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Destination pixel i takes source pixel i * source / destination (rounded down),
  // so both ends map to both ends and every step is even.
  std::vector<int> column(dw);
  for (int x = 0; x < dw; ++x)
    column[x] = s.left + static_cast<int>(static_cast<long long>(x) * sw / dw);
  int lastSource = -1;
  for (int y = 0; y < dh; ++y) {
    int sy = s.top + static_cast<int>(static_cast<long long>(y) * sh / dh);
    uint8_t* out = to.Row(d.top + y) + d.left;
    if (sy == lastSource) {  // a repeated row: copy the one just made
      const uint8_t* prev = to.Row(d.top + y - 1) + d.left;
      for (int x = 0; x < dw; ++x) out[x] = prev[x];
      continue;
    }
    const uint8_t* in = from.Row(sy);
    for (int x = 0; x < dw; ++x) out[x] = in[column[x]];
    lastSource = sy;
  }
}

void ResizeRgbImage(const RgbImage& from, RgbImage& to) {
  for (int i = 0; i < 3; ++i) ResizeImage(from.Plane(i), to.Plane(i));
}

}  // namespace imaging
