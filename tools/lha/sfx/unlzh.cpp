/*
 * Unpacks LZ77 data coded with per-block Huffman codes. Unlzh sets up a zeroed State and Run reads
 * block after block: a symbol count, the code t that packs the lengths of the main code, the main
 * code c, then the distance code p. That order is fixed, as ReadCLen needs t. Output passes
 * through a ring window, which goes to the sink whenever it is full and once more at the end.
 */
#include "lha/sfx/unlzh.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int kMaxLen = 16;
constexpr int kNc = 510;  // literals, and lengths 3 to 256
constexpr int kNt = 19;
constexpr int kTBit = 5;
constexpr int kCBit = 9;
constexpr size_t kWindow = size_t(1) << 16;  // the largest window (-lh7-)

// The next bit is always the top bit of buf, and count says how many bits are loaded. pos also
// counts the zero bytes supplied after the end of input, which is what Overrun measures.
struct Bits {
  const uint8_t* p;
  size_t n, pos;
  uint64_t buf;
  int count;
};

// Tops the buffer up to more than 56 bits: from count 32, four bytes go in at shifts 24, 16, 8 and
// 0.
void Fill(Bits* b) {
  while (b->count <= 56) {
    uint64_t v = b->pos < b->n ? b->p[b->pos] : 0;
    b->pos++;
    b->buf |= v << (56 - b->count);
    b->count += 8;
  }
}

uint32_t Peek16(const Bits* b) { return static_cast<uint32_t>(b->buf >> 48); }

// Leaves at least 32 bits loaded, enough for Peek16 or a Get of up to 16 bits without a further
// check.
void Skip(Bits* b, int k) {
  b->buf <<= k;
  b->count -= k;
  if (b->count < 32) Fill(b);
}

// Zero has to return early, since shifting a 64-bit value by 64 is undefined.
uint32_t Get(Bits* b, int k) {
  if (k == 0) return 0;
  uint32_t v = static_cast<uint32_t>(b->buf >> (64 - k));
  Skip(b, k);
  return v;
}

// More bits taken than the input holds (a little look-ahead past the end is allowed).
bool Overrun(const Bits* b) { return b->pos * 8 - b->count > b->n * 8 + 16; }

// A canonical Huffman code, decoded length by length.
struct Huff {
  int single;  // the only symbol of a code without bits, or -1
  // Indexed by code length: the lowest code, the number of codes, and where their symbols begin in
  // sorted.
  uint16_t first[kMaxLen + 1], count[kMaxLen + 1], offset[kMaxLen + 1];
  uint16_t sorted[kNc];
};

// Lengths {1, 2, 2} give the codes 0, 10 and 11: first[1] is 0 and first[2] is (0 + 1) << 1 = 2.
// An incomplete code is accepted; Decode returns -1 for its gaps.
bool Build(Huff* h, const uint8_t* len, int n) {
  h->single = -1;
  uint16_t count[kMaxLen + 1] = {0};
  for (int i = 0; i < n; i++) count[len[i]]++;
  count[0] = 0;
  int32_t left = 1;
  for (int l = 1; l <= kMaxLen; l++) {
    // Codes still free at this length. Three codes of length 1 give 2 - 3 = -1 and are refused.
    left = left * 2 - count[l];
    if (left < 0) return false;  // over-subscribed
  }
  uint32_t code = 0, offset = 0;
  uint16_t fill[kMaxLen + 1];
  for (int l = 1; l <= kMaxLen; l++) {
    h->first[l] = static_cast<uint16_t>(code);
    h->count[l] = count[l];
    h->offset[l] = fill[l] = static_cast<uint16_t>(offset);
    offset += count[l];
    code = (code + count[l]) << 1;
  }
  for (int i = 0; i < n; i++)
    if (len[i]) h->sorted[fill[len[i]]++] = static_cast<uint16_t>(i);
  return true;
}

// -1 for a code that names no symbol.
int Decode(const Huff* h, Bits* b) {
  if (h->single >= 0) return h->single;
  uint32_t v = Peek16(b);
  for (int l = 1; l <= kMaxLen; l++) {
    uint32_t c = v >> (16 - l);
    if (c >= h->first[l] && c - h->first[l] < h->count[l]) {
      Skip(b, l);
      return h->sorted[h->offset[l] + c - h->first[l]];
    }
  }
  return -1;
}

// Serves both t and p. A count of 0 means a code with one symbol that takes no bits; the tables
// then keep old contents, which Decode never reaches because it looks at single first. After
// `special` lengths, two bits tell how many zero lengths follow; -1 never matches.
bool ReadPtLen(Bits* b, int nn, int nbit, int special, Huff* h) {
  int n = static_cast<int>(Get(b, nbit));
  if (n == 0) {
    int c = static_cast<int>(Get(b, nbit));
    if (c >= nn) return false;
    h->single = c;
    return true;
  }
  if (n > nn) return false;
  // nn may not exceed this size, as Build reads nn entries.
  uint8_t len[32] = {0};
  int i = 0;
  while (i < n) {
    uint32_t v = Peek16(b);
    int c = static_cast<int>(v >> 13);
    if (c == 7) {
      // Lengths from 7 up go on in unary: 111 110 starts at 7, counts two ones and gives 9, using
      // 9 - 3 = 6 bits with the closing zero.
      for (int bit = 12; bit >= 0 && ((v >> bit) & 1); bit--) c++;
      if (c > kMaxLen) return false;
    }
    Skip(b, c < 7 ? 3 : c - 3);
    len[i++] = static_cast<uint8_t>(c);
    if (i == special) {
      int z = static_cast<int>(Get(b, 2));
      if (i + z > nn) return false;
      i += z;
    }
  }
  return Build(h, len, nn);
}

bool ReadCLen(Bits* b, const Huff* t, Huff* h) {
  int n = static_cast<int>(Get(b, kCBit));
  if (n == 0) {
    int c = static_cast<int>(Get(b, kCBit));
    if (c >= kNc) return false;
    h->single = c;
    return true;
  }
  if (n > kNc) return false;
  uint8_t len[kNc];
  memset(len, 0, sizeof len);
  int i = 0;
  while (i < n) {
    int c = Decode(t, b);
    if (c < 0) return false;
    if (c <= 2) {
      // Symbols 0, 1 and 2 are runs of unused entries: 1, 3 to 18, or 20 to 531 long. Larger
      // symbols are a length plus 2.
      int run = c == 0 ? 1 : c == 1 ? static_cast<int>(Get(b, 4)) + 3
                                    : static_cast<int>(Get(b, kCBit)) + 20;
      if (i + run > kNc) return false;
      i += run;
    } else {
      if (c - 2 > kMaxLen) return false;
      len[i++] = static_cast<uint8_t>(c - 2);
    }
  }
  return Build(h, len, kNc);
}

struct State {
  Bits bits;
  Huff t, c, p;
  uint8_t window[kWindow];
};

int Run(State* s, uint64_t size, int np, int pbit, UnlzhSink sink, void* ctx) {
  const size_t mask = kWindow - 1;
  size_t r = 0;
  uint64_t produced = 0;
  uint32_t blockLeft = 0;
  Bits* b = &s->bits;
  while (produced < size) {
    if (blockLeft == 0) {
      if (Overrun(b)) return kUnlzhBroken;
      // Counts symbols, not bytes: a match uses up one however long it is.
      blockLeft = Get(b, 16);
      if (blockLeft == 0) return kUnlzhBroken;
      if (!ReadPtLen(b, kNt, kTBit, 3, &s->t) || !ReadCLen(b, &s->t, &s->c) ||
          !ReadPtLen(b, np, pbit, -1, &s->p))
        return kUnlzhBroken;
    }
    blockLeft--;
    int sym = Decode(&s->c, b);
    if (sym < 0) return kUnlzhBroken;
    uint32_t length = 1;
    size_t from = 0;
    if (sym >= 256) {
      // Symbol 256 is length 3 and symbol 509 is length 256.
      length = static_cast<uint32_t>(sym) - 253;
      int j = Decode(&s->p, b);
      if (j < 0) return kUnlzhBroken;
      // j gives the bit length of the distance: j = 5 means 16 plus four more bits, 16 to 31.
      uint32_t d = j == 0 ? 0 : (1u << (j - 1)) + Get(b, j - 1);
      // d = 0 is the byte just written, so d must stay below produced; otherwise the match would
      // reach before the start of the output.
      if (d >= produced || length > size - produced) return kUnlzhBroken;
      from = (r - d - 1) & mask;
    }
    for (uint32_t k = 0; k < length; k++) {
      // Copying byte by byte matters when a match overlaps its own output: with d = 0 it repeats
      // the last byte.
      s->window[r++] = sym < 256 ? static_cast<uint8_t>(sym) : s->window[from];
      from = (from + 1) & mask;
      if (r == kWindow) {
        if (!sink(ctx, s->window, r)) return kUnlzhSinkFailed;
        r = 0;
      }
    }
    produced += length;
    if (Overrun(b)) return kUnlzhBroken;
  }
  if (r > 0 && !sink(ctx, s->window, r)) return kUnlzhSinkFailed;
  return kUnlzhOk;
}

}  // namespace

int Unlzh(const uint8_t* in, size_t inSize, uint64_t size, int np, int pbit, UnlzhSink sink,
          void* ctx) {
  // Zeroed memory gives the empty bit buffer that Fill expects. A failed allocation is reported
  // with the sink's error code.
  State* s = static_cast<State*>(calloc(1, sizeof(State)));
  if (!s) return kUnlzhSinkFailed;
  s->bits.p = in;
  s->bits.n = inSize;
  Fill(&s->bits);
  int rc = Run(s, size, np, pbit, sink, ctx);
  free(s);
  return rc;
}
