/*
 * Looks settings up by scanning the lines from the top on each call, with no index or state kept.
 * FindIniValue does the search, and the two getters turn its raw text into a number or a trimmed
 * string. Section headings play no part: a line without "=" is passed over.
 */
#include "cfg/ini_lookup.h"

namespace cfg {

namespace {

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The name before "=" begins with `key`, ASCII letters in either case. Compared in
// place: start-up looks up every setting in every line.
bool NameStartsWith(std::string_view name, std::string_view key) {
  // This check also keeps the loop below from indexing past the end of a short name.
  if (name.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (UpperLetter(name[i]) != UpperLetter(key[i])) return false;
  return true;
}

}  // namespace

// Later "=" signs belong to the value. When nothing matches, *value is left untouched. The name is
// not trimmed, so a line indented with a blank does not match.
bool FindIniValue(const std::vector<std::string>& lines, std::string_view key,
                  std::string* value) {
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (!NameStartsWith(std::string_view(line).substr(0, eq), key)) continue;
    *value = line.substr(eq + 1);
    return true;
  }
  return false;
}

int16_t IniNumberValue(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  // Long digit runs must not overflow: keep the value bounded, then wrap to 16 bits.
  constexpr int64_t kCap = int64_t{1} << 40;
  int64_t n = 0;
  if (i < v.size() && v[i] == '&') {
    // Skips "&" and the character after it; a lone "&" leaves no digits and gives 0.
    for (i += 2; i < v.size(); ++i) {
      const char c = v[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      n = n * 16 + d;
      if (n > kCap) n %= 65536;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(n & 0xFFFF));
  }
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = n * 10 + (v[i] - '0');
    // Taking the remainder leaves the low 16 bits of the final result unchanged, since only the
    // value modulo 65536 counts.
    if (n > kCap) n %= 65536;
  }
  if (negative) n = -n;
  // Values above 32767 turn negative: 40000 gives -25536, and 70000 gives 4464.
  return static_cast<int16_t>(static_cast<uint16_t>(n & 0xFFFF));
}

int16_t GetIniNumber(const std::vector<std::string>& lines, std::string_view key) {
  std::string value;
  // A caller cannot tell a missing key from one set to 0.
  if (!FindIniValue(lines, key, &value)) return 0;
  return IniNumberValue(value);
}

std::string GetIniString(const std::vector<std::string>& lines, std::string_view key) {
  std::string value;
  if (!FindIniValue(lines, key, &value)) return {};
  while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.pop_back();
  return value;
}

}  // namespace cfg
