/*
 * Pins the DOS naming rules with tables of cases: which names fit 8.3, how masks match, how long
 * host names become short aliases and how typed paths become full ones. Aliases are made in two
 * ways that must agree. MakeAlias is handed the names in use on every call, while an AliasTable
 * remembers them through Take and its own Make. Because the alias depends on what is already
 * taken, the order of calls matters, and some tests fix exact results for a given order.
 */
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <unordered_set>

// A name passes with one to eight characters and, after a single dot, one to three more. Either
// case is accepted, but spaces, control characters and bytes above ASCII are not. A dot needs
// something on both sides, so "FOO." and ".profile" both fail.
TEST(DosNames, IsValid83) {
  const struct { const char* name; bool valid; } cases[] = {
      {"README", true},      {"readme.txt", true},   {"A.B", true},
      {"ABCDEFGH.IJK", true}, {")$(", true},         {"$(PE)$$$.$$$", true},
      {"~TMP!#.{}", true},   {"ABCDEFGHI", false},   {"A.BCDE", false},
      {"", false},           {".", false},           {"..", false},
      {".profile", false},   {"A.B.C", false},       {"FOO.", false},
      {"MY FILE", false},    {"A+B", false},         {"A;B", false},
      {"A[1]", false},       {"TAB\tX", false},      {"caf\xc3\xa9", false},
      {"A*.TXT", false},     {"A?", false},          {"X\\Y", false},
  };
  for (auto c : cases) EXPECT_EQ(dos::IsValid83(c.name), c.valid) << c.name;
}

// Name and extension are matched apart, which is why "*" alone matches README but not README.TXT:
// a mask without an extension asks for an empty one.
TEST(DosNames, MatchMask) {
  const struct { const char* name; const char* mask; bool match; } cases[] = {
      {"README.TXT", "*.*", true},   {"README", "*.*", true},
      {"README.TXT", "*.TXT", true}, {"readme.txt", "*.txt", true},
      {"README.DOC", "*.TXT", false}, {"ABC.X", "A?C.*", true},
      {"AC.X", "A?C.*", false},      {"AB", "AB?", true},  // ? also matches nothing
      {"AB.T", "AB.T??", true},      {"README.TXT", "*", false},
      {"README", "*", true},         {"README", "*.", true},
      {"README.TXT", "R*.T*", true}, {"README.TXT", "R*X.TXT", true},  // * ends the part
      {".", "*.*", true},            {"..", "*.*", true},
      {"LONGNAME.TXT", "LONGNAMEXYZ.TXT", true},  // mask parts are cut to 8.3
      {"A.TXT", "B.TXT", false},
  };
  for (auto c : cases) EXPECT_EQ(dos::MatchMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(DosNames, AliasIsValidStableAndKeepsExtension) {
  const struct { const char* host; const char* prefix; const char* ext; } cases[] = {
      {"Long File Name.text", "LON~", ".TEX"}, {".profile", "PRO~", ""},
      {"page.html", "PAG~", ".HTM"},           {"archive.tar.gz", "ARC~", ".GZ"},
      {"caf\xc3\xa9.txt", "CAF~", ".TXT"},     {"\xff\xfe", "_~", ""},
      {"a\tb\nc", "ABC~", ""},                 {"foo.", "FOO~", ""},
      {"~~~x", "X~", ""},
  };
  for (auto c : cases) {
    // Nothing is taken here, so this is the first choice for the name: up to three usable
    // characters of the stem in upper case, then "~". Characters that can't be used are dropped,
    // as in "a\tb\nc" giving ABC~, and "_" stands in when none is left.
    std::string a = dos::MakeAlias(c.host, std::vector<std::string>{});
    EXPECT_TRUE(dos::IsValid83(a)) << a;
    EXPECT_EQ(a.rfind(c.prefix, 0), 0u) << a;
    // Compares from the dot onwards, or an empty string when the alias has no dot, so "foo." must
    // lose its bare dot.
    EXPECT_EQ(a.substr(a.find('.') == std::string::npos ? a.size() : a.find('.')), c.ext) << a;
    EXPECT_EQ(a, dos::MakeAlias(c.host, std::vector<std::string>{})) << "not stable";
  }
  std::string veryLong(300, 'q');
  EXPECT_TRUE(dos::IsValid83(dos::MakeAlias(veryLong + ".data", std::vector<std::string>{})));
}

TEST(DosNames, AliasesDifferAndAvoidTakenNames) {
  std::set<std::string> seen;
  std::unordered_set<std::string> taken;
  for (int i = 0; i < 3000; ++i) {
    std::string a = dos::MakeAlias("report number " + std::to_string(i) + ".txt", taken);
    EXPECT_TRUE(seen.insert(a).second) << a;
    // Each alias has to be recorded before the next call, since MakeAlias knows only the names it
    // is passed.
    taken.insert(a);
  }
  std::string first = dos::MakeAlias("x y.z", std::vector<std::string>{});
  std::string second = dos::MakeAlias("x y.z", std::vector<std::string>{first});
  EXPECT_NE(first, second);
  EXPECT_TRUE(dos::IsValid83(second));
}

// Names "entry000000.dat" ... in the order a folder's aliases are given.
static std::vector<std::string> EntryNames(int count) {
  std::vector<std::string> names;
  char buf[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, "entry%06d.dat", i);
    names.push_back(buf);
  }
  return names;
}

// Folds a whole list into one 32-bit FNV-1a hash, so thousands of aliases can be pinned by one
// number. The newline after each alias keeps the boundaries in the hash, so "AB", "C" and "A",
// "BC" feed it different bytes. Order counts too.
static uint32_t Digest(const std::vector<std::string>& aliases) {
  uint32_t h = 2166136261u;
  for (const std::string& a : aliases)
    for (unsigned char c : a + "\n") h = (h ^ c) * 16777619u;
  return h;
}

TEST(AliasTable, FoldersThatFitTheShortFormsKeepTheirAliases) {
  // 60,000 names of one stem and extension: the aliases users have saved so far.
  dos::AliasTable t;
  std::vector<std::string> aliases;
  for (const std::string& n : EntryNames(60000)) aliases.push_back(t.Make(n));
  // These values are fixed on purpose: a change to the hashing or to the order of retries would
  // give existing files other aliases. The short form has four hex digits, so 65,536 are possible
  // and 60,000 names still fit.
  EXPECT_EQ(aliases[0], "ENT~12C7.DAT");
  EXPECT_EQ(aliases[1], "ENT~CBF7.DAT");
  EXPECT_EQ(aliases[59999], "ENT~82D1.DAT");
  EXPECT_EQ(Digest(aliases), 0x613456DFu);
  EXPECT_EQ(aliases[0], dos::MakeAlias("entry000000.dat", std::vector<std::string>{}));
}

TEST(AliasTable, AnyNumberOfNamesGetUniqueStableAliases) {
  const std::vector<std::string> names = EntryNames(150000);
  std::vector<std::string> first, second;
  // Two fresh tables get the same names in the same order, and must give identical lists.
  for (std::vector<std::string>* out : {&first, &second}) {
    dos::AliasTable t;
    t.Take("EN~00000.DAT");  // a plain name of the longer form is avoided too
    for (const std::string& n : names) out->push_back(t.Make(n));
  }
  EXPECT_EQ(first, second);
  // Starts with the name passed to Take, so handing that one out counts as a duplicate.
  std::unordered_set<std::string> seen{"EN~00000.DAT"};
  size_t longer = 0;
  for (const std::string& a : first) {
    EXPECT_TRUE(dos::IsValid83(a)) << a;
    EXPECT_TRUE(seen.insert(a).second) << a;
    // Counts the longer form, "EN~" with five characters and ".DAT", 12 in all. A short alias such
    // as ENT~12C7.DAT is also 12 long, so the prefix is what tells them apart. With 150,000 names,
    // 84,464 must be of this form.
    longer += a.rfind("EN~", 0) == 0 && a.size() == 12;
  }
  EXPECT_EQ(longer, 150000u - 65536u);  // every short form is used first
}

TEST(AliasTable, TakenNamesAreAvoided) {
  dos::AliasTable t;
  t.Take("ENT~12C7.DAT");  // what entry000000.dat would get
  t.Take("README.TXT");
  EXPECT_TRUE(t.Taken("ENT~12C7.DAT"));
  EXPECT_TRUE(t.Taken("README.TXT"));
  // Only a whole name counts as taken, not the start of one.
  EXPECT_FALSE(t.Taken("ENT~12C7.DA"));
  const std::string a = t.Make("entry000000.dat");
  EXPECT_NE(a, "ENT~12C7.DAT");
  // The table must settle a clash exactly as MakeAlias does with the same name in its list.
  EXPECT_EQ(a, dos::MakeAlias("entry000000.dat", std::vector<std::string>{"ENT~12C7.DAT"}));
  EXPECT_TRUE(t.Taken(a));
}

// The result is in upper case and has no trailing backslash except at the root. Wildcards and long
// names come through unshortened, as this step doesn't make aliases.
TEST(DosNames, QualifyPath) {
  const struct { const char* path; char drive; const char* cur; const char* out; } cases[] = {
      {"file.txt", 'C', "\\", "C:\\FILE.TXT"},
      {"file.txt", 'C', "\\DOS\\SUB", "C:\\DOS\\SUB\\FILE.TXT"},
      {"..\\a", 'C', "\\DOS\\SUB", "C:\\DOS\\A"},
      {"..\\..\\..\\..\\a", 'C', "\\DOS", "C:\\A"},  // ".." at the root stays there
      {"\\..\\..", 'C', "\\X", "C:\\"},
      {"d:x", 'C', "\\WORK", "D:\\WORK\\X"},  // the named drive's own directory
      {"D:\\x\\.\\y\\", 'C', "\\", "D:\\X\\Y"},
      {"c:/dos/x.bat", 'C', "\\", "C:\\DOS\\X.BAT"},
      {"C:", 'C', "\\DOS", "C:\\DOS"},
      {".", 'C', "\\", "C:\\"},
      {"*.*", 'C', "\\A", "C:\\A\\*.*"},
      {"long file name.text", 'C', "\\", "C:\\LONG FILE NAME.TEXT"},
  };
  for (auto c : cases) {
    std::string out;
    ASSERT_TRUE(dos::QualifyPath(c.path, c.drive, c.cur, &out)) << c.path;
    EXPECT_EQ(out, c.out) << c.path;
  }
  // Refused in turn: an empty path, a doubled backslash, a digit as drive, a part of three dots, a
  // control character, and characters that can't stand in a path, including a second colon.
  for (const char* bad : {"", "a\\\\b", "1:\\x", "C:\\a\\...", "a\x01", "a|b", "x:y:z", "a<b"}) {
    std::string out;
    EXPECT_FALSE(dos::QualifyPath(bad, 'C', "\\", &out)) << bad;
  }
}

// An extension doesn't stop a name from meaning the device, so "nul.txt" is still NUL. The whole
// stem has to match: NULL, XNUL and LPT without a number are ordinary names.
TEST(DosNames, DeviceNames) {
  for (const char* d : {"NUL", "nul.txt", "CON", "prn", "LPT1", "lpt3.doc", "AUX", "COM2"})
    EXPECT_TRUE(dos::IsDeviceName(d)) << d;
  for (const char* d : {"NULL", "LPT4", "CONS", "XNUL", "LPT"}) EXPECT_FALSE(dos::IsDeviceName(d)) << d;
}
