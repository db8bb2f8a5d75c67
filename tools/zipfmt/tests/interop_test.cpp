// Archives made by Info-ZIP read, extracted and updated by ours, and ours checked by
// Info-ZIP, with comments, directories and a program in front.
#include <gtest/gtest.h>

#include "support/archiver_run.h"

namespace {

using namespace archtest;

// One way of making the input archive. The name goes into both the scratch directory and the test
// name, so it must be unique and hold letters, digits and underscores only.
struct Made {
  const char* name;
  std::vector<std::string> zipArgs;  // after "zip -q"
  bool comment;
  bool sfx;
};

class InfoZipInterop : public testing::TestWithParam<Made> {};

// Info-ZIP makes the archive, ours lists, extracts and updates it, and Info-ZIP reads the result.
// The names taken from the first listing drive each later step, so the order of the steps matters.
TEST_P(InfoZipInterop, ListExtractUpdate) {
  const Made& m = GetParam();
  std::string d = ScratchDir(std::string("interop_") + m.name);
  ::mkdir((d + "/docs").c_str(), 0755);
  WriteFile(d + "/readme.txt", "hello\r\n");
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "line " + std::to_string(i) + "\n";
  WriteFile(d + "/docs/big.txt", big);
  std::vector<std::string> zip = {"zip", "-q"};
  zip.insert(zip.end(), m.zipArgs.begin(), m.zipArgs.end());
  // Without -r, zip stores "docs" as a bare directory entry, so the file in it is named as well.
  // The archive then has three entries, of which the listing must show two.
  zip.insert(zip.end(), {"a.zip", "readme.txt", "docs", "docs/big.txt"});
  ASSERT_EQ(archtest::Run(zip, d), 0);
  if (m.comment) {
    WriteFile(d + "/c.txt", "first line\nsecond line\n");
    // zip -z reads the comment from standard input, which is what the last argument of Run
    // supplies.
    ASSERT_EQ(archtest::Run({"zip", "-q", "-z", "a.zip"}, d, "", d + "/c.txt"), 0);
  }
  std::string archive = "a.zip";
  if (m.sfx) {  // a program in front, offsets adjusted by zip -A
    std::string stub = ReadFile("/bin/true");
    // The stub moves each member by stub.size() bytes while the stored offsets still count from
    // the start of a.zip. That is why zip -A must run before a.exe is used.
    WriteFile(d + "/a.exe", stub + ReadFile(d + "/a.zip"));
    ASSERT_EQ(archtest::Run({"zip", "-q", "-A", "a.exe"}, d), 0);
    archive = "a.exe";
  }
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-v", archive}, d, d + "/zipinfo"), 0);
  std::vector<std::string> names = ParseListing(ReadFile(d + "/zipinfo"));
  // An assertion that stops the test, because names[0] and names[1] are indexed from here on.
  ASSERT_EQ(names.size(), 2u) << ReadFile(d + "/zipinfo");
  EXPECT_EQ(names[0], "readme.txt");
  EXPECT_EQ(names[1].find("big~"), 0u);  // in a directory: an alias the program can hand back
  if (m.comment) {
    EXPECT_NE(ReadFile(d + "/zipinfo").find("second line"), std::string::npos);
  }

  ::mkdir((d + "/out").c_str(), 0755);
  WriteFile(d + "/rsp", names[0] + "\r\n" + names[1] + "\r\n");
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-o", "-Jhsr", archive, "@rsp", "out/"}, d), 0);
  EXPECT_EQ(ReadFile(d + "/out/" + names[0]), "hello\r\n");
  EXPECT_EQ(ReadFile(d + "/out/" + names[1]), big);

  // Update the member through its listing name: the stored name stays.
  WriteFile(d + "/out/" + names[1], "edited\n");
  // The file goes in under its alias, yet unzip must then find the new text as docs/big.txt.
  ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-abC:", archive, "out/" + names[1]}, d), 0);
  ASSERT_EQ(archtest::Run({"unzip", "-t", "-q", archive}, d), 0);
  ASSERT_EQ(archtest::Run({"unzip", "-p", archive, "docs/big.txt"}, d, d + "/p.txt"), 0);
  EXPECT_EQ(ReadFile(d + "/p.txt"), "edited\n");
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-v", archive}, d, d + "/zipinfo2"), 0);
  // Comparing the whole list in order also shows that the update added no second member and left
  // the aliases alone.
  EXPECT_EQ(ParseListing(ReadFile(d + "/zipinfo2")), names);
  if (m.comment) {
    ASSERT_EQ(archtest::Run({"unzip", "-z", archive}, d, d + "/z.txt"), 0);
    EXPECT_NE(ReadFile(d + "/z.txt").find("second line"), std::string::npos);
  }
  if (m.sfx) {  // the program in front is kept byte for byte
    std::string stub = ReadFile("/bin/true");
    // Only the first stub.size() bytes are compared, since the archive behind them has just been
    // rewritten.
    EXPECT_EQ(ReadFile(d + "/a.exe").substr(0, stub.size()), stub);
  }
  if (!m.sfx) {
    EXPECT_EQ(archtest::Run({"zip", "-T", "-q", archive}, d), 0);
  }
}

// The sfx case carries a comment too, so data in front and text at the end are tried together.
INSTANTIATE_TEST_SUITE_P(Kinds, InfoZipInterop,
                         testing::Values(Made{"stored", {"-0"}, false, false},
                                         Made{"deflated", {"-9"}, false, false},
                                         Made{"comment", {}, true, false},
                                         Made{"sfx", {}, true, true}),
                         [](const testing::TestParamInfo<Made>& p) { return std::string(p.param.name); });

// Each option gets an archive of its own, such as t-ex.zip, so no round updates the result of
// another.
TEST(OursForInfoZip, CreatePassesTestsWithComment) {
  std::string d = ScratchDir("ours");
  WriteFile(d + "/one.txt", std::string(10000, 'a'));
  WriteFile(d + "/two.bin", "\x01\x02\x03");
  WriteFile(d + "/empty.txt", "");
  WriteFile(d + "/rsp", "one.txt\r\ntwo.bin\r\nempty.txt\r\n");
  for (const char* opt : {"-ex", "-es", "-e0"}) {
    std::string a = std::string("t") + opt + ".zip";
    ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-a", opt, "-whs", "-bC:", a, "@rsp"}, d), 0);
    WriteFile(d + "/c.txt", "a comment\r\n");
    // The comment is added in a second run, so the checks below see an archive that was created
    // and then changed.
    ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-z", a}, d, "", d + "/c.txt"), 0);
    EXPECT_EQ(archtest::Run({"unzip", "-t", "-q", a}, d), 0) << opt;
    EXPECT_EQ(archtest::Run({"zip", "-T", "-q", a}, d), 0) << opt;
    ASSERT_EQ(archtest::Run({"unzip", "-z", a}, d, d + "/z.txt"), 0);
    EXPECT_NE(ReadFile(d + "/z.txt").find("a comment"), std::string::npos);
    ASSERT_EQ(archtest::Run({"unzip", "-p", a, "one.txt"}, d, d + "/one.out"), 0);
    EXPECT_EQ(ReadFile(d + "/one.out"), std::string(10000, 'a'));
  }
}

}  // namespace
