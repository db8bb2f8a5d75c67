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

namespace {

// Refuses what cannot or must not be decoded: an unknown method, a stored member whose
// sizes disagree, a deflated one that claims more than deflate can make of its bytes.
int CheckBeforeDecoding(const Entry& e, std::string* error) {
  if (!CanExtract(e)) return Fail(error, e.name + ": method " + MethodName(e) + " not supported");
  if (e.method == kStored && e.size != e.compressedSize)
    return Fail(error, e.name + ": stored member whose sizes disagree (damaged or a bomb)");
  if (e.method == kDeflated && e.size > e.compressedSize * kMaxDeflateRatio + 65536)
    return Fail(error, e.name + ": claims " + std::to_string(e.size) + " bytes from " +
                           std::to_string(e.compressedSize) + " (zip bomb), stopped");
  return 0;
}

// A buffer no larger than `n` bytes need: fresh pages cost more than small copies.
size_t BufferFor(uint64_t n) { return static_cast<size_t>(n + 1 < (1u << 18) ? n + 1 : (1u << 18)); }

std::string BombText(const Entry& e) {
  return e.name + ": inflates to more than the " + std::to_string(e.size) + " bytes it claims (zip bomb), stopped";
}

// One member on its way out: where its compressed bytes are still to be read, and
// what came out of them so far.
struct Decoding {
  int fd;
  const Entry& e;
  Decryption* crypt;  // null for a member that is not encrypted
  const Sink& sink;
  uint64_t remaining, off;
  uint64_t produced = 0;
  uint32_t crc = 0;

  // The next `n` compressed bytes (n <= remaining), decrypted on the way.
  bool Read(uint8_t* buf, size_t n) {
    if (!ReadAt(fd, buf, n, off)) return false;
    if (crypt) crypt->Apply(buf, n);
    remaining -= n, off += n;
    return true;
  }
  // Decoded bytes into the CRC and on to the sink; false when the sink stops.
  bool Emit(const uint8_t* d, size_t n) {
    crc = static_cast<uint32_t>(crc32(crc, d, static_cast<uInt>(n)));
    if (!sink(d, n)) return false;
    produced += n;
    return true;
  }
};

int CopyStored(Decoding& d, std::string* error) {
  std::vector<uint8_t> in(BufferFor(d.e.compressedSize));
  while (d.remaining > 0) {
    size_t n = d.remaining < in.size() ? static_cast<size_t>(d.remaining) : in.size();
    if (!d.Read(in.data(), n)) return Fail(error, d.e.name + ": read error (truncated?)");
    if (!d.Emit(in.data(), n)) return Fail(error, d.e.name + ": write error");
  }
  return 0;
}

int InflateDeflated(Decoding& d, std::string* error) {
  std::vector<uint8_t> in(BufferFor(d.e.compressedSize)), out(BufferFor(d.e.size));
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return Fail(error, "out of memory");
  int rc = Z_OK;
  bool bad = false, bomb = false, writeErr = false;
  while (rc != Z_STREAM_END && !bad) {
    // All input handed over does not mean all output is out: zlib may still hold
    // some when the last call filled the buffer, so only a call that made no
    // progress with no input left means the data is cut short.
    if (z.avail_in == 0 && d.remaining > 0) {
      size_t n = d.remaining < in.size() ? static_cast<size_t>(d.remaining) : in.size();
      if (!d.Read(in.data(), n)) { bad = true; break; }
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(n);
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) { bad = true; break; }
    size_t got = out.size() - z.avail_out;
    if (got > 0) {
      if (d.produced + got > d.e.size) { bomb = true; break; }
      if (!d.Emit(out.data(), got)) { writeErr = true; break; }
    } else if (rc == Z_BUF_ERROR) {
      bad = true;  // no progress: out of input, or stuck
    }
  }
  inflateEnd(&z);
  if (writeErr) return Fail(error, d.e.name + ": write error");
  // A wrong password passes the one-byte check of the traditional encryption once in
  // 256 tries and then decodes as garbage: for an encrypted member that is the likely
  // cause, and what the user must hear.
  if (d.crypt && (bomb || bad)) return Fail(error, d.e.name + kWrongOrDamaged);
  if (bomb) return Fail(error, BombText(d.e));
  if (bad) return Fail(error, d.e.name + ": damaged compressed data");
  return 0;
}

// The other methods: compressed bytes pulled on demand, output checked on the way.
int DecodeOtherMethod(Decoding& d, std::string* error) {
  const Entry& e = d.e;
  bool bomb = false, writeErr = false, readErr = false;
  ByteSource source = [&](uint8_t* buf, size_t max) -> size_t {
    size_t n = d.remaining < max ? static_cast<size_t>(d.remaining) : max;
    if (n == 0) return 0;
    if (!d.Read(buf, n)) { readErr = true; return 0; }
    return n;
  };
  ByteSink check = [&](const uint8_t* data, size_t n) {
    if (d.produced + n > e.size) { bomb = true; return false; }
    if (!d.Emit(data, n)) { writeErr = true; return false; }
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
  if (bomb) return Fail(error, BombText(e));
  if (writeErr) return Fail(error, e.name + ": write error");
  if (readErr) return Fail(error, e.name + ": read error (truncated?)");
  if (rc != 0) return Fail(error, e.name + ": " + why);
  return 0;
}

// After the last byte: the size, the authentication code and the CRC.
int CheckDecoded(const Decoding& d, std::string* error) {
  const Entry& e = d.e;
  if (d.crypt && d.produced != e.size) return Fail(error, e.name + kWrongOrDamaged);
  if (d.produced != e.size) return Fail(error, e.name + ": size differs (damaged)");
  if (d.crypt && !d.crypt->Authentic(d.fd))
    return Fail(error, e.name + ": authentication failed (wrong password or damaged)");
  if ((!d.crypt || d.crypt->ChecksCrc()) && d.crc != e.crc)
    return Fail(error, e.name + (d.crypt ? kWrongOrDamaged : ": CRC error (damaged)"));
  return 0;
}

}  // namespace

int DecodeMember(int fd, const Entry& member, const Sink& sink, std::string* error) {
  Entry e = member;
  if (LocateData(fd, &e, error) != 0) return 1;
  std::unique_ptr<Decryption> crypt;
  if (e.IsEncrypted() && Decryption::Open(fd, &e, Password(), &crypt, error) != CryptResult::kOk) return 1;
  if (CheckBeforeDecoding(e, error) != 0) return 1;
  Decoding d{fd, e, crypt.get(), sink, e.compressedSize, e.dataOffset};
  const int rc = e.method == kStored     ? CopyStored(d, error)
                 : e.method == kDeflated ? InflateDeflated(d, error)
                                         : DecodeOtherMethod(d, error);
  return rc != 0 ? rc : CheckDecoded(d, error);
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
