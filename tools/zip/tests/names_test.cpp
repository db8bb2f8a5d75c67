// Member names from the archive are outside input: nothing lands outside the target,
// and duplicates, case twins, directories and long names are shown under unique 8.3
// names that extract the right member.
#include <gtest/gtest.h>

#include <set>

#include "support/archiver_run.h"
#include "zip_members.h"
#include "zip_write.h"

namespace {

using namespace archtest;

std::string Build(const std::string& d, const std::vector<std::pair<std::string, std::string>>& members) {
  zipfmt::ZipWriter w;
  std::string error;
  EXPECT_EQ(w.Open(d + "/n.zip", &error), 0);
  int k = 0;
  for (const auto& [name, data] : members) {
    std::string src = d + "/src" + std::to_string(k++);
    WriteFile(src, data);
    if (name.back() == '/') EXPECT_EQ(w.AddDirectory(name, 0, &error), 0);
    else EXPECT_EQ(w.AddFile(src, name, 6, nullptr, &error), 0) << error;
  }
  EXPECT_EQ(w.Finish("", &error), 0) << error;
  return d + "/n.zip";
}

TEST(MemberNames, UnsafeNamesNeverLeaveTheTarget) {
  std::string d = ScratchDir("unsafe");
  ::mkdir((d + "/t").c_str(), 0755);
  ::mkdir((d + "/t/in").c_str(), 0755);
  Build(d, {{"../evil1.txt", "1"}, {"/tmp/evil2.txt", "2"}, {"C:evil3.txt", "3"},
            {"in/../../evil4.txt", "4"}, {"..\\evil5.txt", "5"}, {"ok/good.txt", "6"}});
  for (const char* opts : {"-o", "-od"}) {
    archtest::Run({Bin("pkunzip.exe"), opts, "n.zip", "t/in/"}, d);
    for (const char* p : {"/t/evil1.txt", "/evil1.txt", "/t/evil4.txt", "/evil4.txt", "/t/evil5.txt"})
      EXPECT_FALSE(Exists(d + p)) << p;
    EXPECT_FALSE(Exists("/tmp/evil2.txt"));
  }
  // Each name made safe is told on a warning line.
  proc::Redirect r;
  r.stdinPath = "/dev/null";
  r.stdoutPath = "/dev/null";
  r.stderrPath = d + "/err";
  proc::RunAndWait({Bin("pkunzip.exe"), "-od", "n.zip", "t/in/"}, r, d);
  std::string err = ReadFile(d + "/err");
  EXPECT_NE(err.find("warning: ../evil1.txt extracted as evil1.txt (\"..\" parts removed)"),
            std::string::npos) << err;
  EXPECT_NE(err.find("warning: /tmp/evil2.txt extracted as tmp/evil2.txt (leading root removed)"),
            std::string::npos) << err;
  EXPECT_EQ(err.find("good.txt"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(d + "/t/in/ok/good.txt"), "6");  // -d keeps safe paths
  // and makes the others safe the way other extractors do: root and drive stripped,
  // ".." parts dropped, inside the target.
  for (const auto& [path, data] : std::vector<std::pair<std::string, std::string>>{
           {"evil1.txt", "1"}, {"tmp/evil2.txt", "2"}, {"evil3.txt", "3"}, {"in/evil4.txt", "4"},
           {"evil5.txt", "5"}})
    EXPECT_EQ(ReadFile(d + "/t/in/" + path), data) << path;
  // Flat extraction names every member by its alias inside the target.
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-v", "n.zip"}, d, d + "/info"), 0);
  auto names = ParseListing(ReadFile(d + "/info"));
  ASSERT_EQ(names.size(), 6u);
  for (const auto& n : names) EXPECT_TRUE(Exists(d + "/t/in/" + n)) << n;
}

TEST(MemberNames, TwinsDuplicatesDirectoriesLongNames) {
  std::string d = ScratchDir("twins");
  Build(d, {{"README.TXT", "upper"}, {"readme.txt", "lower"}, {"README.TXT", "again"},
            {"docs/", ""}, {"docs/readme.txt", "in docs"}, {"A very long file name.html", "long"},
            {"noext", "plain"}, {"x -------  ------  y.txt", "sep"}});
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-v", "n.zip"}, d, d + "/info"), 0);
  std::string info = ReadFile(d + "/info");
  auto names = ParseListing(info);
  ASSERT_EQ(names.size(), 7u) << info;  // the directory entry is no member line
  EXPECT_EQ(names[0], "readme.txt");
  EXPECT_EQ(names[5], "noext");
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  EXPECT_NE(info.find("Directories in the archive:"), std::string::npos);
  const char* contents[] = {"upper", "lower", "again", "in docs", "long", "plain", "sep"};
  ::mkdir((d + "/out").c_str(), 0755);
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_LE(names[i].size(), 12u);
    WriteFile(d + "/rsp", names[i] + "\r\n");
    ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-o", "-Jhsr", "n.zip", "@rsp", "out/"}, d), 0) << names[i];
    EXPECT_EQ(ReadFile(d + "/out/" + names[i]), contents[i]) << names[i];
  }
  // The quick look-up of named members agrees with the whole listing.
  {
    zipfmt::Archive all, some;
    std::string error;
    ASSERT_EQ(zipfmt::ReadArchive(d + "/n.zip", &all, &error), 0);
    zipfmt::MemberView view = zipfmt::ViewMembers(all);
    std::vector<std::string> wanted = view.listingNames;
    wanted.push_back("docs/readme.txt");
    wanted.push_back("nothere.txt");
    std::vector<zipfmt::Lookup> found;
    ASSERT_EQ(zipfmt::ReadArchiveFor(d + "/n.zip", wanted, &some, &found, &error), 0);
    for (size_t i = 0; i < view.files.size(); ++i) {
      ASSERT_GE(found[i].entry, 0);
      EXPECT_EQ(found[i].listingName, view.listingNames[i]);
      EXPECT_EQ(some.entries[static_cast<size_t>(found[i].entry)].name, view.fullNames[i]);
      EXPECT_EQ(some.entries[static_cast<size_t>(found[i].entry)].localOffset,
                all.entries[view.files[i]].localOffset);
    }
    EXPECT_EQ(found[view.files.size()].listingName, view.listingNames[3]);  // docs/readme.txt
    EXPECT_EQ(found.back().entry, -1);
  }
  // Deleting by listing name takes exactly that member.
  WriteFile(d + "/rsp", names[2] + "\r\n");
  ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-dbC:", "n.zip", "@rsp"}, d), 0);
  ASSERT_EQ(archtest::Run({"unzip", "-Z1", "n.zip"}, d, d + "/z1"), 0);
  EXPECT_EQ(ReadFile(d + "/z1"),
            "README.TXT\nreadme.txt\ndocs/\ndocs/readme.txt\nA very long file name.html\nnoext\n"
            "x -------  ------  y.txt\n");
}

}  // namespace
