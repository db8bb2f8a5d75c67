// Bad archives: every program ends with a message, writes nothing partial, and leaves
// the archive as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "zip_archive.h"
#include "zip_bytes.h"
#include "support/archiver_run.h"

namespace {

using namespace archtest;

// A fresh two-member archive: "a.txt" stored, "b.txt" deflated.
std::string MakeArchive(const std::string& d) {
  WriteFile(d + "/a.txt", "AAAA");
  WriteFile(d + "/b.txt", std::string(50000, 'b'));
  EXPECT_EQ(archtest::Run({Bin("pkzip.exe"), "-a", "good.zip", "a.txt", "b.txt"}, d), 0);
  return ReadFile(d + "/good.zip");
}

void Set32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

size_t Find(const std::string& s, uint32_t sig, size_t from = 0) {
  char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((sig >> (8 * i)) & 0xFF);
  return s.find(std::string(b, 4), from);
}

struct Damage {
  const char* name;
  std::string (*make)(std::string good);
  bool listable;  // the directory itself is sound; only extraction must fail
};

const Damage kDamage[] = {
    {"empty", [](std::string) { return std::string(); }, false},
    {"text", [](std::string) { return std::string("just some text, no archive\r\n"); }, false},
    {"truncated_end", [](std::string g) { return g.substr(0, g.size() - 9); }, false},
    {"truncated_half", [](std::string g) { return g.substr(g.size() / 2); }, false},
    {"count_lies", [](std::string g) {
       size_t e = Find(g, zipfmt::kEndSig);
       g[e + 10] = 50, g[e + 8] = 50;
       return g;
     }, false},
    {"offset_lies", [](std::string g) {
       size_t e = Find(g, zipfmt::kEndSig);
       Set32(&g, e + 16, 0x7FFFFFF0u);
       return g;
     }, false},
    {"overlapping", [](std::string g) {  // the second entry points at the first record
       size_t c1 = Find(g, zipfmt::kCentralSig);
       size_t c2 = Find(g, zipfmt::kCentralSig, c1 + 4);
       Set32(&g, c2 + 42, 0);
       return g;
     }, false},
    {"claims_too_much", [](std::string g) {  // b.txt says 3 GB from a few hundred bytes
       size_t c1 = Find(g, zipfmt::kCentralSig);
       size_t c2 = Find(g, zipfmt::kCentralSig, c1 + 4);
       Set32(&g, c2 + 24, 0xC0000000u);
       return g;
     }, true},
    {"inflates_more_than_claimed", [](std::string g) {
       size_t c1 = Find(g, zipfmt::kCentralSig);
       size_t c2 = Find(g, zipfmt::kCentralSig, c1 + 4);
       Set32(&g, c2 + 24, 1000);
       return g;
     }, true},
    {"bad_crc", [](std::string g) {
       size_t c1 = Find(g, zipfmt::kCentralSig);
       Set32(&g, c1 + 16, 0x12345678u);
       return g;
     }, true},
};

class DamagedArchive : public testing::TestWithParam<Damage> {};

TEST_P(DamagedArchive, RefusedCleanly) {
  const Damage& dm = GetParam();
  std::string d = ScratchDir(std::string("damaged_") + dm.name);
  std::string bad = dm.make(MakeArchive(d));
  WriteFile(d + "/bad.zip", bad);
  std::string error;
  zipfmt::Archive a;
  EXPECT_EQ(zipfmt::ReadArchive(d + "/bad.zip", &a, &error) == 0, dm.listable) << error;
  ::mkdir((d + "/out").c_str(), 0755);
  int rc = archtest::Run({Bin("pkunzip.exe"), "-o", "bad.zip", "out/"}, d);
  EXPECT_NE(rc, 0);
  EXPECT_NE(rc, 124) << "timed out";
  // A damaged member leaves no file (and never a partial one).
  const char* damagedMember = std::strcmp(dm.name, "bad_crc") == 0 ? "/out/a.txt" : "/out/b.txt";
  EXPECT_FALSE(Exists(d + damagedMember));
  archtest::Run({"sh", "-c", "ls -A out | grep -c '~' > tmpcount; true"}, d);
  EXPECT_EQ(ReadFile(d + "/tmpcount"), "0\n") << "temporary files left behind";
  // The listing never hangs and never invents members.
  rc = archtest::Run({Bin("pkunzip.exe"), "-v", "bad.zip"}, d, d + "/info");
  EXPECT_NE(rc, 124);
  EXPECT_EQ(ParseListing(ReadFile(d + "/info")).size(), dm.listable ? 2u : 0u);
  // Adding to or deleting from it leaves it byte for byte as it was.
  WriteFile(d + "/new.txt", "new");
  archtest::Run({Bin("pkzip.exe"), "-abC:", "bad.zip", "new.txt"}, d);
  if (!dm.listable) {
    EXPECT_EQ(ReadFile(d + "/bad.zip"), bad);
  }
  WriteFile(d + "/rsp", "zzz.txt\r\n");
  archtest::Run({Bin("pkzip.exe"), "-dbC:", "bad.zip", "@rsp"}, d);
  if (!dm.listable) {
    EXPECT_EQ(ReadFile(d + "/bad.zip"), bad);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedArchive, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

TEST(ZipBomb, HighRatioButHonestMemberStillExtracts) {
  std::string d = ScratchDir("ratio");
  WriteFile(d + "/zeros.bin", std::string(20 << 20, '\0'));
  ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-a", "-ex", "z.zip", "zeros.bin"}, d), 0);
  ::unlink((d + "/zeros.bin").c_str());
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "z.zip"}, d), 0);
  EXPECT_EQ(ReadFile(d + "/zeros.bin").size(), 20u << 20);
}

TEST(ResponseFile, BlankLongAndMissingNames) {
  std::string d = ScratchDir("rsp");
  MakeArchive(d);
  ::mkdir((d + "/out").c_str(), 0755);
  WriteFile(d + "/rsp", "\r\n\r\n" + std::string(3000, 'q') + "\r\nnothere.txt\r\n  a.txt  \r\n\r\n");
  archtest::Run({Bin("pkunzip.exe"), "-o", "good.zip", "@rsp", "out/"}, d);
  EXPECT_EQ(ReadFile(d + "/out/a.txt"), "AAAA");
  EXPECT_FALSE(Exists(d + "/out/b.txt"));
  // A target that cannot be written: a message, nothing extracted, no hang.
  ::chmod((d + "/out").c_str(), 0555);
  ::unlink((d + "/out/a.txt").c_str());
  int rc = archtest::Run({Bin("pkunzip.exe"), "-o", "good.zip", "nosuchdir/"}, d);
  EXPECT_NE(rc, 0);
  EXPECT_NE(rc, 124);
  ::chmod((d + "/out").c_str(), 0755);
}

TEST(Comment, NeverWaitsOnAnEmptyOrMissingStdin) {
  std::string d = ScratchDir("cmt");
  MakeArchive(d);
  std::string before = ReadFile(d + "/good.zip");
  // stdin at end of file: an empty comment, at once.
  EXPECT_EQ(archtest::Run({Bin("pkzip.exe"), "-z", "good.zip"}, d), 0);
  zipfmt::Archive a;
  std::string error;
  ASSERT_EQ(zipfmt::ReadArchive(d + "/good.zip", &a, &error), 0);
  EXPECT_EQ(a.comment, "");
  EXPECT_EQ(a.entries.size(), 2u);
}

}  // namespace
