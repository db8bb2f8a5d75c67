#include "view/status_line.h"

#include <string>

#include "platform/console.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace view {

void DrawStatusLine(const Context& st) {
  const cfg::Settings& s = st.cfg;
  con::Console& c = con::Active();
  c.HidePointer();
  ui::ClearRect(23, 1, 25, 80, s.TextColor);
  ui::DrawFrame(s);
  ui::PutText(std::string(80, ' '), 25, 1, s.HMBarColor);
  ui::PutText(st.file.FileName, 25, 2, s.FileNameColor);
  ui::PutText("M", 25, 27, s.HiLiteColor);
  ui::PutText("enu", 25, 28, s.HMBarColor);
  if (st.capture.CaptureOn) ui::PutText("CAPTURE", 25, 34, s.HMBarColor);
  if (st.view.WordWrap) ui::PutText("WW", 25, 43, s.HMBarColor);
  ui::PutText(std::to_string(st.view.FileSize) + " Bytes", 25, 48, s.HMBarColor);
  st.DragButtons = 0;
  c.ShowPointer();
}

}  // namespace view
