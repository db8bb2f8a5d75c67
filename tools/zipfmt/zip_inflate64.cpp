/*
 * Decodes a deflate-style stream block by block into a circular window that passes its bytes on to
 * the sink. Inflate64 reads each block header, obtains a literal/length code and a distance code,
 * fixed or read from the stream, and lets Codes run the block with them; stored blocks go straight
 * into the window. The bit reader and the window live across blocks, so a match may reach into
 * earlier ones. Build must fill a table before Decode walks it.
 */
#include "zip_inflate64.h"

#include <vector>

#include "zip_bit_reader.h"

namespace zipfmt {

namespace {

struct Huffman {
  // count[n] is the number of symbols with n-bit codes; symbol lists the symbols by code length,
  // then by value.
  short count[16] = {0};
  short symbol[320] = {0};
};

// Canonical code from code lengths; false for an over-subscribed set.
bool Build(Huffman* h, const short* length, int n) {
  for (short& c : h->count) c = 0;
  for (int s = 0; s < n; ++s) h->count[length[s]]++;
  if (h->count[0] == n) return true;  // no codes: only an error if one is used
  // left counts the codes still free at each length: three 1-bit codes give 2 - 3 = -1 and are
  // refused. A set that leaves codes free passes, and Decode fails if the stream uses one.
  int left = 1;
  for (int len = 1; len < 16; ++len) {
    left <<= 1;
    left -= h->count[len];
    if (left < 0) return false;
  }
  short offs[16];
  offs[1] = 0;
  for (int len = 1; len < 15; ++len) offs[len + 1] = static_cast<short>(offs[len] + h->count[len]);
  for (int s = 0; s < n; ++s)
    if (length[s] != 0) h->symbol[offs[length[s]]++] = static_cast<short>(s);
  return true;
}

// -1 out of input, -2 no such code.
int Decode(BitReader* in, const Huffman& h) {
  // first is the lowest code of the current length, index the place of its symbol. With lengths 1,
  // 2, 2 the codes are 0, 10, 11: bits 1, 0 pass length 1, then code 2 - first 2 picks symbol[1].
  int code = 0, first = 0, index = 0;
  for (int len = 1; len < 16; ++len) {
    uint32_t b;
    if (!in->Bits(1, &b)) return -1;
    code |= static_cast<int>(b);
    int count = h.count[len];
    if (code - count < first) return h.symbol[index + (code - first)];
    index += count;
    first += count;
    first <<= 1;
    code <<= 1;
  }
  return -2;
}

class Window {
 public:
  explicit Window(const ByteSink& sink) : sink_(sink), w_(65536) {}
  bool Put(uint8_t c) {
    w_[pos_++ & 0xFFFF] = c;
    ++total_;
    // Flushing at each wrap sends bytes before they are overwritten and keeps the unsent ones in
    // one contiguous run.
    if ((pos_ & 0xFFFF) == 0) return Flush();
    return true;
  }
  bool Copy(uint32_t dist, uint32_t len) {
    if (dist == 0 || dist > total_ || dist > 65536) return false;
    // Byte by byte, since source and target may overlap: distance 1, length 5 repeats the last
    // byte five times. At distance 65536 the source is the slot Put is about to overwrite, read
    // just before.
    for (uint32_t i = 0; i < len; ++i)
      if (!Put(w_[(pos_ - dist) & 0xFFFF])) return false;
    return true;
  }
  bool Flush() {
    size_t end = pos_ & 0xFFFF;
    // Right after a wrap the masked end is 0 but stands for 65536: pos_ 65536 with flushed_ 0
    // sends the whole window.
    if (end == 0 && pos_ != flushed_) end = 65536;
    size_t start = flushed_ & 0xFFFF;
    if (pos_ == flushed_) return true;
    bool ok = sink_(w_.data() + start, end - start);
    flushed_ = pos_;
    return ok;
  }

 private:
  // Held by reference: the sink must outlive the window.
  const ByteSink& sink_;
  std::vector<uint8_t> w_;
  uint64_t pos_ = 0, flushed_ = 0, total_ = 0;
};

// Indexed by symbol minus 257: symbol 266 gives entry 9, base 13 with one extra bit, so length 13
// or 14.
const uint16_t kLenBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                               35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
const uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                               3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// Code 31 reaches at most 49153 + 16383 = 65536, exactly the window.
const uint32_t kDistBase[32] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                                257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145,
                                8193, 12289, 16385, 24577, 32769, 49153};
const uint8_t kDistExtra[32] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

int Codes(BitReader* in, Window* out, const Huffman& lit, const Huffman& dist, std::string* error) {
  for (;;) {
    int sym = Decode(in, lit);
    if (sym < 0) { *error = "damaged data (bad code)"; return 1; }
    if (sym < 256) {
      if (!out->Put(static_cast<uint8_t>(sym))) { *error = "stopped"; return 1; }
      continue;
    }
    if (sym == 256) return 0;
    sym -= 257;
    // The fixed code also covers symbols 286 and 287, which have no length here.
    if (sym >= 29) { *error = "damaged data (bad length)"; return 1; }
    uint32_t extra = 0;
    if (!in->Bits(kLenExtra[sym], &extra)) { *error = "truncated data"; return 1; }
    uint32_t len = kLenBase[sym] + extra;
    int ds = Decode(in, dist);
    if (ds < 0 || ds >= 32) { *error = "damaged data (bad distance)"; return 1; }
    if (!in->Bits(kDistExtra[ds], &extra)) { *error = "truncated data"; return 1; }
    if (!out->Copy(kDistBase[ds] + extra, len)) { *error = "damaged data (distance too far back) or stopped"; return 1; }
  }
}

}  // namespace

int Inflate64(const ByteSource& src, const ByteSink& sink, std::string* error) {
  BitReader in(src);
  Window out(sink);
  Huffman fixedLit, fixedDist;
  {
    short l[320];
    int s = 0;
    for (; s < 144; ++s) l[s] = 8;
    for (; s < 256; ++s) l[s] = 9;
    for (; s < 280; ++s) l[s] = 7;
    for (; s < 288; ++s) l[s] = 8;
    Build(&fixedLit, l, 288);
    for (s = 0; s < 32; ++s) l[s] = 5;
    Build(&fixedDist, l, 32);
  }
  uint32_t last = 0, type = 0;
  do {
    if (!in.Bits(1, &last) || !in.Bits(2, &type)) { *error = "truncated data"; return 1; }
    if (type == 0) {
      in.AlignToByte();
      uint32_t len, nlen;
      if (!in.Bits(16, &len) || !in.Bits(16, &nlen)) { *error = "truncated data"; return 1; }
      // The length is stored twice, the second time complemented: 5 goes with 0xFFFA.
      if (len != (~nlen & 0xFFFF)) { *error = "damaged data (stored block)"; return 1; }
      for (uint32_t i = 0; i < len; ++i) {
        uint32_t b;
        if (!in.Bits(8, &b)) { *error = "truncated data"; return 1; }
        if (!out.Put(static_cast<uint8_t>(b))) { *error = "stopped"; return 1; }
      }
    } else if (type == 1) {
      if (Codes(&in, &out, fixedLit, fixedDist, error) != 0) return 1;
    } else if (type == 2) {
      uint32_t nlen, ndist, ncode;
      if (!in.Bits(5, &nlen) || !in.Bits(5, &ndist) || !in.Bits(4, &ncode)) { *error = "truncated data"; return 1; }
      nlen += 257, ndist += 1, ncode += 4;
      if (nlen > 288 || ndist > 32) { *error = "damaged data (table sizes)"; return 1; }
      static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
      short lengths[320] = {0};
      for (uint32_t i = 0; i < ncode; ++i) {
        uint32_t v;
        if (!in.Bits(3, &v)) { *error = "truncated data"; return 1; }
        lengths[order[i]] = static_cast<short>(v);
      }
      Huffman lencode, lit, dist;
      // lencode must be built first: the loop below writes the real lengths over the same array.
      if (!Build(&lencode, lengths, 19)) { *error = "damaged data (code lengths)"; return 1; }
      uint32_t index = 0;
      while (index < nlen + ndist) {
        int sym = Decode(&in, lencode);
        if (sym < 0) { *error = "damaged data (code lengths)"; return 1; }
        if (sym < 16) {
          lengths[index++] = static_cast<short>(sym);
          continue;
        }
        short prev = 0;
        uint32_t rep = 0;
        if (sym == 16) {
          if (index == 0) { *error = "damaged data (repeat)"; return 1; }
          prev = lengths[index - 1];
          if (!in.Bits(2, &rep)) { *error = "truncated data"; return 1; }
          rep += 3;
        } else if (sym == 17) {
          if (!in.Bits(3, &rep)) { *error = "truncated data"; return 1; }
          rep += 3;
        } else {
          if (!in.Bits(7, &rep)) { *error = "truncated data"; return 1; }
          rep += 11;
        }
        // A run may cross from the literal lengths into the distance lengths, but not past both.
        if (index + rep > nlen + ndist) { *error = "damaged data (repeat)"; return 1; }
        while (rep--) lengths[index++] = prev;
      }
      // Symbol 256 is the only way Codes ends a block without an error.
      if (lengths[256] == 0) { *error = "damaged data (no end code)"; return 1; }
      if (!Build(&lit, lengths, static_cast<int>(nlen)) || !Build(&dist, lengths + nlen, static_cast<int>(ndist))) {
        *error = "damaged data (code lengths)";
        return 1;
      }
      if (Codes(&in, &out, lit, dist, error) != 0) return 1;
    } else {
      *error = "damaged data (block type)";
      return 1;
    }
  } while (!last);
  // Sends what came after the last wrap.
  if (!out.Flush()) { *error = "stopped"; return 1; }
  return 0;
}

}  // namespace zipfmt
