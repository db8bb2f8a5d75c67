// The archive browser's record for the whole run: the open levels and where members go.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace arch {

// The full stored names some listings give beside a member's listing name, keyed by
// the member name as EntryMemberName gives it back.
using FullNames = std::map<std::string, std::string>;

// A level's full names while one of its members is viewed, with the listing file they
// came from as it was then: coming back takes them again instead of reading the listing
// once more, and leaving for the view does not spend its time freeing them.
struct KeptFullNames {
  int level = 0;           // 0: nothing kept
  std::string listing;     // the listing file's host path
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  FullNames names;
};

// ArchiveLevel after the user left the archive browser at its top level.
constexpr int16_t kArchiveLeft = -27;

struct ArchiveState {
  int16_t ArchiveLevel = 0;     // 0: no archive; >= 1: FileName is an extracted member; kArchiveLeft
  bool ExtractedToSecond = false;
  bool ArchiveLocked = false;
  bool ArchiveReadOnly = false; // a kind only the read-only reader serves (tar, 7z, ...)
  std::string ArchivePathTail;  // "\\PACK.ZIP\\INNER.ARJ": a backslash and name per open level
  std::string ArchiveExt;       // extension of the archive at the current level, as typed
  std::string ReturnDir;        // drive and directory current when level 1 retrieved a member
  std::string ExtractDir;       // where CTRL+ENTER extracts; CTRL+U changes it for the run
  bool ExtractDirSet = false;   // false: ExtractDir still has to come from WorkDir
  // The password given for the archive of level L (element L-1) while it is open, and
  // whether the member retrieved last was encrypted (its update is encrypted again).
  std::vector<std::string> Passwords;
  bool RetrievedEncrypted = false;
  // The saved levels: element L-1 is the column of level L while a deeper one is open.
  std::vector<std::vector<std::string>> ArchiveLevels;
  KeptFullNames KeptNames;
};

}  // namespace arch
