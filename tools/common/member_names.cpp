#include "member_names.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace tools {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string LowerText(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Lower(c);
  return r;
}

bool Dos83Char(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 0x21 || u == 0x7F) return false;
  return std::strchr("\"*+,/:;<=>?[\\]|.", c) == nullptr;
}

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

uint32_t Fnv1a(std::string_view s, uint32_t salt) {
  uint32_t h = 2166136261u ^ salt;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

std::string Alias(std::string_view fullName, uint32_t occurrence,
                  std::unordered_set<std::string>* taken) {
  std::string base = MemberBaseName(fullName);
  if (base.empty()) {  // a directory entry "docs/": name it after the directory
    std::string_view t = fullName;
    while (!t.empty() && t.back() == '/') t.remove_suffix(1);
    base = MemberBaseName(t);
  }
  size_t dot = base.rfind('.');
  std::string stem, ext;
  for (size_t i = 0; i < (dot == std::string::npos || dot == 0 ? base.size() : dot); ++i)
    if (Dos83Char(base[i])) stem.push_back(Lower(base[i]));
  if (dot != std::string::npos && dot > 0)
    for (size_t i = dot + 1; i < base.size() && ext.size() < 3; ++i)
      if (Dos83Char(base[i])) ext.push_back(Lower(base[i]));
  if (stem.empty()) stem = "x";
  // Fewer stem letters and more hash digits until a free name turns up: 5+2, 4+3 ...
  for (int digits = 2; digits <= 7; ++digits) {
    std::string head = stem.substr(0, static_cast<size_t>(7 - digits));
    uint32_t tries = digits < 7 ? (1u << (4 * digits)) : 0xFFFFFFFu;
    for (uint32_t salt = 0; salt < tries && salt < 64; ++salt) {
      char hex[16];
      uint32_t h = Fnv1a(fullName, occurrence * 7919u + salt);
      std::snprintf(hex, sizeof hex, "%0*x", digits, h & ((1u << (4 * digits)) - 1u));
      std::string name = head + "~" + hex + (ext.empty() ? "" : "." + ext);
      if (taken->insert(name).second) return name;
    }
  }
  return std::string();  // cannot happen for fewer than 2^28 members
}

}  // namespace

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
    for (char c : part) {
      auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F || c == ':') return false;
    }
    i = j + 1;
  }
  return true;
}

bool JoinUnderTarget(const std::string& hostTargetDir, std::string_view memberName,
                     std::string* out) {
  if (!IsSafeMemberName(memberName)) return false;
  std::string rel = NormalizeMemberName(memberName);
  if (rel.empty() || !IsSafeMemberName(rel)) return false;
  std::string dir = hostTargetDir.empty() ? std::string("./") : hostTargetDir;
  if (dir.back() != '/') dir.push_back('/');
  *out = dir + rel;
  return true;
}

std::string MemberBaseName(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::vector<std::string> MakeListingNames(const std::vector<std::string>& memberNames) {
  std::vector<std::string> out(memberNames.size());
  std::unordered_set<std::string> taken;
  for (size_t i = 0; i < memberNames.size(); ++i) {
    const std::string& n = memberNames[i];
    if (n.find_first_of("/\\") == std::string::npos && Valid83(n)) {
      std::string lower = LowerText(n);
      if (taken.insert(lower).second) out[i] = lower;
    }
  }
  std::unordered_set<std::string> seenFull;
  for (size_t i = 0; i < memberNames.size(); ++i) {
    if (!out[i].empty()) {
      seenFull.insert(memberNames[i]);
      continue;
    }
    uint32_t occurrence = seenFull.insert(memberNames[i]).second ? 0 : static_cast<uint32_t>(i);
    out[i] = Alias(memberNames[i], occurrence, &taken);
  }
  return out;
}

int FindMemberByListingName(const std::vector<std::string>& memberNames,
                            const std::vector<std::string>& listingNames,
                            std::string_view requested) {
  std::string want = LowerText(requested);
  for (size_t i = 0; i < listingNames.size(); ++i)
    if (listingNames[i] == want) return static_cast<int>(i);
  for (size_t i = 0; i < memberNames.size(); ++i)
    if (memberNames[i] == requested) return static_cast<int>(i);
  for (size_t i = 0; i < memberNames.size(); ++i)
    if (LowerText(memberNames[i]) == want) return static_cast<int>(i);
  return -1;
}

}  // namespace tools
