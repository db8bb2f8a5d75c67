// Pure functions on DOS names and paths: 8.3 rules, wildcard matching, aliases for
// host names, and path qualification. No file system access here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dos {

// True when the name is a valid DOS 8.3 name (1-8 name characters, optional dot and
// 1-3 extension characters, no characters DOS refuses, no blanks). Case is ignored.
bool IsValid83(std::string_view name);

// Upper-cases ASCII letters only.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);

// The stable alias of a host name that is not a valid 8.3 name: computed from the name
// alone (leading characters, "~", a short hash, the first three extension characters).
// `taken` lists the upper-case 8.3 names already used in the directory; the alias is
// made unique against them deterministically.
std::string MakeAlias(std::string_view hostName, const std::vector<std::string>& taken);
// The same for large directories.
std::string MakeAlias(std::string_view hostName, const std::unordered_set<std::string>& taken);

// The names taken in one directory, for giving aliases to any number of entries in
// time proportional to their count. An alias has the form "ABC~1234.EXT" while the
// 65,536 such forms of its stem and extension last; then the tail grows ("AB~12345",
// "A~123456", "~1234567") and the stem shrinks to keep eight characters.
class AliasTable {
 public:
  void Take(const std::string& upperName);
  bool Taken(const std::string& upperName) const;
  // The alias MakeAlias would give against the names taken so far; taken at once.
  std::string Make(std::string_view hostName);

 private:
  struct ShortForms {
    uint32_t count = 0;
    std::unordered_set<uint16_t> few;  // until the bitmap pays
    std::vector<uint64_t> bits;        // 65,536 bits
    bool Has(uint16_t v) const;
    void Add(uint16_t v);
  };
  // "ABC~1234.EXT" -> key "ABC.EXT" and value 0x1234, else false.
  static bool SplitShortForm(const std::string& name, std::string* key, uint16_t* value);
  std::unordered_map<std::string, ShortForms> shortForms_;
  std::unordered_set<std::string> others_;
  std::unordered_map<std::string, uint64_t> longCounts_;
  std::string lastKey_;
  ShortForms* lastForms_ = nullptr;
};

// DOS wildcard match of an 8.3 name against a mask such as "*.*", "*.TXT", "A?C.*"
// (name and extension parts matched separately, "*" fills the rest of its part, "?"
// also matches a missing character). Case-insensitive.
bool MatchMask(std::string_view name83, std::string_view mask);

// The drive letter a path names ("D:..." -> 'D'), else currentDrive. Upper case; 0
// when the path names something that is not a letter before ":".
char PathDrive(std::string_view path, char currentDrive);

// True for the DOS device names (NUL, CON, PRN, AUX, LPT1-LPT3, COM1-COM4), with or
// without an extension: such names reach a device, never a host file.
bool IsDeviceName(std::string_view name);

// Qualifies a DOS path against a drive letter and the current directory of the drive
// that the path names (see PathDrive): "\\" or "\\DIR\\SUB". Resolves the drive,
// relative parts, "." and ".."; ".." at the root stays at the root. Forward slashes
// count as backslashes; one trailing backslash is dropped. Result is upper case, like
// "C:\\DIR\\FILE.TXT" (the root is "C:\\"). Components are kept as written (no 8.3
// truncation), wildcards included. Returns false for an unusable path: empty, an
// empty component in the middle, a component of three or more dots, control
// characters or one of " < > | : in a component, a bad drive letter.
bool QualifyPath(std::string_view path, char currentDrive, std::string_view currentDirOfDrive,
                 std::string* out);

}  // namespace dos
