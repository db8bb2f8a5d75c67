// ARC-family archive files: member headers, reading a whole archive (also one that
// follows a self-extracting program), and writing a new one in place of the old.
// Layout: per member 0x1A, method, name (13 bytes, NUL-ended), stored size, DOS date,
// DOS time, CRC-16, original size (absent for method 1), then the data; 0x1A 0x00
// ends the members. Remarks may follow the end mark (records that other readers of
// the format skip, since they stop at the end mark).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arc {

struct MemberHeader {
  uint8_t method = 2;
  std::string name;  // as stored, at most 12 characters
  uint32_t packedSize = 0;
  uint16_t date = 0, time = 0, crc = 0;
  uint32_t length = 0;
};

struct Member {
  MemberHeader header;
  size_t headerOffset = 0;  // the 0x1A of its header
  size_t dataOffset = 0;
};

// The bytes of an archive file: mapped from the file (so that listing a large archive
// reads only its headers), or held in memory.
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  void Assign(std::vector<uint8_t> bytes);
  bool Map(int fd, size_t size);  // false when the file cannot be mapped
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const uint8_t& operator[](size_t i) const { return data_[i]; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }

 private:
  void Release();
  std::vector<uint8_t> own_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

struct Archive {
  FileBytes bytes;             // the whole file
  size_t start = 0;            // first header; > 0 after a self-extracting program
  std::vector<Member> members;
  std::string comment;         // the archive's remark, if any
};

enum class ReadResult { kOk, kMissing, kUnreadable, kNotArchive, kDamaged };

// Reads and checks the whole structure (not the member data). On kDamaged or
// kNotArchive, *why says what is wrong.
ReadResult ReadArchive(const std::string& hostPath, Archive* out, std::string* why);
ReadResult ParseArchive(std::vector<uint8_t> bytes, Archive* out, std::string* why);

// Where the archive starts inside a self-extracting program (the offset record of the
// stub's marker area), or 0 when the bytes do not start with one.
size_t SelfExtractorLength(const uint8_t* data, size_t size);

// One member of a new archive: its header and its stored bytes, held (data), set
// aside in a scratch file (spillFd, so that adding many files does not hold them all
// in memory), or, for a member copied from an archive being rewritten, pointing into
// that archive.
struct NewMember {
  MemberHeader header;
  std::vector<uint8_t> data;
  const uint8_t* source = nullptr;
  size_t sourceSize = 0;
  int spillFd = -1;  // not owned
  uint64_t spillOffset = 0;
  size_t spillSize = 0;

  bool Spilled() const { return spillFd >= 0; }
  const uint8_t* Bytes() const { return source ? source : data.data(); }  // not for spilled members
  size_t Size() const { return Spilled() ? spillSize : source ? sourceSize : data.size(); }
};

// An unnamed scratch file beside an archive being written, for the stored bytes of
// new members until the archive is written; it vanishes when closed, also when the
// process is killed.
class SpillFile {
 public:
  explicit SpillFile(const std::string& hostArchive);
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Moves m's held bytes to the file. False (the bytes stay held) when there is no
  // file or it cannot be written.
  bool Take(NewMember* m);
  // The same for bytes held elsewhere (a stored member's file), making them m's.
  bool TakeBytes(const uint8_t* data, size_t size, NewMember* m);

  // Three more scratch files for the candidate forms of one member while its method
  // is chosen (EncodeBest), or nullptr when they could not be made.
  const int* Slots() const;
  // The first `size` bytes of a slot become m's set-aside bytes; false when they
  // cannot be moved (ReadSlot then gives them to hold).
  bool TakeSlot(int slot, uint64_t size, NewMember* m);
  bool ReadSlot(int slot, uint64_t size, std::vector<uint8_t>* out) const;

 private:
  void Placed(uint64_t size, NewMember* m);
  int fd_ = -1;
  int slots_[3] = {-1, -1, -1};
  uint64_t end_ = 0;
};

// The bytes of a whole archive (prefix, members, end mark, remark record).
std::vector<uint8_t> BuildArchive(const std::vector<uint8_t>& prefix,
                                  const std::vector<NewMember>& members,
                                  const std::string& comment);

// Writes a new archive (prefix, members, end mark, remark) to a temporary file beside
// hostPath and renames it over hostPath with the permissions `mode`: the old archive
// stays whole until the new one is complete. Returns 0 or a DOS error code.
int WriteArchive(const std::string& hostPath, const uint8_t* prefix, size_t prefixSize,
                 const std::vector<NewMember>& members, const std::string& comment, int mode);

// A member of a read archive as it goes into a new one; it points into `archive`,
// which must outlive it.
NewMember CopyMember(const Archive& archive, const Member& member);

}  // namespace arc
