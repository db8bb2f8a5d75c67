/*
 * Trims and cleans text and converts between numbers and their written form, without failing on
 * bad input: unreadable numbers become 0 and integers too large stop at a limit.
 */
#include "dbase/dbf_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dbase {

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string ControlsToBlanks(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (uint8_t(c) < 32) c = ' ';
  return out;
}

void UpperInPlace(std::string* s) {
  for (char& c : *s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
}

int16_t ReadInteger(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  // Digits are still consumed but no longer added once v passes 100000, so v cannot overflow yet
  // stays beyond the 16-bit range. 9999999999 stops at 999999 and ends as 32767.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    if (v <= 100000) v = v * 10 + (s[i] - '0');
  if (negative) v = -v;
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return int16_t(v);
}

double ReadNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // Only characters checked here reach strtod, which would otherwise also accept forms such as
  // hexadecimal or "inf". A D exponent is rewritten, so 1.5D2 becomes 1.5e2 and gives 150.
  std::string t;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
  size_t digits = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) t += s[i];
  if (i < s.size() && s[i] == '.') {
    t += s[i++];
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) t += s[i];
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    std::string e = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
    size_t expDigits = 0;
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9' && expDigits < 6; ++j, ++expDigits)
      e += s[j];
    // An E without digits behind it is dropped, so 12E reads as 12.
    if (expDigits > 0) t += e;
  }
  double v = std::strtod(t.c_str(), nullptr);
  return std::isfinite(v) ? v : 0;
}

std::string FormatNumber(double v, bool signBlank) {
  if (!std::isfinite(v) || v == 0) v = 0;  // also turns -0 into 0
  char buf[40];
  // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3. From 1E15 upwards this format
  // switches to an exponent, as in 1e+15.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string out = buf;
  if (v >= 0 && signBlank) out.insert(out.begin(), ' ');
  return out;
}

}  // namespace dbase
