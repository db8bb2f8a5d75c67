// The code page the screen's character bytes are shown in. The PC shows page 437
// unless a program loads another display page (as code page switching does); pages
// 852 and 866 keep the line-drawing characters of 437 in their places.
#pragma once

#include <cstdint>

namespace con {

// 437, 852 or 866; false (and no change) for any other page.
bool SetDisplayCodePage(int page);
int DisplayCodePage();

// A byte's character in a display page (bytes below 128 as in page 437).
char32_t DisplayGlyph(int page, uint8_t ch);
// The byte that shows the character in a display page; -1 when the page has none.
int UnicodeToDisplay(int page, char32_t cp);

}  // namespace con
