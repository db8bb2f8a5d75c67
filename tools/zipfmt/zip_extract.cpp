#include "zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <bzlib.h>

#include "common/listing.h"
#include "zip_crypt.h"
#include "zip_read_at.h"
#include "zip_inflate64.h"
#include "zip_legacy.h"
#include "zip_modern.h"

namespace zipfmt {

namespace {

constexpr const char kWrongOrDamaged[] = ": wrong password (or damaged data)";

int Fail(std::string* error, const std::string& text) {
  *error = text;
  return 1;
}

// bzip2 (method 12) through libbz2.
int DecodeBzip2(const ByteSource& source, const ByteSink& sink, std::string* why) {
  bz_stream z{};
  if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) { *why = "out of memory"; return 1; }
  std::vector<char> in(1 << 16), out(1 << 16);
  int rc = BZ_OK;
  while (rc != BZ_STREAM_END) {
    if (z.avail_in == 0) {
      size_t n = source(reinterpret_cast<uint8_t*>(in.data()), in.size());
      if (n == 0) { *why = "truncated data"; BZ2_bzDecompressEnd(&z); return 1; }
      z.next_in = in.data();
      z.avail_in = static_cast<unsigned>(n);
    }
    z.next_out = out.data();
    z.avail_out = static_cast<unsigned>(out.size());
    rc = BZ2_bzDecompress(&z);
    if (rc != BZ_OK && rc != BZ_STREAM_END) { *why = "damaged compressed data"; BZ2_bzDecompressEnd(&z); return 1; }
    size_t got = out.size() - z.avail_out;
    if (got && !sink(reinterpret_cast<uint8_t*>(out.data()), got)) { *why = "stopped"; BZ2_bzDecompressEnd(&z); return 1; }
  }
  BZ2_bzDecompressEnd(&z);
  return 0;
}

}  // namespace

int DecodeMember(int fd, const Entry& member, const Sink& sink, std::string* error) {
  Entry e = member;
  if (LocateData(fd, &e, error) != 0) return 1;
  std::unique_ptr<Decryption> crypt;
  if (e.IsEncrypted() && Decryption::Open(fd, &e, Password(), &crypt, error) != CryptResult::kOk) return 1;
  if (!CanExtract(e)) return Fail(error, e.name + ": method " + MethodName(e) + " not supported");
  if (e.method == kStored && e.size != e.compressedSize)
    return Fail(error, e.name + ": stored member whose sizes disagree (damaged or a bomb)");
  if (e.method == kDeflated && e.size > e.compressedSize * kMaxDeflateRatio + 65536)
    return Fail(error, e.name + ": claims " + std::to_string(e.size) + " bytes from " +
                           std::to_string(e.compressedSize) + " (zip bomb), stopped");
  // Buffers no larger than the member needs: fresh pages cost more than small copies.
  auto fit = [](uint64_t n) { return static_cast<size_t>(n + 1 < (1u << 18) ? n + 1 : (1u << 18)); };
  const size_t kChunk = fit(e.compressedSize);
  const size_t kOut = fit(e.size);
  std::vector<uint8_t> in(kChunk), outBuf(e.method == kDeflated ? kOut : 0);
  uint64_t remaining = e.compressedSize, off = e.dataOffset, produced = 0;
  uint32_t crc = 0;
  // Compressed bytes as read, decrypted on the way when the member is encrypted.
  auto readData = [&](uint8_t* buf, size_t n, uint64_t at) {
    if (!ReadAt(fd, buf, n, at)) return false;
    if (crypt) crypt->Apply(buf, n);
    return true;
  };
  if (e.method != kStored && e.method != kDeflated) {
    // The other methods: compressed bytes pulled on demand, output checked on the way.
    bool bomb = false, writeErr = false, readErr = false;
    ByteSource source = [&](uint8_t* buf, size_t max) -> size_t {
      size_t n = remaining < max ? static_cast<size_t>(remaining) : max;
      if (n == 0) return 0;
      if (!readData(buf, n, off)) { readErr = true; return 0; }
      remaining -= n, off += n;
      return n;
    };
    ByteSink check = [&](const uint8_t* d, size_t n) {
      if (produced + n > e.size) { bomb = true; return false; }
      crc = static_cast<uint32_t>(crc32(crc, d, static_cast<uInt>(n)));
      if (!sink(d, n)) { writeErr = true; return false; }
      produced += n;
      return true;
    };
    std::string why;
    int rc;
    switch (e.method) {
      case kDeflate64: rc = Inflate64(source, check, &why); break;
      case kBzip2: rc = DecodeBzip2(source, check, &why); break;
      case kLzma: rc = DecodeLzma(source, e.size, check, &why); break;
      case kXz: rc = DecodeXz(source, check, &why); break;
      case kZstd: rc = DecodeZstd(source, check, &why); break;
      case kShrunk: rc = Unshrink(source, e.size, check, &why); break;
      case kImploded: rc = Explode(source, e.flags, e.size, check, &why); break;
      default: rc = Unreduce(source, e.method - 1, e.size, check, &why); break;
    }
    if (bomb)
      return Fail(error, e.name + ": inflates to more than the " + std::to_string(e.size) +
                             " bytes it claims (zip bomb), stopped");
    if (writeErr) return Fail(error, e.name + ": write error");
    if (readErr) return Fail(error, e.name + ": read error (truncated?)");
    if (rc != 0) return Fail(error, e.name + ": " + why);
  } else if (e.method == kStored) {
    while (remaining > 0) {
      size_t n = remaining < kChunk ? static_cast<size_t>(remaining) : kChunk;
      if (!readData(in.data(), n, off)) return Fail(error, e.name + ": read error (truncated?)");
      crc = static_cast<uint32_t>(crc32(crc, in.data(), static_cast<uInt>(n)));
      if (!sink(in.data(), n)) return Fail(error, e.name + ": write error");
      remaining -= n, off += n, produced += n;
    }
  } else {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return Fail(error, "out of memory");
    int rc = Z_OK;
    bool bad = false, bomb = false, writeErr = false;
    while (rc != Z_STREAM_END && !bad) {
      // All input handed over does not mean all output is out: zlib may still hold
      // some when the last call filled the buffer, so only a call that made no
      // progress with no input left means the data is cut short.
      if (z.avail_in == 0 && remaining > 0) {
        size_t n = remaining < kChunk ? static_cast<size_t>(remaining) : kChunk;
        if (!readData(in.data(), n, off)) { bad = true; break; }
        remaining -= n, off += n;
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(n);
      }
      z.next_out = outBuf.data();
      z.avail_out = static_cast<uInt>(kOut);
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) { bad = true; break; }
      size_t got = kOut - z.avail_out;
      if (got > 0) {
        if (produced + got > e.size) { bomb = true; break; }
        crc = static_cast<uint32_t>(crc32(crc, outBuf.data(), static_cast<uInt>(got)));
        if (!sink(outBuf.data(), got)) { writeErr = true; break; }
        produced += got;
      } else if (rc == Z_BUF_ERROR) {
        bad = true;  // no progress: out of input, or stuck
      }
    }
    inflateEnd(&z);
    if (writeErr) return Fail(error, e.name + ": write error");
    // A wrong password passes the one-byte check of the traditional encryption once in
    // 256 tries and then decodes as garbage: for an encrypted member that is the likely
    // cause, and what the user must hear.
    if (crypt && (bomb || bad)) return Fail(error, e.name + kWrongOrDamaged);
    if (bomb)
      return Fail(error, e.name + ": inflates to more than the " + std::to_string(e.size) +
                             " bytes it claims (zip bomb), stopped");
    if (bad) return Fail(error, e.name + ": damaged compressed data");
  }
  if (crypt && produced != e.size) return Fail(error, e.name + kWrongOrDamaged);
  if (produced != e.size) return Fail(error, e.name + ": size differs (damaged)");
  if (crypt && !crypt->Authentic(fd)) return Fail(error, e.name + ": authentication failed (wrong password or damaged)");
  if ((!crypt || crypt->ChecksCrc()) && crc != e.crc)
    return Fail(error, e.name + (crypt ? kWrongOrDamaged : ": CRC error (damaged)"));
  return 0;
}

int ExtractToFile(int fd, const Entry& e, const std::string& dir, const std::string& rel,
                  bool replace, bool readOnly, std::string* error, common::Refusal* refusal) {
  std::vector<uint8_t> buf;
  buf.reserve(static_cast<size_t>(e.size < (1u << 20) ? e.size + 1 : (1u << 20)));
  std::string decodeError;
  std::string why = common::WriteMember(
      dir, rel, replace, common::DosToUnixTime(e.dosDate, e.dosTime), readOnly,
      [&](const common::Sink& out) -> std::string {
        // Small pieces are gathered, so that the file sees few large writes.
        int rc = DecodeMember(fd, e, [&](const uint8_t* d, size_t n) {
          if (buf.size() + n > buf.capacity()) {
            if (!buf.empty() && !out(buf.data(), buf.size())) return false;
            buf.clear();
          }
          if (n >= buf.capacity()) return out(d, n);
          buf.insert(buf.end(), d, d + n);
          return true;
        }, &decodeError);
        if (rc != 0) return decodeError.empty() ? "damaged" : decodeError;
        if (!buf.empty() && !out(buf.data(), buf.size())) return "write error (disk full?)";
        return "";
      },
      refusal);
  if (why.empty()) return 0;
  return Fail(error, why == decodeError ? why : e.name + ": " + why);
}

}  // namespace zipfmt
