// The packing of a 7z archive's solid stream: LZMA2 cut into blocks that each start
// with a dictionary reset, so that the blocks are packed on several threads at once and
// their chunks still join into one LZMA2 stream (as multi-threaded LZMA2 encoders do).
// Level 0 stores the bytes (the copy coder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace anyarc::sevenz {

struct PackSettings {
  int level = 5;               // 0 stores; 1-9 as the usual 7z levels
  uint32_t dictionary = 0;     // the level's dictionary size
  size_t blockSize = 0;        // bytes of the solid stream per independently packed block
};

// The usual settings of `level` (0-9; anything else is the default 5) for a solid
// stream of about `expectedBytes` packed on `threads` threads: blocks small enough to
// keep every thread busy, never under 1 MiB nor over four dictionaries.
PackSettings SettingsFor(int level, uint64_t expectedBytes, unsigned threads);

// At most `threads`, fewer when that many packers (each with its block, its output
// and its match finder) would take more than a quarter of the machine's memory.
unsigned ThreadsWithinMemory(const PackSettings& s, unsigned threads);

// The coder's 7z method id and properties.
bool StoresOnly(const PackSettings& s);
uint8_t Lzma2DictionaryProperty(uint32_t dictionary);
// The dictionary a block actually uses (never more than the block needs).
uint32_t BlockDictionary(const PackSettings& s);

// One block packed: LZMA2 chunks beginning with a dictionary reset and without the end
// marker (the stream's single end marker, kEndMarker, follows the last block), or the
// bytes as they are when storing. "" in *error, or what failed.
std::string PackBlock(const uint8_t* data, size_t size, const PackSettings& s, std::string* error);
constexpr uint8_t kLzma2EndMarker = 0x00;

// A small stream packed whole as one LZMA2 stream with its end marker (the header),
// with the dictionary it used in *dictionary.
std::string PackWhole(const uint8_t* data, size_t size, uint32_t* dictionary, std::string* error);

}  // namespace anyarc::sevenz
