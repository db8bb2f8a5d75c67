/*
 * Turns DOS names into the fixed-width texts of the directory list and back into file names, and
 * packs a whole list into text records. File names pass through RawName, then SortFileNames, then
 * ShapeFileEntry; sorting has to come first because it looks for the dot that shaping removes.
 * KindAt and LoadRecord both rely on the entries standing in the order parent, sub-directories,
 * files, drives.
 */
#include "dirlist/dir_entries.h"

#include <cstdlib>

#include "platform/dos/dos_names.h"
#include "ui/list_sort.h"

namespace dirlist {

namespace {

std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string TrimRight(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// Clears *ok on blank text, stray characters or a value outside 16 bits and otherwise leaves it
// alone, so one flag can gather the outcome of several calls.
int ParseNumber(const std::string& s, bool* ok) {
  std::string t = TrimRight(s);
  size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) {
    *ok = false;
    return 0;
  }
  char* end = nullptr;
  long v = std::strtol(t.c_str() + b, &end, 10);
  if (*end != '\0' || v < -32768 || v > 32767) *ok = false;
  return static_cast<int>(v);
}

}  // namespace

std::string ParentEntry() { return Padded("..", kEntryWidth); }

std::string DriveEntry(char letter) { return Padded(std::string("[-") + letter + "-]", kEntryWidth); }

std::string RawName(const std::string& dosName) { return Padded(dosName.substr(0, 12), kEntryWidth); }

std::string DirectoryEntry(const std::string& rawName) { return dos::UpperAscii(Padded(rawName, kEntryWidth)); }

// "README.TXT" becomes "readme", three blanks, "txt" and a last blank. Indexes 8 and 12 are kept
// free for the attribute mark and the tag mark.
std::string ShapeFileEntry(const std::string& rawName) {
  const std::string name = TrimRight(rawName);
  std::string entry(kEntryWidth, ' ');
  const size_t dot = name.find('.');
  if (dot == std::string::npos) {
    entry = Padded(name, kEntryWidth);
    entry[8] = ' ';
    entry[12] = ' ';
  } else {
    const std::string base = name.substr(0, std::min<size_t>(dot, 8));
    const std::string ext = name.substr(dot + 1, 3);
    entry.replace(0, base.size(), base);
    entry.replace(9, ext.size(), ext);
  }
  return dos::LowerAscii(entry);
}

std::string EntryFileName(const std::string& entry) {
  // Padding first keeps substr(9, 3) from throwing on a short entry. Index 8 is skipped, so an
  // attribute mark never gets into the name.
  std::string name = TrimRight(Padded(entry, kEntryWidth).substr(0, 8));
  const std::string ext = TrimRight(Padded(entry, kEntryWidth).substr(9, 3));
  if (!ext.empty()) name += "." + ext;
  return name;
}

bool IsDriveEntry(const std::string& entry) {
  return entry.size() >= 5 && entry[0] == '[' && entry[1] == '-' && entry[3] == '-' && entry[4] == ']';
}

void SortFileNames(std::vector<std::string>* rawNames, int fileSort) {
  std::vector<std::string>& names = *rawNames;
  if (fileSort <= 0 || names.empty()) return;
  const int n = static_cast<int>(names.size());
  if (fileSort == 1) {
    ui::SortStrings(names.data(), n, 0);
    return;
  }
  // Key: the extension's three columns, then the name. (The leading blank of the key
  // and the name's padding change no comparison: every name character sorts after a
  // blank. Without them a key fits in a string's own storage, which keeps a large
  // folder's sort free of allocations.)
  for (std::string& raw : names) {
    std::string name = TrimRight(raw);
    const size_t dot = name.find('.');
    // "README.TXT" gets the key "TXTREADME.TXT"; the fixed three columns let the loop after the
    // sort cut the prefix off again.
    std::string key = Padded(dot == std::string::npos ? std::string() : name.substr(dot + 1, 3), 3);
    key += name;
    raw = std::move(key);
  }
  ui::SortStrings(names.data(), n, 0);
  for (std::string& key : names) key = Padded(key.substr(3), kEntryWidth);
}

std::vector<char> ListedDrives(const std::string& mappedLetters, int floppyCount, int hardCount,
                               char currentDrive) {
  std::vector<char> out;
  int floppies = 0, hards = 0;
  for (char letter : mappedLetters) {
    const bool floppy = letter == 'A' || letter == 'B';
    // The current drive uses up its place in the count although it is not listed: "ACDE" with 1
    // floppy, 2 hard drives and current drive C gives A and D.
    if (floppy ? floppies++ >= floppyCount : hards++ >= hardCount) continue;
    if (letter != currentDrive) out.push_back(letter);
  }
  return out;
}

// With a parent, 2 directories and 3 files, position 1 is the parent, 2-3 are directories, 4-6
// files, and anything from 7 on counts as a drive.
EntryKind KindAt(const DirListState& st, int position) {
  if (st.HasParent && position == 1) return EntryKind::kParent;
  if (position - st.HasParent <= st.DirCount) return EntryKind::kDirectory;
  if (position - st.HasParent - st.DirCount <= st.FileCount) return EntryKind::kFile;
  return EntryKind::kDrive;
}

std::vector<std::string> SaveRecord(const DirListState& st) {
  std::vector<std::string> record;
  record.reserve(st.entries.size() + 6);
  record.push_back(Padded(std::to_string(st.Count), kEntryWidth));
  for (const std::string& e : st.entries) record.push_back(e);
  for (int v : {st.Top, st.Current, st.HasParent, st.DirCount, st.TagCount})
    record.push_back(Padded(std::to_string(v), kEntryWidth));
  return record;
}

DirListState LoadRecord(const std::vector<std::string>& record) {
  DirListState st;
  if (record.empty()) return st;
  bool ok = true;
  const int n = ParseNumber(record[0], &ok);
  // The size must match before the five numbers behind the entries are indexed.
  if (!ok || n <= 0 || record.size() != static_cast<size_t>(n) + 6) return {};
  st.entries.assign(record.begin() + 1, record.begin() + 1 + n);
  st.Count = n;
  st.Top = ParseNumber(record[n + 1], &ok);
  st.Current = ParseNumber(record[n + 2], &ok);
  st.HasParent = ParseNumber(record[n + 3], &ok);
  st.DirCount = ParseNumber(record[n + 4], &ok);
  st.TagCount = ParseNumber(record[n + 5], &ok);
  if (!ok || st.HasParent < 0 || st.HasParent > 1 || st.DirCount < 0 ||
      st.HasParent + st.DirCount > n) {
    return {};
  }
  int files = 0;
  // FileCount is not in the record, so the entries between the directories and the first drive
  // entry are counted again.
  for (int i = st.HasParent + st.DirCount; i < n && !IsDriveEntry(st.entries[i]); ++i) ++files;
  st.FileCount = files;
  // A Top of 0 makes the list loop read the directory again.
  if (st.Top > st.Count) st.Top = 0;
  return st;
}

}  // namespace dirlist
