// The text mouse pointer and the start-up mouse set-up.
#pragma once

#include <cstdint>

#include "ui/look.h"

namespace ui {

struct PointerMasks {
  uint16_t screenMask;
  uint16_t pointerMask;
};
// Negative: an inverting pointer; otherwise the character shows in the colours of
// MouseCsrColor.
PointerMasks MousePointerMasks(int mouseCsrColor);
// Resets the mouse (when there is one) and sets its text pointer; true when present.
bool InstallMouse(const ui::Look& s);

}  // namespace ui
