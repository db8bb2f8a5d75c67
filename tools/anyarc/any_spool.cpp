/*
 * Keeps member records in a nameless temporary file, so a long list can be walked again without
 * staying in memory. Add packs a record into a buffer that Flush writes out at about 64 KB; Replay
 * flushes the rest, rewinds and hands the records back in order. Numbers are stored in the
 * machine's own byte order, which is enough because the file lives only as long as this process. A
 * negative fd_ marks a failure and is final.
 */
#include "any_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace anyarc {

namespace {

constexpr size_t kBuffer = 64 * 1024;
enum Flag : uint8_t { kDirectory = 1, kRegular = 2, kEncrypted = 4 };

// A record: size, mtime (8 bytes each), flags (1), name length (4), the name.
constexpr size_t kFixed = 8 + 8 + 1 + 4;

template <class T>
void Put(std::string* out, T v) {
  out->append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Copied with memcpy because the fields lie unaligned: the name length starts at byte 17 of a
// record.
template <class T>
T Take(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

MemberSpool::MemberSpool() {
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  fd_ = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  buf_.reserve(kBuffer);
}

MemberSpool::~MemberSpool() {
  if (fd_ >= 0) ::close(fd_);
}

void MemberSpool::Fail() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::string().swap(buf_);
}

bool MemberSpool::Flush() {
  size_t done = 0;
  while (fd_ >= 0 && done < buf_.size()) {
    const ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail();
    else done += static_cast<size_t>(n);
  }
  buf_.clear();
  return fd_ >= 0;
}

void MemberSpool::Add(const Member& m) {
  if (fd_ < 0) return;
  const uint8_t flags = (m.directory ? kDirectory : 0) | (m.regular ? kRegular : 0) | (m.encrypted ? kEncrypted : 0);
  // With 65530 bytes waiting, a 10-byte name needs 31 more, so the buffer is written out first. A
  // record larger than the buffer simply grows it.
  if (buf_.size() + kFixed + m.name.size() > kBuffer && !Flush()) return;
  Put(&buf_, m.size);
  Put(&buf_, m.mtime);
  Put(&buf_, flags);
  Put(&buf_, static_cast<uint32_t>(m.name.size()));
  buf_ += m.name;
}

bool MemberSpool::Replay(const std::function<void(const Member&)>& each) {
  if (!Flush() || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
  // The bytes read and not yet taken are in[at, end): one block, larger only for a
  // record that does not fit in it.
  std::string in(kBuffer, '\0');
  size_t at = 0, end = 0;
  bool eof = false;
  auto need = [&](size_t want) {
    while (end - at < want && !eof) {
      std::memmove(in.data(), in.data() + at, end - at);
      end -= at, at = 0;
      if (in.size() < want) in.resize(want);
      const ssize_t n = ::read(fd_, in.data() + end, in.size() - end);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) eof = true;
      end += static_cast<size_t>(n);
    }
    return end - at >= want;
  };
  Member m;
  while (need(kFixed)) {
    const char* p = in.data() + at;
    m.size = Take<uint64_t>(p);
    m.mtime = Take<int64_t>(p + 8);
    const uint8_t flags = Take<uint8_t>(p + 16);
    const uint32_t len = Take<uint32_t>(p + 17);
    m.directory = flags & kDirectory, m.regular = flags & kRegular, m.encrypted = flags & kEncrypted;
    // need may move or enlarge the block, so p is stale from here on and the name is addressed
    // through at again.
    if (!need(kFixed + len)) return false;
    m.name.assign(in.data() + at + kFixed, len);
    at += kFixed + len;
    each(m);
  }
  // Bytes left over mean a record cut short, and eof still unset means a read error; both give
  // false.
  return at == end && eof;
}

}  // namespace anyarc
