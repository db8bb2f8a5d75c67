// Any bytes as text: detection, clusters, counts and folding must never read past the
// end, hang or disagree with each other.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "uni/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  uni::LooksLikeUtf8(text, true);
  uni::LooksLikeUtf8(text, false);
  int64_t chars = 0;
  for (size_t i = 0; i < text.size();) {
    const uni::Cluster c = uni::NextCluster(text, i);
    if (c.end <= i || c.end > text.size() || c.width < 1 || c.width > 2) std::abort();
    i = c.end;
    ++chars;
  }
  if (uni::CharCount(text, text.size()) != chars) std::abort();
  if (uni::ByteOfChar(text, chars) != text.size()) std::abort();
  uni::FoldForFind(text);
  return 0;
}
