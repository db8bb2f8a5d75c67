/*
 * Reads the current directory in a single search and builds the complete list from it. Directories
 * and files are collected as raw names, sorted, shaped into entries and appended in the order
 * KindAt expects: parent, directories, files, drives. The result grows in a local state that
 * replaces *st at the end, also when an error is returned.
 */
#include "dirlist/dir_read.h"

#include <unordered_map>

#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "ui/list_sort.h"
#include "ui/row25.h"

namespace dirlist {

namespace {

constexpr uint8_t kDirMask = dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrDirectory;  // 0x13

struct RawFile {
  std::string name;
  uint8_t attributes;
};

}  // namespace

int ReadDirectory(const cfg::Settings& s, DirListState* st, std::string* currentDosPath) {
  ui::ShowRow25Text(s, " Reading DOS Directory....");
  con::Active().Present();

  // One search serves both lists: the file mask 0x27 and the directory mask 0x13
  // together are 0x37, and the directory bit tells the two apart.
  std::vector<RawFile> files;
  std::vector<std::string> dirs;
  dos::FindData fd;
  const int first = dos::FindFirst("*.*", dos::kAnyFileMask | kDirMask, &fd);
  // A search that finds nothing is an empty directory, not an error.
  const int readError = first == dos::kNoMoreFiles ? 0 : first;
  for (int rc = first; rc == 0; rc = dos::FindNext(&fd)) {
    if (fd.attributes & dos::kAttrVolume) continue;
    if (fd.attributes & dos::kAttrDirectory) {
      // "." and ".." are dropped here; the parent entry is added later, depending on the path.
      if (!fd.name.empty() && fd.name[0] != '.') dirs.push_back(RawName(fd.name));
    } else {
      files.push_back({RawName(fd.name), fd.attributes});
    }
  }
  dos::FindClose(&fd);

  const char drive = dos::CurrentDrive();
  std::string dir = dos::CurrentDir(drive);
  *currentDosPath = std::string(1, drive) + ":" + dir;
  const int hasParent = (dir == "\\" || dir.empty()) ? 0 : 1;

  // Names are unique within a directory, so the marks follow the names by lookup.
  std::unordered_map<std::string, uint8_t> attributesByName;
  std::vector<std::string> sorted;
  sorted.reserve(files.size());
  attributesByName.reserve(files.size());
  for (RawFile& f : files) {
    // The attributes are stored before the name is moved away in the next statement.
    attributesByName.emplace(f.name, f.attributes);
    sorted.push_back(std::move(f.name));
  }
  SortFileNames(&sorted, s.FileSort);
  if (s.FileSort != 0 && dirs.size() > 1) ui::SortStrings(dirs.data(), static_cast<int>(dirs.size()), 0);

  DirListState out;
  out.HasParent = hasParent;
  out.DirCount = static_cast<int>(dirs.size());
  out.FileCount = static_cast<int>(sorted.size());
  out.entries.reserve(hasParent + dirs.size() + sorted.size() + 26);
  if (hasParent) out.entries.push_back(ParentEntry());
  for (const std::string& d : dirs) out.entries.push_back(DirectoryEntry(d));
  for (size_t i = 0; i < sorted.size(); ++i) {
    std::string e = ShapeFileEntry(sorted[i]);
    // The lookup needs no check for a miss: SortFileNames gives every name back with its 13-column
    // padding, exactly as it was stored.
    const uint8_t a = attributesByName.find(sorted[i])->second;
    // The mark goes in after shaping, which blanks this column. Hidden or system wins over
    // read-only, so a file with both shows the hidden mark.
    if (a & (dos::kAttrHidden | dos::kAttrSystem)) e[8] = kHiddenMark;
    else if (a & dos::kAttrReadOnly) e[8] = kReadOnlyMark;
    out.entries.push_back(e);
  }
  for (char letter : ListedDrives(dos::MappedDriveLetters(), s.FloppyDriveCount, s.HardDriveCount, drive))
    out.entries.push_back(DriveEntry(letter));
  out.Count = static_cast<int>(out.entries.size());
  // A Top other than 0 also tells the list loop that the list has been read.
  out.Top = out.Current = 1;
  out.TagCount = 0;
  *st = std::move(out);
  return readError;
}

}  // namespace dirlist
