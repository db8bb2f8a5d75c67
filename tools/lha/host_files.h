// Host file helpers shared by the LZH and ARJ programs: whole-file reads, archive
// rewrites that never leave a half-written archive, and member output that cannot be
// redirected outside the target through a planted link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archio {

// Reads a whole host file. Returns 0, 2 (not found), 5 (denied) or 30 (read fault).
int ReadWholeFile(const std::string& path, std::vector<uint8_t>* out);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// True when the file exists and its owner-write permission is gone (DOS read-only).
bool IsReadOnly(const std::string& path);
int64_t FileMTime(const std::string& path);

// Writes `data` to a temporary file beside `path` and renames it over `path`; on
// failure `path` is untouched. Returns 0 or a DOS error code (5 denied, 61 disk full).
int ReplaceFile(const std::string& path, const std::vector<uint8_t>& data, int mode = 0644);
int RemoveFile(const std::string& path);

// Free bytes on the file system holding `dir`.
uint64_t FreeBytes(const std::string& dir);

// Output file of one member: created fresh (an old file or link at the name is
// removed first, never followed), removed again unless Commit() is called.
class MemberOutput {
 public:
  MemberOutput() = default;
  ~MemberOutput();
  MemberOutput(const MemberOutput&) = delete;
  MemberOutput& operator=(const MemberOutput&) = delete;
  int Open(const std::string& path);
  bool Write(const uint8_t* data, size_t size);
  // Closes the file and sets its modification time (seconds since 1970).
  int Commit(int64_t mtime);

 private:
  std::string path_;
  int fd_ = -1;
};

// Creates the directories of `relDir` under `base` one by one, refusing any component
// that exists as something other than a real directory (a link, a file).
bool MakeDirsUnder(const std::string& base, const std::string& relDir);

std::string BaseName(const std::string& path);
std::string DirName(const std::string& path);  // with trailing "/", "./" when none

}  // namespace archio
