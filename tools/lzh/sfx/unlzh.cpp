/*
 * Expands LZH data held in memory and passes the result to a sink in pieces of up to 64 KiB. Unlzh
 * and Unlh1 allocate a zeroed State, fill its bit buffer and run a loop that decodes a symbol,
 * adds a distance for symbols from 256 up, and has Emit write into the circular window. Run reads
 * new code tables for each block, while RunLh1 adjusts one tree after each symbol. Input that ends
 * early reads as zero bits, so both loops need Overrun to notice it.
 */
#include "lzh/sfx/unlzh.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int kMaxLen = 16;
constexpr int kNc = 510;  // literals, and lengths 3 to 256
constexpr int kNt = 19;
constexpr int kTBit = 5;
constexpr int kCBit = 9;
constexpr size_t kWindow = size_t(1) << 16;  // the largest window (-lh7-)

// The next unread bit is the top bit of buf, and count tells how many bits are loaded. pos goes on
// counting past n, which lets Overrun measure what was taken beyond the input.
struct Bits {
  const uint8_t* p;
  size_t n, pos;
  uint64_t buf;
  int count;
};

void Fill(Bits* b) {
  while (b->count <= 56) {
    uint64_t v = b->pos < b->n ? b->p[b->pos] : 0;
    b->pos++;
    b->buf |= v << (56 - b->count);
    b->count += 8;
  }
}

uint32_t Peek16(const Bits* b) { return static_cast<uint32_t>(b->buf >> 48); }

void Skip(Bits* b, int k) {
  b->buf <<= k;
  b->count -= k;
  // Keeps at least 32 bits loaded between calls, enough for the 16 that Peek16 or the longest Get
  // takes.
  if (b->count < 32) Fill(b);
}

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
  uint16_t first[kMaxLen + 1], count[kMaxLen + 1], offset[kMaxLen + 1];
  uint16_t sorted[kNc];
};

bool Build(Huff* h, const uint8_t* len, int n) {
  h->single = -1;
  uint16_t count[kMaxLen + 1] = {0};
  for (int i = 0; i < n; i++) count[len[i]]++;
  count[0] = 0;
  int32_t left = 1;
  for (int l = 1; l <= kMaxLen; l++) {
    left = left * 2 - count[l];
    if (left < 0) return false;  // over-subscribed
  }
  // Codes of one length are consecutive numbers. Lengths 1, 2, 2 for symbols 0 to 2 give first[1]
  // = 0 and first[2] = 2, so the codes are 0, 10 and 11. Decode takes 11 as 3 - 2 = 1, and
  // sorted[offset[2] + 1] is symbol 2.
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

bool ReadPtLen(Bits* b, int nn, int nbit, int special, Huff* h) {
  int n = static_cast<int>(Get(b, nbit));
  if (n == 0) {
    int c = static_cast<int>(Get(b, nbit));
    if (c >= nn) return false;
    h->single = c;
    return true;
  }
  if (n > nn) return false;
  uint8_t len[32] = {0};
  int i = 0;
  while (i < n) {
    uint32_t v = Peek16(b);
    int c = static_cast<int>(v >> 13);
    if (c == 7) {
      // A 7 grows by one for each 1 bit up to the next 0 bit: 11110 is length 8 and takes 8 - 3 =
      // 5 bits.
      for (int bit = 12; bit >= 0 && ((v >> bit) & 1); bit--) c++;
      if (c > kMaxLen) return false;
    }
    Skip(b, c < 7 ? 3 : c - 3);
    len[i++] = static_cast<uint8_t>(c);
    // After the third length, two bits tell how many zero lengths follow. With special -1 this
    // cannot happen, since i is at least 1 here.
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
      // Symbols 0 to 2 skip unused codes: one, 3 to 18, or 20 to 531 of them. Larger symbols are a
      // length plus 2.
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

// Writes `length` bytes: a literal (`distance` 0) or a copy from `distance` bytes back.
bool Emit(State* s, size_t* r, uint32_t length, uint32_t distance, int literal, UnlzhSink sink,
          void* ctx) {
  const size_t mask = kWindow - 1;
  size_t from = (*r - distance) & mask;
  for (uint32_t k = 0; k < length; k++) {
    // One byte at a time, because a copy may overlap its own output: distance 1 and length 4
    // repeat the last byte four times.
    s->window[*r] = distance == 0 ? static_cast<uint8_t>(literal) : s->window[from];
    from = (from + 1) & mask;
    if (++*r == kWindow) {
      if (!sink(ctx, s->window, kWindow)) return false;
      *r = 0;
    }
  }
  return true;
}

int Run(State* s, uint64_t size, int np, int pbit, UnlzhSink sink, void* ctx) {
  size_t r = 0;
  uint64_t produced = 0;
  uint32_t blockLeft = 0;
  Bits* b = &s->bits;
  while (produced < size) {
    if (blockLeft == 0) {
      if (Overrun(b)) return kUnlzhBroken;
      blockLeft = Get(b, 16);
      // blockLeft counts symbols, not bytes; a zero would wrap round at the decrement below.
      if (blockLeft == 0) return kUnlzhBroken;
      if (!ReadPtLen(b, kNt, kTBit, 3, &s->t) || !ReadCLen(b, &s->t, &s->c) ||
          !ReadPtLen(b, np, pbit, -1, &s->p))
        return kUnlzhBroken;
    }
    blockLeft--;
    int sym = Decode(&s->c, b);
    if (sym < 0) return kUnlzhBroken;
    uint32_t length = 1, distance = 0;
    if (sym >= 256) {
      length = static_cast<uint32_t>(sym) - 253;
      int j = Decode(&s->p, b);
      if (j < 0) return kUnlzhBroken;
      // j is the bit length of distance - 1, whose top bit is implied: j = 5 reads 4 more bits and
      // gives 17 to 32. With j = 16 the distance can reach 65536, the whole window.
      distance = (j == 0 ? 0 : (1u << (j - 1)) + Get(b, j - 1)) + 1;
      if (distance > produced || length > size - produced) return kUnlzhBroken;
    }
    if (!Emit(s, &r, length, distance, sym, sink, ctx)) return kUnlzhSinkFailed;
    produced += length;
    if (Overrun(b)) return kUnlzhBroken;
  }
  if (r > 0 && !sink(ctx, s->window, r)) return kUnlzhSinkFailed;
  return kUnlzhOk;
}

// -lh1-'s adaptive code: a tree of 314 leaves kept in order of frequency, rebuilt
// with halved counts when the root's count reaches 0x8000.
constexpr int kChars = 314;              // 256 literals + lengths 3 to 60
constexpr int kNodes = kChars * 2 - 1;   // 627
constexpr int kRoot = kNodes - 1;

// Nodes are numbered in rising order of freq. A son below kNodes is the first of two neighbouring
// nodes; from kNodes up it is the leaf of symbol son - kNodes. prnt is indexed by the same
// numbers.
struct Adaptive {
  uint16_t freq[kNodes + 1];
  int16_t prnt[kNodes + kChars];
  int16_t son[kNodes];
};

void InitAdaptive(Adaptive* a) {
  for (int i = 0; i < kChars; i++) {
    a->freq[i] = 1;
    a->son[i] = static_cast<int16_t>(i + kNodes);
    a->prnt[i + kNodes] = static_cast<int16_t>(i);
  }
  for (int i = 0, j = kChars; j <= kRoot; i += 2, j++) {
    a->freq[j] = static_cast<uint16_t>(a->freq[i] + a->freq[i + 1]);
    a->son[j] = static_cast<int16_t>(i);
    a->prnt[i] = a->prnt[i + 1] = static_cast<int16_t>(j);
  }
  a->freq[kNodes] = 0xFFFF;  // stops the search for a node to swap with
  a->prnt[kRoot] = 0;
}

void Rebuild(Adaptive* a) {
  int j = 0;
  for (int i = 0; i < kNodes; i++) {
    if (a->son[i] >= kNodes) {
      // Rounding up keeps every leaf's count above zero.
      a->freq[j] = static_cast<uint16_t>((a->freq[i] + 1) / 2);
      a->son[j] = a->son[i];
      j++;
    }
  }
  for (int i = 0, k, n = kChars; n < kNodes; i += 2, n++) {
    uint16_t f = static_cast<uint16_t>(a->freq[i] + a->freq[i + 1]);
    // Finds the place after the last count not above f, so freq stays sorted. The scan stops at
    // the parent's own sons at the latest, as neither count exceeds f.
    for (k = n - 1; f < a->freq[k]; k--) {
    }
    k++;
    memmove(&a->freq[k + 1], &a->freq[k], sizeof a->freq[0] * (n - k));
    a->freq[k] = f;
    memmove(&a->son[k + 1], &a->son[k], sizeof a->son[0] * (n - k));
    a->son[k] = static_cast<int16_t>(i);
  }
  for (int i = 0; i < kNodes; i++) {
    int k = a->son[i];
    a->prnt[k] = static_cast<int16_t>(i);
    if (k < kNodes) a->prnt[k + 1] = static_cast<int16_t>(i);
  }
}

void Update(Adaptive* a, int c) {
  if (a->freq[kRoot] == 0x8000) Rebuild(a);
  c = a->prnt[c + kNodes];
  do {
    uint16_t k = ++a->freq[c];
    int l = c + 1;
    // A node that outgrows its neighbour trades places with the last node of a lower count, which
    // keeps freq in order. With counts 1, 1, 1, 2 and the first raised to 2, l stops at the third,
    // which takes the 2.
    if (k > a->freq[l]) {
      while (k > a->freq[++l]) {
      }
      l--;
      a->freq[c] = a->freq[l];
      a->freq[l] = k;
      int i = a->son[c];
      a->prnt[i] = static_cast<int16_t>(l);
      if (i < kNodes) a->prnt[i + 1] = static_cast<int16_t>(l);
      int j = a->son[l];
      a->son[l] = static_cast<int16_t>(i);
      a->prnt[j] = static_cast<int16_t>(c);
      if (j < kNodes) a->prnt[j + 1] = static_cast<int16_t>(c);
      a->son[c] = static_cast<int16_t>(j);
      c = l;
    }
  } while ((c = a->prnt[c]) != 0);
}

int DecodeAdaptive(Adaptive* a, Bits* b) {
  int c = a->son[kRoot];
  while (c < kNodes) c = a->son[c + static_cast<int>(Get(b, 1))];
  c -= kNodes;
  Update(a, c);
  return c;
}

int RunLh1(State* s, Adaptive* a, uint64_t size, UnlzhSink sink, void* ctx) {
  // The upper six position bits: 1 code of 3 bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7
  // and 16 of 8, assigned in order.
  static const uint8_t kCounts[6] = {1, 3, 8, 12, 24, 16};
  // Indexed by the next 8 bits, so one lookup replaces a bit-by-bit search. A code of l + 3 bits
  // fills 1 << (5 - l) entries: the 3-bit code takes 32, each 8-bit code one, 256 in all.
  uint8_t upper[256], upperLen[256];
  for (int l = 0, u = 0, v = 0; l < 6; l++)
    for (int k = 0; k < kCounts[l]; k++, u++)
      for (int x = 0; x < (1 << (5 - l)); x++, v++) {
        upper[v] = static_cast<uint8_t>(u);
        upperLen[v] = static_cast<uint8_t>(l + 3);
      }
  // A distance may reach before the first byte and then reads these spaces, so there is no check
  // against produced as in Run. Distances end at 4096, so the larger window gives the same bytes
  // as a 4 KB one.
  memset(s->window, ' ', sizeof s->window);
  InitAdaptive(a);
  Bits* b = &s->bits;
  size_t r = 0;
  uint64_t produced = 0;
  while (produced < size) {
    int c = DecodeAdaptive(a, b);
    uint32_t length = 1, distance = 0;
    if (c >= 256) {
      length = static_cast<uint32_t>(c) - 253;
      uint32_t v = Peek16(b) >> 8;
      Skip(b, upperLen[v]);
      distance = ((static_cast<uint32_t>(upper[v]) << 6) | Get(b, 6)) + 1;
      if (length > size - produced) return kUnlzhBroken;
    }
    if (!Emit(s, &r, length, distance, c, sink, ctx)) return kUnlzhSinkFailed;
    produced += length;
    if (Overrun(b)) return kUnlzhBroken;
  }
  if (r > 0 && !sink(ctx, s->window, r)) return kUnlzhSinkFailed;
  return kUnlzhOk;
}

}  // namespace

int Unlzh(const uint8_t* in, size_t inSize, uint64_t size, int np, int pbit, UnlzhSink sink,
          void* ctx) {
  State* s = static_cast<State*>(calloc(1, sizeof(State)));
  if (!s) return kUnlzhSinkFailed;
  s->bits.p = in;
  s->bits.n = inSize;
  Fill(&s->bits);
  int rc = Run(s, size, np, pbit, sink, ctx);
  free(s);
  return rc;
}

int Unlh1(const uint8_t* in, size_t inSize, uint64_t size, UnlzhSink sink, void* ctx) {
  State* s = static_cast<State*>(calloc(1, sizeof(State) + sizeof(Adaptive)));
  if (!s) return kUnlzhSinkFailed;
  s->bits.p = in;
  s->bits.n = inSize;
  Fill(&s->bits);
  int rc = RunLh1(s, reinterpret_cast<Adaptive*>(s + 1), size, sink, ctx);
  free(s);
  return rc;
}
