// Whole-file reading and writing for the codecs, by host path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace imaging {

// A file's bytes, mapped read-only for as long as the object lives.
class ImageFileBytes {
 public:
  ImageFileBytes() = default;
  ImageFileBytes(const ImageFileBytes&) = delete;
  ImageFileBytes& operator=(const ImageFileBytes&) = delete;
  ~ImageFileBytes();
  // -4 when the file cannot be opened or read, -14 when it does not fit in memory.
  int Open(const std::string& path);
  std::span<const uint8_t> Bytes() const { return {data_, size_}; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::vector<uint8_t> copy_;  // when the file cannot be mapped
};

// Creates (or replaces) the file and writes the pieces one after the other. -10 when
// it cannot be created; -3 when a write fails, and the partly written file is removed.
int WriteImageFile(const std::string& path, std::initializer_list<std::span<const uint8_t>> pieces);
// The same, the bytes made piece by piece: `next` fills the buffer with the next piece
// and returns false when there is none (a large picture needs no copy of its own).
int WriteImageFileInPieces(const std::string& path, const std::function<bool(std::vector<uint8_t>&)>& next);
inline int WriteImageFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteImageFile(path, {std::span<const uint8_t>(bytes)});
}

}  // namespace imaging
