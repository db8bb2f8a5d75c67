// Code pages of table text: the one a table's language driver byte names, decoding
// its bytes, and showing them in a display page of the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dbase {

// The code page a language driver byte names (437, 850, 1251 ..., 10000 and up for the
// Macintosh pages); 0 when the byte names none (0 itself, or an unknown value).
int CodePageOfDriver(uint8_t driver);
// A code page setting: "1251", "cp1251" or "CP1251"; 0 when empty or unknown.
int ParseCodePage(std::string_view text);
// "cp1251", "mac_roman" ...; "none" for 0.
std::string CodePageName(int page);
// Pages with several bytes per character (932, 936, 949, 950): their text cannot be
// shown on the screen and stays as stored.
bool IsMultiBytePage(int page);

// The text of the bytes in a code page, as UTF-32. Page 0 (and a multi-byte page)
// reads the bytes as page 437, the screen's own; a byte the page leaves undefined
// becomes U+FFFD.
std::u32string DecodeText(std::string_view bytes, int page);

// The display page that shows a code page's letters: 866 for the Cyrillic pages, 852
// for the Central European ones, 437 for all others.
int DisplayPageFor(int page);
// The bytes that show the text in a display page; a character the page lacks is "?".
std::string EncodeForDisplay(std::u32string_view text, int displayPage);
// Bytes of a code page as a display page shows them (the same bytes when nothing
// needs changing: page 0, or a page equal to the display page).
std::string ToDisplay(std::string_view bytes, int page, int displayPage);

std::string ToUtf8(std::u32string_view text);

}  // namespace dbase
