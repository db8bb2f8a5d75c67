#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <unordered_set>

#include "common/crc32.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/member_program.h"
#include "common/response_file.h"
#include "common/sfx_stub.h"

namespace common {
namespace {

// A ".." part makes a name unsafe even where the path would stay inside, as in "a/..". Dots that
// are not a whole ".." part, as in "..." and "a..b", do no harm.
TEST(MemberNames, SafetyTable) {
  struct Case { const char* name; bool safe; } cases[] = {
      {"readme.txt", true}, {"docs/readme.txt", true}, {"a\\b.c", true},
      {"", false}, {"/etc/passwd", false}, {"\\x", false}, {"C:x", false},
      {"c:\\x", false}, {"../x", false}, {"a/../../x", false}, {"a\\..\\x", false},
      {"..", false}, {"a/..", false}, {"x\ny", false}, {"...", true}, {"a..b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeMemberName(c.name), c.safe) << c.name;
  std::string out;
  // "." and empty parts vanish in the join, so "./d//x.txt" gives "d/x.txt" under the target.
  EXPECT_TRUE(JoinUnderTarget("/t", "./d//x.txt", &out));
  EXPECT_EQ(out, "/t/d/x.txt");
  EXPECT_FALSE(JoinUnderTarget("/t", "d/../../x", &out));
}

// The members collide on purpose: names equal but for case, one repeated exactly, and one with the
// same last part in a directory. Each must still get its own name, and that name must lead back to
// its own index.
TEST(MemberNames, ListingNamesAreUnique83AndFindable) {
  std::vector<std::string> members = {"README.TXT", "readme.txt", "docs/readme.txt",
                                      "a long name.document", "README.TXT", "docs/",
                                      "abc", "x.tar.gz", "caf\xc3\xa9.txt"};
  auto names = MakeListingNames(members);
  ASSERT_EQ(names.size(), members.size());
  // The first member to claim a plain name keeps it in lower case; the later ones must give way.
  EXPECT_EQ(names[0], "readme.txt");
  EXPECT_EQ(names[6], "abc");
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    // 12 is 8 for the stem, 1 for the dot and 3 for the extension.
    EXPECT_LE(names[i].size(), 12u) << names[i];
    size_t dot = names[i].find('.');
    EXPECT_LE(dot == std::string::npos ? names[i].size() : dot, 8u) << names[i];
    EXPECT_TRUE(seen.insert(names[i]).second) << names[i];
    EXPECT_EQ(FindMemberByListingName(members, names, names[i]), static_cast<int>(i));
  }
  // The extension ".document" is cut to its first three letters.
  EXPECT_EQ(names[3].substr(names[3].size() - 4), ".doc");
  for (unsigned char ch : names[8]) EXPECT_LT(ch, 0x7F);  // a UTF-8 name gets an ASCII alias
  // Stable: the same archive gives the same names.
  EXPECT_EQ(MakeListingNames(members), names);
  // The full stored path is accepted as well as the listing name.
  EXPECT_EQ(FindMemberByListingName(members, names, "docs/readme.txt"), 2);
  EXPECT_EQ(FindMemberByListingName(members, names, "nothere.txt"), -1);
}

// Flat extraction of the 8.3-listing kinds: a member whose own name is not ASCII lands
// under it as UTF-8, made safe; the listing name stands in where that cannot be, for
// ASCII names, for bytes no code page read, and whenever the main program asks.
TEST(MemberNames, FlatExtractNames) {
  const std::string cyr = "\xD0\x9F\xD1\x80\xD0\xB8.TXT";  // При.TXT
  struct Case {
    std::string name, expected;
    bool renamed;  // a reason given
  } cases[] = {
      {"PLAIN.TXT", "alias", false},                      // ASCII: the listing name, byte for byte
      {"docs/long name.text", "alias", false},
      {cyr, cyr, false},
      {"docs\\" + cyr, cyr, false},                        // flat: the last part only
      {"\xD0\x9F/readme.txt", "alias", false},             // whose last part is ASCII
      {"..\\..\\" + cyr, cyr, false},                      // never a way out of the target
      {"C:" + cyr, cyr, false},
      {"\xD0\x9F\x01:x", "\xD0\x9F__x", false},           // control byte and ":" replaced
      {"\xC2\x85" "x", "_x", false},                        // a C1 control in UTF-8
      {"\x8F\xE0\xA8.TXT", "alias", false},                // no valid UTF-8: unread bytes
      {std::string(300, 'a') + "\xC3\xA9", "alias", true},  // longer than a folder entry holds
  };
  for (const Case& c : cases) {
    std::unordered_set<std::string> taken;
    std::string why;
    EXPECT_EQ(FlatExtractName(c.name, "alias", &taken, &why), c.expected) << c.name;
    EXPECT_EQ(!why.empty(), c.renamed) << c.name << ": " << why;
  }
  // Two members of one name: the second takes its listing name.
  std::unordered_set<std::string> taken;
  std::string why;
  EXPECT_EQ(FlatExtractName(cyr, "x~8b.txt", &taken, &why), cyr);
  EXPECT_EQ(FlatExtractName("dir/" + cyr, "x~8c.txt", &taken, &why), "x~8c.txt");
  EXPECT_EQ(why, "another member took its name");
  // A retrieve asks for listing names throughout.
  ::setenv(kListingNamesVariable, "1", 1);
  EXPECT_EQ(FlatExtractName(cyr, "x~8b.txt", &taken, &why), "x~8b.txt");
  EXPECT_TRUE(why.empty());
  ::unsetenv(kListingNamesVariable);
}

TEST(MemberNames, ManyMembersWithOneStemStayUnique) {
  // All 3000 stems begin with the same eight letters, "filename", so cutting them short can't tell
  // them apart.
  std::vector<std::string> members;
  for (int i = 0; i < 3000; ++i) members.push_back("dir/filename_" + std::to_string(i) + ".txt");
  auto names = MakeListingNames(members);
  std::set<std::string> seen(names.begin(), names.end());
  EXPECT_EQ(seen.size(), members.size());
}

TEST(ResponseFile, BlankLongAndCrLfLines) {
  std::string path = testing::TempDir() + "rsp_test";
  {
    std::ofstream f(path, std::ios::binary);
    // An empty line and one of spaces are skipped without a problem, outer spaces are trimmed
    // while the inner one stays, the 5000-byte line is the one problem, and "last" counts though
    // no line end follows.
    f << "a.txt\r\n\r\n   \r\n  b c.txt  \r\n" << std::string(5000, 'x') << "\r\nlast";
  }
  ResponseFile r;
  ASSERT_EQ(ReadResponseFile(path, &r), 0);
  EXPECT_EQ(r.names, (std::vector<std::string>{"a.txt", "b c.txt", "last"}));
  EXPECT_EQ(r.problems.size(), 1u);
  EXPECT_NE(ReadResponseFile(path + ".missing", &r), 0);
  EXPECT_TRUE(IsResponseArg("@x", '@'));
  EXPECT_FALSE(IsResponseArg("@", '@'));
}

// The longest name is taken whichever line end follows it; one byte more is skipped.
TEST(ResponseFile, LongestNameWithEitherLineEnd) {
  // The limit applies to the name alone: the CR must not count towards it, or the same name would
  // pass with LF and fail with CR LF.
  const std::string longest(kMaxResponseLine, 'n'), over(kMaxResponseLine + 1, 'o');
  const struct {
    std::string text;
    std::vector<std::string> names;
    size_t problems;
  } cases[] = {
      {longest + "\r\n", {longest}, 0}, {longest + "\n", {longest}, 0}, {longest, {longest}, 0},
      {over + "\r\n", {}, 1},           {over + "\n", {}, 1},           {over, {}, 1},
  };
  const std::string path = testing::TempDir() + "rsp_longest";
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    ResponseFile r;
    ASSERT_EQ(ReadResponseFile(path, &r), 0);
    EXPECT_EQ(r.names, c.names) << c.text.size() << " bytes";
    EXPECT_EQ(r.problems.size(), c.problems) << c.text.size() << " bytes";
  }
}

TEST(SfxStub, MarkerOnlyInsideArea) {
  // 200 bytes in front, 16 for the tag with its NUL, 7680 for the area and 50 behind, so the area
  // is [216, 7896).
  std::vector<uint8_t> stub(200 + 16 + 7680 + 50, 0);
  const std::string tag = "DROVER-SFX-AREA";
  std::copy(tag.begin(), tag.end(), stub.begin() + 200);
  size_t b, e;
  ASSERT_TRUE(FindSfxArea(stub, &b, &e));
  EXPECT_EQ(b, 216u);
  EXPECT_TRUE(PlaceMarker(&stub, "SARC", 5000));
  EXPECT_EQ(std::string(stub.begin() + 5000, stub.begin() + 5004), "SARC");
  // Offset 100 lies before the area. In the next case the six letters begin three bytes before its
  // end and would run three bytes past it.
  EXPECT_FALSE(PlaceMarker(&stub, "PKWARE", 100));
  EXPECT_FALSE(PlaceMarker(&stub, "PKWARE", e - 3));
  std::vector<uint8_t> none(100, 0);
  EXPECT_FALSE(PlaceMarker(&none, "X", 10));
}

// Outside text on a listing line never passes for the separator line.
TEST(MemberNames, ListingTextNeverLooksLikeTheSeparator) {
  const std::string sep = "------------ ----------";
  const struct {
    std::string text, want;
  } cases[] = {
      {"a-b", "a-b"},
      {"x" + sep + "-y", "x============ ===========y"},
      {"a\x01" "b-" + sep, "a?b=============" " =========="},
      {"------------ ---------", "------------ ---------"},  // one dash short
  };
  for (const auto& c : cases) EXPECT_EQ(common::ListingText(c.text, sep), c.want) << c.text;
}

TEST(Common, Crc32AndColumns) {
  // This is the well-known check value of CRC-32 for the digits 1 to 9. Feeding the digits in two
  // pieces must give the same, so a result can be passed on as the start of the next call.
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
  EXPECT_EQ(Field("abc", 5), "abc  ");
  EXPECT_EQ(Field("abcdef", 3), "abc");
  EXPECT_EQ(RightNumber(42, 5), "   42");
  // A DOS date counts years from 1980 in the bits from 9 up, with the month from bit 5: 44 gives
  // 2024, shown as "24".
  EXPECT_EQ(DosDateText((44 << 9) | (12 << 5) | 21), "12-21-24");
  EXPECT_EQ(DosTimeText((13 << 11) | (5 << 5)), "13:05");
  // The ratio is the part saved: 25 bytes left of 100 give 75%. An empty member gives 0% without a
  // division by zero.
  EXPECT_EQ(RatioText(100, 25), " 75%");
  EXPECT_EQ(RatioText(0, 0), "  0%");
}

// Finding one member through ListingNameIndex gives what making every listing name
// gives, also where aliases collide: few stems, twins, repeats, plain names that look
// like aliases, and aliases that need more hash digits.
TEST(MemberNames, ListingNameIndexAgreesWithAllNames) {
  // The fixed seed makes each run draw the same numbers, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<std::string> store;
  const char* stems[] = {"report", "rep", "data", "a", "x~y", "verylongname"};
  const char* exts[] = {".txt", ".c", "", ".html"};
  for (int i = 0; i < 3000; ++i) {
    std::string n = std::string(rng() % 3 ? "dir/" : "") + stems[rng() % 6] + std::to_string(rng() % 40) +
                    exts[rng() % 4];
    if (rng() % 7 == 0) for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    store.push_back(n);
  }
  store.push_back("repor~1f.txt");  // a plain name shaped like an alias
  store.push_back("dir/");
  std::vector<std::string> all = MakeListingNames(store);
  // The loop walks `all` while `store` grows, so the appended names can't upset the iteration. An
  // alias such as "repor~1f.txt" adds the plain name "repor~q.txt".
  for (const std::string& a : all)  // some need more digits: a fall-back is exercised too
    if (a.find('~') != std::string::npos) store.push_back(a.substr(0, a.find('~')) + "~q.txt");
  for (size_t i = 0; i < 400; i += 40)  // plain names taking what would be members' aliases
    if (all[i].find('~') != std::string::npos) {
      // In upper case the name differs from the alias as text but equals it when case is ignored,
      // so it competes for the same listing name.
      std::string upper = all[i];
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      store.push_back(upper);
    }
  // The added names can change the aliases of earlier members, so the reference list has to be
  // made again.
  all = MakeListingNames(store);
  std::vector<std::string> asked;
  // Every seventh member is asked for twice, by listing name and by stored name. The position in
  // `asked` is the number later given to Find.
  for (size_t i = 0; i < store.size(); i += 7) asked.push_back(all[i]), asked.push_back(store[i]);
  asked.push_back("nothere.txt");
  asked.push_back("zzzzz~00.txt");
  // The index learns all the questions first and then sees each member once, in archive order.
  ListingNameIndex index(asked);
  for (const std::string& n : store) index.Offer(n);
  size_t fallBacks = 0;
  for (size_t w = 0; w < asked.size(); ++w) {
    std::string listing;
    int want = FindMemberByListingName(store, all, asked[w]);
    int got = index.Find(w, &listing);
    if (got == -2) {  // must make every name to tell: allowed, but rare
      ++fallBacks;
      continue;
    }
    ASSERT_EQ(got, want) << asked[w];
    if (want >= 0) {
      EXPECT_EQ(listing, all[static_cast<size_t>(want)]) << asked[w];
    }
  }
  // Without this bound an index that always answered -2 would pass.
  EXPECT_LT(fallBacks, asked.size() / 10);
}

// The names made one at a time (two passes, never all held) are the names made at
// once, where aliases collide with each other and with plain names shaped like them:
// repeated full names, case twins, plain names that take a member's alias, and
// aliases with more hash digits, a "~" in their stem letters or none at all.
TEST(MemberNames, ListingNamerMakesWhatMakingAllNamesMakes) {
  std::mt19937 rng(11);
  std::vector<std::string> store;
  const char* stems[] = {"report", "rep", "a~b~c", "x", "~", "verylongname", "~abcdef0"};
  const char* exts[] = {".txt", ".c", "", ".html"};
  for (int i = 0; i < 4000; ++i) {
    std::string n = std::string(rng() % 3 ? "d/" : "") + stems[rng() % 7] +
                    (rng() % 4 ? std::to_string(rng() % 30) : "") + exts[rng() % 4];
    if (rng() % 7 == 0) for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    store.push_back(n);
  }
  const std::vector<std::string> before = MakeListingNames(store);
  // Plain names that take what were members' aliases, placed after those members.
  for (size_t i = 0; i < before.size(); i += 97)
    if (before[i].find('~') != std::string::npos) store.push_back(before[i]);
  store.push_back("~abcdef0.txt");
  store.push_back("");
  const std::vector<std::string> all = MakeListingNames(store);
  size_t aliasesTaken = 0;
  for (size_t i = 0; i < before.size(); ++i) aliasesTaken += all[i] != before[i];
  ListingNamer namer;
  for (const std::string& n : store) namer.Scan(n);
  for (size_t i = 0; i < store.size(); ++i) ASSERT_EQ(namer.Next(store[i]), all[i]) << i << " " << store[i];
  EXPECT_GT(aliasesTaken, 0u);  // the plain names did push aliases aside
}

}  // namespace
}  // namespace common
