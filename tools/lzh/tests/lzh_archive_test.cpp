// LZH archives as DOS-era programs wrote them (header levels 0 and 1, upper-case
// names, backslash paths), damaged archives, and member names that try to escape.
#include "lzh/lzh_archive.h"

#include <gtest/gtest.h>

#include "support/archiver_run.h"
#include "lzh/tests/old_members.h"

namespace {

using archtest::Exists;
using archtest::ReadFile;
using archtest::WriteFile;

using lzhtest::OldMember;

TEST(LzhArchive, DosEraArchivesListAndExtractByteForByte) {
  std::string dir = archtest::ScratchDir("lzh_dos");
  std::string readme = archtest::SampleData(20000, 1), notes = "Notes\r\n", data = archtest::SampleData(9000, 2);
  std::string older = archtest::SampleData(12000, 3);
  std::string archive = OldMember(0, "README.TXT", "", readme, true) +
                        OldMember(0, "NOTES.TXT", "DOCS", notes, false) +
                        OldMember(1, "DATA.BIN", "SUB", data, true) +
                        OldMember(0, "OLDER.DOC", "", older, false, true) + std::string(1, '\0');
  WriteFile(dir + "/old.lzh", archive);
  // Debian's reader takes the samples as genuine.
  EXPECT_EQ(archtest::Run({"lha", "t", dir + "/old.lzh"}, dir), 0);

  std::string lha = archtest::Bin("lha.exe");
  archtest::Run({lha, "l", "old.lzh"}, dir, dir + "/list.txt");
  std::vector<std::string> names = archtest::ParseListing(ReadFile(dir + "/list.txt"),
                                                          "--------------  --------  ",
                                                          "--------------  --------  ", 2, 12);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "readme.txt");
  ::mkdir((dir + "/flat").c_str(), 0755);
  ASSERT_EQ(archtest::Run({lha, "e", "old.lzh", dir + "/flat/", "README.TXT", names[1], names[2]}, dir), 0);
  // Each lands under the name the listing showed.
  EXPECT_TRUE(ReadFile(dir + "/flat/readme.txt") == readme);
  EXPECT_EQ(ReadFile(dir + "/flat/" + names[1]), notes);
  EXPECT_TRUE(ReadFile(dir + "/flat/" + names[2]) == data);
  EXPECT_FALSE(Exists(dir + "/flat/older.doc"));  // not asked for
  ::mkdir((dir + "/tree").c_str(), 0755);
  ASSERT_EQ(archtest::Run({lha, "x", "old.lzh", dir + "/tree/"}, dir), 0);
  EXPECT_EQ(ReadFile(dir + "/tree/DOCS/NOTES.TXT"), notes);
  EXPECT_TRUE(ReadFile(dir + "/tree/SUB/DATA.BIN") == data);
  EXPECT_TRUE(ReadFile(dir + "/tree/OLDER.DOC") == older);  // -lh1-
}

// -lh6- and -lh7- archives written by another LZH archiver (jlha), kept as fixtures.
TEST(LzhArchive, ReadsLargerWindowMethodsOfAnotherWriter) {
  std::string dir = archtest::ScratchDir("lzh_lh67");
  std::string lha = archtest::Bin("lha.exe");
  for (const char* name : {"lh6.lzh", "lh7.lzh"}) {
    SCOPED_TRACE(name);
    std::string src = std::string(DROVER_SOURCE_DIR) + "/tools/lzh/tests/fixtures/" + name;
    EXPECT_EQ(archtest::Run({lha, "t", src}, dir), 0);
    std::string out = archtest::ScratchDir("lzh_lh67_out");
    ASSERT_EQ(archtest::Run({lha, "e", src, out + "/"}, dir), 0);
    // Its CRC was checked on the way out; the size is the stored one.
    EXPECT_EQ(ReadFile(out + "/doc.txt").size(), 9440u);
  }
}

TEST(LzhArchive, DamagedArchivesFailCleanly) {
  std::string dir = archtest::ScratchDir("lzh_bad");
  std::string text = archtest::SampleData(20000, 3);
  std::string good = OldMember(0, "DOC.TXT", "", text, true) + std::string(1, '\0');
  std::string badSum = good;
  badSum[1] = static_cast<char>(badSum[1] + 1);
  std::string beyond = good;
  beyond[7 + 3] = 0x7F;  // packed size far past the end (checksum fixed below)
  uint8_t sum = 0;
  for (size_t i = 2; i < static_cast<uint8_t>(beyond[0]) + 2u; i++) sum = static_cast<uint8_t>(sum + beyond[i]);
  beyond[1] = static_cast<char>(sum);
  std::string broken = good;
  for (size_t i = good.size() / 2; i < good.size() / 2 + 30; i++) broken[i] = '\x33';
  std::vector<uint8_t> ours;
  std::vector<uint8_t> content(text.begin(), text.end());
  lzh::AppendMember("doc.txt", 740000000, content, &ours);
  std::string level2(ours.begin(), ours.end());
  level2[level2.find("doc.txt")] = 'D';  // header CRC no longer matches
  struct Case {
    const char* what;
    std::string bytes;
    bool headersUsable;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), false},
      {"header cut short", good.substr(0, 12), false},
      {"wrong header checksum", badSum, false},
      {"wrong header CRC", level2 + std::string(1, '\0'), false},
      {"packed size beyond the file", beyond, false},
      // Not searched past: the good member behind a damaged one is no reason to go on.
      {"first of two damaged", badSum.substr(0, badSum.size() - 1) + OldMember(0, "TWO.TXT", "", "2", false) +
                                   std::string(1, '\0'), false},
      {"broken compressed data", broken, true},
  };
  std::string lha = archtest::Bin("lha.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir + "/bad.lzh", c.bytes);
    std::string out = archtest::ScratchDir("lzh_bad_out");
    EXPECT_NE(archtest::Run({lha, "t", "bad.lzh"}, dir), 0);
    archtest::SilentInput silent(dir);
    int rc = archtest::Run({lha, "e", "bad.lzh", out + "/"}, dir, "", silent.path());
    EXPECT_TRUE(rc == 1 || rc == 2) << rc;
    EXPECT_FALSE(Exists(out + "/DOC.TXT"));
    EXPECT_FALSE(Exists(out + "/doc.txt"));
    EXPECT_FALSE(Exists(out + "/two.txt"));
    if (c.headersUsable) continue;
    EXPECT_EQ(archtest::Run({lha, "d", "bad.lzh", "doc.txt"}, dir), 2);
    EXPECT_TRUE(ReadFile(dir + "/bad.lzh") == c.bytes);
  }
}

// A member over 4 GiB carries its sizes in a 64-bit size header; the 32-bit fields
// hold only the low bits and must not be taken for the size.
TEST(LzhArchive, SizesOver4GiBComeFromTheirOwnHeader) {
  lzh::Member m;
  m.name = "dir/huge.bin";
  m.method = "-lh5-";
  m.packedSize = 100;
  m.originalSize = 4718592000ull;
  m.mtime = 1000000000;
  std::vector<uint8_t> bytes = lzh::MakeHeader(m);
  bytes.resize(bytes.size() + 100, 0x55);
  bytes.push_back(0);
  lzh::Archive a;
  ASSERT_EQ(lzh::ParseArchive(bytes, false, &a), "");
  ASSERT_EQ(a.members.size(), 1u);
  EXPECT_EQ(a.members[0].originalSize, 4718592000ull);
  EXPECT_EQ(a.members[0].packedSize, 100u);
  EXPECT_EQ(a.members[0].name, "dir/huge.bin");
  // The 32-bit field says 423,624,704, the low bits.
  EXPECT_EQ(bytes[11] | bytes[12] << 8 | bytes[13] << 16 | static_cast<uint32_t>(bytes[14]) << 24,
            423624704u);
}

TEST(LzhArchive, MemberNamesNeverLeaveTheTarget) {
  std::string dir = archtest::ScratchDir("lzh_names");
  std::string archive = OldMember(0, "EVIL.TXT", "..", "x", false) +
                        OldMember(0, "\\ROOT.TXT", "", "y", false) +
                        OldMember(1, "SAFE.TXT", "OK", "z", false) + std::string(1, '\0');
  WriteFile(dir + "/names.lzh", archive);
  std::string inner = dir + "/in";
  ::mkdir(inner.c_str(), 0755);
  std::string lha = archtest::Bin("lha.exe");
  // "e" writes listing names; "x" strips the root and drops "..", as other extractors do.
  for (const char* cmd : {"e", "x"}) {
    EXPECT_EQ(archtest::Run({lha, cmd, "names.lzh", inner + "/"}, dir), 0);
    EXPECT_FALSE(Exists(dir + "/EVIL.TXT"));
    EXPECT_FALSE(Exists("/ROOT.TXT"));
  }
  EXPECT_EQ(ReadFile(inner + "/EVIL.TXT"), "x");
  EXPECT_EQ(ReadFile(inner + "/ROOT.TXT"), "y");
  EXPECT_EQ(ReadFile(inner + "/OK/SAFE.TXT"), "z");
}

}  // namespace
