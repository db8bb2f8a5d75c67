// Shared set-up of the reader fuzz targets: a memory ceiling well under the fuzzer's
// own, so that a file claiming a huge picture must be refused, not allocated.
#pragma once

#include "imaging/image_record.h"

namespace imaging {

inline void FuzzLimits() {
  static bool done = false;
  if (!done) {
    SetImageMemoryLimit(size_t{256} << 20);
    done = true;
  }
}

}  // namespace imaging
