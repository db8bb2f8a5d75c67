/*
 * Turns the stored bytes of a field into readable text. FieldValue decodes by type and format into
 * Unicode, fetching memo text where the field points to it. FieldDisplayText and FieldReportText
 * pass plain text fields through more directly and use FieldValue for the rest, the first encoding
 * for a display page and the second reducing the result to ASCII. The binary decoders expect the
 * exact width, which FieldValue checks before calling them.
 */
#include "dbase/dbf_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbase/dbf_code_page.h"
#include "dbase/dbf_memo.h"

namespace dbase {
namespace {

uint32_t Le32(std::string_view b) {
  return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
         uint32_t(uint8_t(b[3])) << 24;
}

uint64_t Le64(std::string_view b) { return uint64_t(Le32(b)) | uint64_t(Le32(b.substr(4))) << 32; }

uint64_t Be(std::string_view b) {
  uint64_t v = 0;
  for (char c : b) v = v << 8 | uint8_t(c);
  return v;
}

std::u32string Ascii(std::string_view s) { return std::u32string(s.begin(), s.end()); }

// dBASE 7 keeps numbers big-endian with the sign bit flipped, so that they sort as
// bytes; a negative double has all its bits flipped.
double Dbase7Double(std::string_view b) {
  uint64_t u = Be(b);
  // 1.0 is stored as BFF0 and zeros; its top bit is set, so flipping that bit gives 3FF0. -1.0 is
  // stored as 400F followed by F digits; the top bit is clear, so inverting everything gives BFF0
  // and zeros.
  u = (u & 0x8000000000000000ull) ? u ^ 0x8000000000000000ull : ~u;
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// Days since 1970-01-01 -> year, month, day (proleptic Gregorian).
void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
  // Moves day 0 to 1 March of year 0. With years starting in March the leap day comes last, and
  // the month arithmetic needs no leap-year case.
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down to the right
  // 400-year era.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Day 0 of the input gives day 306 of the March year and month 10,
  // which is January; January and February belong to the next calendar year, hence 1970 instead of
  // 1969.
  const int64_t mp = (5 * doy + 2) / 153;
  *d = int(doy - (153 * mp + 2) / 5 + 1);
  *m = int(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

// A Julian day number and milliseconds into the day; the year must stay in 1-9999.
std::string DateTimeText(int64_t julianDay, int64_t ms) {
  constexpr int64_t kJulianOf1970 = 2440588;
  // Milliseconds of a full day or more carry over into the date, so the hour printed below stays
  // under 24.
  int64_t days = julianDay - kJulianOf1970 + ms / 86400000;
  ms %= 86400000;
  int64_t y;
  int m, d;
  CivilFromDays(days, &y, &m, &d);
  if (y < 1 || y > 9999) return "?";
  int64_t s = ms / 1000;
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", int(y), m, d,
                        int(s / 3600), int(s / 60 % 60), int(s % 60));
  // Milliseconds are written as six digits: 5 becomes .005000. A whole second gets no fraction.
  if (ms % 1000) std::snprintf(buf + n, sizeof buf - size_t(n), ".%06d", int(ms % 1000) * 1000);
  return buf;
}

std::string CurrencyText(int64_t v) {
  const bool negative = v < 0;
  // Negating as unsigned also works for the lowest 64-bit value, whose positive counterpart does
  // not fit int64_t.
  const uint64_t a = negative ? 0 - uint64_t(v) : uint64_t(v);
  // The stored integer counts ten-thousandths: 1234500 splits into 123 and 4500 and prints as
  // 123.45, while 10000 prints as 1.
  std::string out = (negative ? "-" : "") + std::to_string(a / 10000);
  std::string fraction = std::to_string(a % 10000);
  fraction.insert(0, 4 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

std::string Hex(std::string_view b) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (char c : b) out += {kDigits[uint8_t(c) >> 4], kDigits[uint8_t(c) & 15]};
  return out;
}

bool AllBlank(std::string_view b) { return b.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::string ShortestDouble(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[40];
  // Without a precision, to_chars gives the fewest digits that read back as the same double. Those
  // digits are then laid out anew below.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  size_t e = sci.find('e');
  int exponent = std::atoi(sci.c_str() + e + 1);
  std::string digits;
  bool negative = sci[0] == '-';
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  std::string out = negative ? "-" : "";
  // 1500 has digits 15 and exponent 3 and becomes 1500.0; 0.00012 has exponent -4 and gets three
  // zeros after the point. Exponents outside this range keep the scientific form, such as 1e+16.
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (size_t(exponent) + 1 >= digits.size()) {
      out += digits + std::string(size_t(exponent) + 1 - digits.size(), '0') + ".0";
    } else {
      out += digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char ex[16];
  std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + ex;
}

std::u32string FieldValue(const DbfTable& t, const DbfField& f, std::string_view b) {
  const bool d7 = t.format == DbfFormat::kDbase7;
  if (IsMemoField(t, f)) {
    // Without the memo file only the block number is left. In a four-byte field it is binary and
    // would show as garbage, so the result is empty; otherwise the stored characters are shown.
    if (t.memo.missing) return b.size() == 4 ? std::u32string() : Ascii(b);
    MemoText memo = ReadMemo(t, MemoBlock(b));
    if (!memo.present) return {};
    if (memo.binary || f.type != 'M')
      return Ascii("(binary, " + std::to_string(memo.bytes.size()) + " bytes)");
    return DecodeText(memo.bytes, t.codePage);
  }
  switch (f.type) {
    case 'I':
    case '+':
      // A field of unexpected width is not decoded as a number; it leaves the switch and is shown
      // as text. The same holds for the eight-byte types below.
      if (b.size() != 4) break;
      // dBASE 7 integers are big-endian with the sign bit flipped: 80 00 00 05 gives 5.
      return Ascii(std::to_string(int32_t(d7 ? uint32_t(Be(b)) ^ 0x80000000u : Le32(b))));
    case 'B':
    case 'O':
      if (b.size() != 8) break;
      if (d7) return Ascii(ShortestDouble(Dbase7Double(b)));
      {
        uint64_t u = Le64(b);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return Ascii(ShortestDouble(d));
      }
    case 'Y':
      if (b.size() != 8) break;
      return Ascii(CurrencyText(int64_t(Le64(b))));
    case 'T':
    case '@':
      if (b.size() != 8) break;
      if (AllBlank(b)) return {};
      if (d7) {
        double ms = Dbase7Double(b);
        // Written as a negated range so that NaN is refused too. The upper bound keeps the
        // conversion to int64_t within range, and a value under one day counts as empty.
        if (!(ms >= 86400000.0 && ms < 1e16)) return {};
        int64_t whole = int64_t(ms);
        return Ascii(DateTimeText(whole / 86400000, whole % 86400000));
      }
      if (Le32(b) == 0) return {};
      return Ascii(DateTimeText(Le32(b), Le32(b.substr(4))));
    case '0':
    case 'Q':
      return Ascii(Hex(b));
    default:
      break;
  }
  if (f.type == 'C' || f.type == 'V' || f.type == 'M') return DecodeText(b, t.codePage);
  return DecodeText(b, 0);
}

std::string FieldDisplayText(const DbfTable& t, const DbfField& f, std::string_view b,
                             int displayPage) {
  const bool text = f.type == 'C' || f.type == 'V';
  if (text) return ToDisplay(b, t.codePage, displayPage);
  if (!IsMemoField(t, f) && std::strchr("NFDL", f.type)) return std::string(b);
  std::u32string value = FieldValue(t, f, b);
  // Line breaks become blanks one for one, so a memo stays on a single line.
  for (char32_t& c : value)
    if (c == U'\r' || c == U'\n') c = U' ';
  return EncodeForDisplay(value, displayPage);
}

std::string FieldReportText(const DbfTable& t, const DbfField& f, std::string_view b) {
  // The dBASE III and IV family returns here with the stored bytes, so its memo fields report
  // their block number and not the memo text.
  if (t.format == DbfFormat::kDbase3 || std::strchr("CNFDL", f.type)) return std::string(b);
  if (IsMemoField(t, f) && !t.memo.missing) {
    MemoText memo = ReadMemo(t, MemoBlock(b));
    if (memo.present && !memo.binary && f.type == 'M') {
      for (char& c : memo.bytes)
        if (c == '\r' || c == '\n') c = ' ';
      // These are the memo's own bytes in the table's code page, unlike the path below, where each
      // character outside ASCII becomes a question mark.
      return memo.bytes;
    }
  }
  std::string out;
  for (char32_t c : FieldValue(t, f, b)) out.push_back(c < 128 ? char(c) : '?');
  return out;
}

bool IsNumericField(const DbfField& f) { return std::strchr("NFIBYO+", f.type) != nullptr; }

}  // namespace dbase
