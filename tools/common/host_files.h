// Host file helpers shared by the LZH and ARJ programs: whole-file reads and archive
// rewrites that never leave a half-written archive (member output: common/extract_policy.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace common {

// A read-only view of bytes: a vector's or a mapped file's.
class Bytes {
 public:
  Bytes() = default;
  Bytes(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}  // NOLINT
  Bytes(const uint8_t* d, size_t n) : data_(d), size_(n) {}
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t operator[](size_t i) const { return data_[i]; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A whole file mapped for reading, so that listing a large archive touches only its
// headers.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  // Returns 0, 2 (not found), 5 (denied, a directory) or 30.
  int Open(const std::string& path);
  Bytes bytes() const { return Bytes(static_cast<const uint8_t*>(map_), size_); }

 private:
  void* map_ = nullptr;
  size_t size_ = 0;
};

// Reads a whole host file. Returns 0, 2 (not found), 5 (denied) or 30 (read fault).
int ReadWholeFile(const std::string& path, std::vector<uint8_t>* out);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// True when the file exists and its owner-write permission is gone (DOS read-only).
bool IsReadOnly(const std::string& path);
int64_t FileMTime(const std::string& path);
// True when both paths name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Writes `data` to a temporary file beside `path` and renames it over `path`; on
// failure `path` is untouched. Temporaries of this kind left by a killed run are
// removed first. The new file keeps the old one's permissions (mode -1),
// so a self-extracting program stays executable. Returns 0 or a DOS error code (5
// denied, 61 disk full).
int ReplaceFile(const std::string& path, const std::vector<uint8_t>& data, int mode = -1);
int RemoveFile(const std::string& path);

// Free bytes on the file system holding `dir`.
uint64_t FreeBytes(const std::string& dir);

std::string BaseName(const std::string& path);
std::string DirName(const std::string& path);  // with trailing "/", "./" when none

}  // namespace common
