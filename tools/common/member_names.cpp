#include "member_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/name_codepage.h"
#include "common/safe_path.h"
#include "platform/dos/dos_names.h"

namespace common {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool IsSlash(char c) { return c == '/' || c == '\\'; }

// ASCII only: the main program lower-cases names as ASCII, and code page bytes of a
// host name would mean something else there.
bool Dos83Char(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 0x21 || u >= 0x7F) return false;
  switch (c) {
    case '"': case '*': case '+': case ',': case '/': case ':': case ';': case '<':
    case '=': case '>': case '?': case '[': case '\\': case ']': case '|': case '.':
      return false;
    default:
      return true;
  }
}

// A second dot fails because "." is not a Dos83Char, so "a.b.c" is refused, as are "a." and ".a".
// "~" is allowed, so a member's own name may look like an alias.
bool Valid83(std::string_view n) {
  size_t dot = n.find('.');
  std::string_view base = n.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : n.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base) if (!Dos83Char(c)) return false;
  for (char c : ext) if (!Dos83Char(c)) return false;
  return true;
}

// Names of at most 15 characters packed into two words; a set of them without an
// allocation per name (archives hold tens of thousands of members).
struct ShortName {
  uint64_t a = 0, b = 0;
  bool operator==(const ShortName& o) const { return a == o.a && b == o.b; }
};

// The last byte holds the length, which keeps names of different lengths apart and lets Find
// unpack the text again. Names must not exceed 15 characters; listing names have at most 12.
ShortName Pack(const char* p, size_t n) {
  ShortName k;
  char buf[16] = {0};
  std::memcpy(buf, p, n < 15 ? n : 15);
  buf[15] = static_cast<char>(n);
  std::memcpy(&k.a, buf, 8);
  std::memcpy(&k.b, buf + 8, 8);
  return k;
}

class ShortNameSet {
 public:
  explicit ShortNameSet(size_t expected) {
    slots_.resize(CapacityFor(expected));
    used_.resize(slots_.size(), 0);
  }
  // Room for `expected` names at once, so that a set of known size never holds its
  // old and new slots together while it grows.
  void Reserve(size_t expected) {
    if (CapacityFor(expected) > slots_.size()) Rehash(CapacityFor(expected));
  }
  bool Insert(const char* name, size_t n) { return Insert(Pack(name, n)); }
  bool Insert(const ShortName& k) {  // false when already present
    size_t mask = slots_.size() - 1;
    uint64_t h = (k.a * 0x9E3779B97F4A7C15ull) ^ (k.b * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    size_t i = static_cast<size_t>(h) & mask;
    while (used_[i]) {
      if (slots_[i] == k) return false;
      i = (i + 1) & mask;
    }
    used_[i] = 1;
    slots_[i] = k;
    if (++count_ * 8 > slots_.size() * 7) Rehash(slots_.size() * 2);
    return true;
  }

 private:
  // Filled to at most seven eighths: large sets of names are what a big archive's
  // listing holds, so their slots are kept few.
  static size_t CapacityFor(size_t expected) {
    size_t cap = 64;
    while (cap * 7 < (expected + 16) * 8) cap <<= 1;
    return cap;
  }
  void Rehash(size_t cap) {
    std::vector<ShortName> old = std::move(slots_);
    std::vector<uint8_t> oldUsed = std::move(used_);
    slots_.assign(cap, ShortName());
    used_.assign(cap, 0);
    count_ = 0;
    for (size_t i = 0; i < old.size(); ++i)
      if (oldUsed[i]) Insert(old[i]);
  }
  std::vector<ShortName> slots_;
  std::vector<uint8_t> used_;
  size_t count_ = 0;
};

// A set of 64-bit words in one array of slots (0 marks a free slot; the word 0 itself
// is kept aside): an archive's worth of names at 8 bytes each.
class WordSet {
 public:
  void Reserve(size_t expected) {
    if (CapacityFor(expected) > slots_.size()) Rehash(CapacityFor(expected));
  }
  bool Insert(uint64_t k) {  // false when already present
    if (k == 0) return !std::exchange(hasZero_, true);
    if (slots_.empty()) Rehash(64);
    size_t i = Slot(k);
    while (slots_[i]) {
      if (slots_[i] == k) return false;
      i = (i + 1) & (slots_.size() - 1);
    }
    slots_[i] = k;
    if (++count_ * 8 > slots_.size() * 7) Rehash(slots_.size() * 2);
    return true;
  }
  bool Contains(uint64_t k) const {
    if (k == 0) return hasZero_;
    if (slots_.empty()) return false;
    for (size_t i = Slot(k); slots_[i]; i = (i + 1) & (slots_.size() - 1))
      if (slots_[i] == k) return true;
    return false;
  }
  void Release() { std::vector<uint64_t>().swap(slots_), count_ = 0, hasZero_ = false; }

 private:
  static size_t CapacityFor(size_t expected) {
    size_t cap = 64;
    while (cap * 7 < (expected + 16) * 8) cap <<= 1;
    return cap;
  }
  size_t Slot(uint64_t k) const {
    k ^= k >> 31;
    k *= 0xBF58476D1CE4E5B9ull;
    k ^= k >> 29;
    return static_cast<size_t>(k) & (slots_.size() - 1);
  }
  void Rehash(size_t cap) {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(cap, 0);
    count_ = 0;
    for (uint64_t k : old)
      if (k) Insert(k);
  }
  std::vector<uint64_t> slots_;
  size_t count_ = 0;
  bool hasZero_ = false;
};

// The 6-bit code of a letter an 8.3 name may hold once lower-cased (1-52), 0 for others.
unsigned LetterCode(char c) {
  static const struct Table {
    uint8_t code[128] = {};
    Table() {
      unsigned next = 1;
      for (int ch = 0x21; ch < 0x7F; ++ch) {
        const char c = static_cast<char>(ch);
        bool ok = !(c >= 'A' && c <= 'Z');
        for (char bad : std::string_view("\"*+,/:;<=>?[\\]|.")) ok = ok && c != bad;
        if (ok) code[ch] = static_cast<uint8_t>(next++);
      }
    }
  } table;
  const auto u = static_cast<unsigned char>(c);
  return u < 128 ? table.code[u] : 0;
}

// A lower-case name of an alias's shape, "head~hex" with an extension of up to three
// letters, where head and hex hold at most 7 letters together (2 to 7 of them hex
// digits), as one nonzero word: the lengths, then the letters. False for other names,
// which no alias can equal.
bool AliasWord(const char* s, size_t n, uint64_t* word) {
  std::string_view name(s, n);
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  const size_t tilde = base.rfind('~');
  if (tilde == std::string_view::npos || ext.size() > 3 || (dot != std::string_view::npos && ext.empty()))
    return false;
  const std::string_view head = base.substr(0, tilde), hex = base.substr(tilde + 1);
  if (hex.size() < 2 || head.size() + hex.size() > 7) return false;
  uint64_t w = hex.size() | head.size() << 3 | ext.size() << 6;
  unsigned shift = 8;
  for (std::string_view part : {ext, head})
    for (char c : part) {
      const unsigned code = LetterCode(c);
      if (code == 0) return false;
      w |= static_cast<uint64_t>(code) << shift, shift += 6;
    }
  for (char c : hex) {
    const unsigned v = c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10) : 16;
    if (v == 16) return false;
    w |= static_cast<uint64_t>(v) << shift, shift += 4;
  }
  *word = w;
  return true;
}

// The names aliases must not take, kept as AliasWord words: the aliases given and the
// plain names shaped like one (no other name can meet an alias).
class AliasSet {
 public:
  void Reserve(size_t expected) { words_.Reserve(expected); }
  bool Insert(const char* name, size_t n) {
    uint64_t w;
    return !AliasWord(name, n, &w) || words_.Insert(w);
  }

 private:
  WordSet words_;
};

// 64-bit FNV-1a of a whole member name: a repeated name is told by it and its length.
uint64_t FullNameHash(std::string_view name) {
  uint64_t h = 14695981039346656037ull;
  for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  return h;
}

uint32_t Fnv1a(std::string_view s, uint32_t salt) {
  uint32_t h = 2166136261u ^ salt;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

// The alias forms (stem letters, digit count, extension) whose 64 tries all failed:
// later names skip them instead of trying every salt again.
using FullForms = std::unordered_set<std::string>;

// The letters an alias is made of: up to five of the stem, up to three of the extension.
struct AliasParts {
  char stem[8] = {}, ext[3] = {};  // zero past the letters: whole arrays compare (every name is compared)
  size_t sn = 0, en = 0;
  bool operator==(const AliasParts& o) const {
    return sn == o.sn && en == o.en && std::memcmp(stem, o.stem, sizeof stem) == 0 &&
           std::memcmp(ext, o.ext, sizeof ext) == 0;
  }
};

// Takes the letters from the last path component and skips characters that 8.3 does not allow:
// "docs/Read Me.Text" gives "readm" and "tex".
AliasParts PartsOf(std::string_view fullName) {
  std::string_view t = fullName;
  while (!t.empty() && IsSlash(t.back())) t.remove_suffix(1);  // "docs/"
  size_t cut = t.size();
  while (cut > 0 && !IsSlash(t[cut - 1])) --cut;
  std::string_view base = t.substr(cut);
  size_t dot = base.rfind('.');
  // A leading dot does not start an extension: ".profile" gives the stem "profi" and no extension.
  size_t stemEnd = (dot == std::string_view::npos || dot == 0) ? base.size() : dot;
  AliasParts p;
  for (size_t i = 0; i < stemEnd && p.sn < 5; ++i)
    if (Dos83Char(base[i])) p.stem[p.sn++] = Lower(base[i]);
  if (stemEnd < base.size())
    for (size_t i = stemEnd + 1; i < base.size() && p.en < 3; ++i)
      if (Dos83Char(base[i])) p.ext[p.en++] = Lower(base[i]);
  // A stem without one usable character, such as a name in a non-Latin script, still needs a
  // letter before the tilde.
  if (p.sn == 0) p.stem[p.sn++] = 'x';
  return p;
}

// `Taken` is a set of names with Insert(const char*, size_t) (false when present).
template <class Taken>
std::string Alias(std::string_view fullName, uint32_t occurrence, Taken* taken, FullForms* fullForms) {
  const AliasParts parts = PartsOf(fullName);
  const char* stem = parts.stem;
  const char* ext = parts.ext;
  const size_t sn = parts.sn, en = parts.en;
  static const char kHex[] = "0123456789abcdef";
  // Fewer stem letters and more hash digits until a free name turns up: 5+2, 4+3 ...
  // The name is hashed once; each salt only remixes that hash, because in a large
  // archive of like names the short forms fill up and many salts are tried per name.
  const uint32_t nameHash = Fnv1a(fullName, occurrence * 7919u);
  for (int digits = 2; digits <= 7; ++digits) {
    size_t head = sn < static_cast<size_t>(7 - digits) ? sn : static_cast<size_t>(7 - digits);
    std::string form(stem, head);
    form.push_back(static_cast<char>('0' + digits));
    form.append(ext, en);
    if (fullForms->count(form)) continue;
    for (uint32_t salt = 0; salt < 64; ++salt) {
      char buf[16];
      size_t n = 0;
      for (size_t i = 0; i < head; ++i) buf[n++] = stem[i];
      buf[n++] = '~';
      uint32_t h = nameHash ^ (salt * 0x9E3779B9u);
      h ^= h >> 16;
      h *= 0x85EBCA6Bu;
      h ^= h >> 13;
      h *= 0xC2B2AE35u;
      h ^= h >> 16;
      for (int d = digits - 1; d >= 0; --d) buf[n++] = kHex[(h >> (4 * d)) & 15];
      if (en > 0) {
        buf[n++] = '.';
        for (size_t i = 0; i < en; ++i) buf[n++] = ext[i];
      }
      if (taken->Insert(buf, n)) return std::string(buf, n);
    }
    fullForms->insert(form);
  }
  return std::string();  // cannot happen for fewer than 2^28 members
}

}  // namespace

// "a\.\b//c/" becomes "a/b/c/". A leading slash, a trailing slash and ".." parts are kept, so this
// does not replace the check in IsSafeMemberName.
std::string NormalizeMemberName(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == '\\') c = '/';
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find('/', i);
    if (j == std::string::npos) j = s.size();
    std::string_view part(s.data() + i, j - i);
    if (part == "." || (part.empty() && i != 0 && j < s.size())) {
      // "./" and "//" inside: dropped
    } else {
      out.append(part);
      if (j < s.size()) out.push_back('/');
    }
    i = j + 1;
  }
  return out;
}

bool IsSafeMemberName(std::string_view name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t i = 0;
  while (i <= name.size()) {
    size_t j = name.find_first_of("/\\", i);
    if (j == std::string_view::npos) j = name.size();
    std::string_view part = name.substr(i, j - i);
    if (part == "..") return false;
    for (size_t k = 0; k < part.size();) {
      int control = 0;
      const size_t n = common::CharAt(part.data(), part.size(), k, &control);
      if (control || part[k] == ':') return false;
      k += n;
    }
    i = j + 1;
  }
  return true;
}

// Joins "out" and "a\b.txt" to "out/a/b.txt". *out is set only when the result is true.
bool JoinUnderTarget(const std::string& hostTargetDir, std::string_view memberName,
                     std::string* out) {
  if (!IsSafeMemberName(memberName)) return false;
  std::string rel = NormalizeMemberName(memberName);
  // Dropping "." parts can leave nothing, as with "./", and the second check sees the text that is
  // really joined.
  if (rel.empty() || !IsSafeMemberName(rel)) return false;
  std::string dir = hostTargetDir.empty() ? std::string("./") : hostTargetDir;
  if (dir.back() != '/') dir.push_back('/');
  *out = dir + rel;
  return true;
}

SafeMemberPath SanitizeMemberName(std::string_view stored, bool directory) {
  SafeMemberPath p;
  std::string buf(stored.size() + sizeof common::kStandIn + 2, '\0');
  long n = common::Sanitize(stored.data(), stored.size(), directory, buf.data(), buf.size(),
                              &p.fixes);
  p.rel.assign(buf.data(), n < 0 ? 0 : static_cast<size_t>(n));
  return p;
}

std::string SanitizeWarning(std::string_view stored, const SafeMemberPath& path) {
  static const struct { unsigned bit; const char* text; } kWhat[] = {
      {common::kRootRemoved, "leading root removed"},
      {common::kDriveRemoved, "drive letter removed"},
      {common::kDotDotRemoved, "\"..\" parts removed"},
      {common::kCharsReplaced, "\":\" and control characters replaced"},
      {common::kEmptyReplaced, "empty name replaced"},
  };
  std::string why;
  for (const auto& w : kWhat)
    if (path.fixes & w.bit) why += (why.empty() ? "" : ", ") + std::string(w.text);
  return PrintableName(stored) + " extracted as " + path.rel + " (" + why + ")";
}

std::string PrintableName(std::string_view name) {
  std::string s;
  s.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    int control = 0;
    const size_t n = common::CharAt(name.data(), name.size(), i, &control);
    if (control) s += '?';
    else s.append(name.data() + i, n);
    i += n;
  }
  return s;
}

std::string MemberBaseName(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string OwnExtractName(std::string_view stored, const std::string& listingName,
                           std::unordered_set<std::string>* taken, std::string* why) {
  constexpr size_t kMaxFileName = 255;
  const std::string own = SanitizeMemberName(MemberBaseName(NormalizeMemberName(stored))).rel;
  why->clear();
  if (own.empty() || own == "." || own == ".." || own.find('/') != std::string::npos) *why = "no file can have its name";
  else if (own.size() > kMaxFileName) *why = "its name is longer than a folder holds";
  else if (taken->count(own) != 0) *why = "another member took its name";
  const std::string& name = why->empty() ? own : listingName;
  taken->insert(name);
  return name;
}

std::string FlatExtractName(std::string_view utf8Name, const std::string& listingName,
                            std::unordered_set<std::string>* taken, std::string* why) {
  why->clear();
  const std::string base = MemberBaseName(NormalizeMemberName(utf8Name));
  const bool ascii = std::all_of(base.begin(), base.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const char* asked = std::getenv(kListingNamesVariable);
  if (ascii || !IsUtf8(utf8Name) || (asked && *asked && std::strcmp(asked, "0") != 0)) {
    taken->insert(listingName);
    return listingName;
  }
  return OwnExtractName(utf8Name, listingName, taken, why);
}

std::vector<std::string> MakeListingNames(const std::vector<std::string>& memberNames) {
  std::vector<std::string_view> views(memberNames.begin(), memberNames.end());
  return MakeListingNames(views);
}

std::vector<std::string> MakeListingNames(const std::vector<std::string_view>& memberNames) {
  return MakeListingNamesUntil(memberNames, {});
}

std::vector<std::string> MakeListingNamesUntil(const std::vector<std::string_view>& memberNames,
                                               const std::function<bool(size_t, const std::string&)>& done) {
  bool finished = false;
  std::vector<std::string> out(memberNames.size());
  ShortNameSet taken(memberNames.size());
  for (size_t i = 0; i < memberNames.size(); ++i) {
    std::string_view n = memberNames[i];
    if (n.size() <= 12 && n.find_first_of("/\\") == std::string::npos && Valid83(n)) {
      std::string lower = dos::LowerAscii(n);
      if (taken.Insert(Pack(lower.data(), lower.size()))) {
        out[i] = lower;
        if (done && done(i, out[i])) finished = true;
      }
    }
  }
  if (finished) return out;
  // A repeated full name gets another hash salt than its first occurrence.
  ShortNameSet seenFull(memberNames.size());
  FullForms fullForms;
  for (size_t i = 0; i < memberNames.size(); ++i) {
    std::string_view n = memberNames[i];
    uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a of the whole name
    for (char ch : n) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    ShortName key{h, n.size()};
    bool first = seenFull.Insert(key);
    if (!out[i].empty()) continue;
    out[i] = Alias(n, first ? 0 : static_cast<uint32_t>(i), &taken, &fullForms);
    if (done && done(i, out[i])) break;
  }
  return out;
}

int FindMemberByListingName(const std::vector<std::string>& memberNames,
                            const std::vector<std::string>& listingNames,
                            std::string_view requested) {
  std::vector<std::string_view> views(memberNames.begin(), memberNames.end());
  return FindMemberByListingName(views, listingNames, requested);
}

int FindMemberByListingName(const std::vector<std::string_view>& memberNames,
                            const std::vector<std::string>& listingNames,
                            std::string_view requested) {
  std::string want = dos::LowerAscii(requested);
  for (size_t i = 0; i < listingNames.size(); ++i)
    if (listingNames[i] == want) return static_cast<int>(i);
  for (size_t i = 0; i < memberNames.size(); ++i)
    if (memberNames[i] == requested) return static_cast<int>(i);
  for (size_t i = 0; i < memberNames.size(); ++i)
    if (dos::LowerAscii(memberNames[i]) == want) return static_cast<int>(i);
  return -1;
}

namespace {

// Hash digits of an alias ("stem~hh.ext" gives 2), 0 when `name` has no such shape.
size_t AliasDigits(std::string_view name, AliasParts* parts) {
  size_t tilde = name.rfind('~');
  if (tilde == std::string_view::npos || tilde == 0 || tilde > 5) return 0;
  size_t dot = name.find('.', tilde);
  std::string_view hex = name.substr(tilde + 1, dot == std::string_view::npos ? std::string_view::npos : dot - tilde - 1);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (hex.size() < 2 || hex.size() > 7 || ext.size() > 3 || (dot != std::string_view::npos && ext.empty())) return 0;
  for (char c : hex)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  parts->sn = tilde, parts->en = ext.size();
  std::memcpy(parts->stem, name.data(), tilde);
  if (!ext.empty()) std::memcpy(parts->ext, ext.data(), ext.size());  // an empty view may hold no pointer
  return hex.size();
}

}  // namespace

// Keeps the plain names packed and the full text only of members whose letters match a name asked
// for, so a large archive need not be held name by name.
struct ListingNameIndex::Impl {
  struct Wanted {
    std::string asked, lower;
    size_t digits = 0;
    AliasParts alias, own;  // the letters of the alias asked for; of the name asked for
  };
  struct Kept {
    size_t index;
    AliasParts parts;
    std::string name;
  };
  std::vector<Wanted> wanted;
  size_t count = 0;
  ShortNameSet plainSet{16};
  std::vector<std::pair<size_t, ShortName>> plain;  // members listed under their own name
  std::vector<Kept> kept;                            // members of the letters wanted

  // The binary search relies on Offer appending the plain members in rising index order.
  const ShortName* PlainOf(size_t i) const {
    auto it = std::lower_bound(plain.begin(), plain.end(), i,
                               [](const std::pair<size_t, ShortName>& p, size_t v) { return p.first < v; });
    return it != plain.end() && it->first == i ? &it->second : nullptr;
  }
  // The aliases of the members whose letters are `g`, made in member order as
  // MakeListingNamesUntil makes them, until `stop(index, alias)`.
  int Follow(const AliasParts& g, const std::function<bool(size_t, const std::string&)>& stop, std::string* alias) {
    // Starting from the plain names stands for the finished first pass. Replaying one group of
    // letters is exact only for two-digit aliases: they carry the whole stem and extension, so
    // members with other letters cannot claim them. Longer aliases cut the stem, and "abcde" and
    // "abcdf" then compete for the same "abcd~" names.
    ShortNameSet taken = plainSet, seenFull(16);
    FullForms fullForms;
    for (const Kept& k : kept) {
      if (!(k.parts == g)) continue;
      uint64_t h = 14695981039346656037ull;
      for (char ch : k.name) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
      bool first = seenFull.Insert(ShortName{h, k.name.size()});
      // A plain member has been counted as an occurrence above but takes no alias, just as in the
      // full listing.
      if (PlainOf(k.index)) continue;
      std::string a = Alias(k.name, first ? 0 : static_cast<uint32_t>(k.index), &taken, &fullForms);
      if (stop(k.index, a)) {
        *alias = a;
        return static_cast<int>(k.index);
      }
    }
    return -1;
  }
};

ListingNameIndex::ListingNameIndex(const std::vector<std::string>& wanted) : impl_(new Impl) {
  for (const std::string& w : wanted) {
    Impl::Wanted x;
    x.asked = w;
    x.lower = dos::LowerAscii(w);
    x.digits = AliasDigits(x.lower, &x.alias);
    x.own = PartsOf(w);
    impl_->wanted.push_back(std::move(x));
  }
}

ListingNameIndex::~ListingNameIndex() { delete impl_; }

// Expects each member once, in archive order: the running count becomes the member's index, which
// also salts the alias of a repeated name.
void ListingNameIndex::Offer(std::string_view m) {
  Impl& x = *impl_;
  size_t i = x.count++;
  if (m.size() <= 12 && m.find_first_of("/\\") == std::string_view::npos && Valid83(m)) {
    char lower[12];
    for (size_t k = 0; k < m.size(); ++k) lower[k] = Lower(m[k]);
    ShortName key = Pack(lower, m.size());
    if (x.plainSet.Insert(key)) x.plain.push_back({i, key});
  }
  AliasParts parts = PartsOf(m);
  // Aliases with more than two digits are not matched here, since Find gives up on them anyway.
  // The break keeps one copy of a member that several wanted names match.
  for (const Impl::Wanted& w : x.wanted)
    if ((w.digits == 2 && parts == w.alias) || parts == w.own) {
      x.kept.push_back({i, parts, std::string(m)});
      break;
    }
}

int ListingNameIndex::Find(size_t which, std::string* listingName) {
  Impl& m = *impl_;
  const Impl::Wanted& w = m.wanted[which];
  if (w.lower.size() <= 12) {
    ShortName k = Pack(w.lower.data(), w.lower.size());
    for (const auto& p : m.plain)
      if (p.second == k) return *listingName = w.lower, static_cast<int>(p.first);
  }
  if (w.digits > 2) return -2;
  if (w.digits == 2) {
    int k = m.Follow(w.alias, [&](size_t, const std::string& a) { return a == w.lower; }, listingName);
    if (k >= 0) return k;
  }
  // Not a listing name: a full name, exactly or letter case aside (such members share
  // the letters of the name asked for, so they were kept).
  const Impl::Kept* hit = nullptr;
  for (const Impl::Kept& k : m.kept)
    if (!hit && k.name == w.asked) hit = &k;
  for (const Impl::Kept& k : m.kept)
    if (!hit && k.name.size() == w.lower.size() && dos::LowerAscii(k.name) == w.lower) hit = &k;
  if (!hit) return -1;
  if (const ShortName* p = m.PlainOf(hit->index)) {
    char buf[16];
    std::memcpy(buf, &p->a, 8);
    std::memcpy(buf + 8, &p->b, 8);
    *listingName = std::string(buf, static_cast<size_t>(buf[15]));
    return static_cast<int>(hit->index);
  }
  std::string alias;
  size_t idx = hit->index;
  m.Follow(hit->parts, [&](size_t i, const std::string&) { return i == idx; }, &alias);
  AliasParts unused;
  if (AliasDigits(alias, &unused) != 2) return -2;
  *listingName = alias;
  return static_cast<int>(idx);
}

// Held between the two passes: a bit per member, a word per member's name hash (the
// first pass only) and the plain names; then the aliases given, a word each.
struct ListingNamer::Impl {
  ShortNameSet plainSet{16};  // the first pass only
  WordSet hashes;             // the first pass only: every name's FullNameHash
  WordSet repeated;           // the hashes more than one name has
  ShortNameSet seenRepeated{16};  // the second pass: those hashes and lengths met so far
  AliasSet taken;
  std::vector<bool> owner;  // member i is listed under its own name
  FullForms fullForms;
  size_t next = 0;
  bool started = false;
};

ListingNamer::ListingNamer(size_t expected) : impl_(new Impl) {
  impl_->hashes.Reserve(expected);
  impl_->owner.reserve(expected);
}

ListingNamer::~ListingNamer() { delete impl_; }

void ListingNamer::Scan(std::string_view m) {
  Impl& x = *impl_;
  bool plain = false;
  if (m.size() <= 12 && m.find_first_of("/\\") == std::string_view::npos && Valid83(m)) {
    char lower[12];
    for (size_t k = 0; k < m.size(); ++k) lower[k] = Lower(m[k]);
    plain = x.plainSet.Insert(Pack(lower, m.size()));
    if (plain) x.taken.Insert(lower, m.size());
  }
  x.owner.push_back(plain);
  const uint64_t h = FullNameHash(m);
  if (!x.hashes.Insert(h)) x.repeated.Insert(h);
}

std::string ListingNamer::Next(std::string_view n) {
  Impl& x = *impl_;
  if (!x.started) {  // every name is known by now: the plain ones come first
    x.started = true;
    x.plainSet = ShortNameSet(16);
    x.hashes.Release();
    x.taken.Reserve(x.owner.size());
  }
  size_t i = x.next++;
  // A repeated full name gets another hash salt than its first occurrence.
  const uint64_t h = FullNameHash(n);
  const bool first = !x.repeated.Contains(h) || x.seenRepeated.Insert(ShortName{h, n.size()});
  if (i < x.owner.size() && x.owner[i]) return dos::LowerAscii(n);
  return Alias(n, first ? 0 : static_cast<uint32_t>(i), &x.taken, &x.fullForms);
}

}  // namespace common
