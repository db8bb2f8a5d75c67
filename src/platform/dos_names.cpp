/*
 * Turns names, masks and paths into the fixed forms in which DOS compares and stores them, and
 * makes short aliases for host names that do not fit. Names and masks are laid out in the same 11
 * positions, so a match is a plain comparison position by position. An alias joins a readable
 * prefix to a hash of the whole host name and is tried again until the caller's collection of
 * taken names has no clash. Paths are qualified as text alone, without a look at the disk. Letter
 * case is changed for ASCII only, so the locale has no influence.
 */
#include "dos_names.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace dos {
namespace {

// Characters DOS accepts in a name besides letters and digits. Bytes above 127 are
// left out on purpose: host names are UTF-8, and shown as code page 437 they would
// turn into other characters, so such names get aliases instead.
bool IsNameChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '`': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

bool AllNameChars(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return IsNameChar(c); });
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The 11-character directory-entry form: name padded to 8, extension to 3.
std::string EntryForm(std::string_view name) {
  // "readme.md" becomes "README", two blanks, "MD" and one blank; longer parts are cut to their
  // width.
  std::string out(11, ' ');
  // The split at the dot would leave these two without a base; "." would end up as eleven blanks.
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), out.begin());
    return out;
  }
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  for (size_t i = 0; i < base.size() && i < 8; ++i) out[i] = Upper(base[i]);
  for (size_t i = 0; i < ext.size() && i < 3; ++i) out[8 + i] = Upper(ext[i]);
  return out;
}

// A mask part: "*" fills the rest of the part with "?", the rest is cut to the width.
void MaskPart(std::string_view part, size_t width, char* dst) {
  for (size_t i = 0; i < width; ++i) {
    if (i >= part.size()) {
      dst[i] = ' ';
      continue;
    }
    if (part[i] == '*') {
      std::fill(dst + i, dst + width, '?');
      return;
    }
    dst[i] = Upper(part[i]);
  }
}

std::string MaskForm(std::string_view mask) {
  // A mask without a dot gets a blank extension, so "*" matches only names that have none, whereas
  // "*.*" becomes eleven "?" and matches those with and without one.
  std::string out(11, ' ');
  if (mask == "." || mask == "..") return EntryForm(mask);
  size_t dot = mask.rfind('.');
  std::string_view base = mask.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : mask.substr(dot + 1);
  MaskPart(base, 8, &out[0]);
  MaskPart(ext, 3, &out[8]);
  return out;
}

uint32_t Fnv1a(std::string_view s, uint32_t h = 2166136261u) {
  // The bytes are taken as unsigned so that UTF-8 names hash alike whether or not char is signed.
  // Passing an earlier result as `h` continues that hash.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool BadComponentChar(unsigned char c) {
  // "*" and "?" are not refused here, so QualifyPath accepts a mask as a component, as in
  // "C:\TMP\*.TXT".
  return c < 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '|' || c == ':';
}

}  // namespace

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool IsValid83(std::string_view name) {
  // Splitting at the first dot leaves a second one in the extension, where AllNameChars refuses
  // it: "A.B.C" fails, as do "A." (empty extension) and ".A" (empty base).
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8 || !AllNameChars(base)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= 3 && AllNameChars(ext);
}

bool IsDeviceName(std::string_view name) {
  // The extension does not count: "nul.txt" names the device just as "NUL" does.
  std::string base = UpperAscii(name.substr(0, name.find('.')));
  static const char* const kDevices[] = {"NUL",  "CON",  "PRN",  "AUX",  "LPT1", "LPT2",
                                         "LPT3", "COM1", "COM2", "COM3", "COM4"};
  for (const char* d : kDevices)
    if (base == d) return true;
  return false;
}

namespace {

// The base is at most 3 + 1 + 4 = 8 characters and the extension at most 3, so the result passes
// IsValid83. "My Notes.html" gives "MYN~", four hex digits and ".HTM". `isTaken` has to refuse a
// candidate sooner or later, or the loop does not end.
template <typename IsTaken>
std::string AliasOf(std::string_view hostName, IsTaken isTaken) {
  // Leading dots (hidden host files) carry no name; the extension is what follows the
  // last dot of the rest, so "page.html" keeps "HTM" and the viewer still knows it.
  std::string_view rest = hostName;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  size_t dot = rest.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? rest : rest.substr(0, dot);
  std::string_view extPart = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  std::string prefix, ext;
  for (char c : stem)
    if (IsNameChar(c) && c != '~' && prefix.size() < 3) prefix += Upper(c);
  for (char c : extPart)
    if (IsNameChar(c) && ext.size() < 3) ext += Upper(c);
  // A name written wholly in non-ASCII letters, or made of dots alone, leaves nothing for the
  // prefix.
  if (prefix.empty()) prefix = "_";

  // The hash takes the name as given, with its case and leading dots, so names that share a prefix
  // can still differ here. The first candidate does not depend on the other entries.
  uint32_t h = Fnv1a(hostName);
  for (uint32_t attempt = 0;; ++attempt) {
    uint32_t v = attempt == 0 ? h : Fnv1a(std::to_string(attempt), h);
    char hex[8];
    // Both halves are folded into 16 bits: 0x12345678 gives 0x1234 ^ 0x5678 = 444C. That is never
    // more than four digits, which fit `hex` with the terminator.
    std::snprintf(hex, sizeof hex, "%04X", unsigned((v >> 16) ^ (v & 0xFFFF)));
    std::string alias = prefix + "~" + hex;
    if (!ext.empty()) alias += "." + ext;
    if (!isTaken(alias)) return alias;
  }
}

}  // namespace

std::string MakeAlias(std::string_view hostName, const std::vector<std::string>& taken) {
  // Aliases are compared exactly and are in upper case, so a lower-case entry in `taken` does not
  // count as a clash.
  return AliasOf(hostName, [&](const std::string& a) {
    return std::find(taken.begin(), taken.end(), a) != taken.end();
  });
}

std::string MakeAlias(std::string_view hostName, const std::unordered_set<std::string>& taken) {
  return AliasOf(hostName, [&](const std::string& a) { return taken.count(a) != 0; });
}

bool MatchMask(std::string_view name83, std::string_view mask) {
  std::string n = EntryForm(name83);
  std::string m = MaskForm(mask);
  for (size_t i = 0; i < 11; ++i)
    if (m[i] != '?' && m[i] != n[i]) return false;
  return true;
}

char PathDrive(std::string_view path, char currentDrive) {
  if (path.size() >= 2 && path[1] == ':') {
    char d = Upper(path[0]);
    return (d >= 'A' && d <= 'Z') ? d : 0;
  }
  // The current drive is not checked for being a letter here; QualifyPath checks the range of what
  // it gets back.
  return Upper(currentDrive);
}

bool QualifyPath(std::string_view path, char currentDrive, std::string_view currentDirOfDrive,
                 std::string* out) {
  // With drive C and current directory "\WORK\SRC", "..\new.txt" starts from the parts WORK and
  // SRC, drops SRC and gives "C:\WORK\NEW.TXT". `currentDirOfDrive` has to belong to the drive the
  // path names, and *out is written only on success.
  if (path.empty()) return false;
  char drive = PathDrive(path, currentDrive);
  if (drive < 'A' || drive > 'Z') return false;
  std::string rest(path.size() >= 2 && path[1] == ':' ? path.substr(2) : path);
  std::replace(rest.begin(), rest.end(), '/', '\\');

  std::vector<std::string> parts;
  auto split = [](std::string_view s, std::vector<std::string>* into) {
    size_t start = 0;
    while (start <= s.size()) {
      size_t end = s.find('\\', start);
      if (end == std::string_view::npos) end = s.size();
      into->emplace_back(s.substr(start, end - start));
      start = end + 1;
    }
  };
  std::vector<std::string> given;
  if (rest.empty()) {
    // "D:" alone is the drive's current directory
  } else {
    split(rest, &given);
    // A leading "\" produces an empty first part. "\" alone produces two; this removes one and the
    // trailing rule below the other, which leaves the root.
    if (rest.front() == '\\') given.erase(given.begin());
    else {
      std::vector<std::string> cur;
      std::string_view dir = currentDirOfDrive;
      while (!dir.empty() && (dir.front() == '\\' || dir.front() == '/')) dir.remove_prefix(1);
      if (!dir.empty()) split(dir, &cur);
      for (auto& c : cur) parts.push_back(UpperAscii(c));
    }
    if (!given.empty() && given.back().empty()) given.pop_back();  // one trailing "\"
  }
  if (rest.empty()) {
    std::string_view dir = currentDirOfDrive;
    while (!dir.empty() && dir.front() == '\\') dir.remove_prefix(1);
    if (!dir.empty()) split(dir, &given);
  }
  for (const std::string& c : given) {
    // An empty part left at this point comes from a doubled "\", as in "A\\B".
    if (c.empty()) return false;
    if (c == ".") continue;
    if (c == "..") {
      // At the root ".." has nothing to remove and stays there.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    // "." and ".." were handled above, so this refuses names of three or more dots.
    if (c.find_first_not_of('.') == std::string::npos) return false;
    if (std::any_of(c.begin(), c.end(), [](char ch) { return BadComponentChar(ch); })) return false;
    parts.push_back(UpperAscii(c));
  }
  std::string q;
  q += drive;
  q += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) q += '\\';
    q += parts[i];
  }
  *out = q;
  return true;
}

}  // namespace dos
