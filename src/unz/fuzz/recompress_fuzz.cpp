// Any bytes as the edited text of a compressed file going back: written in each format
// that has a writer, through reads of uneven sizes, and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "unz/recompress.h"
#include "unz/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte: the format and the size of the pieces the reader hands over.
  const unz::Format formats[] = {unz::Format::kGzip, unz::Format::kBzip2, unz::Format::kXz, unz::Format::kZstd};
  const unz::Format format = formats[data[0] % 4];
  const size_t piece = 1 + (data[0] >> 2) * 97;
  const char* text = reinterpret_cast<const char*>(data) + 1;
  const size_t textSize = size - 1;
  size_t at = 0;
  std::string packed;
  const unz::Result r = unz::Compress(
      format,
      [&](char* buf, size_t n) -> int64_t {
        const size_t take = std::min({n, piece, textSize - at});
        std::memcpy(buf, text + at, take);
        at += take;
        return static_cast<int64_t>(take);
      },
      [&](const char* buf, size_t n) {
        packed.append(buf, n);
        return true;
      });
  if (r != unz::Result::kDone || at != textSize) std::abort();
  size_t from = 0;
  std::string back;
  const unz::Outcome o = unz::Decompress(
      format,
      [&](char* buf, size_t n) -> int64_t {
        const size_t take = std::min({n, piece, packed.size() - from});
        std::memcpy(buf, packed.data() + from, take);
        from += take;
        return static_cast<int64_t>(take);
      },
      [&](const char* buf, size_t n) {
        back.append(buf, n);
        return back.size() <= textSize;
      });
  if (o.result != unz::Result::kDone || back.size() != textSize ||
      (textSize && std::memcmp(back.data(), text, textSize) != 0))
    std::abort();
  return 0;
}
