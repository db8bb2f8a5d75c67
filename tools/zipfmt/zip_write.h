// Writing a ZIP file: a new file is built beside the final one (program in front,
// members copied raw from the old archive or compressed from host files, central
// directory, comment) and renamed over it only when complete, so a failure leaves the
// old archive as it was.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zip_archive.h"

namespace zipfmt {

struct AddResult {
  uint64_t size = 0, compressedSize = 0;
  uint16_t method = 0;
};

// How added members are encrypted: not at all, the traditional way, or AES-256 (AE-2).
struct Encryption {
  enum Kind { kNone, kZipCrypto, kAes256 };
  Kind kind = kNone;
  std::string password;
};

class ZipWriter {
 public:
  ZipWriter() = default;
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a new file that will replace `hostPath` (permissions of an existing file are
  // kept). Returns 0 or 1 with *error.
  int Open(const std::string& hostPath, std::string* error);
  // Bytes in front of the archive: copied from `srcFd` [0, size) or given.
  int CopyPrefix(int srcFd, uint64_t size, std::string* error);
  int WritePrefix(const std::vector<uint8_t>& bytes, std::string* error);
  // Members of an old archive copied unchanged, in the given order (adjacent records
  // are copied in one run).
  int CopyMembers(int srcFd, const std::vector<const Entry*>& members, std::string* error);
  // A host file compressed at `level` (0 stores; -1 means zlib's default), stored as
  // `storedName`. Data that does not shrink is stored.
  int AddFile(const std::string& hostPath, const std::string& storedName, int level,
              AddResult* result, std::string* error, const Encryption& encryption = {});
  int AddDirectory(const std::string& storedName, int64_t mtime, std::string* error);
  // Central directory and end record, then the rename. Returns 0 or 1 with *error.
  int Finish(const std::string& comment, std::string* error);
  // Drops the new file (also done by the destructor when Finish was not reached).
  void Abort();

  // Permissions of the finished file (default: those of the file it replaces, or 0644).
  void SetMode(unsigned mode) { mode_ = static_cast<mode_t>(mode); }
  size_t MemberCount() const { return central_.size(); }

 private:
  bool Put(const void* data, size_t size);
  bool PutData(const uint8_t* data, size_t size);  // member data: zeros may stay a hole
  bool Skip(uint64_t size);                         // `size` zeros, as a hole
  bool Flush();
  bool PatchAt(uint64_t pos, const void* data, size_t size);
  int AddEncrypted(int in, uint64_t size, const std::string& hostPath, Entry e, int level,
                   const Encryption& encryption, AddResult* result, std::string* error);
  // The deflater at `level`, ready for a new member; false when zlib has no memory.
  bool ReadyDeflater(int level);
  // The steps of adding a file (each 0, or 1 with *error).
  struct FilePass;
  int PassOverFile(int in, uint64_t size, const std::string& hostPath, uint16_t method, bool keepWhole,
                   FilePass& pass, std::string* error);
  int SkipHole(int in, uint64_t size, const std::string& hostPath, FilePass& pass, std::string* error);
  int WriteKeptWhole(Entry& e, const FilePass& pass, std::string* error);
  int FinishStreamed(Entry& e, uint64_t headerPos, uint64_t dataStart, bool zip64, const std::string& hostPath,
                     std::string* error);
  int StoreInstead(Entry& e, uint64_t headerPos, bool zip64, const std::string& hostPath, std::string* error);
  int CrcOfFile(int in, uint64_t size, const std::string& hostPath, uint32_t* crc, std::string* error);
  int PackSealed(int in, uint64_t size, const std::string& hostPath, bool packs, const uint32_t* firstCrc,
                 const std::function<bool(uint8_t*, size_t)>& putSealed, std::string* error);

  struct Central {
    Entry e;
    std::string extra;
  };
  int fd_ = -1;
  std::string final_, temp_;
  std::vector<uint8_t> buf_;
  uint64_t pos_ = 0, flushed_ = 0;
  std::vector<Central> central_;
  void* deflater_ = nullptr;
  int deflaterLevel_ = -2;
  mode_t mode_ = 0644;
};

}  // namespace zipfmt
