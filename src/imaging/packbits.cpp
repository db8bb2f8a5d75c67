/*
 * Packs bytes into PackBits runs and literals and unpacks them again; the encoder appends to its
 * output, the decoder stops when input or capacity runs out.
 */
#include "imaging/packbits.h"

#include <algorithm>
#include <cstring>

namespace imaging {

void PackBitsEncode(const uint8_t* p, size_t n, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && p[i + run] == p[i]) ++run;
    if (run >= 2) {
      // A run of 3 is stored as 254, which the decoder reads as -2 and turns back into 1 - (-2) =
      // 3.
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(p[i]);
      i += run;
      continue;
    }
    // Literal bytes up to the next three equal ones.
    size_t lit = 1;
    // A pair within literals stays there: 1 2 2 3 becomes 3 1 2 2 3.
    while (i + lit < n && lit < 128 &&
           !(i + lit + 2 < n && p[i + lit] == p[i + lit + 1] && p[i + lit] == p[i + lit + 2]))
      ++lit;
    out.push_back(static_cast<uint8_t>(lit - 1));
    out.insert(out.end(), p + i, p + i + lit);
    i += lit;
  }
}

size_t PackBitsDecode(const uint8_t* data, size_t size, uint8_t* out, size_t capacity) {
  size_t in = 0, got = 0;
  while (got < capacity && in < size) {
    int8_t c = static_cast<int8_t>(data[in++]);
    if (c >= 0) {
      // A literal cut off by the input's end gives the bytes there are.
      size_t n = std::min<size_t>({static_cast<size_t>(c) + 1, size - in, capacity - got});
      std::memcpy(out + got, data + in, n);
      got += n;
      in += static_cast<size_t>(c) + 1;
    } else if (c != -128) {
      if (in >= size) break;
      size_t n = std::min<size_t>(1 - c, capacity - got);
      std::memset(out + got, data[in++], n);
      got += n;
    }
  }
  return got;
}

}  // namespace imaging
