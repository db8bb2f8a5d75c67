// pkzip.exe -u (only newer files, and new ones) and -f (only newer files already in the
// archive) decide by the file's date against the member's; and the listing's ratio
// column is the share saved, cut down to a whole percent.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include "zip_test_util.h"

namespace {

using namespace ziptest;

void SetTime(const std::string& path, time_t t) {
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct Action {
  const char* option;
  bool newerReplaced, olderReplaced, sameReplaced, newAdded;
};

const Action kActions[] = {
    {"-a", true, true, true, true},
    {"-u", true, false, false, true},
    {"-f", true, false, false, false},
};

class UpdateByDate : public testing::TestWithParam<Action> {};

TEST_P(UpdateByDate, DateDecides) {
  if (RunProg({"sh", "-c", "command -v unzip >/dev/null"}, ".") != 0) GTEST_SKIP() << "unzip is not installed";
  const Action& a = GetParam();
  std::string d = ScratchDir(std::string("update") + a.option);
  const time_t t0 = 1700000000;  // an even second: DOS times have two-second steps
  for (const char* n : {"newer.txt", "older.txt", "same.txt"}) {
    WriteFile(d + "/" + n, std::string("old ") + n);
    SetTime(d + "/" + n, t0);
  }
  ASSERT_EQ(RunProg({Bin("pkzip.exe"), "-a", "u.zip", "newer.txt", "older.txt", "same.txt"}, d), 0);
  for (const char* n : {"newer.txt", "older.txt", "same.txt", "added.txt"})
    WriteFile(d + "/" + n, std::string("new ") + n);
  SetTime(d + "/newer.txt", t0 + 120);
  SetTime(d + "/older.txt", t0 - 120);
  SetTime(d + "/same.txt", t0);
  SetTime(d + "/added.txt", t0 + 120);
  RunProg({Bin("pkzip.exe"), a.option, "u.zip", "newer.txt", "older.txt", "same.txt", "added.txt"}, d);
  auto member = [&](const char* n) {
    if (RunProg({"unzip", "-p", "u.zip", n}, d, d + "/p") != 0) return std::string("<none>");
    return ReadFile(d + "/p");
  };
  auto want = [](bool replaced, const char* n) { return std::string(replaced ? "new " : "old ") + n; };
  EXPECT_EQ(member("newer.txt"), want(a.newerReplaced, "newer.txt"));
  EXPECT_EQ(member("older.txt"), want(a.olderReplaced, "older.txt"));
  EXPECT_EQ(member("same.txt"), want(a.sameReplaced, "same.txt"));
  EXPECT_EQ(member("added.txt"), a.newAdded ? "new added.txt" : "<none>");
}

INSTANTIATE_TEST_SUITE_P(Actions, UpdateByDate, testing::ValuesIn(kActions),
                         [](const testing::TestParamInfo<Action>& i) { return std::string(i.param.option + 1); });

// A deflated member of a chosen packed size (its bytes are not decoded by a listing).
std::string Member(uint64_t size, uint64_t packed) {
  return OneMember("m.bin", 8, 0, std::string(static_cast<size_t>(size), 'x'),
                   std::string(static_cast<size_t>(packed), '\0'));
}

TEST(ListingRatio, CutDownToAWholePercent) {
  std::string d = ScratchDir("ratio");
  struct Case {
    uint64_t size, packed;
    const char* ratio;
  } cases[] = {
      {3, 1, " 66%"},       // 66.7: cut, not rounded
      {200, 1, " 99%"},     // 99.5: never shown as all saved
      {1000, 999, "  0%"},  // 0.1
      {1000, 995, "  0%"},  // 0.5
      {8, 2, " 75%"},
      {10, 12, "  0%"},     // grew: nothing saved
      {1, 0, "100%"},
  };
  for (const Case& c : cases) {
    WriteFile(d + "/r.zip", Member(c.size, c.packed));
    ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "r.zip"}, d, d + "/list"), 0);
    std::string list = ReadFile(d + "/list");
    // the member line's columns 32-35 and the totals line's
    size_t line = list.find("m.bin");
    ASSERT_NE(line, std::string::npos);
    size_t start = list.rfind('\n', line) + 1;
    EXPECT_EQ(list.substr(start + 31, 4), c.ratio) << c.size << "/" << c.packed;
    size_t totals = list.find("\n", list.find("    ------          ")) + 1;
    EXPECT_EQ(list.substr(totals + 31, 4), c.ratio) << c.size << "/" << c.packed << "\n" << list;
  }
}

}  // namespace
