/*
 * Reads an archive of marked member records into a table of offsets over the file's bytes, and
 * writes a new one from members whose data may lie in the old archive, in memory or in an unnamed
 * spill file. Reading maps the file and walks it header by header from the first mark, at offset 0
 * or behind a program, to the end mark and any remarks. Members carried over are pointers into
 * those bytes, so the archive read must stay alive until writing is done. The new file is built
 * under a temporary name and takes the real one by rename only when complete.
 */
#include "arc/arc_archive.h"

#include "common/extract_policy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "arc/arc_sfx.h"
#include "common/sfx_stub.h"

namespace arc {

namespace {

constexpr uint8_t kMark = 0x1A;
constexpr uint8_t kRemarkRecord = 1;

// Little-endian, as are all the numbers here. The top byte is widened first because p[3] would
// otherwise be an int, and a value from 0x80 up shifted by 24 would run into the sign bit.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put16(std::vector<uint8_t>* v, uint16_t x) {
  v->push_back(x & 0xFF);
  v->push_back(x >> 8);
}
void Put32(std::vector<uint8_t>* v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v->push_back((x >> (8 * i)) & 0xFF);
}

// The name field is 13 bytes with its terminating zero, so a name has 1 to 12 characters. An empty
// name, a missing zero or a control character fails; bytes from 0x80 up pass. The caller must have
// checked that 13 bytes are there.
bool NameOk(const uint8_t* p, std::string* name) {
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(p, 0, 13));
  if (!end || end == p) return false;
  for (const uint8_t* q = p; q < end; ++q)
    if (*q < 0x20 || *q == 0x7F) return false;
  name->assign(reinterpret_cast<const char*>(p), end - p);
  return true;
}

// A plausible header at `pos`: used to find the archive after a foreign program.
bool LooksLikeHeader(const FileBytes& b, size_t pos) {
  // Asks for the longer 29-byte header whatever the method, so the fixed-offset reads below stay
  // inside the bytes.
  if (pos + 29 > b.size() || b[pos] != kMark || b[pos + 1] < 1 || b[pos + 1] > 11) return false;
  std::string name;
  if (!NameOk(&b[pos + 2], &name)) return false;
  // The 4 spare bytes are for method 1, whose header is 25 bytes, not 29. With 10 bytes of data
  // ending the file, the size is pos + 35, and pos + 29 + 10 <= pos + 35 + 4 just holds.
  return pos + 29 + Le32(&b[pos + 15]) <= b.size() + 4;
}

void ReadRemarks(const FileBytes& b, size_t pos, Archive* out) {
  // records: 0x1A, type, member number (0: the archive), length, text; then 0x1A 0x00
  while (pos + 8 <= b.size() && b[pos] == kMark && b[pos + 1] == kRemarkRecord) {
    uint16_t member = Le16(&b[pos + 2]);
    uint32_t len = Le32(&b[pos + 4]);
    // The loop condition left at least 8 bytes, so the subtraction cannot wrap. A remark longer
    // than the rest ends the reading quietly: the members already found still count as a good
    // archive.
    if (len > b.size() - pos - 8) return;
    if (member == 0) out->comment.assign(reinterpret_cast<const char*>(&b[pos + 8]), len);
    pos += 8 + len;
  }
}

ReadResult ParseBytes(Archive* out, std::string* why);

}  // namespace

FileBytes::~FileBytes() { Release(); }

// Goes through the assignment, which calls Release first, so the fields must already hold their
// empty defaults.
FileBytes::FileBytes(FileBytes&& other) noexcept { *this = std::move(other); }

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    Release();
    own_ = std::move(other.own_);
    mapped_ = other.mapped_;
    size_ = other.size_;
    // Owned bytes are addressed through the vector just moved in; a mapping has no vector, so its
    // address is taken over. The other object is then emptied, or both would unmap the same pages.
    data_ = mapped_ ? other.data_ : own_.data();
    other.data_ = nullptr;
    other.size_ = 0;
    other.mapped_ = false;
  }
  return *this;
}

// Leaves the object empty, so a second call does nothing; Assign, Map, the move and the destructor
// all rely on that.
void FileBytes::Release() {
  if (mapped_ && size_ > 0) ::munmap(const_cast<uint8_t*>(data_), size_);
  own_.clear();
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

void FileBytes::Assign(std::vector<uint8_t> bytes) {
  Release();
  own_ = std::move(bytes);
  data_ = own_.data();
  size_ = own_.size();
}

bool FileBytes::Map(int fd, size_t size) {
  Release();
  // mmap refuses a length of 0, so an empty file counts as mapped with no bytes; ParseBytes then
  // reports it as no archive.
  if (size == 0) return true;
  void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) return false;
  data_ = static_cast<const uint8_t*>(p);
  size_ = size;
  mapped_ = true;
  return true;
}

size_t SelfExtractorLength(const uint8_t* data, size_t size) {
  if (size < 4 || std::memcmp(data, "\x7F" "ELF", 4) != 0) return 0;
  // the marker area lies near the start of the program
  std::vector<uint8_t> bytes(data, data + (size < 65536 ? size : 65536));
  size_t b, e;
  if (!common::FindSfxArea(bytes, &b, &e)) return 0;
  size_t tagLen = std::strlen(kSfxOffsetTag);
  // The tag is followed by a field of 20 characters holding a decimal offset, read up to the first
  // character that is no digit: "4096" and then spaces gives 4096.
  if (e - b < tagLen + 20 || std::memcmp(&bytes[b], kSfxOffsetTag, tagLen) != 0) return 0;
  size_t v = 0;
  for (size_t i = b + tagLen; i < b + tagLen + 20 && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
    v = v * 10 + (bytes[i] - '0');
  // 0 stands for "no usable offset". Staying below size lets ParseBytes look at b[pos] without
  // another check.
  return v < size ? v : 0;
}

ReadResult ParseArchive(std::vector<uint8_t> bytes, Archive* out, std::string* why) {
  *out = Archive();
  out->bytes.Assign(std::move(bytes));
  return ParseBytes(out, why);
}

namespace {
ReadResult ParseBytes(Archive* out, std::string* why) {
  const FileBytes& b = out->bytes;
  size_t pos = 0;
  if (b.empty() || b[0] != kMark) {
    pos = SelfExtractorLength(b.data(), b.size());
    bool elf = b.size() >= 4 && std::memcmp(b.data(), "\x7F" "ELF", 4) == 0;
    if (pos == 0 && elf) {
      // a Linux program without our offset record: its code is no archive
      *why = "not an archive";
      return ReadResult::kNotArchive;
    }
    if (pos == 0) {
      // a self-extracting program of another make: the first plausible header
      size_t limit = b.size() < (1u << 20) ? b.size() : (1u << 20);
      // Starts at 1 because byte 0 is already known not to be a mark. For empty input the limit is
      // 0, so the loop never runs and pos >= limit reports no archive.
      for (pos = 1; pos < limit && !LooksLikeHeader(b, pos); ++pos) {
      }
      if (pos >= limit) {
        *why = "not an archive";
        return ReadResult::kNotArchive;
      }
    } else if (b[pos] != kMark) {
      *why = "no archive after the self-extracting program";
      return ReadResult::kNotArchive;
    }
  }
  out->start = pos;
  for (;;) {
    // Both the mark and the method byte are needed to go on. On this and the later damage returns,
    // the members found so far stay in out->members.
    if (pos + 2 > b.size()) {
      *why = "archive is truncated (no end mark)";
      return ReadResult::kDamaged;
    }
    if (b[pos] != kMark) {
      *why = "bad member header at offset " + std::to_string(pos);
      return ReadResult::kDamaged;
    }
    uint8_t method = b[pos + 1];
    if (method == 0) {
      ReadRemarks(b, pos + 2, out);
      return ReadResult::kOk;
    }
    // Method 1 has no separate length field, which makes its header 4 bytes shorter; its data is
    // stored as it is, so the packed size serves as the length below.
    size_t headerSize = method == 1 ? 25 : 29;
    if (pos + headerSize > b.size()) {
      *why = "archive is truncated (member header)";
      return ReadResult::kDamaged;
    }
    Member m;
    m.headerOffset = pos;
    m.header.method = method;
    if (!NameOk(&b[pos + 2], &m.header.name)) {
      *why = "bad member name at offset " + std::to_string(pos);
      return ReadResult::kDamaged;
    }
    m.header.packedSize = Le32(&b[pos + 15]);
    m.header.date = Le16(&b[pos + 19]);
    m.header.time = Le16(&b[pos + 21]);
    m.header.crc = Le16(&b[pos + 23]);
    m.header.length = method == 1 ? m.header.packedSize : Le32(&b[pos + 25]);
    m.dataOffset = pos + headerSize;
    // Compared by subtraction, which cannot wrap since the header was just found to fit. The check
    // keeps every member's data, and the next pos, within the bytes.
    if (m.header.packedSize > b.size() - m.dataOffset) {
      *why = "member " + m.header.name + " claims more data than the archive holds";
      return ReadResult::kDamaged;
    }
    pos = m.dataOffset + m.header.packedSize;
    out->members.push_back(std::move(m));
  }
}

}  // namespace

ReadResult ReadArchive(const std::string& hostPath, Archive* out, std::string* why) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) {
    *why = "archive not found";
    return ReadResult::kMissing;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = "not a file";
    return ReadResult::kUnreadable;
  }
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return ReadResult::kUnreadable;
  }
  *out = Archive();
  // The mapping outlives the descriptor, which can be closed at once.
  bool mapped = out->bytes.Map(fd, static_cast<size_t>(st.st_size));
  ::close(fd);
  if (!mapped) {
    *why = "read error";
    return ReadResult::kUnreadable;
  }
  return ParseBytes(out, why);
}

namespace {

// Writes the layout ParseBytes reads: 2 bytes of mark and method, 13 of name, 4 of packed size, 2
// each of date, time and checksum, then 4 of length, 29 in all, or 25 for method 1.
void AppendHeader(std::vector<uint8_t>* v, const NewMember& m) {
  v->push_back(kMark);
  v->push_back(m.header.method);
  uint8_t name[13] = {};
  // At most 12 characters are copied into the zeroed 13, so the terminating zero is always there;
  // longer names are cut.
  std::memcpy(name, m.header.name.data(), m.header.name.size() < 12 ? m.header.name.size() : 12);
  v->insert(v->end(), name, name + 13);
  Put32(v, static_cast<uint32_t>(m.Size()));
  Put16(v, m.header.date);
  Put16(v, m.header.time);
  Put16(v, m.header.crc);
  if (m.header.method != 1) Put32(v, m.header.length);
}

// The remark follows the end mark and closes with a second one, at which ReadRemarks stops. A
// comment of "hi" makes 2 + 8 + 2 + 2 = 14 bytes; none makes just 2.
void AppendEnd(std::vector<uint8_t>* v, const std::string& comment) {
  v->push_back(kMark);
  v->push_back(0);
  if (comment.empty()) return;
  v->push_back(kMark);
  v->push_back(kRemarkRecord);
  Put16(v, 0);
  Put32(v, static_cast<uint32_t>(comment.size()));
  v->insert(v->end(), comment.begin(), comment.end());
  v->push_back(kMark);
  v->push_back(0);
}

// write may take only part of the data, so it is repeated until nothing is left.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Copies piecewise, so a large spilled member is never wholly in memory. The caller's buffer is
// kept from member to member, and pread leaves the spill file's position alone.
bool CopySpilled(int fd, const NewMember& m, std::vector<uint8_t>* chunk) {
  const size_t kChunk = 256 * 1024;
  if (chunk->size() < kChunk) chunk->resize(kChunk);
  uint64_t at = m.spillOffset;
  size_t left = m.spillSize;
  while (left > 0) {
    size_t want = left < kChunk ? left : kChunk;
    ssize_t got = ::pread(m.spillFd, chunk->data(), want, static_cast<off_t>(at));
    if (got <= 0) {
      // An early end of file sets no errno; without this, an old ENOSPC could make WriteArchive
      // report a full disk.
      if (got == 0) errno = EIO;
      return false;
    }
    if (!WriteAll(fd, chunk->data(), static_cast<size_t>(got))) return false;
    at += static_cast<uint64_t>(got);
    left -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

SpillFile::SpillFile(const std::string& hostArchive) {
  size_t slash = hostArchive.rfind('/');
  std::string dir = slash == std::string::npos ? "." : hostArchive.substr(0, slash == 0 ? 1 : slash);
  // O_TMPFILE gives a file without a name in the archive's own folder, which vanishes when closed,
  // even if the process is killed. Where the file system lacks it, fd_ stays negative and the Take
  // methods return false.
  fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  for (int& slot : slots_)
    if (fd_ >= 0) slot = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

SpillFile::~SpillFile() {
  for (int fd : {fd_, slots_[0], slots_[1], slots_[2]})
    if (fd >= 0) ::close(fd);
}

// All three slots or none: callers get null if even one could not be opened.
const int* SpillFile::Slots() const {
  return fd_ >= 0 && slots_[0] >= 0 && slots_[1] >= 0 && slots_[2] >= 0 ? slots_ : nullptr;
}

// Only data held in memory moves out; on failure the member keeps its data and can still be
// written from there.
bool SpillFile::Take(NewMember* m) {
  if (fd_ < 0 || m->source || m->Spilled()) return false;
  if (!TakeBytes(m->data.data(), m->data.size(), m)) return false;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(m->data);
  return true;
}

bool SpillFile::TakeBytes(const uint8_t* p, size_t size, NewMember* m) {
  if (fd_ < 0) return false;
  // At the known end, so that a failed write (a full disk) spoils nothing set aside.
  size_t left = size;
  uint64_t at = end_;
  while (left > 0) {
    ssize_t w = ::pwrite(fd_, p, left, static_cast<off_t>(at));
    if (w <= 0) return false;
    p += w;
    left -= static_cast<size_t>(w);
    at += static_cast<uint64_t>(w);
  }
  Placed(size, m);
  return true;
}

// Appends the first size bytes of a slot to the spill file. end_ moves only in Placed, after the
// last byte, so a copy that fails halfway is simply overwritten by the next one.
bool SpillFile::TakeSlot(int slot, uint64_t size, NewMember* m) {
  if (!Slots()) return false;
  uint8_t chunk[64 * 1024];
  for (uint64_t done = 0; done < size;) {
    const size_t want = size - done < sizeof chunk ? static_cast<size_t>(size - done) : sizeof chunk;
    const ssize_t got = ::pread(slots_[slot], chunk, want, static_cast<off_t>(done));
    if (got <= 0) return false;
    for (ssize_t k = 0; k < got;) {
      const ssize_t w = ::pwrite(fd_, chunk + k, static_cast<size_t>(got - k), static_cast<off_t>(end_ + done + k));
      if (w <= 0) return false;
      k += w;
    }
    done += static_cast<uint64_t>(got);
  }
  Placed(size, m);
  return true;
}

bool SpillFile::ReadSlot(int slot, uint64_t size, std::vector<uint8_t>* out) const {
  if (!Slots()) return false;
  out->resize(size);
  for (uint64_t done = 0; done < size;) {
    const ssize_t got = ::pread(slots_[slot], out->data() + done, size - done, static_cast<off_t>(done));
    if (got <= 0) return false;
    done += static_cast<uint64_t>(got);
  }
  return true;
}

void SpillFile::Placed(uint64_t size, NewMember* m) {
  m->spillFd = fd_;
  m->spillOffset = end_;
  m->spillSize = size;
  end_ += size;
}

// Takes the data through Bytes() alone, without the branch for spilled members that WriteArchive
// has.
std::vector<uint8_t> BuildArchive(const std::vector<uint8_t>& prefix,
                                  const std::vector<NewMember>& members,
                                  const std::string& comment) {
  std::vector<uint8_t> v = prefix;
  for (const NewMember& m : members) {
    AppendHeader(&v, m);
    v.insert(v.end(), m.Bytes(), m.Bytes() + m.Size());
  }
  AppendEnd(&v, comment);
  return v;
}

int WriteArchive(const std::string& hostPath, const uint8_t* prefix, size_t prefixSize,
                 const std::vector<NewMember>& members, const std::string& comment, int mode) {
  size_t slash = hostPath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash == 0 ? 1 : slash);
  // Temporaries a killed run left beside this archive go first: they are full size.
  common::RemoveStaleTemporariesOf(dir, "arctmp", hostPath.substr(slash + 1));
  std::string tmp = common::TempNameBeside(hostPath, "arctmp");
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back(0);
  // O_EXCL and O_NOFOLLOW make the open fail rather than write into an existing file or through a
  // link. The mode stays 0600 until the contents are complete.
  int fd = ::open(name.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == ENOENT ? 3 : 5;
  bool ok = WriteAll(fd, prefix, prefixSize);
  std::vector<uint8_t> head, chunk;
  for (size_t i = 0; ok && i < members.size(); ++i) {
    head.clear();
    AppendHeader(&head, members[i]);
    ok = WriteAll(fd, head.data(), head.size()) &&
         (members[i].Spilled() ? CopySpilled(fd, members[i], &chunk)
                               : WriteAll(fd, members[i].Bytes(), members[i].Size()));
  }
  head.clear();
  AppendEnd(&head, comment);
  ok = ok && WriteAll(fd, head.data(), head.size());
  // Saved before fchmod, close and unlink can change it, so that a disk filled up during the
  // writes is told apart (39) from other failures (29).
  int err = errno;
  ok = (::fchmod(fd, static_cast<mode_t>(mode)) == 0) && ok;
  // close can report a write error that came late, so its result counts before the rename.
  ok = (::close(fd) == 0) && ok;
  // The old archive stays untouched up to this step, and the rename swaps it in one go. Members
  // pointing into its mapping stay readable, as the mapping holds the old file.
  if (ok && ::rename(name.data(), hostPath.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(name.data());
    return err == ENOSPC ? 39 : 29;
  }
  return 0;
}

// Copies no data: the result points into archive.bytes and is valid only as long as those bytes
// are.
NewMember CopyMember(const Archive& archive, const Member& member) {
  NewMember m;
  m.header = member.header;
  // The length AppendHeader will now write is already right, since ParseBytes set it to the packed
  // size for method 1.
  if (m.header.method == 1) m.header.method = 2;  // the old stored form gains its size field
  m.source = archive.bytes.data() + member.dataOffset;
  m.sourceSize = member.header.packedSize;
  return m;
}

}  // namespace arc
