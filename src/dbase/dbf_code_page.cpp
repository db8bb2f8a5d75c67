/*
 * Turns table text from its stored code page into bytes for one of the three display pages, going
 * through UTF-32 in between. The page number comes from a table's driver byte or from a typed
 * setting, and 0 stands for no page throughout. Bytes below 128 decode to themselves; the upper
 * half comes from a page table or from the screen's own glyphs. Multi-byte pages are recognised
 * but not converted for display.
 */
#include "dbase/dbf_code_page.h"

#include "dbase/dbf_code_page_tables.h"
#include "platform/con/display_code_page.h"
#include "platform/con/text_screen.h"

namespace dbase {
namespace {

// Language driver byte -> code page (the table the common dBASE readers share).
struct Driver {
  uint8_t id;
  uint16_t page;
};
constexpr Driver kDrivers[] = {
    {0x01, 437},   {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},
    {0x0A, 850},   {0x0B, 437},   {0x0D, 437},   {0x0E, 850},   {0x0F, 437},  {0x10, 850},
    {0x11, 437},   {0x12, 850},   {0x13, 932},   {0x14, 850},   {0x15, 437},  {0x16, 850},
    {0x17, 865},   {0x18, 437},   {0x19, 437},   {0x1A, 850},   {0x1B, 437},  {0x1C, 863},
    {0x1D, 850},   {0x1F, 852},   {0x22, 852},   {0x23, 852},   {0x24, 860},  {0x25, 850},
    {0x26, 866},   {0x37, 850},   {0x40, 852},   {0x4D, 936},   {0x4E, 949},  {0x4F, 950},
    {0x50, 874},   {0x57, 1252},  {0x58, 1252},  {0x59, 1252},  {0x64, 852},  {0x65, 866},
    {0x66, 865},   {0x67, 861},   {0x6A, 737},   {0x6B, 857},   {0x78, 950},  {0x79, 949},
    {0x7A, 936},   {0x7B, 932},   {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256}, {0xC8, 1250},
    {0xC9, 1251},  {0xCA, 1254},  {0xCB, 1253},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006},
};

const char16_t* UpperHalf(int page) {
  // A null result is normal: it tells DecodeText to use the screen glyphs instead.
  for (int i = 0; i < kCodePageTableCount; ++i)
    if (kCodePageTables[i].page == page) return kCodePageTables[i].upper;
  return nullptr;
}

bool IsDisplayPage(int page) { return page == 437 || page == 852 || page == 866; }

// The display pages count as known without a table, because DecodeText can read them through the
// screen's glyphs.
bool Known(int page) { return IsDisplayPage(page) || UpperHalf(page) || IsMultiBytePage(page); }

}  // namespace

int CodePageOfDriver(uint8_t driver) {
  // The entries are not in id order (0x96 follows 0xCB), so the search is linear. 0xC9 gives 1251;
  // 0 has no entry and gives 0.
  for (const Driver& d : kDrivers)
    if (d.id == driver) return d.page;
  return 0;
}

int ParseCodePage(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The prefix goes only when something follows it; a bare "cp" stays and fails the digit check
  // below.
  if (text.size() > 2 && (text[0] == 'c' || text[0] == 'C') && (text[1] == 'p' || text[1] == 'P'))
    text.remove_prefix(2);
  // At most five digits keep the number under 100000, so the sum below cannot overflow.
  if (text.empty() || text.size() > 5) return 0;
  int page = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    page = page * 10 + (c - '0');
  }
  return Known(page) ? page : 0;
}

std::string CodePageName(int page) {
  switch (page) {
    case 0: return "none";
    case 10000: return "mac_roman";
    case 10006: return "mac_greek";
    case 10007: return "mac_cyrillic";
    case 10029: return "mac_latin2";
    default: return "cp" + std::to_string(page);
  }
}

bool IsMultiBytePage(int page) {
  return page == 932 || page == 936 || page == 949 || page == 950;
}

std::u32string DecodeText(std::string_view bytes, int page) {
  std::u32string out;
  out.reserve(bytes.size());
  const char16_t* upper = UpperHalf(page);
  // Used only when the page has no table: 866 reads as itself, while 0 falls back to 437.
  const int display = IsDisplayPage(page) ? page : 437;
  for (char c : bytes) {
    // char may be signed, so without the cast a byte such as 0xE0 could be negative and pass as
    // less than 128.
    uint8_t b = uint8_t(c);
    if (b < 128) out.push_back(b);
    else if (upper) out.push_back(upper[b - 128]);
    else out.push_back(con::DisplayGlyph(display, b));
  }
  return out;
}

int DisplayPageFor(int page) {
  switch (page) {
    case 866: case 1251: case 10007: return 866;
    case 852: case 1250: case 10029: return 852;
    default: return 437;
  }
}

std::string EncodeForDisplay(std::u32string_view text, int displayPage) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    // A negative result means that the display page has no such character.
    int b = con::UnicodeToDisplay(displayPage, cp);
    out.push_back(b < 0 ? '?' : char(b));
  }
  return out;
}

std::string ToDisplay(std::string_view bytes, int page, int displayPage) {
  if (page == 0 || page == displayPage || IsMultiBytePage(page)) return std::string(bytes);
  // Pure ASCII text skips the round trip through UTF-32.
  bool ascii = true;
  for (char c : bytes) ascii = ascii && uint8_t(c) < 128;
  if (ascii) return std::string(bytes);
  return EncodeForDisplay(DecodeText(bytes, page), displayPage);
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) con::AppendUtf8(cp, &out);
  return out;
}

}  // namespace dbase
