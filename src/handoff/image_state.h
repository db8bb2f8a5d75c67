// The image hand-off's record: the viewer's last result and the slide-show count.
#pragma once

#include <cstdint>

namespace handoff {

struct ImageState {
  int16_t ImageResult = 0;
  int16_t SlideCount = 0;
};

}  // namespace handoff
