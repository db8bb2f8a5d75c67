#include "view/status_line.h"

#include <algorithm>
#include <string>

#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_names.h"
#include "ui/list_frame.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/compressed_view.h"

namespace view {

std::string ViewedHostName(const Context& st) {
  if (st.archive.ArchiveLevel != 0) return {};  // a member's copy has the member's name
  std::string host;
  if (dos::ToHostPath(st.file.ChosenPath, &host) != 0) return {};
  // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is kept.
  host = host.substr(host.find_last_of('/') + 1);
  if (host.empty() || dos::UpperAscii(host) == dos::UpperAscii(st.file.FileName)) return {};
  return con::Utf8ToCp437(host);
}

void PutViewedHostName(const Context& st, int sizeEnd) {
  // At 80 columns to is 63 and from at least 60, so from + 8 <= to fails and no name is drawn; 85
  // columns are the first that can pass (68 <= 68).
  const int from = std::max(60, sizeEnd + 2), to = ui::ScreenCols() - 17;  // Col: stays clear
  const std::string host = from + 8 <= to ? ViewedHostName(st) : std::string();
  if (host.empty()) return;
  const size_t room = static_cast<size_t>(to - from + 1);
  ui::PutText(host.size() > room ? host.substr(0, room - 1) + ui::kCutMark : host, ui::BarRow(), from,
              st.cfg.FileNameColor);
}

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
  // The size keeps a blank before the main loop's "Col:": a longer one than the
  // PC's sizes starts further left, up to the blank after "WW", then drops "ytes".
  const int lastColumn = ui::ScreenCols() - 15 - 2;
  std::string size = std::to_string(st.view.FileSize) + " Bytes";
  if (48 + static_cast<int>(size.size()) - 1 > lastColumn && 46 + static_cast<int>(size.size()) - 1 > lastColumn)
    size.resize(size.size() - 4);
  const int sizeAt = std::max(46, std::min(48, lastColumn - static_cast<int>(size.size()) + 1));
  ui::PutText(size, bar, sizeAt, s.HMBarColor);
  // An alias says little: a wider bar has room for the name the file has on disk.
  PutViewedHostName(st, sizeAt + static_cast<int>(size.size()) - 1);
  st.DragButtons = 0;
  DrawUnpackProgress(st);  // the rest of a compressed file is still being unpacked
  c.ShowPointer();
}

}  // namespace view
