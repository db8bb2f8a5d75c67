/*
 * Converts stored member names to UTF-8 through iconv and falls back to the unchanged bytes
 * whenever that cannot be done. StoredNameToUtf8 ties the steps together: valid UTF-8 passes
 * through, and other names are read in the code page that NameCodePage takes from the environment.
 */
#include "common/name_codepage.h"

#include <iconv.h>

#include <cstdlib>
#include <cstring>

namespace common {

int NameCodePage(int fallback) {
  const char* v = std::getenv(kNameCodePageVariable);
  if (!v || !*v) return fallback;
  if (strcasecmp(v, "utf-8") == 0 || strcasecmp(v, "utf8") == 0) return 0;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  // The whole value must be a number: "850" is taken, "850x" gives the fallback.
  return end && *end == 0 && n >= 0 && n < 100000 ? static_cast<int>(n) : fallback;
}

bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte calls for; 9 marks a byte that cannot
    // start a character.
    size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    if (n == 9 || (n > 0 && c < 0xC2 && n == 1) || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

std::string NameToUtf8(std::string_view bytes, int codePage) {
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii || codePage <= 0) return std::string(bytes);
  const std::string from = codePage == 932 ? "CP932" : "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string in(bytes), out(bytes.size() * 4 + 8, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  const size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // One bad or cut-off character rejects the whole conversion, so a name is never half converted.
  if (rc == static_cast<size_t>(-1) || il != 0) return std::string(bytes);
  out.resize(out.size() - ol);
  return out;
}

std::string StoredNameToUtf8(std::string_view stored) {
  if (IsUtf8(stored)) return std::string(stored);
  constexpr int kDosCodePage = 437;
  // Read once, at the first name that is not UTF-8; later changes of the variable have no effect
  // in this run.
  static const int page = NameCodePage(kDosCodePage);
  return NameToUtf8(stored, page);
}

}  // namespace common
