// Any pattern against any text: compiling, the line searches and the many-line
// filter must never crash, hang or report a match outside the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pattern/pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\0');
  const std::string_view expr = all.substr(0, cut);
  const std::string_view text = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
  const pattern::Pattern p(expr);
  if (!p.ok()) return 0;
  const size_t nl = text.find('\n');
  const std::string_view line = text.substr(0, nl);
  for (const pattern::Match m : {p.First(line), p.First(line, line.size() / 2), p.Last(line)})
    if (m.found() && m.at + m.length > line.size()) std::abort();
  std::vector<int> all_atoms;
  for (size_t i = 0; i < p.Atoms().size(); ++i) all_atoms.push_back(static_cast<int>(i));
  if (p.AnyLine(text) && !p.Passes(all_atoms)) std::abort();
  return 0;
}
