/*
 * Turns DOS and host names into forms that can be compared, invented or joined into full paths.
 * Wildcard matching pads name and mask to 11 characters each and compares them position by
 * position. For an alias, PartsOf yields stem, extension and hash, ShortTail turns the hash into
 * candidate tails, and FormAlias joins the pieces. AliasTable keeps four-digit forms per stem and
 * extension and other names as whole strings; names already in use must go through Take before
 * Make is called. QualifyPath works on text alone, with the current directory passed in.
 */
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <charconv>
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
  // "readme.txt" gives "README  TXT". The two dot names are handled first, because splitting them
  // at the dot would leave an empty base.
  std::string out(11, ' ');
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
  std::string out(11, ' ');
  if (mask == "." || mask == "..") return EntryForm(mask);
  // Without a dot the extension stays blank, so "*" becomes eight "?" and three blanks and matches
  // only names that have no extension, while "*.*" matches every name.
  size_t dot = mask.rfind('.');
  std::string_view base = mask.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : mask.substr(dot + 1);
  MaskPart(base, 8, &out[0]);
  MaskPart(ext, 3, &out[8]);
  return out;
}

// The start value is a parameter so that ShortTail can continue from a name's hash, and Make can
// draw a second, different hash from the same name.
uint32_t Fnv1a(std::string_view s, uint32_t h = 2166136261u) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool BadComponentChar(unsigned char c) {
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
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8 || !AllNameChars(base)) return false;
  if (dot == std::string_view::npos) return true;
  // A second dot lands in the extension and fails there, since a dot is no name character: "A.B.C"
  // is refused, and "A." too for its empty extension.
  std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= 3 && AllNameChars(ext);
}

bool IsDeviceName(std::string_view name) {
  std::string base = UpperAscii(name.substr(0, name.find('.')));
  static const char* const kDevices[] = {"NUL",  "CON",  "PRN",  "AUX",  "LPT1", "LPT2",
                                         "LPT3", "COM1", "COM2", "COM3", "COM4"};
  for (const char* d : kDevices)
    if (base == d) return true;
  return false;
}

namespace {

struct AliasParts {
  std::string prefix, ext;
  uint32_t hash = 0;
};

AliasParts PartsOf(std::string_view hostName) {
  // Leading dots (hidden host files) carry no name; the extension is what follows the
  // last dot of the rest, so "page.html" keeps "HTM" and the viewer still knows it.
  std::string_view rest = hostName;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  size_t dot = rest.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? rest : rest.substr(0, dot);
  std::string_view extPart = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  AliasParts p;
  // "~" is left out of the stem so that the first tilde of a finished alias is the separator
  // SplitShortForm looks for.
  for (char c : stem)
    if (IsNameChar(c) && c != '~' && p.prefix.size() < 3) p.prefix += Upper(c);
  for (char c : extPart)
    if (IsNameChar(c) && p.ext.size() < 3) p.ext += Upper(c);
  // A stem with no usable character still needs one, because SplitShortForm refuses a tilde in
  // first place.
  if (p.prefix.empty()) p.prefix = "_";
  // The hash covers the whole name, case and leading dots included, so "Notes.html" and
  // "notes.html", both NOT and HTM, can still get different tails.
  p.hash = Fnv1a(hostName);
  return p;
}

// The four-digit tail of the given attempt.
uint16_t ShortTail(uint32_t hash, uint32_t attempt) {
  char digits[16];
  uint32_t v = hash;
  // Attempt 0 folds the name's hash itself; later ones first hash the attempt's decimal digits
  // onto it. The same name thus meets the same tails in the same order.
  if (attempt != 0) {
    char* end = std::to_chars(digits, digits + sizeof digits, attempt).ptr;
    v = Fnv1a(std::string_view(digits, size_t(end - digits)), hash);
  }
  return uint16_t((v >> 16) ^ (v & 0xFFFF));
}

std::string FormAlias(std::string_view stem, int tailDigits, uint64_t tail, const std::string& ext) {
  std::string alias(stem);
  alias += '~';
  // Highest digit first: four digits of 0x1234 are read with shifts of 12, 8, 4 and 0.
  for (int i = tailDigits - 1; i >= 0; --i) alias += "0123456789ABCDEF"[(tail >> (4 * i)) & 15];
  if (!ext.empty()) alias += "." + ext;
  return alias;
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool AliasTable::ShortForms::Has(uint16_t v) const {
  // The upper ten bits choose the word and the lower six the bit: 0x1234 is bit 52 of word 72.
  return bits.empty() ? few.count(v) != 0 : (bits[v >> 6] >> (v & 63)) & 1;
}

void AliasTable::ShortForms::Add(uint16_t v) {
  // Repeats leave before the count, so it holds distinct values. Make depends on that: below
  // 65,536 a free tail must exist, and its search can end.
  if (Has(v)) return;
  ++count;
  if (bits.empty()) {
    few.insert(v);
    // At 1,024 values the set is moved into an 8 KB bitmap. From then on a non-empty `bits` tells
    // Has and Add which store is in use.
    if (few.size() < 1024) return;
    bits.assign(65536 / 64, 0);
    for (uint16_t f : few) bits[f >> 6] |= uint64_t(1) << (f & 63);
    few.clear();
    return;
  }
  bits[v >> 6] |= uint64_t(1) << (v & 63);
}

bool AliasTable::SplitShortForm(const std::string& name, std::string* key, uint16_t* value) {
  size_t tilde = name.find('~');
  // The stem must be one to three characters with at least four more after the tilde. "AB~12345"
  // passes here but fails the next test, as its fifth digit stands where only a dot or the end
  // may.
  if (tilde == 0 || tilde == std::string::npos || tilde > 3 || name.size() < tilde + 5) return false;
  size_t after = tilde + 5;
  if (after != name.size() && name[after] != '.') return false;
  unsigned v = 0;
  for (size_t i = tilde + 1; i < after; ++i) {
    if (!IsUpperHex(name[i])) return false;
    v = v * 16 + unsigned(name[i] <= '9' ? name[i] - '0' : name[i] - 'A' + 10);
  }
  // The key has its dot even without an extension, so "ABC~1234" gives "ABC.", the same key that
  // Make builds.
  key->assign(name, 0, tilde);
  *key += '.';
  if (after != name.size()) key->append(name, after + 1, std::string::npos);
  *value = uint16_t(v);
  return true;
}

// Names must arrive in upper case. "ABC~12ab" would be filed in others_ and would not block the
// tail 0x12AB.
void AliasTable::Take(const std::string& upperName) {
  std::string key;
  uint16_t v;
  if (SplitShortForm(upperName, &key, &v)) shortForms_[key].Add(v);
  else others_.insert(upperName);
}

bool AliasTable::Taken(const std::string& upperName) const {
  std::string key;
  uint16_t v;
  if (!SplitShortForm(upperName, &key, &v)) return others_.count(upperName) != 0;
  auto it = shortForms_.find(key);
  return it != shortForms_.end() && it->second.Has(v);
}

std::string AliasTable::Make(std::string_view hostName) {
  const AliasParts p = PartsOf(hostName);
  std::string key = p.prefix + "." + p.ext;
  if (!lastForms_ || key != lastKey_) {  // names in a row often share stem and extension
    // The pointer stays valid between calls because unordered_map keeps its elements in place when
    // it rehashes, and nothing is erased from shortForms_.
    lastForms_ = &shortForms_[key];
    lastKey_ = std::move(key);
  }
  ShortForms& forms = *lastForms_;
  if (forms.count < 65536) {
    // Some form is free: the attempts that always gave this name's alias find it.
    for (uint32_t attempt = 0;; ++attempt) {
      const uint16_t tail = ShortTail(p.hash, attempt);
      if (forms.Has(tail)) continue;
      forms.Add(tail);
      return FormAlias(p.prefix, 4, tail, p.ext);
    }
  }
  // A longer tail on a shorter stem; a tail length is left while it is half full,
  // so a free form is found in a few attempts.
  uint64_t v = (uint64_t(p.hash) << 32) | Fnv1a(hostName, 0x9E3779B9u);
  for (int digits = 5;; digits = std::min(digits + 1, 7)) {
    // Five digits leave two stem characters, six leave one, seven none.
    const std::string stem = p.prefix.substr(0, size_t(7 - digits));
    const uint64_t room = uint64_t(1) << (4 * digits);
    // The count belongs to the shortened stem, so "ABC" and "ABD" with extension "TXT" share
    // "AB.TXT5".
    uint64_t& used = longCounts_[stem + "." + p.ext + char('0' + digits)];
    // Five digits give 1,048,576 forms, so that length is left once 524,288 are counted. Seven
    // digits is the last length and is never left.
    if (digits < 7 && used * 2 >= room) continue;
    for (int attempt = 0; attempt < 64; ++attempt) {
      v = v * 6364136223846793005ull + 1442695040888963407ull;
      // The low bits of such a multiply-and-add sequence repeat after short cycles, so the tail is
      // taken from bit 20 upwards.
      std::string alias = FormAlias(stem, digits, (v >> 20) & (room - 1), p.ext);
      // No longer form passes SplitShortForm, so others_ is the only place to look, and the
      // insertion tests and takes the name in one step.
      if (others_.insert(alias).second) {
        ++used;
        return alias;
      }
    }
    ++used;  // crowded by names of this form that were there before
  }
}

namespace {

// One alias against a list of taken names: the short forms are tried in the table's
// order; only when they seem full is the table built.
template <typename Names, typename IsTaken>
std::string AliasAgainst(std::string_view hostName, const Names& taken, IsTaken isTaken) {
  const AliasParts p = PartsOf(hostName);
  // With a single form free, this many attempts miss it with odds below 1 in 10^13.
  constexpr uint32_t kShortAttempts = 1u << 21;
  for (uint32_t attempt = 0; attempt < kShortAttempts; ++attempt) {
    std::string alias = FormAlias(p.prefix, 4, ShortTail(p.hash, attempt), p.ext);
    if (!isTaken(alias)) return alias;
  }
  AliasTable t;
  for (const std::string& n : taken) t.Take(n);
  return t.Make(hostName);
}

}  // namespace

std::string MakeAlias(std::string_view hostName, const std::vector<std::string>& taken) {
  // Each attempt scans the whole vector; the set version below looks the name up by hash instead.
  return AliasAgainst(hostName, taken, [&](const std::string& a) {
    return std::find(taken.begin(), taken.end(), a) != taken.end();
  });
}

std::string MakeAlias(std::string_view hostName, const std::unordered_set<std::string>& taken) {
  return AliasAgainst(hostName, taken, [&](const std::string& a) { return taken.count(a) != 0; });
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
  return Upper(currentDrive);
}

bool QualifyPath(std::string_view path, char currentDrive, std::string_view currentDirOfDrive,
                 std::string* out) {
  if (path.empty()) return false;
  char drive = PathDrive(path, currentDrive);
  // This catches both the 0 that PathDrive gives for "1:X" and a current drive that is no letter.
  if (drive < 'A' || drive > 'Z') return false;
  std::string rest(path.size() >= 2 && path[1] == ':' ? path.substr(2) : path);
  std::replace(rest.begin(), rest.end(), '/', '\\');

  std::vector<std::string> parts;
  auto split = [](std::string_view s, std::vector<std::string>* into) {
    size_t start = 0;
    // With "<=" a text ending in a backslash yields a last, empty component, which the trimming
    // further down expects.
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
    // A leading backslash leaves an empty first component; with it removed and `parts` still
    // empty, the path starts at the root.
    if (rest.front() == '\\') given.erase(given.begin());
    else {
      std::vector<std::string> cur;
      std::string_view dir = currentDirOfDrive;
      while (!dir.empty() && (dir.front() == '\\' || dir.front() == '/')) dir.remove_prefix(1);
      if (!dir.empty()) split(dir, &cur);
      // The current directory goes in first so that ".." can climb out of it: on C with
      // "\DIR\SUB", "..\x.txt" starts from DIR and SUB, drops SUB and gives "C:\DIR\X.TXT".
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
    // The permitted empty ends are gone by now, so an empty component means a doubled backslash.
    if (c.empty()) return false;
    if (c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (c.find_first_not_of('.') == std::string::npos) return false;
    if (std::any_of(c.begin(), c.end(), [](char ch) { return BadComponentChar(ch); })) return false;
    parts.push_back(UpperAscii(c));
  }
  // The result is built apart and stored last, so a false return leaves *out as it was.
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
