#include "ui/mouse.h"

#include "platform/con/console.h"

namespace ui {

PointerMasks MousePointerMasks(int c) {
  if (c < 0) return {0x70FF, 0x7000};
  const int fg = (c & 15) + ((c & 128) ? 16 : 0);
  const int bg = (c >> 4) & 7;
  return {0x00FF, static_cast<uint16_t>(fg * 256 + bg * 4096)};
}

bool InstallMouse(const ui::Look& s) {
  con::Console& c = con::Active();
  if (!c.MousePresent()) return false;
  // A terminal reports cells, not mickeys: the sensitivity ratio has nothing to set.
  const PointerMasks m = MousePointerMasks(s.MouseCsrColor);
  c.SetPointerMasks(m.screenMask, m.pointerMask);
  return true;
}

}  // namespace ui
