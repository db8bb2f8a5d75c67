// A 7z archive written as one solid stream: the members' bytes are gathered into
// blocks that are packed on several threads while the next ones are read, and written
// in order; the header (packed when that is smaller) and the signature header close it.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <vector>

#include "sevenz_header.h"
#include "sevenz_pack.h"

namespace anyarc::sevenz {

// The threads to pack on: one per processor.
unsigned PackThreads();

class SolidWriter {
 public:
  // Writes to `fd` (a new, empty file) from its start.
  SolidWriter(int fd, const PackSettings& settings, unsigned threads);
  ~SolidWriter();
  SolidWriter(const SolidWriter&) = delete;
  SolidWriter& operator=(const SolidWriter&) = delete;

  // Starts a member: its name, kind, attributes and time; its size and CRC come from
  // the Data() calls that follow (none for folders and empty files).
  void Member(const FileRecord& record);
  // "" or what failed (the archive is then unusable: the caller drops the file).
  std::string Data(const uint8_t* data, size_t size);
  std::string Finish();

 private:
  std::string Submit();
  std::string WriteOldest();
  std::string Write(const std::string& bytes);

  int fd_;
  PackSettings settings_;
  unsigned threads_;
  std::vector<FileRecord> files_;
  std::string block_;
  struct Packed {
    std::string bytes;
    std::string error;
  };
  std::deque<std::future<Packed>> packing_;  // blocks being packed, in stream order
  uint64_t unpacked_ = 0;
  uint64_t packed_ = 0;
  bool started_ = false;
};

}  // namespace anyarc::sevenz
