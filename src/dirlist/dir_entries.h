// The 13-character entries of the directory list and the record that keeps a list
// between visits. Pure text work: no disk, no screen.
#pragma once

#include <string>
#include <vector>

namespace dirlist {

constexpr int kEntryWidth = 13;
constexpr char kTagMark = 17;
constexpr char kHiddenMark = static_cast<char>(176);
constexpr char kReadOnlyMark = 7;

// The list and its positions (1-based), kept for the whole run.
struct DirListState {
  std::vector<std::string> entries;  // entries[0] is item 1
  int Count = 0, Top = 0, Current = 0, HasParent = 0, DirCount = 0, TagCount = 0;
  int FileCount = 0;  // F, derived: the file entries follow the sub-directories
};

std::string ParentEntry();
std::string DriveEntry(char letter);
// A DOS name (NAME.EXT) as read: its first 12 characters blank-padded to 13.
std::string RawName(const std::string& dosName);
// A sub-directory entry: the raw name in upper case.
std::string DirectoryEntry(const std::string& rawName);
// A file entry from a raw name: name in columns 1-8, extension in 10-12, lower case.
std::string ShapeFileEntry(const std::string& rawName);
// The file name an entry stands for: "name.ext", or "name" without an extension.
std::string EntryFileName(const std::string& entry);
bool IsDriveEntry(const std::string& entry);

// Orders raw names by FileSort: 0 and negative keep the DOS order, 1 sorts by name,
// 2 and more by extension then name (names without extension first).
void SortFileNames(std::vector<std::string>* rawNames, int fileSort);

// The drive letters listed after the files: the floppies, then the hard drives, in
// letter order, without the current drive.
std::vector<char> ListedDrives(const std::string& mappedLetters, int floppyCount,
                               int hardCount, char currentDrive);

// Kind of the item at a 1-based position.
enum class EntryKind { kParent, kDirectory, kFile, kDrive };
EntryKind KindAt(const DirListState& st, int position);

// The saved-list record: element 0 the count, then the entries, then Top, Current,
// HasParent, DirCount and TagCount, each a 13-character text.
std::vector<std::string> SaveRecord(const DirListState& st);
// An empty or damaged record gives Count 0 and Top 0 (the directory is read anew).
DirListState LoadRecord(const std::vector<std::string>& record);

}  // namespace dirlist
