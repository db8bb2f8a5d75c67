// Names without the UTF-8 flag from DOS and Windows archives: read through the code
// page the main program hands over (437 when none), listed and extracted as UTF-8, and
// kept as their own bytes when the archive is rewritten.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "zip_test_util.h"

namespace {

using namespace ziptest;

struct Page {
  const char* page;  // the variable's value, "" for none
  std::string stored;
  std::string shown;
};

TEST(CodePageNames, ListedAndExtractedAsUtf8AndKeptOnRewrite) {
  const Page pages[] = {
      {"", "\x81" "ber.txt", "\xC3\xBC" "ber.txt"},                                     // 437: über
      {"850", "caf\x82.txt", "caf\xC3\xA9.txt"},                                        // café
      {"866", "\x8F\xE0\xA8\xA2\xA5\xE2.txt", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt"},  // Привет
      {"1251", "\xCF\xF0\xE8.txt", "\xD0\x9F\xD1\x80\xD0\xB8.txt"},                      // При
      {"932", "\x93\xFA\x96\x7B.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},                   // 日本
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.page);
    const std::string d = ScratchDir(std::string("codepage_") + p.page);
    WriteFile(d + "/a.zip", OneMember(p.stored, 0, 0, "data\n", "data\n"));
    if (*p.page) ::setenv("DROVER_NAME_CODEPAGE", p.page, 1);
    ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "a.zip"}, d, d + "/list.txt"), 0);
    ::mkdir((d + "/out").c_str(), 0755);
    ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-d", "a.zip", "out/"}, d), 0);
    WriteFile(d + "/b.txt", "b\n");
    ASSERT_EQ(RunProg({Bin("pkzip.exe"), "a.zip", "b.txt"}, d), 0);
    ::unsetenv("DROVER_NAME_CODEPAGE");
    EXPECT_NE(ReadFile(d + "/list.txt").find(" " + p.shown + "\r\n"), std::string::npos) << ReadFile(d + "/list.txt");
    EXPECT_EQ(ReadFile(d + "/out/" + p.shown), "data\n");
    EXPECT_NE(ReadFile(d + "/a.zip").find(p.stored), std::string::npos);  // its own bytes stay
  }
}

// "0" leaves the names as their stored bytes.
TEST(CodePageNames, ZeroKeepsTheStoredBytes) {
  const std::string d = ScratchDir("codepage_none");
  WriteFile(d + "/a.zip", OneMember("\x81" "ber.txt", 0, 0, "data\n", "data\n"));
  ::setenv("DROVER_NAME_CODEPAGE", "0", 1);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "a.zip"}, d, d + "/list.txt"), 0);
  ::unsetenv("DROVER_NAME_CODEPAGE");
  EXPECT_EQ(ReadFile(d + "/list.txt").find("\xC3\xBC" "ber.txt"), std::string::npos);
}

}  // namespace
