// Any bytes as a row of a UTF-8 view: tab expansion, the cells of the row and the
// bytes that fit a width, drawing it from any character, and Find in it agree with
// each other and stay inside the row.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/con/virtual_console.h"
#include "uni/utf8.h"
#include "view/utf8_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static con::VirtualConsole console;
  con::SetActive(&console);
  if (size < 2) return 0;
  // The first byte: tab spacing and where drawing starts; the second: the length of
  // the search term taken from the text's end.
  const int tab = 1 + data[0] % 16;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t termBytes = std::min<size_t>(data[1] % 8, input.size());
  const std::string_view text = input.substr(0, input.size() - termBytes);
  const std::string row = view::ExpandTabsUtf8(text, tab);
  const int cells = view::RowCells(row), chars = view::RowChars(row);
  if (cells < chars || cells > 2 * chars) std::abort();
  size_t last = 0;
  for (int width = 0; width <= cells + 2; width += 1 + width / 8) {
    const size_t fit = view::BytesInCells(row, width);
    if (fit > row.size() || fit < last) std::abort();
    if (view::RowCells(row.substr(0, fit)) > width) std::abort();
    last = fit;
  }
  if (view::BytesInCells(row, cells) != row.size()) std::abort();
  const int first = 1 + data[0] / 16 * (chars / 16 + 1);
  view::ShowUtf8Rows(&row, 1, first, 78, 7);
  const std::string term = uni::FoldForFind(input.substr(input.size() - termBytes));
  for (int start = 1; !term.empty() && start <= chars + 1;) {
    const view::Utf8Match m = view::FindUtf8TermInRow(row, term, data[1] & 0x80, start);
    if (m.charCol == 0) break;
    if (m.charCol < start || m.chars < 1 || m.charCol + m.chars - 1 > chars) std::abort();
    start = m.charCol + 1;
  }
  return 0;
}
