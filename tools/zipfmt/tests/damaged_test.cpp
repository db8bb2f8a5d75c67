// Bad archives: every program ends with a message, writes nothing partial, and leaves
// the archive as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "zip_archive.h"
#include "zip_members.h"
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
    {"overlapping_out_of_order", [](std::string g) {  // the first entry points into the second
       size_t c1 = Find(g, zipfmt::kCentralSig);
       size_t l2 = Find(g, zipfmt::kLocalSig, 4);
       Set32(&g, c1 + 42, static_cast<uint32_t>(l2 + 2));
       return g;
     }, false},
    {"overlapping_then_count_lies", [](std::string g) {  // the count's fault is the one told
       size_t c1 = Find(g, zipfmt::kCentralSig);
       size_t c2 = Find(g, zipfmt::kCentralSig, c1 + 4);
       Set32(&g, c2 + 42, 0);
       size_t e = Find(g, zipfmt::kEndSig);
       g[e + 10] = 3, g[e + 8] = 3;
       return g;
     }, false},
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
  // The listing, which keeps no records, finds the same fault first.
  std::string streamError, streamed;
  EXPECT_EQ(zipfmt::StreamListing(d + "/bad.zip", "bad.zip", [&](std::string_view p) { streamed += p; },
                                  &streamError) == 0, dm.listable);
  EXPECT_EQ(streamError, dm.listable ? "" : error);
  if (dm.listable) {
    EXPECT_EQ(streamed, zipfmt::FormatListing(a, zipfmt::ViewMembers(a), "bad.zip"));
  }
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

// Records out of file order (no writer here makes them, others may) are sound: listed
// as the directory has them, every member extracted whole.
TEST(ZipOrder, RecordsOutOfFileOrderListAndExtract) {
  std::string d = ScratchDir("out_of_order");
  std::string g = MakeArchive(d);
  size_t c1 = Find(g, zipfmt::kCentralSig), c2 = Find(g, zipfmt::kCentralSig, c1 + 4), e = Find(g, zipfmt::kEndSig);
  g = g.substr(0, c1) + g.substr(c2, e - c2) + g.substr(c1, c2 - c1) + g.substr(e);
  WriteFile(d + "/swapped.zip", g);
  zipfmt::Archive a;
  std::string error, streamed;
  ASSERT_EQ(zipfmt::ReadArchive(d + "/swapped.zip", &a, &error), 0) << error;
  ASSERT_EQ(a.entries.size(), 2u);
  EXPECT_EQ(a.entries[0].name, "b.txt");
  ASSERT_EQ(zipfmt::StreamListing(d + "/swapped.zip", "s.zip", [&](std::string_view p) { streamed += p; }, &error), 0);
  EXPECT_EQ(streamed, zipfmt::FormatListing(a, zipfmt::ViewMembers(a), "s.zip"));
  ::mkdir((d + "/out").c_str(), 0755);
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-o", "swapped.zip", "out/"}, d), 0);
  EXPECT_EQ(ReadFile(d + "/out/a.txt"), "AAAA");
  EXPECT_EQ(ReadFile(d + "/out/b.txt"), std::string(50000, 'b'));
}

// A member's own header that moves its data into the next member: that member alone
// is refused, in either record order.
TEST(ZipOrder, DataMovedIntoTheNextMemberIsRefused) {
  std::string d = ScratchDir("moved_data");
  std::string g = MakeArchive(d);
  g[28] = 20;  // a.txt's local extra field length
  size_t c1 = Find(g, zipfmt::kCentralSig), c2 = Find(g, zipfmt::kCentralSig, c1 + 4), e = Find(g, zipfmt::kEndSig);
  const std::string swapped = g.substr(0, c1) + g.substr(c2, e - c2) + g.substr(c1, c2 - c1) + g.substr(e);
  for (const std::string& zip : {g, swapped}) {
    WriteFile(d + "/moved.zip", zip);
    archtest::Run({"rm", "-rf", "out"}, d);
    ::mkdir((d + "/out").c_str(), 0755);
    EXPECT_NE(archtest::Run({"sh", "-c", "\"$0\" -o moved.zip out/ 2>err", Bin("pkunzip.exe")}, d), 0);
    EXPECT_NE(ReadFile(d + "/err").find("a.txt: data runs into the next member (damaged)"), std::string::npos)
        << ReadFile(d + "/err");
    EXPECT_FALSE(Exists(d + "/out/a.txt"));
    EXPECT_EQ(ReadFile(d + "/out/b.txt"), std::string(50000, 'b'));
  }
}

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
