/*
 * Packs data with liblzma into raw LZMA2, or hands it back unchanged at level 0. SettingsFor picks
 * the dictionary and block size, ThreadsWithinMemory limits how many blocks are packed at once,
 * and PackBlock packs one block independently of the others. PackWhole packs a single buffer at a
 * fixed level. Failures come back through the error string.
 */
#include "sevenz_pack.h"

#include <lzma.h>

#include <unistd.h>

#include <algorithm>

namespace anyarc::sevenz {

namespace {

constexpr uint64_t kMiB = 1 << 20;
constexpr uint32_t kMinDictionary = 4096;

// The dictionary of each level, as 7z's own levels have them.
uint32_t LevelDictionary(int level) {
  // Levels 1 to 3 give 256 KiB, 1 MiB and 4 MiB; 4 to 6 give 8, 16 and 32 MiB.
  if (level <= 3) return uint32_t{1} << (level * 2 + 16);
  if (level <= 6) return uint32_t{1} << (level + 19);
  if (level == 7) return uint32_t{1} << 25;
  return uint32_t{1} << 26;
}

lzma_options_lzma OptionsFor(int level, uint32_t dictionary) {
  lzma_options_lzma o;
  // The preset fills every field first; those set below then override it.
  lzma_lzma_preset(&o, static_cast<uint32_t>(std::min(level, 9)));
  o.dict_size = std::max(dictionary, kMinDictionary);
  o.lc = 3;
  o.lp = 0;
  o.pb = 2;
  o.nice_len = level < 7 ? 32 : 64;
  o.mode = level < 5 ? LZMA_MODE_FAST : LZMA_MODE_NORMAL;
  o.mf = level < 5 ? LZMA_MF_HC4 : LZMA_MF_BT4;
  o.depth = 0;
  return o;
}

std::string Lzma2Raw(const uint8_t* data, size_t size, const lzma_options_lzma& options, std::string* error) {
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, const_cast<lzma_options_lzma*>(&options)},
                            {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) {
    *error = "cannot start the LZMA2 packer (out of memory?)";
    return "";
  }
  // Room for the worst case (stored chunks: 3 bytes per 64 KiB) from the start.
  std::string out(size + size / 16384 + 64, '\0');
  strm.next_in = data;
  strm.avail_in = size;
  size_t used = 0;
  lzma_ret rc = LZMA_OK;
  while (rc == LZMA_OK) {
    // Full output without the end reached: more room is made, and the pointer is taken anew since
    // resizing may move the buffer.
    if (used == out.size()) out.resize(out.size() * 2);
    strm.next_out = reinterpret_cast<uint8_t*>(&out[used]);
    strm.avail_out = out.size() - used;
    rc = lzma_code(&strm, LZMA_FINISH);
    used = out.size() - strm.avail_out;
  }
  lzma_end(&strm);
  if (rc != LZMA_STREAM_END) {
    *error = "the LZMA2 packer failed (out of memory?)";
    return "";
  }
  out.resize(used);
  error->clear();
  return out;
}

}  // namespace

PackSettings SettingsFor(int level, uint64_t expectedBytes, unsigned threads) {
  PackSettings s;
  s.level = level >= 0 && level <= 9 ? level : 5;
  if (s.level == 0) {
    s.blockSize = 4 * kMiB;
    return s;
  }
  s.dictionary = LevelDictionary(s.level);
  const uint64_t most = std::max<uint64_t>(kMiB, uint64_t{s.dictionary} * 4);
  // An even share per thread, rounded up to whole MiB: 100 MiB over 8 threads gives 13 MiB blocks.
  // At level 5 the limit is 64 MiB, four dictionaries.
  const uint64_t share = (expectedBytes / std::max(1u, threads) + kMiB - 1) / kMiB * kMiB;
  s.blockSize = static_cast<size_t>(std::clamp<uint64_t>(share, kMiB, most));
  return s;
}

bool StoresOnly(const PackSettings& s) { return s.level == 0; }

unsigned ThreadsWithinMemory(const PackSettings& s, unsigned threads) {
  // Counts an input and an output buffer per thread, plus the encoder's own memory when packing.
  uint64_t each = 2 * uint64_t{s.blockSize};
  if (!StoresOnly(s)) {
    lzma_options_lzma o = OptionsFor(s.level, BlockDictionary(s));
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, &o}, {LZMA_VLI_UNKNOWN, nullptr}};
    const uint64_t coder = lzma_raw_encoder_memusage(filters);
    if (coder != UINT64_MAX) each += coder;
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return threads;
  // A quarter of physical memory is the budget: with 1 GiB and stored 4 MiB blocks, 256 / 8 allows
  // 32 threads. At least one is granted.
  const uint64_t budget = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 4;
  return static_cast<unsigned>(std::clamp<uint64_t>(budget / each, 1, std::max(1u, threads)));
}

uint32_t BlockDictionary(const PackSettings& s) {
  // A dictionary larger than the block could never fill, and would only cost memory.
  return static_cast<uint32_t>(std::max<uint64_t>(kMinDictionary, std::min<uint64_t>(s.dictionary, s.blockSize)));
}

// Rounds up to the next size that can be expressed: 13 MiB lies above property 23 (12 MiB), so 24
// (16 MiB) is returned.
uint8_t Lzma2DictionaryProperty(uint32_t dictionary) {
  // Property p stands for (2 | (p & 1)) << (p / 2 + 11); 40 for 4 GiB - 1.
  for (uint8_t p = 0; p < 40; ++p)
    if ((uint64_t{2} | (p & 1)) << (p / 2 + 11) >= dictionary) return p;
  return 40;
}

std::string PackBlock(const uint8_t* data, size_t size, const PackSettings& s, std::string* error) {
  if (StoresOnly(s)) {
    error->clear();
    return std::string(reinterpret_cast<const char*>(data), size);
  }
  std::string out = Lzma2Raw(data, size, OptionsFor(s.level, BlockDictionary(s)), error);
  if (error->empty() && (out.empty() || static_cast<uint8_t>(out.back()) != kLzma2EndMarker)) *error = "LZMA2 stream without its end";
  if (!error->empty()) return "";
  // The end marker is cut off so that packed blocks can be joined into one stream; a single marker
  // must follow the last. Empty input therefore gives an empty result with no error, so callers
  // must look at error, not at the length.
  out.pop_back();
  return out;
}

// Unlike PackBlock, keeps the end marker, so the result is a full stream. The dictionary fits the
// data, from 4 KiB to 16 MiB, and is returned for the coder's property.
std::string PackWhole(const uint8_t* data, size_t size, uint32_t* dictionary, std::string* error) {
  *dictionary = static_cast<uint32_t>(std::clamp<uint64_t>(size, kMinDictionary, LevelDictionary(5)));
  return Lzma2Raw(data, size, OptionsFor(5, *dictionary), error);
}

}  // namespace anyarc::sevenz
