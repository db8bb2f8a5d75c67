/*
 * Converts between bytes and characters for a given display page: 437 through the Cp437 functions,
 * 852 and 866 through tables of their upper 128 codes.
 */
#include "platform/con/display_code_page.h"

#include <atomic>

#include "platform/con/text_screen.h"

namespace con {
namespace {

#include "platform/con/display_code_page_tables.inc"

std::atomic<int> gPage{437};

// Null for 437 as well as for unknown pages, so SetDisplayCodePage tests 437 separately.
const char16_t* UpperHalf(int page) {
  return page == 852 ? kUpper852 : page == 866 ? kUpper866 : nullptr;
}

}  // namespace

bool SetDisplayCodePage(int page) {
  if (page != 437 && !UpperHalf(page)) return false;
  gPage = page;
  return true;
}

int DisplayCodePage() { return gPage; }

char32_t DisplayGlyph(int page, uint8_t ch) {
  const char16_t* upper = UpperHalf(page);
  return ch >= 128 && upper ? upper[ch - 128] : Cp437ToUnicode(ch);
}

int UnicodeToDisplay(int page, char32_t cp) {
  if (cp < 128) return int(cp);
  const char16_t* upper = UpperHalf(page);
  if (!upper) {
    int b = UnicodeToCp437(cp);
    // 0 can only mean no match here, since character 0 has already returned above.
    return b ? b : -1;
  }
  for (int i = 0; i < 128; ++i)
    if (upper[i] == cp) return 128 + i;
  return -1;
}

}  // namespace con
