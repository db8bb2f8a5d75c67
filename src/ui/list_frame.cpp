#include "ui/list_frame.h"

#include "platform/console.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace ui {

void DrawListFrame(const Look& s, std::string_view title, std::string_view pathLine) {
  con::Console& console = con::Active();
  console.HidePointer();
  if (s.Shadow != 0) PaintRect(4, 64, 22, 78, 8);
  DrawBox(3, 62, 21, 76, s.LBBorder, s.LBBorderColor);
  PutText(title, 3, 69 - static_cast<int>(title.size()) / 2, s.LBBorderColor);
  ClearRect(4, 63, 20, 75, s.LBTextColor);
  PutText("\x1e", 4, 76, s.LBBorderColor);
  PutText("\x1f", 20, 76, s.LBBorderColor);
  DrawBox(1, 1, 23, 80, s.Border, s.BorderColor);
  PutText(pathLine, 24, 1, s.LBCsrColor);
  console.ShowPointer();
  WaitRelease();
}

}  // namespace ui
