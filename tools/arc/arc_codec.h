// Member data of ARC-family archives: decoding every stowage method this archiver
// reads, and encoding the ones it writes.
//   1, 2  stored         3  packed (runs of a byte, 0x90 as escape)
//   4     squeezed (Huffman over packed)
//   5     crunched: 12-bit LZW, hashed string table
//   6     as 5 over packed          7  as 6 with the faster hash
//   8     crunched: 9-12 bit LZW with reset code, over packed
//   9     squashed: 9-13 bit LZW with reset code
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace arc {

enum class DecodeStatus { kOk, kBroken, kTooLong, kOutputFailed, kUnsupported };

// Receives decoded bytes in blocks. The limit is the size the member header claims:
// a stream that would produce more stops there (kTooLong), so a damaged or hostile
// member never writes more than it declares.
class ByteSink {
 public:
  explicit ByteSink(uint64_t limit) : limit_(limit) {}
  virtual ~ByteSink() = default;
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  bool Put(uint8_t b) {
    if (count_ == limit_) {
      tooLong_ = true;
      return false;
    }
    buf_[fill_++] = b;
    ++count_;
    return fill_ < sizeof buf_ || Flush();
  }
  bool Flush();  // hands the buffered bytes to Consume
  uint64_t Count() const { return count_; }
  uint16_t Crc() const { return crc_; }
  bool TooLong() const { return tooLong_; }
  bool Failed() const { return failed_; }

 protected:
  virtual bool Consume(const uint8_t* data, size_t size) = 0;

 private:
  uint64_t limit_;
  uint64_t count_ = 0;
  uint16_t crc_ = 0;
  bool tooLong_ = false;
  bool failed_ = false;
  size_t fill_ = 0;
  uint8_t buf_[65536];
};

// Keeps the bytes (tests, small members).
class VectorSink : public ByteSink {
 public:
  using ByteSink::ByteSink;
  std::vector<uint8_t> bytes;

 protected:
  bool Consume(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
};

// Only counts and checksums (testing an archive).
class DiscardSink : public ByteSink {
 public:
  using ByteSink::ByteSink;

 protected:
  bool Consume(const uint8_t*, size_t) override { return true; }
};

// Decodes `size` stored bytes of a member of `method` into the sink, then flushes it.
// kUnsupported for methods this archiver cannot unpack (crushed and distilled
// members of the PAK extension, and unknown methods).
DecodeStatus DecodeMethod(uint8_t method, const uint8_t* data, size_t size, ByteSink* sink);

// True for the methods DecodeMethod unpacks.
bool CanDecode(uint8_t method);

// The stowage name a listing shows ("Stored", "Packed", "Squeezed", "Crunched",
// "Squashed", "Crushed", "Distilled", "Unknown").
const char* MethodName(uint8_t method);

struct Encoded {
  uint8_t method = 2;
  std::vector<uint8_t> bytes;
};

enum class EncodeChoice { kBest, kStoreOnly };

// The smallest of stored, packed, squeezed, crunched (8) and squashed (9).
Encoded EncodeBest(const uint8_t* data, size_t size, EncodeChoice choice);

// The single encoders (also used by tests).
std::vector<uint8_t> PackRuns(const uint8_t* data, size_t size);
std::vector<uint8_t> CrunchLzw(const uint8_t* data, size_t size, int maxBits);
std::vector<uint8_t> SqueezeHuffman(const uint8_t* data, size_t size);  // over packed data

}  // namespace arc
