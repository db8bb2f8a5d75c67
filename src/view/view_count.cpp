#include "view/view_count.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/simd.h"
#include "view/text_block.h"
#include "view/utf8_view.h"

#if defined(DROVER_HAVE_SSE2)
#include <emmintrin.h>
#endif
#if defined(DROVER_HAVE_AVX2_DISPATCH)
#include <immintrin.h>
#endif

namespace view {

namespace {

// Large enough that a read costs little next to its copy, small enough to stay in
// the second-level cache while it is counted, and below the C library's threshold
// for giving a buffer fresh pages of its own (those made the first count of a
// process several times slower).
constexpr uint32_t kFastChunk = 64 * 1024;
// The wrapped count reads the file again at an unfinished line, so its chunk size
// decides how a line longer than a chunk is counted: kept as the view has always had it.
constexpr uint32_t kScanBuffer = 20480;

int ReadChunk(dos::Handle h, char* buf, uint32_t want, uint32_t* got) {
  *got = 0;
  while (*got < want) {
    uint32_t n = 0;
    const int err = dos::Read(h, buf + *got, want - *got, &n);
    if (err != 0) return err;
    if (n == 0) break;
    *got += n;
  }
  return 0;
}

// Reads at a file offset through a handle of the DOS layer.
ReadAtFn HandleReader(dos::Handle h) {
  return [h](int64_t at, char* buf, uint32_t n, uint32_t* got) {
    return dos::Seek(h, at, dos::kSeekSet, nullptr) == 0 && ReadChunk(h, buf, n, got) == 0;
  };
}

#if defined(DROVER_HAVE_AVX2_DISPATCH)
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

// CountByte 128 bytes a round where the processor has AVX2; *i moves past what it counted.
__attribute__((target("avx2"))) size_t CountByteWide(const char* data, size_t n, char c, size_t* i) {
  const __m256i needle = _mm256_set1_epi8(c);
  const __m256i zero = _mm256_setzero_si256();
  size_t count = 0;
  while (n - *i >= 128) {
    // Byte lanes count up to 255 hits before they are summed.
    const size_t rounds = std::min<size_t>((n - *i) / 128, 255);
    __m256i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
    for (size_t r = 0; r < rounds; ++r, *i += 128) {
      const __m256i* p = reinterpret_cast<const __m256i*>(data + *i);
      a0 = _mm256_sub_epi8(a0, _mm256_cmpeq_epi8(_mm256_loadu_si256(p), needle));
      a1 = _mm256_sub_epi8(a1, _mm256_cmpeq_epi8(_mm256_loadu_si256(p + 1), needle));
      a2 = _mm256_sub_epi8(a2, _mm256_cmpeq_epi8(_mm256_loadu_si256(p + 2), needle));
      a3 = _mm256_sub_epi8(a3, _mm256_cmpeq_epi8(_mm256_loadu_si256(p + 3), needle));
    }
    const __m256i s = _mm256_add_epi64(_mm256_add_epi64(_mm256_sad_epu8(a0, zero), _mm256_sad_epu8(a1, zero)),
                                       _mm256_add_epi64(_mm256_sad_epu8(a2, zero), _mm256_sad_epu8(a3, zero)));
    const __m128i h = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    count += static_cast<size_t>(_mm_cvtsi128_si64(h)) + static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(h, h)));
  }
  return count;
}

// The bits of the 64 bytes at p that equal c.
__attribute__((target("avx2"))) inline uint64_t EqualBits(const char* p, __m256i needle) {
  const uint32_t lo = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), needle)));
  const uint32_t hi = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), needle)));
  return uint64_t{lo} | uint64_t{hi} << 32;
}

// NthByte and NthByteFromEnd 64 bytes a round: whole rounds are counted past, the
// k-th is picked out of its own. *i and *k move past what was counted.
__attribute__((target("avx2,popcnt"))) const char* NthByteWide(const char* data, size_t n, char c, size_t* k,
                                                              size_t* i) {
  const __m256i needle = _mm256_set1_epi8(c);
  for (; *i + 64 <= n; *i += 64) {
    uint64_t bits = EqualBits(data + *i, needle);
    const size_t here = static_cast<size_t>(__builtin_popcountll(bits));
    if (here < *k) {
      *k -= here;
      continue;
    }
    for (; *k > 1; --*k) bits &= bits - 1;
    return data + *i + static_cast<size_t>(__builtin_ctzll(bits));
  }
  return nullptr;
}

__attribute__((target("avx2,popcnt"))) const char* NthByteFromEndWide(const char* data, char c, size_t* k,
                                                                     size_t* i) {
  const __m256i needle = _mm256_set1_epi8(c);
  for (; *i >= 64; *i -= 64) {
    uint64_t bits = EqualBits(data + *i - 64, needle);
    const size_t here = static_cast<size_t>(__builtin_popcountll(bits));
    if (here < *k) {
      *k -= here;
      continue;
    }
    // The k-th highest bit: drop the k - 1 above it.
    for (; *k > 1; --*k) bits &= ~(uint64_t{1} << (63 - __builtin_clzll(bits)));
    return data + *i - 64 + static_cast<size_t>(63 - __builtin_clzll(bits));
  }
  return nullptr;
}
#endif

}  // namespace

size_t CountByte(const char* data, size_t n, char c) {
  size_t count = 0, i = 0;
#if defined(DROVER_HAVE_AVX2_DISPATCH)
  if (kHasAvx2) count = CountByteWide(data, n, c, &i);
#endif
#if defined(DROVER_HAVE_SSE2)
  const __m128i needle = _mm_set1_epi8(c);
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 64) {
    // Byte lanes count up to 255 hits before they are summed.
    const size_t rounds = std::min<size_t>((n - i) / 64, 255);
    __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
    for (size_t r = 0; r < rounds; ++r, i += 64) {
      const __m128i* p = reinterpret_cast<const __m128i*>(data + i);
      a0 = _mm_sub_epi8(a0, _mm_cmpeq_epi8(_mm_loadu_si128(p), needle));
      a1 = _mm_sub_epi8(a1, _mm_cmpeq_epi8(_mm_loadu_si128(p + 1), needle));
      a2 = _mm_sub_epi8(a2, _mm_cmpeq_epi8(_mm_loadu_si128(p + 2), needle));
      a3 = _mm_sub_epi8(a3, _mm_cmpeq_epi8(_mm_loadu_si128(p + 3), needle));
    }
    __m128i s = _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(a0, zero), _mm_sad_epu8(a1, zero)),
                              _mm_add_epi64(_mm_sad_epu8(a2, zero), _mm_sad_epu8(a3, zero)));
    count += static_cast<size_t>(_mm_cvtsi128_si64(s)) +
             static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
  }
#endif
  for (; i < n; ++i) count += data[i] == c;
  return count;
}

const char* NthByte(const char* data, size_t n, char c, size_t k) {
  if (k == 0) return nullptr;
  size_t i = 0;
#if defined(DROVER_HAVE_AVX2_DISPATCH)
  if (kHasAvx2)
    if (const char* p = NthByteWide(data, n, c, &k, &i)) return p;
#endif
#if defined(DROVER_HAVE_SSE2)
  // Whole 64-byte stretches are counted past; the k-th is picked out of its own.
  const __m128i needle = _mm_set1_epi8(c);
  for (; i + 64 <= n; i += 64) {
    uint64_t bits = 0;
    for (int q = 0; q < 4; ++q) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * q));
      bits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)))) << (16 * q);
    }
    const size_t here = static_cast<size_t>(__builtin_popcountll(bits));
    if (here < k) {
      k -= here;
      continue;
    }
    for (; k > 1; --k) bits &= bits - 1;
    return data + i + static_cast<size_t>(__builtin_ctzll(bits));
  }
#endif
  for (; i < n; ++i)
    if (data[i] == c && --k == 0) return data + i;
  return nullptr;
}

const char* NthByteFromEnd(const char* data, size_t n, char c, size_t k) {
  if (k == 0) return nullptr;
  size_t i = n;
#if defined(DROVER_HAVE_AVX2_DISPATCH)
  if (kHasAvx2)
    if (const char* p = NthByteFromEndWide(data, c, &k, &i)) return p;
#endif
#if defined(DROVER_HAVE_SSE2)
  const __m128i needle = _mm_set1_epi8(c);
  for (; i >= 64; i -= 64) {
    uint64_t bits = 0;
    for (int q = 0; q < 4; ++q) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 64 + 16 * q));
      bits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)))) << (16 * q);
    }
    const size_t here = static_cast<size_t>(__builtin_popcountll(bits));
    if (here < k) {
      k -= here;
      continue;
    }
    // The k-th highest bit: drop the k - 1 above it.
    for (; k > 1; --k) bits &= ~(uint64_t{1} << (63 - __builtin_clzll(bits)));
    return data + i - 64 + static_cast<size_t>(63 - __builtin_clzll(bits));
  }
#endif
  while (i-- > 0)
    if (data[i] == c && --k == 0) return data + i;
  return nullptr;
}

int64_t FastCrCount(dos::Handle h) { return FastCrCountFrom(HandleReader(h), {}); }

int64_t FastCrCountFrom(const ReadAtFn& read, const CountProgress& progress) {
  std::vector<char> buf(kFastChunk);
  int64_t crs = 0, pos = 0;
  int lastNonLf = -1;  // the last byte read that is not LF; -1 while there is none
  bool any = false;
  for (;;) {
    if (progress.stop && *progress.stop) return kCountStopped;
    uint32_t got = 0;
    if (!read(pos, buf.data(), kFastChunk, &got)) return -1;
    if (got == 0) break;
    pos += got;
    any = true;
    crs += static_cast<int64_t>(CountByte(buf.data(), got, '\r'));
    if (progress.linesSoFar) *progress.linesSoFar = crs;
    for (uint32_t i = got; i-- > 0;)
      if (buf[i] != '\n') {
        lastNonLf = static_cast<unsigned char>(buf[i]);
        break;
      }
    if (got < kFastChunk) break;
  }
  if (!any) return 0;
  return crs + (lastNonLf != '\r' ? 1 : 0);
}

char FirstLineEnd(dos::Handle h, int64_t from) {
  if (dos::Seek(h, from, dos::kSeekSet, nullptr) != 0) return 0;
  std::vector<char> buf(kFastChunk);
  for (;;) {
    uint32_t got = 0;
    if (ReadChunk(h, buf.data(), kFastChunk, &got) != 0 || got == 0) return 0;
    const char* lf = static_cast<const char*>(std::memchr(buf.data(), '\n', got));
    const size_t before = lf ? static_cast<size_t>(lf - buf.data()) : got;
    if (std::memchr(buf.data(), '\r', before)) return '\r';
    if (lf) return '\n';
  }
}

int64_t CountFileLines(std::string_view name, int width, int tabSpacing, std::string_view eol, bool utf8) {
  if (eol.empty()) return -1;
  dos::Handle h = -1;
  if (dos::Open(name, dos::kRead, &h) != 0) return -1;
  int64_t size = 0;
  int64_t count = dos::FileSize(h, &size) == 0 ? CountLeadingLines(h, size, width, tabSpacing, eol, utf8) : -1;
  dos::Close(h);
  return count;
}

int64_t CountLeadingLines(dos::Handle h, int64_t size, int width, int tabSpacing, std::string_view eol, bool utf8) {
  return CountLeadingLinesFrom(HandleReader(h), size, width, tabSpacing, eol, utf8, {});
}

int64_t CountLeadingLinesFrom(const ReadAtFn& read, int64_t size, int width, int tabSpacing, std::string_view eol,
                              bool utf8, const CountProgress& progress) {
  if (eol.empty()) return -1;
  if (size <= 0) return 0;
  const int t = std::max(tabSpacing, 1);
  const uint32_t chunk = width == 0 && eol.size() == 1 ? kFastChunk : kScanBuffer;
  std::vector<char> buf(chunk);
  int64_t count = 0, pos = 0;
  int64_t longLine = -1;  // columns so far of a line longer than a chunk; -1: none
  // The rows of a line of d columns.
  auto RowsOf = [width](int64_t d) {
    return d <= width ? int64_t{1} : (d + width - 1) / width;
  };
  bool endsWithEol = false;
  int err = 0;
  while (pos < size) {
    if (progress.stop && *progress.stop) return kCountStopped;
    if (progress.linesSoFar) *progress.linesSoFar = count;
    const uint32_t want = static_cast<uint32_t>(std::min<int64_t>(chunk, size - pos));
    uint32_t got = 0;
    if (!read(pos, buf.data(), want, &got)) {
      err = 1;
      break;
    }
    if (got == 0) break;  // the file shrank while it was counted
    const std::string_view part(buf.data(), got);
    pos += got;
    if (width == 0) {
      if (eol.size() == 1) {
        count += static_cast<int64_t>(CountByte(part.data(), part.size(), eol[0]));
      } else {
        for (size_t at = part.find(eol); at != std::string_view::npos; at = part.find(eol, at + eol.size()))
          ++count;
      }
      endsWithEol = part.size() >= eol.size() && part.substr(part.size() - eol.size()) == eol;
      continue;
    }
    size_t p = 0;
    for (;;) {
      const size_t e = part.find(eol, p);
      if (e == std::string_view::npos && p != 0) {
        // Read the unfinished line again at the start of the next chunk.
        const int64_t back = static_cast<int64_t>(part.size() - p);
        pos -= back;
        break;
      }
      // A line longer than the chunk is measured across chunks; the chunk's last
      // bytes, which may begin its end-of-line, are read again with the next.
      const size_t keepBack = e == std::string_view::npos && pos < size ? eol.size() - 1 : 0;
      const size_t end = e == std::string_view::npos ? part.size() - keepBack : e;
      const std::string_view line = part.substr(p, end - p);
      int64_t d = (utf8 ? int64_t{RowCells(line)} : static_cast<int64_t>(line.size())) +
                  static_cast<int64_t>(std::count(line.begin(), line.end(), '\t')) * (t - 1);
      if (p == 0 && longLine >= 0) d += longLine, longLine = -1;
      if (e == std::string_view::npos) {
        longLine = d;
        pos -= static_cast<int64_t>(keepBack);
        break;
      }
      count += RowsOf(d);
      p = e + eol.size();
    }
    if (err != 0) break;
  }
  if (err != 0) return -1;
  if (longLine >= 0) count += RowsOf(longLine);
  if (width == 0) {
    if (!endsWithEol) ++count;
    if (count == 0) count = 1;
  }
  return count;
}

}  // namespace view
