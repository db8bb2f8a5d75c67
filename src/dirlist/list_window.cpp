/*
 * Builds the texts around and inside the list window: the path line, the prompt, and the longer
 * host names that replace 8.3 aliases. An entry's text is turned back into a DOS name, looked up
 * on the host, and the host name is dropped when it differs only in ASCII case. AliasedHostName
 * does this for one entry by a file search; LongNames does it for the whole list from one
 * directory listing, and ShownEntries uses that result by index.
 */
#include "dirlist/list_window.h"

#include "dirlist/dir_entries.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "platform/text_screen.h"
#include "ui/input.h"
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

std::string PathLine(const std::string& currentDosPath, const std::string& hostName, int width) {
  std::string path = currentDosPath;
  const size_t room = static_cast<size_t>(width) - 4;
  // At width 80 room is 76: a 90-character path becomes two dots and its last 76 characters, 78 in
  // all, and the leading blank makes 79.
  if (path.size() > room) path = ".." + path.substr(path.size() - room);
  return WithHostName(ui::PadRight(" " + path, width), hostName);
}

std::string WithHostName(std::string line, const std::string& hostName) {
  if (hostName.empty()) return line;
  // The host name in the screen's page, at the right end; a long one keeps its end.
  std::string name = con::Utf8ToCp437(hostName);
  const size_t room = line.size() - 20;  // 60 on the 80-column line
  // With room 60, a 70-character name becomes two dots and its last 58 characters. The tail adds
  // three blanks, 63 columns in all, and overwrites the end of the line, path included, without
  // changing its length. The line must have at least 22 columns, or the unsigned subtractions
  // wrap.
  if (name.size() > room) name = ".." + name.substr(name.size() - (room - 2));
  const std::string tail = "  " + name + " ";
  return line.replace(line.size() - tail.size(), tail.size(), tail);
}

std::string AliasedHostName(const std::string& currentDosPath, const std::string& entry) {
  if (entry.empty() || entry[0] == '.' || IsDriveEntry(entry)) return {};
  // Sub-directory entries hold the raw name, file entries the shaped one (column 9
  // holding a blank or the hidden or read-only mark).
  const bool shaped = entry.size() > 8 && (entry[8] == ' ' || entry[8] == kHiddenMark || entry[8] == kReadOnlyMark) &&
                      entry.find('.') == std::string::npos;
  const std::string name = shaped ? EntryFileName(entry) : TrimRight(entry.substr(0, 12));
  if (name.empty()) return {};
  std::string dir = currentDosPath;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  dos::FindData found;
  // Without these attributes the search would pass over hidden files, system files and
  // directories, which the list shows.
  const int rc = dos::FindFirst(dir + name, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory, &found);
  std::string host = rc == 0 ? found.hostName : std::string();
  dos::FindClose(&found);
  if (host.empty() || Upper(host) == Upper(name)) return {};
  return host;
}

std::vector<std::string> LongNames(const std::string& currentDosPath, const DirListState& list) {
  std::string hostDir;
  std::shared_ptr<const dos::DosDirListing> listing;
  if (dos::ToHostPath(currentDosPath, &hostDir) != 0 || dos::ListDosNames(hostDir, &listing) != 0) return {};
  // One slot per entry: skipped entries keep an empty name, so index i here matches
  // list.entries[i].
  std::vector<std::string> names(list.entries.size());
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const EntryKind kind = KindAt(list, static_cast<int>(i) + 1);
    if (kind == EntryKind::kParent || kind == EntryKind::kDrive) continue;
    const std::string& entry = list.entries[i];
    const std::string dosName = kind == EntryKind::kFile ? EntryFileName(entry) : TrimRight(entry.substr(0, 12));
    const size_t at = listing->FindDosName(Upper(dosName));
    if (at == dos::DosDirListing::npos) continue;
    const std::string& host = listing->HostName(at);
    if (Upper(host) == Upper(dosName)) continue;
    // Sub-directories keep the list's capitals.
    names[i] = con::Utf8ToCp437(kind == EntryKind::kDirectory ? dos::UpperAscii(host) : host);
  }
  return names;
}

std::vector<std::string> ShownEntries(const DirListState& list, const std::vector<std::string>& longNames,
                                      int width) {
  std::vector<std::string> shown;
  shown.reserve(list.entries.size());
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const std::string& entry = list.entries[i];
    // longNames may be empty or shorter than the list. Either way the conditional yields a
    // temporary string, which the reference keeps alive for this pass.
    const std::string& name = i < longNames.size() ? longNames[i] : std::string();
    // Column 9 can be a mark in a file entry only; in a directory's raw name it belongs to the
    // name.
    const char mark = entry.size() > 8 && (entry[8] == kHiddenMark || entry[8] == kReadOnlyMark) &&
                              KindAt(list, static_cast<int>(i) + 1) == EntryKind::kFile
                          ? entry[8]
                          : ' ';
    shown.push_back(ui::WideListItem(entry, name, mark, width));
  }
  return shown;
}

void DrawListWindow(const cfg::Settings& s, const ui::ListBox& box, const std::string& currentDosPath) {
  ui::DrawListFrame(s, box, " DOS ", PathLine(currentDosPath, {}, ui::ScreenCols()));
}

std::string ListPrompt(const cfg::Settings& s, int tagCount) {
  const char* quit = s.ExitOnEsc != 0 ? "(Or ESC To Quit)" : "(Or CTRL+Q To Quit)";
  if (tagCount > 0) return std::string(" Enter Archive, Delete, Or Slide-Show Command ") + quit;
  return std::string(" Press ENTER To Select File ") + quit;
}

}  // namespace dirlist
