// The archive browser's record for the whole run: the open levels and where members go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arch {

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
};

}  // namespace arch
