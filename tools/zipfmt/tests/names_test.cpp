// Member names from the archive are outside input: nothing lands outside the target,
// and duplicates, case twins, directories and long names are shown under unique 8.3
// names that extract the right member.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <set>

#include "zip_members.h"
#include "zip_test_util.h"
#include "zip_write.h"

namespace {

using namespace archtest;
using ziptest::OneMember;
using ziptest::RunProg;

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

// Stored directories, empty ones included, come back with -d (and only with -d).
TEST(MemberNames, DirectoriesComeBackWithPaths) {
  std::string d = ScratchDir("dirs");
  Build(d, {{"empty/", ""}, {"docs/", ""}, {"docs/a.txt", "a"}, {"deep/er/", ""}});
  ::mkdir((d + "/flat").c_str(), 0755);
  ::mkdir((d + "/paths").c_str(), 0755);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-o", "n.zip", "flat/"}, d), 0);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-o", "-d", "n.zip", "paths/"}, d), 0);
  struct stat st;
  for (const char* dir : {"empty", "docs", "deep/er"}) {
    EXPECT_TRUE(::stat((d + "/paths/" + dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << dir;
    EXPECT_FALSE(Exists(d + "/flat/" + dir)) << dir;
  }
  EXPECT_EQ(ReadFile(d + "/paths/docs/a.txt"), "a");
}

// A member name is outside input: printed, its control characters must not reach the
// terminal (this one would retitle and clear it).
TEST(MemberNames, ControlCharactersNeverReachTheTerminal) {
  std::string d = ScratchDir("hostile");
  // C0 controls, and C1 ones in UTF-8 (CSI, OSC) and as a raw byte (CSI).
  const std::string hostile = "\x1b]2;TITLE\x07\x1b[2J\x1b[H\xc2\x9b" "2J\xc2\x9d" "0;X\x9b" "Hgotcha.txt";
  Build(d, {{hostile, "x"}, {"dir/" + hostile, "y"}, {"plain.txt", "z"}});
  ASSERT_EQ(RunProg({Bin("zip2exe.exe"), "n.zip"}, d), 0);
  ::mkdir((d + "/out").c_str(), 0755);
  ::mkdir((d + "/sfx").c_str(), 0755);
  struct Case {
    std::vector<std::string> argv;
    std::string cwd;
    bool showsName;  // else the member appears under its alias only
  };
  const Case cases[] = {
      {{Bin("pkunzip.exe"), "-o", "-d", "n.zip", "out/"}, d, true},  // refused: leaves the target
      {{Bin("pkunzip.exe"), "-o", "n.zip", hostile, "out/"}, d, false},
      {{Bin("pkunzip.exe"), "-o", "n.zip", hostile + "x", "out/"}, d, true},  // no such member
      {{Bin("pkunzip.exe"), "-v", "n.zip"}, d, true},
      {{Bin("pkunzip.exe"), "-t", "n.zip"}, d, false},
      {{d + "/n.exe"}, d + "/sfx", true},
      {{d + "/n.exe", "-l"}, d + "/sfx", true},
      {{Bin("pkzip.exe"), "-d", "n.zip", hostile}, d, true},
  };
  for (const Case& c : cases) {
    proc::Redirect r;
    r.stdinPath = "/dev/null";
    r.stdoutPath = d + "/said";
    r.stderrPath = d + "/said.err";
    proc::RunAndWait(c.argv, r, c.cwd);
    std::string said = ReadFile(d + "/said") + ReadFile(d + "/said.err");
    EXPECT_EQ(said.find_first_of("\x1b\x07\x9b\x9d"), std::string::npos) << c.argv[0] << " " << c.argv.back();
    if (c.showsName) {
      EXPECT_NE(said.find("?]2;TITLE??[2J?[H?2J?0;X?Hgotcha.txt"), std::string::npos) << c.argv[0] << said;
    }
  }
  // Nor do they reach the names made on disk.
  for (const char* dir : {"/out", "/sfx"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(d + dir))
      EXPECT_EQ(e.path().filename().string().find_first_of("\x1b\x07\x9b\x9d"), std::string::npos) << e.path();
}

// Info-ZIP's Unicode path field names the member in UTF-8 when it belongs to the stored
// (old code page) name; a stale one (the name changed since) is ignored, and the name is
// read through its code page.
TEST(MemberNames, UnicodePathFieldGivesTheName) {
  std::string d = ScratchDir("unicode");
  // "año.txt" (a page-437 byte outside 0x80-0x9f, which the extractors treat as C1)
  const std::string cp437 = "a\xa4" "o.txt", utf8 = "a\xc3\xb1" "o.txt";
  auto field = [&](const std::string& of) {
    std::string f;
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(of.data()),
                                               static_cast<uInt>(of.size())));
    zipfmt::Put16(&f, 0x7075);
    zipfmt::Put16(&f, static_cast<uint16_t>(5 + utf8.size()));
    f.push_back(1);
    zipfmt::Put32(&f, crc);
    return f + utf8;
  };
  struct Case {
    const char* what;
    std::string stored, extra;
    std::string expected;
  };
  // Without a fitting field, the DOS-made name is read through code page 437; a field
  // counts beside a plain ASCII stored name too.
  const Case cases[] = {{"fresh", cp437, field(cp437), utf8},
                        {"stale", cp437, field("other.txt"), utf8},
                        {"plain stored name", "a_o.txt", field("a_o.txt"), utf8}};
  for (const Case& c : cases) {
    WriteFile(d + "/u.zip", OneMember(c.stored, 0, 0, "content", "content", c.extra));
    ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "u.zip"}, d, d + "/list"), 0);
    EXPECT_NE(ReadFile(d + "/list").find(" " + c.expected + "\r\n"), std::string::npos) << c.what;
    std::vector<std::string> names = ParseListing(ReadFile(d + "/list"));
    ASSERT_EQ(names.size(), 1u);
    std::string out = d + "/out_" + c.what;
    ::mkdir(out.c_str(), 0755);
    ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-d", "u.zip", out + "/"}, d), 0) << c.what;
    EXPECT_EQ(ReadFile(out + "/" + c.expected), "content") << c.what;
    // by its listing name and by its full name, as the main program hands them back
    for (const std::string& asked : {names[0], c.expected}) {
      ::unlink((out + "/" + names[0]).c_str());
      ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-o", "u.zip", asked, out + "/"}, d), 0) << c.what << asked;
      EXPECT_EQ(ReadFile(out + "/" + names[0]), "content") << c.what;
    }
  }
  // Rewriting the archive keeps the record's own name and field.
  WriteFile(d + "/u.zip", OneMember(cp437, 0, 0, "content", "content", field(cp437)));
  WriteFile(d + "/new.txt", "new");
  ASSERT_EQ(RunProg({Bin("pkzip.exe"), "-a", "u.zip", "new.txt"}, d), 0);
  std::string z = ReadFile(d + "/u.zip");
  size_t central = z.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  EXPECT_EQ(z.substr(central + 46, cp437.size()), cp437);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "u.zip"}, d, d + "/list"), 0);
  EXPECT_NE(ReadFile(d + "/list").find(" " + utf8 + "\r\n"), std::string::npos);
}

// The listing made without member records is the listing: twins, repeats, aliases,
// directories, a program in front and a comment.
TEST(MemberNames, StreamedListingIsTheListing) {
  std::string d = ScratchDir("streamed");
  std::vector<std::pair<std::string, std::string>> members = {
      {"README.TXT", "1"}, {"readme.txt", "2"}, {"README.TXT", "3"}, {"docs/", ""}, {"docs/readme.txt", "4"},
      {"A long name.html", "5"}, {"x~1f.txt", "6"}, {"empty/", ""}, {"big.bin", std::string(70000, 'q')}};
  std::string zip = Build(d, members);
  {  // a plain name, later in the archive, taking what an alias would have been
    zipfmt::Archive a;
    std::string error;
    ASSERT_EQ(zipfmt::ReadArchive(zip, &a, &error), 0);
    members.push_back({zipfmt::ViewMembers(a).listingNames[3], "7"});
    zip = Build(d, members);
  }
  WriteFile(d + "/c.txt", "a comment\n");
  ASSERT_EQ(RunProg({Bin("pkzip.exe"), "-z", "n.zip"}, d, "", d + "/c.txt"), 0);
  WriteFile(d + "/n.exe", ReadFile("/bin/true") + ReadFile(zip));
  for (const std::string& path : {zip, d + "/n.exe"}) {
    zipfmt::Archive a;
    std::string error, streamed;
    ASSERT_EQ(zipfmt::ReadArchive(path, &a, &error), 0) << error;
    ASSERT_EQ(zipfmt::StreamListing(path, "n.zip", [&](std::string_view p) { streamed += p; }, &error), 0);
    EXPECT_EQ(streamed, zipfmt::FormatListing(a, zipfmt::ViewMembers(a), "n.zip"));
  }
  std::string error;
  WriteFile(d + "/bad.zip", "not an archive at all, but long enough to be looked at");
  EXPECT_NE(zipfmt::StreamListing(d + "/bad.zip", "bad.zip", [](std::string_view) { FAIL(); }, &error), 0);
  EXPECT_FALSE(error.empty());
}

}  // namespace
