/*
 * Turns the entries of the directory list into the texts on the screen: the path line, the names,
 * the size and date columns and the prompt. Names, details and Unicode cells travel in vectors
 * that run parallel to list.entries, where an empty name means that the entry's own text is shown.
 * LongNames and EntryDetails look the entries up in the host directory, and ShownEntries joins
 * their results into items. Sorting moves the entries alone, so vectors built before it no longer
 * match by index.
 */
#include "dirlist/list_window.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "dirlist/dir_entries.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/con/text_screen.h"
#include "platform/host/host_fs.h"
#include "ui/input.h"
#include "uni/utf8.h"
#include "ui/screen.h"

namespace dirlist {

namespace {

// Tag marks go with the blanks, so a tagged entry's text still gives the bare name.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == kTagMark)) s.pop_back();
  return s;
}

}  // namespace

std::string PathLine(const std::string& currentDosPath, const std::string& hostName, int width) {
  std::string path = currentDosPath;
  // At 80 columns the room is 76. A path of 76 characters stays whole; a longer one becomes ".."
  // and its last 76, which with the leading blank makes 79 columns.
  const size_t room = static_cast<size_t>(width) - 4;
  if (path.size() > room) path = ".." + path.substr(path.size() - room);
  return WithHostName(ui::PadRight(" " + path, width), hostName);
}

std::string WithHostName(std::string line, const std::string& hostName) {
  if (hostName.empty()) return line;
  // The host name in the screen's page, at the right end; a long one keeps its end.
  std::string name = con::Utf8ToCp437(hostName);
  // A name of 61 characters or more becomes ".." and its last 58, so the tail is at most 63
  // columns and the first 17 of the path line stay visible. The sizes are unsigned: the line must
  // have at least 22 columns.
  const size_t room = line.size() - 20;  // 60 on the 80-column line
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
  // The attributes let the search find hidden, system and directory entries as well; without them
  // such an entry could not be matched to its host name.
  const int rc = dos::FindFirst(dir + name, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory, &found);
  std::string host = rc == 0 ? found.hostName : std::string();
  dos::FindClose(&found);
  // A host name that differs only in case is not an alias: "readme.txt" for README.TXT gives an
  // empty result.
  if (host.empty() || dos::UpperAscii(host) == dos::UpperAscii(name)) return {};
  return host;
}

// Text and cells grow in step, one element for each screen column, so an index into one fits the
// other. A cell of 0 means that the text's own byte is shown. For "A" followed by U+6F22, a wide
// character outside the page, the text is "A", "?", blank and the cells are 0, U+6F22, kWideTail.
void NameCells(const std::string& utf8, std::string* text, std::u32string* unicode) {
  text->clear();
  unicode->clear();
  bool outside = false;
  std::u32string cells;
  for (size_t at = 0; at < utf8.size();) {
    const uni::Decoded d = uni::DecodeAt(utf8, at);
    at += static_cast<size_t>(d.length);
    const char32_t cp = d.valid ? d.cp : uni::kReplacement;
    const int width = uni::CellWidth(cp);
    if (width == 0) continue;  // a mark joined to the character before it
    const int page = cp < 0x80 ? static_cast<int>(cp) : con::UnicodeToCp437(cp);
    if (page != 0 && page >= 0x20 && width == 1) {
      *text += static_cast<char>(page);
      cells += U'\0';
      continue;
    }
    // Control characters of a name show as '?' too: never as what they would do.
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    *text += '?';
    cells += control ? U'\0' : cp;
    outside = outside || !control;
    if (width == 2) {
      *text += ' ';
      cells += con::kWideTail;
    }
  }
  // Without a character outside the page the cells would all be 0, so the caller gets an empty
  // string instead.
  if (outside) *unicode = std::move(cells);
}

namespace {

// Calls fn(index, kind, DOS name, host name) for each file and folder entry of the
// list that the host listing knows by its DOS name.
template <class Fn>
void ForEachHostEntry(const DirListState& list, const dos::DosDirListing& listing, Fn fn) {
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const EntryKind kind = KindAt(list, static_cast<int>(i) + 1);
    if (kind == EntryKind::kParent || kind == EntryKind::kDrive) continue;
    const std::string& entry = list.entries[i];
    const std::string dosName = kind == EntryKind::kFile ? EntryFileName(entry) : TrimRight(entry.substr(0, 12));
    // The lookup is by the name in capitals. An entry the listing does not know is passed over,
    // and the caller's default for it stays.
    const size_t at = listing.FindDosName(dos::UpperAscii(dosName));
    if (at != dos::DosDirListing::npos) fn(i, kind, dosName, listing.HostName(at));
  }
}

}  // namespace

std::vector<std::string> LongNames(const std::string& currentDosPath, const DirListState& list,
                                   std::vector<std::u32string>* unicode) {
  std::string hostDir;
  std::shared_ptr<const dos::DosDirListing> listing;
  // Failure gives a vector of size 0, not one empty name for each entry; SortByShownNames sees the
  // difference in size and leaves the order alone. *unicode is not touched on this path.
  if (dos::ToHostPath(currentDosPath, &hostDir) != 0 || dos::ListDosNames(hostDir, &listing) != 0) return {};
  std::vector<std::string> names(list.entries.size());
  if (unicode) unicode->assign(list.entries.size(), std::u32string());
  ForEachHostEntry(list, *listing, [&](size_t i, EntryKind kind, const std::string& dosName, const std::string& host) {
    // A folder shows its name as it is on disk; a file's entry is its name already
    // when the two differ only in case.
    if (kind == EntryKind::kDirectory ? host == dosName : dos::UpperAscii(host) == dos::UpperAscii(dosName)) return;
    std::u32string cells;
    NameCells(host, &names[i], &cells);
    if (unicode) (*unicode)[i] = std::move(cells);
  });
  return names;
}

std::string DetailsText(bool isDirectory, int64_t size, int64_t modifiedSeconds) {
  std::string sizeText = isDirectory ? "<DIR>" : std::to_string(size);
  // Commas are kept only if the result fits 11 columns: 1234567 becomes "1,234,567", but
  // 1234567890 would need 13 and stays plain digits.
  if (!isDirectory && sizeText.size() <= 11) {
    std::string grouped;
    for (size_t i = 0; i < sizeText.size(); ++i) {
      if (i > 0 && (sizeText.size() - i) % 3 == 0) grouped += ',';
      grouped += sizeText[i];
    }
    if (grouped.size() <= 11) sizeText = grouped;
  }
  const time_t t = static_cast<time_t>(modifiedSeconds);
  struct tm local{};
  localtime_r(&t, &local);
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  // One blank, 11 columns of size set to the right, one blank and 16 of date and time make the 29
  // of kDetailsWidth; the resize holds the text to that width in any case.
  std::string out = " " + std::string(sizeText.size() < 11 ? 11 - sizeText.size() : 0, ' ') + sizeText + " " + date;
  out.resize(kDetailsWidth, ' ');
  return out;
}

std::vector<std::string> EntryDetails(const std::string& currentDosPath, const DirListState& list) {
  std::vector<std::string> details(list.entries.size(), std::string(kDetailsWidth, ' '));
  std::string hostDir;
  std::shared_ptr<const dos::DosDirListing> listing;
  if (dos::ToHostPath(currentDosPath, &hostDir) != 0 || dos::ListDosNames(hostDir, &listing) != 0) return details;
  ForEachHostEntry(list, *listing, [&](size_t i, EntryKind kind, const std::string&, const std::string& host) {
    host::FileInfo info;
    // An entry whose file information cannot be read keeps its blank columns.
    if (host::Stat(host::JoinPath(hostDir, host), &info) != 0) return;
    details[i] = DetailsText(kind == EntryKind::kDirectory, info.size, info.mtimeSec);
  });
  return details;
}

std::string ShownName(const DirListState& list, const std::vector<std::string>& longNames, int position) {
  const size_t i = static_cast<size_t>(position - 1);
  if (i < longNames.size() && !longNames[i].empty()) return longNames[i];
  const std::string& entry = list.entries[i];
  return KindAt(list, position) == EntryKind::kFile ? EntryFileName(entry) : TrimRight(entry.substr(0, 12));
}

// A fileSort of 0 changes nothing, a negative one sorts the folders only, 1 sorts files by name
// and 2 or more by extension. Tags move along, being part of the entry's text, but longNames and
// unicode keep the old order and must be built again before they are used by position.
void SortByShownNames(DirListState& list, const std::vector<std::string>& longNames, int fileSort,
                      const std::vector<std::u32string>& unicode) {
  if (fileSort == 0 || longNames.size() != list.entries.size()) return;
  struct Item {
    std::u32string key;
    std::string entry;
  };
  // The key is the name's characters as shown (those outside the page from their
  // cells, not the '?' standing for them), ASCII letters in capitals.
  auto keyOf = [&](int p) {
    const std::string name = ShownName(list, longNames, p);
    const size_t i = static_cast<size_t>(p - 1);
    // The cells belong to the long name, so they are used only when that name is the one shown.
    const std::u32string* cells = i < unicode.size() && !unicode[i].empty() && !longNames[i].empty() ? &unicode[i] : nullptr;
    std::u32string key;
    for (size_t k = 0; k < name.size(); ++k) {
      const auto byte = static_cast<uint8_t>(name[k]);
      char32_t cp = byte < 0x80 ? byte : con::Cp437ToUnicode(byte);
      if (cells && k < cells->size() && (*cells)[k] != U'\0') cp = (*cells)[k];
      // The right half of a wide character is a blank in the text and must not count as a
      // character of the key.
      if (cp == con::kWideTail) continue;
      if (cp >= U'a' && cp <= U'z') cp -= 32;
      key += cp;
    }
    return key;
  };
  auto sortRange = [&](int first, int count, bool byExtension) {
    std::vector<Item> items;
    for (int p = first; p < first + count; ++p) {
      std::u32string key = keyOf(p);
      if (byExtension) {
        const size_t dot = key.find_last_of(U'.');
        // The extension leads and the whole name decides between equal ones: "B.TXT" gives "TXT",
        // U+0001, "B.TXT". The separator is lower than the characters shown, so extension C comes
        // before CPP and names without an extension come first. A dot at the very start, as in
        // ".profile", does not begin an extension.
        key = (dot == std::u32string::npos || dot == 0 ? std::u32string() : key.substr(dot + 1)) + U'\x01' + key;
      }
      items.push_back({std::move(key), list.entries[static_cast<size_t>(p - 1)]});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    for (int k = 0; k < count; ++k) list.entries[static_cast<size_t>(first - 1 + k)] = std::move(items[static_cast<size_t>(k)].entry);
  };
  // Positions count from 1: with a parent and 3 folders, the folders are 2 to 4 and the files
  // start at 5. Each range is sorted within itself, so the names of the files still match after
  // the folders have moved.
  sortRange(list.HasParent + 1, list.DirCount, false);
  if (fileSort > 0) sortRange(list.HasParent + list.DirCount + 1, list.FileCount, fileSort >= 2);
}

std::vector<std::string> ShownEntries(const DirListState& list, const std::vector<std::string>& longNames,
                                      int width, const std::vector<std::string>& details,
                                      const std::vector<std::u32string>& unicodeNames,
                                      std::vector<std::u32string>* unicodeShown) {
  std::vector<std::string> shown;
  shown.reserve(list.entries.size());
  if (unicodeShown) unicodeShown->assign(list.entries.size(), std::u32string());
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const std::string& entry = list.entries[i];
    const std::string& name = i < longNames.size() ? longNames[i] : std::string();
    // The mark is taken for files only: column 9 of a folder entry can be a character of its raw
    // name.
    const char mark = entry.size() > 8 && (entry[8] == kHiddenMark || entry[8] == kReadOnlyMark) &&
                              KindAt(list, static_cast<int>(i) + 1) == EntryKind::kFile
                          ? entry[8]
                          : ' ';
    std::string item = ui::WideListItem(entry, name, mark, width);
    // The details go in before the item's last character, which stays at the right end.
    if (i < details.size()) item.insert(item.size() - 1, details[i]);
    if (unicodeShown && i < unicodeNames.size() && !unicodeNames[i].empty() && !name.empty()) {
      // The cells of the name as far as the item keeps it; a wide character whose
      // right half is cut off shows as its '?'.
      const size_t room = static_cast<size_t>(std::max(width - 2, 1));
      // At width 20 the room is 18: a name of 18 columns keeps all its cells, one of 19 keeps 17.
      // The columns after them stay 0 and show the item's own text.
      const size_t kept = name.size() > room ? room - 1 : name.size();
      std::u32string cells(item.size(), U'\0');
      const std::u32string& source = unicodeNames[i];
      for (size_t k = 0; k < kept && k < source.size(); ++k) cells[k] = source[k];
      if (kept > 0 && kept < source.size() && source[kept] == con::kWideTail) cells[kept - 1] = U'\0';
      (*unicodeShown)[i] = std::move(cells);
    }
    shown.push_back(std::move(item));
  }
  return shown;
}

void DrawListWindow(const cfg::Settings& s, const ui::ListBox& box, const std::string& currentDosPath) {
  // The window opens without a host name on its path line.
  ui::DrawListFrame(s, box, " DOS ", PathLine(currentDosPath, {}, ui::ScreenCols()));
}

std::string ListPrompt(const cfg::Settings& s, int tagCount) {
  const char* quit = s.ExitOnEsc != 0 ? "(Or ESC To Quit)" : "(Or CTRL+Q To Quit)";
  if (tagCount > 0) return std::string(" Enter Archive, Delete, Or Slide-Show Command ") + quit;
  return std::string(" Press ENTER To Select File ") + quit;
}

}  // namespace dirlist
