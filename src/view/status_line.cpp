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
  const int bar = ui::BarRow();
  ui::ClearRect(bar - 2, 1, bar, ui::ScreenCols(), s.TextColor);
  ui::DrawFrame(s);
  ui::PutText(std::string(static_cast<size_t>(ui::ScreenCols()), ' '), bar, 1, s.HMBarColor);
  ui::PutText(st.file.FileName, bar, 2, s.FileNameColor);
  ui::PutText("M", bar, 27, s.HiLiteColor);
  ui::PutText("enu", bar, 28, s.HMBarColor);
  if (st.capture.CaptureOn) ui::PutText("CAPTURE", bar, 34, s.HMBarColor);
  if (st.view.WordWrap) ui::PutText("WW", bar, 43, s.HMBarColor);
  ui::PutText(std::to_string(st.view.FileSize) + " Bytes", bar, 48, s.HMBarColor);
  st.DragButtons = 0;
  c.ShowPointer();
}

}  // namespace view
