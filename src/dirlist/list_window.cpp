#include "dirlist/list_window.h"

#include "dirlist/dir_entries.h"
#include "platform/dos_files.h"
#include "platform/text_screen.h"
#include "ui/input.h"
#include "ui/list_frame.h"
#include "ui/screen.h"

namespace dirlist {

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == kTagMark)) s.pop_back();
  return s;
}

}  // namespace

std::string PathLine(const std::string& currentDosPath, const std::string& hostName) {
  std::string path = currentDosPath;
  if (path.size() > 76) path = ".." + path.substr(path.size() - 76);
  return WithHostName(ui::PadRight(" " + path, 80), hostName);
}

std::string WithHostName(std::string line, const std::string& hostName) {
  if (hostName.empty()) return line;
  // The host name in the screen's page, at the right end; a long one keeps its end.
  std::string name = con::Utf8ToCp437(hostName);
  if (name.size() > 60) name = ".." + name.substr(name.size() - 58);
  const std::string tail = "  " + name + " ";
  return line.replace(80 - tail.size(), tail.size(), tail);
}

std::string AliasedHostName(const std::string& currentDosPath, const std::string& entry) {
  if (entry.empty() || entry[0] == '.' || IsDriveEntry(entry)) return {};
  // Sub-directory entries hold the raw name, file entries the shaped one.
  const bool shaped = entry.size() > 8 && entry[8] == ' ' && entry.find('.') == std::string::npos;
  const std::string name = shaped ? EntryFileName(entry) : TrimRight(entry.substr(0, 12));
  if (name.empty()) return {};
  std::string dir = currentDosPath;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  dos::FindData found;
  const int rc = dos::FindFirst(dir + name, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory, &found);
  std::string host = rc == 0 ? found.hostName : std::string();
  dos::FindClose(&found);
  if (host.empty() || Upper(host) == Upper(name)) return {};
  return host;
}

void DrawListWindow(const cfg::Settings& s, const std::string& currentDosPath) {
  ui::DrawListFrame(s, " DOS ", PathLine(currentDosPath, {}));
}

std::string ListPrompt(const cfg::Settings& s, int tagCount) {
  const char* quit = s.ExitOnEsc != 0 ? "(Or ESC To Quit)" : "(Or CTRL+Q To Quit)";
  if (tagCount > 0) return std::string(" Enter Archive, Delete, Or Slide-Show Command ") + quit;
  return std::string(" Press ENTER To Select File ") + quit;
}

}  // namespace dirlist
