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
#include <cstring>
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

// Where an encoder's bytes go, through a buffer: kept, or written to a file; counted
// either way.
class ByteOut {
 public:
  ByteOut() = default;
  virtual ~ByteOut() = default;
  ByteOut(const ByteOut&) = delete;
  ByteOut& operator=(const ByteOut&) = delete;

  void Put(uint8_t b) {
    if (fill_ == sizeof buf_) Drain();
    buf_[fill_++] = b;
  }
  void Append(const uint8_t* p, size_t n) {
    while (n > 0) {
      if (fill_ == sizeof buf_) Drain();
      size_t k = sizeof buf_ - fill_ < n ? sizeof buf_ - fill_ : n;
      std::memcpy(buf_ + fill_, p, k);
      fill_ += k, p += k, n -= k;
    }
  }
  uint64_t Size() const { return drained_ + fill_; }
  // Hands out what is buffered; false when some of it could not be written.
  bool Finish() {
    Drain();
    return ok_;
  }

 protected:
  virtual bool Consume(const uint8_t* data, size_t size) = 0;

 private:
  void Drain() {
    if (fill_ > 0 && ok_) ok_ = Consume(buf_, fill_);
    drained_ += fill_;
    fill_ = 0;
  }
  uint8_t buf_[16384];
  size_t fill_ = 0;
  uint64_t drained_ = 0;
  bool ok_ = true;
};

class VectorOut : public ByteOut {
 public:
  std::vector<uint8_t> bytes;  // complete after Finish

 protected:
  bool Consume(const uint8_t* data, size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
};

// Writes from the start of the file `fd` (not owned), which it empties first.
class FileOut : public ByteOut {
 public:
  explicit FileOut(int fd);

 protected:
  bool Consume(const uint8_t* data, size_t size) override;

 private:
  int fd_;
  uint64_t at_ = 0;
};

struct Encoded {
  uint8_t method = 2;
  std::vector<uint8_t> bytes;  // the chosen form, held
  int slot = -1;               // with slot files: the one holding it from its start
  uint64_t size = 0;           // its size
};

enum class EncodeChoice { kBest, kStoreOnly };

// The smallest of stored, packed, squeezed, crunched (8) and squashed (9). Without
// `slotFds` every form is held; with three scratch files the forms are written to
// them (the packed one to the third, the others in turn to the first two): bytes
// stays empty, and a stored form (slot -1) is the input itself.
Encoded EncodeBest(const uint8_t* data, size_t size, EncodeChoice choice, const int* slotFds = nullptr);

// The single encoders (also used by tests).
void PackRuns(const uint8_t* data, size_t size, ByteOut* out);
void CrunchLzw(const uint8_t* data, size_t size, int maxBits, ByteOut* out);
void SqueezeHuffman(const uint8_t* data, size_t size, ByteOut* out);  // over packed data
std::vector<uint8_t> PackRuns(const uint8_t* data, size_t size);
std::vector<uint8_t> CrunchLzw(const uint8_t* data, size_t size, int maxBits);
std::vector<uint8_t> SqueezeHuffman(const uint8_t* data, size_t size);

}  // namespace arc
