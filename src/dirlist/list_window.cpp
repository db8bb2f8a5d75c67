#include "dirlist/list_window.h"

#include "ui/input.h"
#include "ui/list_frame.h"
#include "ui/screen.h"

namespace dirlist {

void DrawListWindow(const cfg::Settings& s, const std::string& currentDosPath) {
  std::string path = currentDosPath;
  if (path.size() > 76) path = ".." + path.substr(path.size() - 76);
  ui::DrawListFrame(s, " DOS ", ui::PadRight(" " + path, 80));
}

std::string ListPrompt(const cfg::Settings& s, int tagCount) {
  const char* quit = s.ExitOnEsc != 0 ? "(Or ESC To Quit)" : "(Or CTRL+Q To Quit)";
  if (tagCount > 0) return std::string(" Enter Archive, Delete, Or Slide-Show Command ") + quit;
  return std::string(" Press ENTER To Select File ") + quit;
}

}  // namespace dirlist
