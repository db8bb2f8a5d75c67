/*
 * Parses, builds and unpacks ARJ archives in memory. Parsing walks the checksummed header records
 * one after another and fills an Archive whose members hold offsets into the caller's bytes rather
 * than data, so the raw-copy and extract functions need the same bytes that were parsed. Writing
 * goes the other way: each member becomes a complete record of header plus body, and BuildArchive
 * joins those records between a main header and an end marker. Errors travel as texts, with an
 * empty string for success, while unpacked data goes to a sink that can stop the work by returning
 * false.
 */
#include "arj/arj_archive.h"

#include <cstdio>
#include <cstring>

#include "common/crc32.h"
#include "common/msb_bits.h"
#include "common/name_codepage.h"

namespace arj {

namespace {

constexpr uint8_t kId0 = 0x60, kId1 = 0xEA;
// Upper bound for the size field when reading; anything larger is refused before its checksum is
// computed.
constexpr size_t kMaxBasicHeader = 2600;
constexpr uint8_t kVersion = 11, kMinVersion = 1;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  // The top byte is widened before the shift because a value of 0x80 or more, shifted by 24, does
  // not fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>* v, uint16_t x) {
  v->push_back(x & 0xFF);
  v->push_back(x >> 8);
}
void Put32(std::vector<uint8_t>* v, uint32_t x) {
  for (int i = 0; i < 4; i++) v->push_back((x >> (8 * i)) & 0xFF);
}

// Offsets into the archive bytes, filled in only when ReadHeader returns ""; after "end" or an
// error they keep their earlier values.
struct RawHeader {
  size_t basicStart = 0;  // first_hdr_size byte
  size_t basicSize = 0;
  size_t end = 0;         // after the extended headers
};

// Reads the header record at `pos`: "" ok, "end" for the end marker, else the fault.
std::string ReadHeader(const common::Bytes& b, size_t pos, RawHeader* h) {
  if (pos + 4 > b.size()) return "truncated header";
  if (b[pos] != kId0 || b[pos + 1] != kId1) return "bad header";
  size_t size = Get16(b.data() + pos + 2);
  // The end marker is just the two id bytes and a zero size, with no checksum or extended headers
  // behind it, so it has to be recognised before those are looked for.
  if (size == 0) return "end";
  // The minimum of 30 lets ParseFrom read the fixed fields up to offset 29 without bounds checks
  // of its own.
  if (size > kMaxBasicHeader || size < 30) return "bad header";
  if (pos + 4 + size + 4 > b.size()) return "truncated header";
  const uint8_t* basic = b.data() + pos + 4;
  if (common::Crc32(0, basic, size) != Get32(basic + size)) return "bad header CRC";
  size_t q = pos + 4 + size + 4;
  // Each extended header is a 2-byte size, that many bytes and 4 more, all stepped over: a size of
  // 10 moves q on by 14 after the size field. A zero size ends the list. The guard accepts at most
  // 64 of them.
  for (int guard = 0;; guard++) {
    if (q + 2 > b.size() || guard > 64) return "truncated header";
    size_t ext = Get16(b.data() + q);
    q += 2;
    if (ext == 0) break;
    if (q + ext + 4 > b.size()) return "truncated header";
    q += ext + 4;
  }
  h->basicStart = pos + 4;
  h->basicSize = size;
  h->end = q;
  return "";
}

// The two NUL-terminated texts after the fixed part.
bool NameAndComment(const uint8_t* basic, size_t size, std::string* name, std::string* comment) {
  // The first byte gives the length of the fixed part, so headers with extra fixed fields still
  // yield their texts.
  size_t first = basic[0];
  if (first > size) return false;
  const char* p = reinterpret_cast<const char*>(basic + first);
  size_t left = size - first;
  size_t n = strnlen(p, left);
  // The name must have its NUL inside the header; this also catches a fixed part that fills the
  // whole header. The comment is more lenient and may simply run to the header's end.
  if (n == left) return false;
  name->assign(p, n);
  p += n + 1;
  left -= n + 1;
  size_t c = strnlen(p, left);
  comment->assign(p, c);
  return true;
}

// Wraps the fixed part and both texts into a full record. With 30 fixed bytes, the name "a.txt"
// and no comment, the basic part is 30 + 6 + 1 = 37 bytes and the record 47: ids, size, CRC and
// the closing zero add 10.
std::vector<uint8_t> HeaderRecord(const std::vector<uint8_t>& fixed, const std::string& name,
                                  const std::string& comment) {
  std::vector<uint8_t> basic = fixed;
  for (const std::string* text : {&name, &comment}) {
    for (char c : *text) basic.push_back(static_cast<uint8_t>(c));
    basic.push_back(0);
  }
  std::vector<uint8_t> r;
  r.reserve(basic.size() + 10);
  r.push_back(kId0);
  r.push_back(kId1);
  Put16(&r, static_cast<uint16_t>(basic.size()));
  for (uint8_t c : basic) r.push_back(c);
  Put32(&r, common::Crc32(0, basic.data(), basic.size()));
  Put16(&r, 0);  // no extended header
  return r;
}

// Parses an archive whose main header must sit exactly at `start`. On an error `out` may already
// hold the members read so far.
std::string ParseFrom(const common::Bytes& b, size_t start, Archive* out) {
  RawHeader h;
  std::string err = ReadHeader(b, start, &h);
  // An end marker in place of the main header is an error here, though it is the normal way out of
  // the member loop below.
  if (!err.empty()) return err == "end" ? "bad header" : err;
  const uint8_t* mh = b.data() + h.basicStart;
  if (mh[6] != kComment) return "not an ARJ archive";
  out->start = start;
  out->created = Get32(mh + 8);
  out->continues = (mh[4] & kVolumeFlag) != 0;
  if (!NameAndComment(mh, h.basicSize, &out->name, &out->comment)) return "bad header";
  size_t pos = h.end;
  for (;;) {
    err = ReadHeader(b, pos, &h);
    if (err == "end") break;
    // Separates a file that stops cleanly after a member from one cut off inside a header.
    if (err == "truncated header" && pos >= b.size()) return "archive ends without its end marker";
    if (!err.empty()) return err;
    const uint8_t* fh = b.data() + h.basicStart;
    Member m;
    m.hostOs = fh[3];
    m.flags = fh[4];
    m.method = fh[5];
    m.fileType = fh[6];
    m.stamp = Get32(fh + 8);
    m.packedSize = Get32(fh + 12);
    m.originalSize = Get32(fh + 16);
    m.crc = Get32(fh + 20);
    m.accessMode = Get16(fh + 26);
    // This runs before NameAndComment compares fh[0] with the header size. For a 30-byte header
    // the four bytes read are its CRC, still inside the buffer, and the record is then refused.
    if ((m.flags & kExtFile) && fh[0] >= 34) m.volumeOffset = Get32(fh + 30);
    if (!NameAndComment(fh, h.basicSize, &m.name, &m.comment)) return "bad header";
    // Names carry no encoding mark (whatever the host byte says): UTF-8 ones stay,
    // others are in a code page. The record's own bytes stay for rewrites.
    m.name = common::StoredNameToUtf8(m.name);
    // Done after the conversion because in a double-byte code page 0x5C can be the second half of
    // a letter, while in UTF-8 it is always a backslash.
    for (char& c : m.name)
      if (c == '\\') c = '/';
    m.headerOffset = pos;
    m.dataOffset = h.end;
    // RawMember and ExtractPart slice the bytes by these offsets without checking again, so no
    // member may get past this test.
    if (m.dataOffset + m.packedSize > b.size()) return "member data beyond the end of the file";
    out->members.push_back(m);
    pos = m.dataOffset + m.packedSize;
  }
  return "";
}

}  // namespace

// Fills `out` from the archive in `bytes`. With `scan` set, an archive that does not start at the
// first byte is searched for; `out->start` then tells where it was found.
std::string ParseArchive(const common::Bytes& bytes, bool scan, Archive* out) {
  *out = Archive{};
  if (bytes.empty()) return "no archive found";
  std::string err = ParseFrom(bytes, 0, out);
  // A damaged archive is reported, not searched past: only a program in front of the
  // archive (a self-extracting one) sends the search on.
  if (err.empty() || !scan || (bytes.size() >= 2 && bytes[0] == kId0 && bytes[1] == kId1))
    return err;
  // memchr jumps from one candidate id byte to the next, and the loop's own increment steps past a
  // rejected one.
  for (size_t p = 1; p + 4 <= bytes.size(); p++) {
    const void* hit = std::memchr(bytes.data() + p, kId0, bytes.size() - p);
    if (!hit) break;
    p = static_cast<const uint8_t*>(hit) - bytes.data();
    if (p + 1 >= bytes.size() || bytes[p + 1] != kId1) continue;
    RawHeader h;
    // Two matching id bytes can turn up by chance in program code, so a hit counts only with a
    // valid header CRC and the main header's type. The first such hit decides the result, even if
    // parsing fails further on.
    if (!ReadHeader(bytes, p, &h).empty() || bytes[h.basicStart + 6] != kComment) continue;
    *out = Archive{};
    return ParseFrom(bytes, p, out);
  }
  return err == "bad header" ? "not an ARJ archive (no archive found)" : err;
}

// Only the creation stamp, name and comment are taken from `a`; its member list is not consulted.
// Each entry of `memberRecords` must be a complete record as returned by MakeMember or RawMember,
// and they are written in the order given.
std::vector<uint8_t> BuildArchive(const Archive& a, uint32_t modifiedStamp,
                                  const std::vector<std::vector<uint8_t>>& memberRecords) {
  // The leading 34 must equal the number of fixed bytes pushed up to HeaderRecord (8 + 16 + 4 + 2
  // + 4), since readers find the name by it.
  std::vector<uint8_t> fixed = {34, kVersion, kMinVersion, 0 /*DOS*/, 0 /*flags*/,
                                0 /*security*/, kComment, 0};
  // A creation stamp of 0 means none is known, as for a new archive, and the modification stamp
  // stands in.
  Put32(&fixed, a.created ? a.created : modifiedStamp);
  Put32(&fixed, modifiedStamp);
  Put32(&fixed, 0);  // archive size (secured archives only)
  Put32(&fixed, 0);  // security envelope position
  Put16(&fixed, 0);  // filespec position
  Put16(&fixed, 0);  // security envelope length
  fixed.push_back(0);  // encryption version
  fixed.push_back(0);  // last chapter
  Put32(&fixed, 0);    // protection factor, second flags, spare
  std::vector<uint8_t> out = HeaderRecord(fixed, a.name, a.comment);
  for (const auto& r : memberRecords) out.insert(out.end(), r.begin(), r.end());
  out.push_back(kId0);
  out.push_back(kId1);
  Put16(&out, 0);
  return out;
}

namespace {

// Method 4: unary-prefixed lengths and positions, no Huffman tables.
std::vector<uint8_t> EncodeFastest(const common::Bytes& data) {
  std::vector<lzh::Token> tokens;
  lzh::EncodeEffort effort;
  effort.maxChain = 32;
  effort.niceLength = 64;
  // 15872 is the number of distances that unary(..., 9, 13) can express: 512 + 1024 + 2048 + 4096
  // + 8192.
  lzh::ParseTokens(data.data(), data.size(), lzh::CodecParams{14, 0, 0, 15872}, effort, &tokens);
  std::vector<uint8_t> out;
  uint64_t acc = 0;
  int count = 0;
  // Appends the low `bits` bits of v, most significant first. Bits already written stay in acc and
  // drift out at the top; only the lowest `count` matter. A width of 0 adds nothing.
  auto put = [&](int bits, uint32_t v) {
    acc = (acc << bits) | (v & ((1u << bits) - 1));
    count += bits;
    while (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(acc >> count));
    }
  };
  // `ones` one-bits, a closing zero below the limit, then `width` bits of the value.
  auto unary = [&](uint32_t value, int start, int stop) {
    // For distance 600 the value is 599: one 1-bit moves past the first 512 values, a 0 closes the
    // prefix, and 599 - 512 = 87 follows in 10 bits.
    uint32_t plus = 0, pwr = 1u << start;
    int width = start;
    while (width < stop && value >= plus + pwr) {
      put(1, 1);
      plus += pwr;
      pwr <<= 1;
      width++;
    }
    if (width < stop) put(1, 0);
    put(width, value - plus);
  };
  for (const lzh::Token& t : tokens) {
    if (t.length == 0) {
      put(1, 0);
      put(8, t.literal);
    } else {
      // A length value of 0 would be a single zero bit, which is the literal mark, so the shortest
      // match is 3, sent as value 1 (bits 1 0 0).
      unary(t.length - 2u, 0, 7);
      unary(t.distance - 1, 9, 13);
    }
  }
  if (count > 0) put(8 - count, 0);
  return out;
}

}  // namespace

// Copies a member's header, extended headers and packed data unchanged, so a rewrite neither
// repacks it nor alters its stored name.
std::vector<uint8_t> RawMember(const common::Bytes& bytes, const Member& m) {
  return std::vector<uint8_t>(bytes.begin() + m.headerOffset,
                              bytes.begin() + m.dataOffset + m.packedSize);
}

// Builds a complete member record. Data is stored with method 0 when packing does not make it
// smaller, when it is empty, or when the method is outside 1 to 4.
std::vector<uint8_t> MakeMember(const std::string& name, uint32_t stamp, uint16_t accessMode,
                                const common::Bytes& data, int method) {
  std::vector<uint8_t> packed;
  if (method >= 1 && method <= 3 && !data.empty()) {
    lzh::EncodeEffort effort;
    // Methods 1 to 3 share one stream format and differ only in how hard the encoder searches, 1
    // being the most thorough.
    effort.maxChain = method == 1 ? 128 : method == 2 ? 48 : 16;
    effort.niceLength = method == 1 ? 256 : 64;
    lzh::Encode(data.data(), data.size(), lzh::ArjParams(), effort, &packed);
  } else if (method == 4 && !data.empty()) {
    packed = EncodeFastest(data);
  }
  common::Bytes body = packed;
  if (method < 1 || method > 4 || packed.size() >= data.size()) {
    method = 0;
    body = data;
  }
  uint32_t crc = common::Crc32(0, data.data(), data.size());
  size_t slash = name.rfind('/');
  // The fixed part is 30 bytes, matching its first byte, and the pushes below must keep the order
  // ParseFrom reads at offsets 8, 12, 16, 20 and 26.
  std::vector<uint8_t> fixed = {30, kVersion, kMinVersion, 0 /*DOS*/,
                                static_cast<uint8_t>(slash != std::string::npos ? kPathSym : 0),
                                static_cast<uint8_t>(method), kBinary, 0};
  Put32(&fixed, stamp);
  Put32(&fixed, static_cast<uint32_t>(body.size()));
  Put32(&fixed, static_cast<uint32_t>(data.size()));
  Put32(&fixed, crc);
  // Offset of the file name proper within the stored path: 4 for "dir/a.txt", 0 without a folder.
  Put16(&fixed, static_cast<uint16_t>(slash == std::string::npos ? 0 : slash + 1));
  Put16(&fixed, accessMode);
  fixed.push_back(0);  // first chapter
  fixed.push_back(0);  // last chapter
  std::vector<uint8_t> r = HeaderRecord(fixed, name, "");
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

namespace {

// MSB-first bits for method 4, zeros past the end.
using Bits = common::MsbBitReader;

// A value of the form: up to (stop - start) one-bits, each doubling the range,
// ended by a zero unless the limit is reached, then `width` bits.
uint32_t UnaryValue(Bits& in, int start, int stop) {
  // Mirrors `unary` in EncodeFastest: at the limit no closing zero was written, so none may be
  // read there.
  uint32_t plus = 0, pwr = 1u << start;
  int width = start;
  for (; width < stop; width++) {
    if (!in.Get(1)) break;
    plus += pwr;
    pwr <<= 1;
  }
  return (width ? in.Get(width) : 0) + plus;
}

}  // namespace

// Unpacks method 4 into a 32 KB ring that serves both as match history and as output buffer,
// passed to the sink whenever it fills and once more for the rest.
lzh::DecodeResult DecodeFastest(const uint8_t* in, size_t inSize, uint64_t originalSize,
                                const lzh::Sink& sink) {
  constexpr size_t kWindow = 1 << 15;
  std::vector<uint8_t> text(kWindow);
  Bits bits(in, inSize);
  size_t pos = 0;
  uint64_t count = 0;
  while (count < originalSize) {
    // The reader supplies zeros past the end, which would decode as zero literals; without this
    // test cut-off input would be padded out to the full size.
    if (bits.Overrun()) return lzh::kDecodeBroken;
    uint32_t c = UnaryValue(bits, 0, 7);
    if (c == 0) {
      text[pos++] = static_cast<uint8_t>(bits.Get(8));
      count++;
      if (pos == kWindow) {
        if (!sink(text.data(), pos)) return lzh::kDecodeSinkFailed;
        pos = 0;
      }
      continue;
    }
    uint32_t len = c + 2;
    uint32_t d = UnaryValue(bits, 9, 13);
    // d is the distance less one, so d >= count would reach back before the first byte. The second
    // test keeps the output from exceeding originalSize; its subtraction cannot wrap because count
    // is below originalSize here.
    if (d >= count || len > originalSize - count) return lzh::kDecodeBroken;
    // Adding kWindow first keeps the unsigned subtraction from wrapping: pos 0 with d 0 gives
    // 32767, the last byte of the ring.
    size_t from = (pos + kWindow - d - 1) % kWindow;
    // Goes byte by byte because source and target may overlap: d = 0 with len = 5 repeats the
    // previous byte five times.
    for (uint32_t k = 0; k < len; k++) {
      text[pos++] = text[from];
      from = (from + 1) % kWindow;
      if (pos == kWindow) {
        if (!sink(text.data(), pos)) return lzh::kDecodeSinkFailed;
        pos = 0;
      }
    }
    count += len;
  }
  if (pos && !sink(text.data(), pos)) return lzh::kDecodeSinkFailed;
  return lzh::kDecodeOk;
}

namespace {

// One part of a member, checked by its own CRC.
std::string ExtractPart(const common::Bytes& bytes, const Member& m, const lzh::Sink& sink) {
  if (m.flags & kGarbled) return "encrypted member";
  uint32_t crc = 0;
  // Sums the unpacked bytes on their way to the sink. The CRC can be judged only at the end, so on
  // "CRC error" the sink has already received the data and the caller must discard it.
  lzh::Sink counting = [&](const uint8_t* p, size_t n) {
    crc = common::Crc32(crc, p, n);
    return sink(p, n);
  };
  const uint8_t* data = bytes.data() + m.dataOffset;
  lzh::DecodeResult r;
  switch (m.method) {
    case 0:
      if (m.packedSize != m.originalSize) return "stored size mismatch";
      r = counting(data, m.packedSize) ? lzh::kDecodeOk : lzh::kDecodeSinkFailed;
      break;
    case 1: case 2: case 3:
      r = lzh::Decode(data, m.packedSize, m.originalSize, lzh::ArjParams(), counting);
      break;
    case 4:
      r = DecodeFastest(data, m.packedSize, m.originalSize, counting);
      break;
    default:
      return "unknown method " + std::to_string(m.method);
  }
  if (r == lzh::kDecodeSinkFailed) return "write failed";
  if (r != lzh::kDecodeOk) return "broken compressed data";
  if (crc != m.crc) return "CRC error";
  return "";
}

}  // namespace

// Extracts only members that lie whole in this archive; split ones are refused before the sink
// sees a byte.
std::string ExtractMember(const common::Bytes& bytes, const Member& m,
                          const lzh::Sink& sink) {
  if (m.flags & kExtFile) return "member continues from another volume";
  if (m.flags & kVolumeFlag) return "member continues in the next volume";
  return ExtractPart(bytes, m, sink);
}

// Swaps the extension for a volume number: "x.arj" with n = 1 gives "x.a01", and "X.ARJ" gives
// "X.A01". A dot in a folder name is not an extension, so "a.b/x" becomes "a.b/x.a01".
std::string VolumeName(const std::string& path, int n) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                         ? path
                         : path.substr(0, dot);
  bool upper = dot != std::string::npos && dot + 1 < path.size() && path[dot + 1] >= 'A' &&
               path[dot + 1] <= 'Z';
  char ext[16];
  std::snprintf(ext, sizeof ext, n < 100 ? ".%c%02d" : ".%03d", upper ? 'A' : 'a', n);
  return stem + ext;
}

// Feeds all parts of a split member to one sink, in order. `volume` is the number of the archive
// at `archivePath`, so the search goes on with the one after it.
std::string ExtractAcrossVolumes(const std::string& archivePath, const common::Bytes& bytes,
                                 const Member& m, const lzh::Sink& sink, int volume) {
  if (m.flags & kExtFile) return "member continues from another volume";
  std::string err = ExtractPart(bytes, m, sink);
  // Counts the unpacked bytes the parts cover so far. After a first part of 1000 bytes the next
  // must state offset 1000; if it holds 500, the one after must state 1500.
  uint64_t done = m.originalSize;
  bool more = (m.flags & kVolumeFlag) != 0;
  for (int n = volume + 1; err.empty() && more; n++) {
    if (n > 999) return "too many volumes";
    std::string next = VolumeName(archivePath, n);
    const std::string shown = common::BaseName(next);
    common::MappedFile file;
    if (file.Open(next) != 0) return "continues in volume " + shown + ", which is missing";
    Archive vol;
    std::string bad = ParseArchive(file.bytes(), false, &vol);
    if (!bad.empty()) return "volume " + shown + ": " + bad;
    const Member* part = nullptr;
    for (const Member& p : vol.members)
      if ((p.flags & kExtFile) && p.name == m.name) {
        part = &p;
        break;
      }
    // The offset check catches a volume of another set, or one out of order, that happens to hold
    // a member of the same name.
    if (!part || part->volumeOffset != done)
      return "volume " + shown + " does not continue the member";
    err = ExtractPart(file.bytes(), *part, sink);
    done += part->originalSize;
    more = (part->flags & kVolumeFlag) != 0;
  }
  return err;
}

}  // namespace arj
