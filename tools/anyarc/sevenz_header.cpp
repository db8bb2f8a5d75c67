/*
 * Builds the byte strings of a 7z header in memory, touching no file. Out collects the bytes, and
 * the section helpers append tagged blocks closed by kEnd, in the fixed order MainHeader calls
 * them. The members' data form one solid stream with one folder and one coder, so the order and
 * sizes of the records alone tell where a member's bytes lie. EncodedHeader reuses the same
 * helpers to describe a packed header. SignatureHeader needs the offset, size and CRC of the final
 * header, so it is made last.
 */
#include "sevenz_header.h"

#include <lzma.h>
#include <sys/stat.h>

namespace anyarc::sevenz {

namespace {

// Property ids of the 7z header.
enum Id : uint8_t {
  kEnd = 0x00,
  kHeader = 0x01,
  kMainStreamsInfo = 0x04,
  kFilesInfo = 0x05,
  kPackInfo = 0x06,
  kUnpackInfo = 0x07,
  kSubStreamsInfo = 0x08,
  kSize = 0x09,
  kCrc = 0x0A,
  kFolder = 0x0B,
  kCodersUnpackSize = 0x0C,
  kNumUnpackStream = 0x0D,
  kEmptyStream = 0x0E,
  kEmptyFile = 0x0F,
  kName = 0x11,
  kMTime = 0x14,
  kWinAttributes = 0x15,
  kEncodedHeader = 0x17,
};

constexpr uint8_t kMethodCopy = 0x00;
constexpr uint8_t kMethodLzma2 = 0x21;
constexpr uint8_t kCoderHasProperties = 0x20;
constexpr uint8_t kOneByteMethodId = 0x01;

constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;
// Marks the upper 16 bits as holding a Unix mode; readers that know the flag look there for
// permissions and file type.
constexpr uint32_t kAttrUnixExtension = 0x8000;

constexpr uint64_t kEpochDifference = 11644473600ULL;  // seconds from 1601 to 1970

class Out {
 public:
  void Byte(uint8_t b) { s_.push_back(static_cast<char>(b)); }
  void Bytes(const std::string& b) { s_ += b; }
  void U32(uint32_t v) {
    // Shifting puts the low byte first whatever the host's byte order.
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  // 7z's variable-length number: the leading one bits of the first byte count the
  // bytes that follow (little-endian); its remaining bits are the value's top.
  void Number(uint64_t v) {
    // 300 (0x12C) does not fit in 7 bits but fits in 14, so the first byte is 0x80 | 0x01 and 0x2C
    // follows: 81 2C. From 2^56 up no value bits fit in the first byte, which is then 0xFF before
    // eight full bytes.
    uint8_t first = 0, mask = 0x80;
    int extra = 0;
    for (; extra < 8; ++extra) {
      if (v < (uint64_t{1} << (7 * (extra + 1)))) {
        first |= static_cast<uint8_t>(v >> (8 * extra));
        break;
      }
      first |= mask;
      mask >>= 1;
    }
    Byte(first);
    for (int i = 0; i < extra; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Item i is bit 7 - i % 8 of byte i / 8.
  void Bits(const std::vector<bool>& bits) {
    for (size_t i = 0; i < bits.size(); i += 8) {
      uint8_t b = 0;
      for (size_t k = 0; k < 8 && i + k < bits.size(); ++k)
        if (bits[i + k]) b |= static_cast<uint8_t>(0x80 >> k);
      Byte(b);
    }
  }
  // A property of the files: its id, its size, its bytes.
  void Property(uint8_t id, const Out& body) {
    Byte(id);
    Number(body.s_.size());
    Bytes(body.s_);
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

void PackInfo(Out* o, uint64_t packPos, uint64_t packedSize) {
  o->Byte(kPackInfo);
  o->Number(packPos);
  o->Number(1);
  o->Byte(kSize);
  o->Number(packedSize);
  o->Byte(kEnd);
}

// One folder of one coder.
void UnpackInfo(Out* o, const Coder& coder, uint64_t unpackedSize, const uint32_t* crc) {
  o->Byte(kUnpackInfo);
  o->Byte(kFolder);
  o->Number(1);  // folders
  o->Byte(0);    // not external
  o->Number(1);  // coders
  if (coder.store) {
    o->Byte(kOneByteMethodId);
    o->Byte(kMethodCopy);
  } else {
    o->Byte(kOneByteMethodId | kCoderHasProperties);
    o->Byte(kMethodLzma2);
    o->Number(1);
    o->Byte(coder.dictionaryProperty);
  }
  o->Byte(kCodersUnpackSize);
  o->Number(unpackedSize);
  // Only the packed header carries its CRC here; for the members MainHeader passes null, and
  // SubStreams gives one CRC per file instead.
  if (crc) {
    o->Byte(kCrc);
    o->Byte(1);  // all defined
    o->U32(*crc);
  }
  o->Byte(kEnd);
}

// Splits the folder's output into the files that have bytes. Empty files and folders own no stream
// and are left out here; FilesInfo marks them, and both must use the same test of size for the two
// lists to line up.
void SubStreams(Out* o, const std::vector<FileRecord>& files) {
  std::vector<const FileRecord*> streams;
  for (const FileRecord& f : files)
    if (f.size > 0) streams.push_back(&f);
  o->Byte(kSubStreamsInfo);
  o->Byte(kNumUnpackStream);
  o->Number(streams.size());
  if (streams.size() > 1) {
    o->Byte(kSize);
    // The last size is not written: a reader takes it as the folder's unpacked size less the
    // others. With files of 5, 7 and 9 bytes only 5 and 7 are stored, and 9 follows from the total
    // of 21.
    for (size_t i = 0; i + 1 < streams.size(); ++i) o->Number(streams[i]->size);
  }
  o->Byte(kCrc);
  o->Byte(1);  // all defined
  for (const FileRecord* f : streams) o->U32(f->crc);
  o->Byte(kEnd);
}

void FilesInfo(Out* o, const std::vector<FileRecord>& files) {
  o->Byte(kFilesInfo);
  o->Number(files.size());
  // emptyStream has one bit per record, emptyFile one bit per record without a stream. For a
  // 5-byte file, an empty file and a folder they are 0,1,1 (byte 0x60) and 1,0 (byte 0x80).
  std::vector<bool> emptyStream, emptyFile;
  for (const FileRecord& f : files) {
    emptyStream.push_back(f.size == 0);
    if (f.size == 0) emptyFile.push_back(!f.directory);
  }
  if (!emptyFile.empty()) {
    Out b;
    b.Bits(emptyStream);
    o->Property(kEmptyStream, b);
    bool anyEmptyFile = false;
    for (bool e : emptyFile) anyEmptyFile |= e;
    // Without this property a reader takes the entries that have no stream as folders, so it can
    // be left out when no empty file exists.
    if (anyEmptyFile) {
      Out e;
      e.Bits(emptyFile);
      o->Property(kEmptyFile, e);
    }
  }
  Out names;
  names.Byte(0);  // not external
  for (const FileRecord& f : files) {
    names.Bytes(Utf16Le(f.name));
    // Two zero bytes, one UTF-16 unit, end each name; names carry no length of their own.
    names.Byte(0);
    names.Byte(0);
  }
  o->Property(kName, names);
  bool allTimes = true, anyTime = false;
  std::vector<bool> defined;
  for (const FileRecord& f : files) {
    allTimes &= f.hasTime;
    anyTime |= f.hasTime;
    defined.push_back(f.hasTime);
  }
  if (anyTime) {
    Out t;
    // When some times are missing, the bit list says which records have one, and only those times
    // follow, in record order.
    t.Byte(allTimes ? 1 : 0);
    if (!allTimes) t.Bits(defined);
    t.Byte(0);  // not external
    for (const FileRecord& f : files)
      if (f.hasTime) t.U64(f.fileTime);
    o->Property(kMTime, t);
  }
  Out a;
  a.Byte(1);  // all defined
  a.Byte(0);  // not external
  for (const FileRecord& f : files) a.U32(f.attributes);
  o->Property(kWinAttributes, a);
  o->Byte(kEnd);
}

}  // namespace

// Passing an earlier result as crc continues it over the next piece of data; 0 starts afresh.
uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  return lzma_crc32(static_cast<const uint8_t*>(data), size, crc);
}

// A regular file of mode 0100644 (0x81A4) gives 0x81A48020; a folder of mode 040755 (0x41ED) gives
// 0x41ED8010. Read-only follows the owner's write bit alone.
uint32_t Attributes(mode_t mode) {
  uint32_t a = S_ISDIR(mode) ? kAttrDirectory : kAttrArchive;
  if (!(mode & S_IWUSR)) a |= kAttrReadOnly;
  return a | kAttrUnixExtension | (static_cast<uint32_t>(mode & 0xFFFF) << 16);
}

// Unix time 0 becomes 116444736000000000. Times before 1601 become 0, since the field is unsigned,
// and what is left below 100 ns is dropped.
uint64_t FileTime(int64_t seconds, uint32_t nanoseconds) {
  const int64_t s = seconds + static_cast<int64_t>(kEpochDifference);
  return s < 0 ? 0 : static_cast<uint64_t>(s) * 10000000ULL + nanoseconds / 100;
}

std::string Utf16Le(const std::string& utf8) {
  std::string out;
  auto unit = [&](uint32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    // The lead byte gives the sequence length; 0 means a byte that cannot start one, such as a
    // stray continuation byte.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = c;
    bool ok = len > 0 && i + len <= n;
    if (ok && len > 1) {
      cp = c & (0x7F >> len);
      for (size_t k = 1; k < len && ok; ++k) {
        ok = (s[i + k] & 0xC0) == 0x80;
        cp = (cp << 6) | (s[i + k] & 0x3F);
      }
      // Least code point for each length: overlong forms are refused, as are surrogates and values
      // past 0x10FFFF, so that they fall to the Latin-1 path.
      static const uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
      ok = ok && cp >= kLeast[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (!ok) {
      unit(c);  // Latin-1
      // Only one byte is used up, so valid text right after a bad byte is still decoded.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 becomes D83D DE00.
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
    i += len;
  }
  return out;
}

std::string MainHeader(const std::vector<FileRecord>& files, uint64_t unpackedSize, uint64_t packedSize,
                       const Coder& coder) {
  Out o;
  o.Byte(kHeader);
  // With no data there is no packed stream to describe, and the header holds just the file list.
  // Otherwise unpackedSize must be the sum of the records' sizes, as the last file's size is
  // derived from it.
  if (unpackedSize > 0) {
    o.Byte(kMainStreamsInfo);
    PackInfo(&o, 0, packedSize);
    UnpackInfo(&o, coder, unpackedSize, nullptr);
    SubStreams(&o, files);
    o.Byte(kEnd);
  }
  if (!files.empty()) FilesInfo(&o, files);
  o.Byte(kEnd);
  return o.str();
}

std::string EncodedHeader(uint64_t packPos, uint64_t packedSize, uint64_t rawSize, uint32_t rawCrc,
                          uint8_t dictionaryProperty) {
  Out o;
  o.Byte(kEncodedHeader);
  PackInfo(&o, packPos, packedSize);
  // The CRC goes with the folder because this header has no substreams section to hold it.
  UnpackInfo(&o, Coder{false, dictionaryProperty}, rawSize, &rawCrc);
  o.Byte(kEnd);
  return o.str();
}

std::string SignatureHeader(uint64_t nextHeaderOffset, uint64_t nextHeaderSize, uint32_t nextHeaderCrc) {
  Out tail;
  tail.U64(nextHeaderOffset);
  tail.U64(nextHeaderSize);
  tail.U32(nextHeaderCrc);
  Out o;
  for (uint8_t b : {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C}) o.Byte(b);
  o.Byte(0);  // version 0.4
  o.Byte(4);
  // This CRC covers just the 20 bytes of offset, size and CRC that follow it; 6 + 2 + 4 + 20 make
  // the 32 bytes.
  o.U32(Crc32(tail.str().data(), tail.str().size()));
  o.Bytes(tail.str());
  return o.str();
}

}  // namespace anyarc::sevenz
