#include "zip_write.h"

#include "zip_crypt.h"

#include "common/extract_policy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "common/listing.h"
#include "zip_read_at.h"
#include "zip_bytes.h"

namespace zipfmt {

namespace {

int Fail(std::string* error, const std::string& text) {
  *error = text;
  return 1;
}

bool IsUtf8NonAscii(const std::string& s) {
  bool high = false;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { ++i; continue; }
    high = true;
    size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return high;
}

// Central extra without the ZIP64 field: offsets are written anew.
std::string WithoutZip64(const std::string& extra) {
  std::string out;
  size_t i = 0;
  while (i + 4 <= extra.size()) {
    auto p = reinterpret_cast<const uint8_t*>(extra.data()) + i;
    uint16_t id = Get16(p), len = Get16(p + 2);
    if (i + 4 + len > extra.size()) break;
    if (id != 1) out.append(extra, i, 4u + len);
    i += 4u + len;
  }
  return out;
}

constexpr uint64_t kMax32 = 0xFFFFFFFFull;

// CRC-32 of `crc`'s data followed by `n` zero bytes, without going through them: the
// CRC of 2^k zeros is built by combining, and the needed powers are combined in.
uint32_t CrcWithZeros(uint32_t crc, uint64_t n) {
  uint8_t zero = 0;
  uLong block = crc32(0, &zero, 1);  // the CRC of 2^k zeros, k rising
  for (uint64_t len = 1; n != 0; len <<= 1, n >>= 1) {
    if (n & 1) crc = static_cast<uint32_t>(crc32_combine64(crc, block, static_cast<z_off64_t>(len)));
    block = crc32_combine64(block, block, static_cast<z_off64_t>(len));
  }
  return crc;
}

// A member whose own header must carry its sizes in a ZIP64 field.
bool NeedsZip64Sizes(const Entry& e) { return e.size >= kMax32 || e.compressedSize >= kMax32; }

// The local header; sizes of 4 GB and more go into a ZIP64 field (both sizes, as the
// format wants in a local header), `zip64` forcing it for a header patched later.
std::string LocalHeader(const Entry& e, bool zip64, const std::string& extra = {}) {
  std::string h;
  Put32(&h, kLocalSig);
  Put16(&h, zip64 ? std::max<uint16_t>(e.versionNeeded, 45) : e.versionNeeded);
  Put16(&h, e.flags);
  Put16(&h, e.method);
  Put16(&h, e.dosTime);
  Put16(&h, e.dosDate);
  Put32(&h, e.crc);
  Put32(&h, zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(e.compressedSize));
  Put32(&h, zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(e.size));
  Put16(&h, static_cast<uint16_t>(e.name.size()));
  Put16(&h, static_cast<uint16_t>((zip64 ? 20 : 0) + extra.size()));
  h += e.name;
  if (zip64) {
    Put16(&h, 1);
    Put16(&h, 16);
    Put64(&h, e.size);
    Put64(&h, e.compressedSize);
  }
  return h + extra;
}

// Deflates one piece of input (the last with Z_FINISH) and hands every piece of output
// to `put`; false when `put` refuses one.
template <typename Put>
bool DeflatePiece(z_stream* z, uint8_t* data, size_t n, bool last, std::vector<uint8_t>& outBuf, Put&& put) {
  z->next_in = data;
  z->avail_in = static_cast<uInt>(n);
  int rc;
  do {
    z->next_out = outBuf.data();
    z->avail_out = static_cast<uInt>(outBuf.size());
    rc = deflate(z, last ? Z_FINISH : Z_NO_FLUSH);
    const size_t got = outBuf.size() - z->avail_out;
    if (got && !put(outBuf.data(), got)) return false;
  } while (z->avail_out == 0 || (last && rc != Z_STREAM_END));
  return true;
}

constexpr size_t kReadChunk = 1 << 18;
constexpr int kAesStrength = 3;  // 256 bits

// Bits 1-2 of a deflated member's flags: the level it was packed at.
uint16_t DeflateLevelFlags(int level) {
  const int lv = level < 0 ? 6 : level;
  return static_cast<uint16_t>(lv >= 8 ? 2 : lv <= 2 ? 6 : lv <= 4 ? 4 : 0);
}

// A member that deflate did not help, stored instead.
void MarkStored(Entry& e) {
  e.method = kStored;
  e.flags &= ~6;
  e.versionNeeded = 10;
}

// The entry of a host file of `size` bytes about to be added at `offset`.
Entry FileEntry(const std::string& storedName, const struct stat& st, uint64_t size, uint64_t offset) {
  Entry e;
  e.name = storedName;
  e.versionMadeBy = (3 << 8) | 20;
  e.versionNeeded = 20;
  e.size = size;
  common::UnixToDosTime(st.st_mtime, &e.dosDate, &e.dosTime);
  const uint8_t dosAttr = (st.st_mode & S_IWUSR) ? 0x20 : 0x21;
  e.externalAttr = (static_cast<uint32_t>(st.st_mode & 0177777) << 16) | dosAttr;
  if (IsUtf8NonAscii(storedName)) e.flags |= 0x800;
  e.localOffset = offset;
  return e;
}

// The AE-2 extra field: no CRC; the authentication code stands for it.
std::string AesExtra(uint16_t dataMethod) {
  std::string extra;
  Put16(&extra, kAesFieldId);
  Put16(&extra, 7);
  Put16(&extra, 2);
  extra += "AE";
  extra.push_back(static_cast<char>(kAesStrength));
  Put16(&extra, dataMethod);
  return extra;
}

// Encrypts member data in place as it is written: AES-256 (AE-2) or the traditional way.
class Sealer {
 public:
  // The bytes in front of the data (the salt and the password check, or the traditional
  // header ending in the CRC's top byte), from random numbers; false without them.
  bool Start(bool aes, const std::string& password, uint32_t crc, std::string* why) {
    if (aes) {
      uint8_t verifier[2];
      headSize_ = AesCipher::SaltSize(kAesStrength);
      if (!RandomBytes(head_, headSize_)) {
        *why = "no random numbers for the salt";
        return false;
      }
      cipher_ = std::make_unique<AesCipher>(kAesStrength, password, head_, verifier);
      head_[headSize_++] = verifier[0];
      head_[headSize_++] = verifier[1];
      return true;
    }
    keys_ = std::make_unique<ZipCryptoKeys>(password);
    if (!RandomBytes(head_, kZipCryptoHeader - 1)) {
      *why = "no random numbers for the header";
      return false;
    }
    head_[kZipCryptoHeader - 1] = static_cast<uint8_t>(crc >> 24);
    for (size_t i = 0; i < kZipCryptoHeader; ++i) head_[i] = keys_->Encrypt(head_[i]);
    headSize_ = kZipCryptoHeader;
    return true;
  }
  const uint8_t* Head() const { return head_; }
  size_t HeadSize() const { return headSize_; }
  void Seal(uint8_t* data, size_t n) {
    if (cipher_) cipher_->Encrypt(data, n);
    else
      for (size_t i = 0; i < n; ++i) data[i] = keys_->Encrypt(data[i]);
  }
  // AES's authentication code, written after the data.
  void AuthCode(uint8_t* code) { cipher_->AuthCode(code); }

 private:
  std::unique_ptr<ZipCryptoKeys> keys_;
  std::unique_ptr<AesCipher> cipher_;
  uint8_t head_[kZipCryptoHeader + 8];
  size_t headSize_ = 0;
};

}  // namespace

ZipWriter::~ZipWriter() {
  Abort();
  if (deflater_) {
    deflateEnd(static_cast<z_stream*>(deflater_));
    delete static_cast<z_stream*>(deflater_);
  }
}

int ZipWriter::Open(const std::string& hostPath, std::string* error) {
  final_ = hostPath;
  struct stat st;
  if (::stat(hostPath.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
  // Temporaries a killed run left beside this archive go first: they are full size.
  size_t slash = hostPath.rfind('/');
  common::RemoveStaleTemporaries(slash == std::string::npos ? "." : hostPath.substr(0, slash + 1),
                                  hostPath.substr(slash + 1) + ".new~", "");
  temp_ = hostPath + ".new~" + std::to_string(::getpid());
  fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) return Fail(error, "cannot create " + temp_ + " (" + std::strerror(errno) + ")");
  buf_.reserve(1 << 20);
  return 0;
}

bool ZipWriter::Flush() {
  size_t done = 0;
  while (done < buf_.size()) {
    ssize_t w = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  flushed_ += buf_.size();
  buf_.clear();
  return true;
}

bool ZipWriter::Put(const void* data, size_t size) {
  if (fd_ < 0) return false;
  auto p = static_cast<const uint8_t*>(data);
  if (buf_.size() + size > buf_.capacity() && !Flush()) return false;
  if (size >= buf_.capacity()) {
    size_t done = 0;
    while (done < size) {
      ssize_t w = ::write(fd_, p + done, size - done);
      if (w <= 0) return false;
      done += static_cast<size_t>(w);
    }
    flushed_ += size;
  } else {
    buf_.insert(buf_.end(), p, p + size);
  }
  pos_ += size;
  return true;
}

bool ZipWriter::PutData(const uint8_t* data, size_t size) {
  // A run of zeros (a sparse file stored) becomes a hole in the new file, so storing
  // one costs neither the disk space nor the time of writing it.
  constexpr size_t kHole = 1 << 16;
  if (size < kHole || data[0] != 0 || std::memcmp(data, data + 1, size - 1) != 0) return Put(data, size);
  return Skip(size);
}

bool ZipWriter::Skip(uint64_t size) {
  if (!Flush() || ::lseek(fd_, static_cast<off_t>(size), SEEK_CUR) < 0) return false;
  pos_ += size;
  flushed_ += size;
  return true;
}

bool ZipWriter::PatchAt(uint64_t pos, const void* data, size_t size) {
  if (pos >= flushed_) {
    std::memcpy(buf_.data() + (pos - flushed_), data, size);
    return true;
  }
  if (!Flush()) return false;
  return ::pwrite(fd_, data, size, static_cast<off_t>(pos)) == static_cast<ssize_t>(size);
}

int ZipWriter::CopyPrefix(int srcFd, uint64_t size, std::string* error) {
  std::vector<uint8_t> b(1 << 20);
  uint64_t off = 0;
  while (off < size) {
    size_t n = size - off < b.size() ? static_cast<size_t>(size - off) : b.size();
    if (!ReadAt(srcFd, b.data(), n, off)) return Fail(error, "read error in the program in front");
    if (!Put(b.data(), n)) return Fail(error, "write error (disk full?)");
    off += n;
  }
  return 0;
}

int ZipWriter::WritePrefix(const std::vector<uint8_t>& bytes, std::string* error) {
  if (!Put(bytes.data(), bytes.size())) return Fail(error, "write error (disk full?)");
  return 0;
}

int ZipWriter::CopyMembers(int srcFd, const std::vector<const Entry*>& members,
                           std::string* error) {
  std::vector<uint8_t> b(1 << 20);
  size_t i = 0;
  while (i < members.size()) {
    // One run of adjacent records.
    size_t j = i + 1;
    while (j < members.size() && members[j]->localOffset == members[j - 1]->recordEnd) ++j;
    uint64_t start = members[i]->localOffset, end = members[j - 1]->recordEnd;
    uint64_t newStart = pos_;
    for (uint64_t off = start; off < end;) {
      size_t n = end - off < b.size() ? static_cast<size_t>(end - off) : b.size();
      if (!ReadAt(srcFd, b.data(), n, off)) return Fail(error, "read error in the old archive");
      if (!Put(b.data(), n)) return Fail(error, "write error (disk full?)");
      off += n;
    }
    for (size_t k = i; k < j; ++k) {
      Central c;
      c.e = *members[k];
      c.e.localOffset = newStart + (members[k]->localOffset - start);
      c.extra = WithoutZip64(members[k]->centralExtra);
      central_.push_back(std::move(c));
    }
    i = j;
  }
  return 0;
}

int ZipWriter::AddDirectory(const std::string& storedName, int64_t mtime, std::string* error) {
  Central c;
  c.e.name = storedName;
  if (c.e.name.empty() || c.e.name.back() != '/') c.e.name.push_back('/');
  c.e.versionMadeBy = (3 << 8) | 20;
  c.e.versionNeeded = 10;
  common::UnixToDosTime(mtime, &c.e.dosDate, &c.e.dosTime);
  c.e.externalAttr = (040755u << 16) | 0x10;
  if (IsUtf8NonAscii(c.e.name)) c.e.flags |= 0x800;
  c.e.localOffset = pos_;
  std::string h = LocalHeader(c.e, false);
  if (!Put(h.data(), h.size())) return Fail(error, "write error (disk full?)");
  central_.push_back(std::move(c));
  return 0;
}

// One pass over a file being added: its CRC, and, for a file packed in memory, the
// file and its deflated form.
struct ZipWriter::FilePass {
  uint32_t crc = 0;
  uint64_t read = 0;
  std::vector<uint8_t> whole, packed;
};

bool ZipWriter::ReadyDeflater(int level) {
  if (!deflater_) deflater_ = new z_stream{};
  auto* z = static_cast<z_stream*>(deflater_);
  const int zl = level < 0 ? Z_DEFAULT_COMPRESSION : level;
  if (deflaterLevel_ == zl) {
    deflateReset(z);
    return true;
  }
  if (deflaterLevel_ != -2) deflateEnd(z);
  *z = z_stream{};
  if (deflateInit2(z, zl, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    deflaterLevel_ = -2;
    return false;
  }
  deflaterLevel_ = zl;
  return true;
}

int ZipWriter::AddFile(const std::string& hostPath, const std::string& storedName, int level,
                       AddResult* result, std::string* error, const Encryption& encryption) {
  int in = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(error, "cannot open " + hostPath + " (" + std::strerror(errno) + ")");
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return Fail(error, "not a regular file: " + hostPath);
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // Sizes known from the start decide the header's form (a member stored when deflate
  // does not help is no larger than the file).
  const bool zip64 = size >= kMax32;
  Central c;
  c.e = FileEntry(storedName, st, size, pos_);
  if (encryption.kind != Encryption::kNone)
    return AddEncrypted(in, size, hostPath, c.e, level, encryption, result, error);
  if (level != 0 && size > 0) {
    if (!ReadyDeflater(level)) {
      ::close(in);
      return Fail(error, "out of memory");
    }
    c.e.method = kDeflated;
    c.e.flags |= DeflateLevelFlags(level);
  }
  // Files up to 16 MB are packed in memory first, so that data deflate cannot shrink
  // is stored instead; larger ones are streamed and their header patched afterwards.
  const bool keepWhole = c.e.method == kDeflated && size <= (16u << 20);
  const uint64_t headerPos = pos_;
  if (!keepWhole) {
    const std::string header = LocalHeader(c.e, zip64);
    if (!Put(header.data(), header.size())) {
      ::close(in);
      return Fail(error, "write error (disk full?)");
    }
  }
  const uint64_t dataStart = pos_;
  FilePass pass;
  const int rc = PassOverFile(in, size, hostPath, c.e.method, keepWhole, pass, error);
  ::close(in);
  if (rc != 0) return rc;
  if (pass.read != size) return Fail(error, hostPath + " changed while it was read");
  c.e.crc = pass.crc;
  const int written = keepWhole ? WriteKeptWhole(c.e, pass, error)
                                : FinishStreamed(c.e, headerPos, dataStart, zip64, hostPath, error);
  if (written != 0) return written;
  if (result) result->size = size, result->compressedSize = c.e.compressedSize, result->method = c.e.method;
  central_.push_back(std::move(c));
  return 0;
}

// The file's data deflated or stored, to the archive or (keepWhole) into memory.
int ZipWriter::PassOverFile(int in, uint64_t size, const std::string& hostPath, uint16_t method, bool keepWhole,
                            FilePass& pass, std::string* error) {
  std::vector<uint8_t> inBuf(kReadChunk), outBuf(kReadChunk + 1024);
  if (keepWhole) pass.whole.reserve(size), pass.packed.reserve(size / 2 + 64);
  auto* z = static_cast<z_stream*>(deflater_);
  const auto putPacked = [&](const uint8_t* d, size_t got) {
    if (!keepWhole) return Put(d, got);
    pass.packed.insert(pass.packed.end(), d, d + got);
    return true;
  };
  for (;;) {
    if (method == kStored && pass.read < size && SkipHole(in, size, hostPath, pass, error) != 0) return 1;
    const ssize_t n = ::read(in, inBuf.data(), kReadChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, "read error in " + hostPath);
    }
    const bool last = n == 0 || pass.read + static_cast<uint64_t>(n) >= size;
    if (n > 0) {
      pass.crc = static_cast<uint32_t>(crc32(pass.crc, inBuf.data(), static_cast<uInt>(n)));
      pass.read += static_cast<uint64_t>(n);
      if (keepWhole) pass.whole.insert(pass.whole.end(), inBuf.begin(), inBuf.begin() + n);
    }
    if (method == kDeflated) {
      if (!DeflatePiece(z, inBuf.data(), static_cast<size_t>(n), last, outBuf, putPacked))
        return Fail(error, "write error (disk full?)");
    } else if (n > 0 && !PutData(inBuf.data(), static_cast<size_t>(n))) {
      return Fail(error, "write error (disk full?)");
    }
    if (last) return 0;
  }
}

// A hole of a sparse file stored: its zeros are neither read nor written.
int ZipWriter::SkipHole(int in, uint64_t size, const std::string& hostPath, FilePass& pass, std::string* error) {
  const off_t data = ::lseek(in, static_cast<off_t>(pass.read), SEEK_DATA);
  uint64_t hole = data < 0 ? (errno == ENXIO ? size - pass.read : 0)
                           : std::min<uint64_t>(static_cast<uint64_t>(data), size) - pass.read;
  hole &= ~static_cast<uint64_t>(kReadChunk - 1);
  if (hole > 0) {
    pass.crc = CrcWithZeros(pass.crc, hole);
    if (!Skip(hole)) return Fail(error, "write error (disk full?)");
    pass.read += hole;
  }
  if (::lseek(in, static_cast<off_t>(pass.read), SEEK_SET) < 0) return Fail(error, "read error in " + hostPath);
  return 0;
}

// A file packed in memory: its header, then its deflated form, or the file itself
// when deflate did not help.
int ZipWriter::WriteKeptWhole(Entry& e, const FilePass& pass, std::string* error) {
  const std::vector<uint8_t>* data = &pass.packed;
  if (pass.packed.size() >= e.size) {
    MarkStored(e);
    data = &pass.whole;
  }
  e.compressedSize = data->size();
  const std::string h = LocalHeader(e, false);
  if (!Put(h.data(), h.size()) || !Put(data->data(), data->size())) return Fail(error, "write error (disk full?)");
  return 0;
}

// A streamed member's header patched with its sizes, or the member stored again when
// deflate did not help.
int ZipWriter::FinishStreamed(Entry& e, uint64_t headerPos, uint64_t dataStart, bool zip64,
                              const std::string& hostPath, std::string* error) {
  e.compressedSize = pos_ - dataStart;
  if (e.method == kDeflated && e.compressedSize >= e.size) return StoreInstead(e, headerPos, zip64, hostPath, error);
  if (!zip64 && NeedsZip64Sizes(e))  // deflate grew it past 4 GB: its header cannot say so
    return Fail(error, hostPath + ": packed data too large");
  const std::string h = LocalHeader(e, zip64);
  if (!PatchAt(headerPos, h.data(), h.size())) return Fail(error, "write error (disk full?)");
  return 0;
}

// Deflate did not help a large file: cut it off and store the file instead.
int ZipWriter::StoreInstead(Entry& e, uint64_t headerPos, bool zip64, const std::string& hostPath,
                            std::string* error) {
  if (!Flush() || ::ftruncate(fd_, static_cast<off_t>(headerPos)) != 0 ||
      ::lseek(fd_, static_cast<off_t>(headerPos), SEEK_SET) < 0)
    return Fail(error, "write error (disk full?)");
  pos_ = flushed_ = headerPos;
  MarkStored(e);
  e.compressedSize = e.size;
  const std::string h = LocalHeader(e, zip64);
  if (!Put(h.data(), h.size())) return Fail(error, "write error (disk full?)");
  const int again = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (again < 0) return Fail(error, "cannot open " + hostPath + " again");
  std::vector<uint8_t> buf(kReadChunk);
  uint32_t crc = 0;
  uint64_t copied = 0;
  ssize_t n;
  while ((n = ::read(again, buf.data(), kReadChunk)) > 0 && copied < e.size) {
    const size_t k = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), e.size - copied));
    crc = static_cast<uint32_t>(crc32(crc, buf.data(), static_cast<uInt>(k)));
    if (!PutData(buf.data(), k)) {
      ::close(again);
      return Fail(error, "write error (disk full?)");
    }
    copied += k;
  }
  ::close(again);
  if (copied != e.size || crc != e.crc) return Fail(error, hostPath + " changed while it was read");
  return 0;
}

int ZipWriter::AddEncrypted(int in, uint64_t size, const std::string& hostPath, Entry e, int level,
                            const Encryption& enc, AddResult* result, std::string* error) {
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{in};
  const bool aes = enc.kind == Encryption::kAes256;
  const size_t overhead = aes ? AesCipher::SaltSize(kAesStrength) + 2 + kAesAuthSize : kZipCryptoHeader;
  // The traditional header's check byte is the CRC's top byte: a first pass finds it.
  uint32_t crc = 0;
  if (!aes && CrcOfFile(in, size, hostPath, &crc, error) != 0) return 1;
  const bool packs = level != 0 && size > 0;
  const uint16_t dataMethod = packs ? kDeflated : kStored;
  e.flags |= 1;
  if (packs) e.flags |= DeflateLevelFlags(level);
  const std::string extra = aes ? AesExtra(dataMethod) : std::string();
  e.method = aes ? static_cast<uint16_t>(kAes) : dataMethod;
  if (aes) e.versionNeeded = 51;
  e.crc = aes ? 0 : crc;
  // Deflate may grow data a little: leave room before deciding on ZIP64 sizes.
  const bool zip64 = size + size / 64 + overhead + 4096 >= kMax32;
  const uint64_t headerPos = pos_;
  std::string header = LocalHeader(e, zip64, extra);
  if (!Put(header.data(), header.size())) return Fail(error, "write error (disk full?)");
  const uint64_t dataStart = pos_;
  Sealer sealer;
  if (!sealer.Start(aes, enc.password, crc, error)) return 1;
  if (!Put(sealer.Head(), sealer.HeadSize())) return Fail(error, "write error (disk full?)");
  if (packs && !ReadyDeflater(level)) return Fail(error, "out of memory");
  const auto putSealed = [&](uint8_t* data, size_t n) {
    sealer.Seal(data, n);
    return Put(data, n);
  };
  if (PackSealed(in, size, hostPath, packs, aes ? nullptr : &crc, putSealed, error) != 0) return 1;
  if (aes) {
    uint8_t code[kAesAuthSize];
    sealer.AuthCode(code);
    if (!Put(code, sizeof code)) return Fail(error, "write error (disk full?)");
  }
  e.size = size;
  e.compressedSize = pos_ - dataStart;
  if (!zip64 && NeedsZip64Sizes(e)) return Fail(error, hostPath + ": packed data too large");
  header = LocalHeader(e, zip64, extra);
  if (!PatchAt(headerPos, header.data(), header.size())) return Fail(error, "write error (disk full?)");
  if (result) result->size = size, result->compressedSize = e.compressedSize, result->method = dataMethod;
  central_.push_back(Central{std::move(e), extra});
  return 0;
}

// The first pass of a member encrypted the traditional way: the file's CRC, and back
// to its start.
int ZipWriter::CrcOfFile(int in, uint64_t size, const std::string& hostPath, uint32_t* crc, std::string* error) {
  std::vector<uint8_t> buf(kReadChunk);
  uint64_t read = 0;
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), kReadChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, "read error in " + hostPath);
    if (n == 0) break;
    *crc = static_cast<uint32_t>(crc32(*crc, buf.data(), static_cast<uInt>(n)));
    read += static_cast<uint64_t>(n);
  }
  if (read != size || ::lseek(in, 0, SEEK_SET) != 0) return Fail(error, hostPath + " changed while it was read");
  return 0;
}

// The file's data, deflated or not, handed to `putSealed`; the file must not change
// from the first pass (`firstCrc`, when there was one).
int ZipWriter::PackSealed(int in, uint64_t size, const std::string& hostPath, bool packs, const uint32_t* firstCrc,
                          const std::function<bool(uint8_t*, size_t)>& putSealed, std::string* error) {
  std::vector<uint8_t> inBuf(kReadChunk), outBuf(kReadChunk + 1024);
  auto* z = static_cast<z_stream*>(deflater_);
  uint32_t crc = 0;
  uint64_t read = 0;
  for (;;) {
    const ssize_t n = ::read(in, inBuf.data(), kReadChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, "read error in " + hostPath);
    const bool last = n == 0 || read + static_cast<uint64_t>(n) >= size;
    crc = static_cast<uint32_t>(crc32(crc, inBuf.data(), static_cast<uInt>(n)));
    read += static_cast<uint64_t>(n);
    if (!packs) {
      if (n > 0 && !putSealed(inBuf.data(), static_cast<size_t>(n))) return Fail(error, "write error (disk full?)");
    } else if (!DeflatePiece(z, inBuf.data(), static_cast<size_t>(n), last, outBuf, putSealed)) {
      return Fail(error, "write error (disk full?)");
    }
    if (last) break;
  }
  if (read != size || (firstCrc != nullptr && crc != *firstCrc)) return Fail(error, hostPath + " changed while it was read");
  return 0;
}

int ZipWriter::Finish(const std::string& comment, std::string* error) {
  if (fd_ < 0) return Fail(error, "no archive open");
  uint64_t cdStart = pos_;
  std::string rec, z64;
  for (const Central& c : central_) {
    const Entry& e = c.e;
    // Values that do not fit their field are 0xFFFFFFFF there and follow in a ZIP64
    // field, in the format's order.
    bool bigSize = e.size >= kMax32, bigComp = e.compressedSize >= kMax32, bigOff = e.localOffset >= kMax32;
    z64.clear();
    if (bigSize) Put64(&z64, e.size);
    if (bigComp) Put64(&z64, e.compressedSize);
    if (bigOff) Put64(&z64, e.localOffset);
    std::string extra = c.extra;
    if (!z64.empty()) {
      std::string field;
      Put16(&field, 1);
      Put16(&field, static_cast<uint16_t>(z64.size()));
      extra = field + z64 + extra;
    }
    if (extra.size() > 0xFFFF) return Fail(error, e.name + ": extra fields too long");
    rec.clear();
    Put32(&rec, kCentralSig);
    Put16(&rec, e.versionMadeBy);
    Put16(&rec, z64.empty() ? e.versionNeeded : std::max<uint16_t>(e.versionNeeded, 45));
    Put16(&rec, e.flags);
    Put16(&rec, e.method);
    Put16(&rec, e.dosTime);
    Put16(&rec, e.dosDate);
    Put32(&rec, e.crc);
    Put32(&rec, bigComp ? 0xFFFFFFFFu : static_cast<uint32_t>(e.compressedSize));
    Put32(&rec, bigSize ? 0xFFFFFFFFu : static_cast<uint32_t>(e.size));
    const std::string& name = e.storedName.empty() ? e.name : e.storedName;  // as it came
    Put16(&rec, static_cast<uint16_t>(name.size()));
    Put16(&rec, static_cast<uint16_t>(extra.size()));
    Put16(&rec, static_cast<uint16_t>(e.comment.size()));
    Put16(&rec, 0);
    Put16(&rec, e.internalAttr);
    Put32(&rec, e.externalAttr);
    Put32(&rec, bigOff ? 0xFFFFFFFFu : static_cast<uint32_t>(e.localOffset));
    rec += name;
    rec += extra;
    rec += e.comment;
    if (!Put(rec.data(), rec.size())) return Fail(error, "write error (disk full?)");
  }
  uint64_t cdSize = pos_ - cdStart, count = central_.size();
  bool bigCount = count >= 0xFFFF, bigCd = cdSize >= kMax32, bigStart = cdStart >= kMax32;
  std::string end;
  if (bigCount || bigCd || bigStart) {
    // ZIP64 end record and its locator; the classic record then points to them.
    uint64_t end64 = pos_;
    Put32(&end, kEnd64Sig);
    Put64(&end, 44);
    Put16(&end, (3 << 8) | 45);
    Put16(&end, 45);
    Put32(&end, 0);
    Put32(&end, 0);
    Put64(&end, count);
    Put64(&end, count);
    Put64(&end, cdSize);
    Put64(&end, cdStart);
    Put32(&end, kEnd64LocSig);
    Put32(&end, 0);
    Put64(&end, end64);
    Put32(&end, 1);
  }
  Put32(&end, kEndSig);
  Put16(&end, 0);
  Put16(&end, 0);
  Put16(&end, bigCount ? 0xFFFF : static_cast<uint16_t>(count));
  Put16(&end, bigCount ? 0xFFFF : static_cast<uint16_t>(count));
  Put32(&end, bigCd ? 0xFFFFFFFFu : static_cast<uint32_t>(cdSize));
  Put32(&end, bigStart ? 0xFFFFFFFFu : static_cast<uint32_t>(cdStart));
  std::string cmt = comment.substr(0, 0xFFFF);
  Put16(&end, static_cast<uint16_t>(cmt.size()));
  end += cmt;
  if (!Put(end.data(), end.size()) || !Flush()) return Fail(error, "write error (disk full?)");
  if (::fchmod(fd_, mode_) != 0 || ::close(fd_) != 0) {
    fd_ = -1;
    Abort();
    return Fail(error, "write error (disk full?)");
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), final_.c_str()) != 0) {
    int err = errno;
    Abort();
    return Fail(error, "cannot replace " + final_ + " (" + std::strerror(err) + ")");
  }
  temp_.clear();
  return 0;
}

void ZipWriter::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace zipfmt
