// Decoding LZH members through liblhasa, which knows every method of the format.
#include <algorithm>
#include <cstring>

extern "C" {
#include <lha_decoder.h>
}

#include "lzh/lzh_archive.h"
#include "lzh/lzh_old_methods.h"

namespace lzh {

namespace {

// The read position that FeedCallback advances. It points into the caller's archive bytes, which
// must stay alive while the decoder runs.
struct Feed {
  const uint8_t* p;
  size_t left;
};

size_t FeedCallback(void* buf, size_t len, void* user) {
  Feed* f = static_cast<Feed*>(user);
  size_t n = len < f->left ? len : f->left;
  std::memcpy(buf, f->p, n);
  f->p += n;
  f->left -= n;
  return n;
}

// liblhasa has no decoders for these two.
std::string ExtractOldMethod(const common::Bytes& bytes, const Member& m, const Sink& sink) {
  // The offset is tested first so that the subtraction after it cannot wrap below zero.
  if (m.dataOffset > bytes.size() || m.packedSize > bytes.size() - m.dataOffset)
    return "broken compressed data";
  uint16_t crc = 0;
  Sink counted = [&](const uint8_t* p, size_t n) {
    crc = common::Crc16(crc, p, n);
    return sink(p, n);
  };
  const uint8_t* in = bytes.data() + m.dataOffset;
  size_t size = static_cast<size_t>(m.packedSize);
  DecodeResult r = m.method == "-lh2-" ? DecodeLh2(in, size, m.originalSize, counted)
                                       : DecodeLh3(in, size, m.originalSize, counted);
  if (r == kDecodeSinkFailed) return "write failed";
  if (r != kDecodeOk) return "broken compressed data";
  return crc == m.crc ? "" : "CRC error";
}

// The first byte is widened before its shift: as a plain int, a value of 0x80 or more would reach
// the sign bit.
uint32_t Big32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Rounds up to a multiple of 128: 0 stays 0, 1 gives 128, 128 stays 128 and 129 gives 256.
uint64_t Padded128(uint64_t n) { return (n + 127) / 128 * 128; }

// Decodes all `m.originalSize` bytes into `sink`, checking the CRC.
std::string DecodeStored(const common::Bytes& bytes, const Member& m, const Sink& sink) {
  if (m.method == "-lh2-" || m.method == "-lh3-") return ExtractOldMethod(bytes, m, sink);
  std::string method = m.method;
  LHADecoderType* type = lha_decoder_for_name(method.data());
  if (!type) return "unknown method " + method;
  Feed feed{bytes.data() + m.dataOffset, static_cast<size_t>(m.packedSize)};
  LHADecoder* d = lha_decoder_new(type, FeedCallback, &feed, m.originalSize);
  if (!d) return "out of memory";
  std::vector<uint8_t> buf(1 << 16);
  uint64_t done = 0;
  uint16_t crc = 0;
  std::string err;
  // Failures leave by break rather than return, so that the decoder is freed on every path from
  // here.
  while (done < m.originalSize) {
    size_t got = lha_decoder_read(d, buf.data(), buf.size());
    if (got == 0) {
      err = "broken compressed data";
      break;
    }
    if (got > m.originalSize - done) got = static_cast<size_t>(m.originalSize - done);
    crc = common::Crc16(crc, buf.data(), got);
    if (!sink(buf.data(), got)) {
      err = "write failed";
      break;
    }
    done += got;
  }
  lha_decoder_free(d);
  // An earlier error is kept: after a partial decode the CRC would differ anyway and hide the real
  // reason.
  if (err.empty() && crc != m.crc) err = "CRC error";
  return err;
}

}  // namespace

std::string ExtractMember(const common::Bytes& bytes, const Member& m, const Sink& sink) {
  if (m.macBinarySkip == 0) return DecodeStored(bytes, m, sink);
  // Only the data fork reaches the sink; the CRC still covers every stored byte.
  uint64_t at = 0;
  const uint64_t from = m.macBinarySkip, to = m.macBinarySkip + m.dataFork;
  return DecodeStored(bytes, m, [&](const uint8_t* p, size_t n) {
    // `at` is the stored offset of this chunk. With a skip of 128 and a fork of 1000 bytes, a
    // first chunk of 500 gives lo = 128 and hi = 500, so 372 bytes go out. A chunk outside the
    // fork counts as success, which keeps the decoding going to the end for the CRC.
    uint64_t lo = std::max(at, from), hi = std::min(at + n, to);
    bool ok = lo >= hi || sink(p + (lo - at), static_cast<size_t>(hi - lo));
    at += n;
    return ok;
  });
}

void UnwrapMacBinary(const common::Bytes& bytes, Member* m) {
  if (m->IsDirectory() || m->originalSize < 128 || m->macBinarySkip != 0) return;
  std::vector<uint8_t> head;
  // The lambda returns false once it has 128 bytes, which stops the decoding early. The result,
  // then "write failed", is ignored for that reason, and no CRC has been checked here.
  DecodeStored(bytes, *m, [&](const uint8_t* p, size_t n) {
    head.insert(head.end(), p, p + std::min<size_t>(n, 128 - head.size()));
    return head.size() < 128;
  });
  if (head.size() < 128) return;
  const uint8_t* h = head.data();
  // The MacBinary header: zeros at 0, 74 and 82, a name of 1 to 63 bytes, and the forks
  // (each padded to 128 bytes) filling the rest exactly.
  if (h[0] != 0 || h[1] < 1 || h[1] > 63 || h[74] != 0 || h[82] != 0) return;
  uint64_t data = Big32(h + 83), resource = Big32(h + 87);
  uint64_t whole = 128 + Padded128(data) + Padded128(resource);
  // Two layouts pass. With forks of 1000 and 300 bytes, the padded one is 128 + 1024 + 384 = 1536,
  // and the one whose data fork has no padding is 128 + 1000 + 384 = 1512.
  if (whole != m->originalSize && 128 + data + Padded128(resource) != m->originalSize) return;
  m->macBinarySkip = 128;
  m->dataFork = data;
}

}  // namespace lzh
