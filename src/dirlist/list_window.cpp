#include "dirlist/list_window.h"

#include "platform/console.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace dirlist {

void DrawListWindow(const cfg::Settings& s, const std::string& currentDosPath) {
  con::Console& console = con::Active();
  console.HidePointer();
  if (s.Shadow != 0) ui::PaintRect(4, 64, 22, 78, 8);
  ui::DrawBox(3, 62, 21, 76, s.LBBorder, s.LBBorderColor);
  ui::PutText(" DOS ", 3, 67, s.LBBorderColor);
  ui::ClearRect(4, 63, 20, 75, s.LBTextColor);
  ui::PutText("\x1e", 4, 76, s.LBBorderColor);
  ui::PutText("\x1f", 20, 76, s.LBBorderColor);
  std::string path = currentDosPath;
  if (path.size() > 76) path = ".." + path.substr(path.size() - 76);
  ui::DrawBox(1, 1, 23, 80, s.Border, s.BorderColor);
  ui::PutText(ui::PadRight(" " + path, 80), 24, 1, s.LBCsrColor);
  console.ShowPointer();
  ui::WaitRelease();
}

std::string ListPrompt(const cfg::Settings& s, int tagCount) {
  const char* quit = s.ExitOnEsc != 0 ? "(Or ESC To Quit)" : "(Or CTRL+Q To Quit)";
  if (tagCount > 0) return std::string(" Enter Archive, Delete, Or Slide-Show Command ") + quit;
  return std::string(" Press ENTER To Select File ") + quit;
}

}  // namespace dirlist
