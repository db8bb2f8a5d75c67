#include "platform/dos/dos_drives.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "support/temp_drive.h"

using testing_support::TempDrive;

namespace {

std::string DosNameOf(const std::string& hostName, const std::string& pattern = "*.*") {
  dos::FindData f;
  for (int e = dos::FindFirst(pattern, 0x37, &f); e == 0; e = dos::FindNext(&f))
    if (f.hostName == hostName) return f.name;
  return {};
}

}  // namespace

TEST(DosDrives, MapCurrentDirectoriesAndHostCwd) {
  TempDrive c('C');
  std::string d = testing_support::MakeTempDir();
  dos::SetDriveMap("c=" + c.Root() + ", D=" + d + ",A=" + c.Root() + "/floppy-missing,q=x", c.Root());
  EXPECT_EQ(dos::MappedDriveLetters(), "ACDQ");
  EXPECT_EQ(dos::HardDriveCount(), 3);
  EXPECT_EQ(dos::FloppyDriveCount(), 1);
  EXPECT_TRUE(dos::IsFloppyDrive('a'));
  EXPECT_EQ(dos::CurrentDrive(), 'C');

  c.MakeHostDir("work/sub");
  ASSERT_EQ(dos::ChangeDir("work\\sub"), 0);
  EXPECT_EQ(dos::CurrentDir(), "\\WORK\\SUB");
  char buf[4096];
  EXPECT_EQ(std::string(getcwd(buf, sizeof buf)), c.Host("work/sub"));  // the host follows

  ASSERT_EQ(dos::MakeDir("D:\\OTHER"), 0);
  ASSERT_EQ(dos::ChangeDir("d:\\other"), 0);  // another drive: its own directory only
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::CurrentDir('D'), "\\OTHER");
  ASSERT_EQ(dos::SetCurrentDrive('d'), 0);
  EXPECT_EQ(std::string(getcwd(buf, sizeof buf)), d + "/other");
  std::string q;
  ASSERT_EQ(dos::Qualify("C:x.txt", &q), 0);
  EXPECT_EQ(q, "C:\\WORK\\SUB\\X.TXT");

  EXPECT_EQ(dos::SetCurrentDrive('E'), dos::kInvalidDrive);
  EXPECT_EQ(dos::ChangeDir("C:\\NOWHERE"), dos::kPathNotFound);
  EXPECT_EQ(dos::CurrentDir('C'), "\\WORK\\SUB");
  // a drive whose folder is missing does not answer
  std::string ignored;
  EXPECT_EQ(dos::GetCurrentDir('A', &ignored), dos::kCriticalErrorNumber);
  EXPECT_EQ(dos::ToHostPath("A:\\X", &ignored), dos::kCriticalErrorNumber);
  EXPECT_EQ(dos::ToHostPath("E:\\X", &ignored), dos::kInvalidDrive);
  EXPECT_EQ(dos::TestDrive('C'), 0);
  testing_support::RemoveTree(d);
}

TEST(DosDrives, StartUpTakesTheDeepestDriveOfTheWorkingDirectory) {
  TempDrive c('C');
  c.MakeHostDir("data/deep/er");
  dos::SetDriveMap("C=" + c.Root() + ",D=" + c.Host("data"), c.Host("data/deep/er"));
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  EXPECT_EQ(dos::CurrentDir(), "\\DEEP\\ER");
}

TEST(DosDrives, DotDotBeyondTheRootStaysOnTheDrive) {
  TempDrive c('C');
  c.MakeHostDir("a");
  const struct { const char* dos; int error; const char* host; } cases[] = {
      {"..\\..\\..\\etc\\passwd", dos::kPathNotFound, ""},  // not the host's /etc
      {"..\\..\\..\\passwd", 0, "/passwd"},
      {"C:\\..\\..", 0, ""},
      {"a\\..\\..\\..\\a", 0, "/a"},
      {"C:/../../a/./", 0, "/a"},
  };
  for (auto k : cases) {
    std::string h;
    ASSERT_EQ(dos::ToHostPath(k.dos, &h), k.error) << k.dos;
    if (!k.error) {
      EXPECT_EQ(h, c.Root() + k.host) << k.dos;
    }
  }
}

TEST(DosDrives, AliasesRoundTripToTheirHostEntries) {
  TempDrive c('C');
  const std::string names[] = {
      "Long File Name.text", "two.dots.txt", ".hidden", "with blank", "ctl\x01name",
      "bad\xff\xfeutf8", std::string(250, 'L') + ".dat", "A+B.TXT", "nul", "con.txt",
      "UPPER.TXT", "lower.txt", "MiXeD.TxT",
  };
  c.MakeHostDir("Some Dir");
  for (const std::string& n : names) c.WriteHostFile("Some Dir/" + n, n);
  ASSERT_EQ(dos::ChangeDir("C:\\some dir"), 0);  // the host name typed in full
  EXPECT_EQ(dos::CurrentDir(), "\\" + DosNameOf("Some Dir", "\\*.*"));  // shown by its alias
  ASSERT_EQ(dos::ChangeDir("\\"), 0);
  ASSERT_EQ(dos::ChangeDir(DosNameOf("Some Dir")), 0);

  for (const std::string& n : names) {
    std::string alias = DosNameOf(n);
    ASSERT_FALSE(alias.empty()) << n;
    EXPECT_TRUE(dos::IsValid83(alias)) << alias;
    std::string host, back;
    ASSERT_EQ(dos::ToHostPath(alias, &host), 0) << alias;
    EXPECT_EQ(host, c.Host("Some Dir/" + n));
    ASSERT_TRUE(dos::FromHostPath(host, &back)) << n;
    std::string q;
    ASSERT_EQ(dos::Qualify(alias, &q), 0);
    EXPECT_EQ(back, q) << n;
    dos::Handle h;
    ASSERT_EQ(dos::Open(alias, dos::kRead, &h), 0) << alias;
    char buf[300] = {};
    uint32_t got = 0;
    dos::Read(h, buf, sizeof buf, &got);
    EXPECT_EQ(std::string(buf, got), n);
    dos::Close(h);
  }
  EXPECT_EQ(DosNameOf("UPPER.TXT"), "UPPER.TXT");
  EXPECT_EQ(DosNameOf("MiXeD.TxT"), "MIXED.TXT");
  // a long name typed in full reaches its entry, in any case
  std::string h;
  ASSERT_EQ(dos::ToHostPath("long file name.TEXT", &h), 0);
  EXPECT_EQ(h, c.Host("Some Dir/Long File Name.text"));
}

TEST(DosDrives, AliasesAreStableAcrossListingsAndNewEntries) {
  TempDrive c('C');
  for (int i = 0; i < 40; ++i) c.WriteHostFile("document number " + std::to_string(i) + ".txt", "x");
  std::vector<std::string> before;
  for (int i = 0; i < 40; ++i) before.push_back(DosNameOf("document number " + std::to_string(i) + ".txt"));
  for (int i = 0; i < 40; ++i) c.WriteHostFile("another long one " + std::to_string(i) + ".txt", "y");
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(DosNameOf("document number " + std::to_string(i) + ".txt"), before[size_t(i)]);
  std::set<std::string> all;
  dos::FindData f;
  int n = 0;
  for (int e = dos::FindFirst("*.*", 0x27, &f); e == 0; e = dos::FindNext(&f), ++n) all.insert(f.name);
  EXPECT_EQ(n, 80);
  EXPECT_EQ(all.size(), 80u) << "aliases must be unique in their directory";
}

TEST(DosDrives, CaseTwinsEachGetTheirOwnName) {
  TempDrive c('C');
  c.WriteHostFile("README.TXT", "upper");
  c.WriteHostFile("Readme.txt", "mixed");
  c.WriteHostFile("readme.txt", "lower");
  EXPECT_EQ(DosNameOf("readme.txt"), "README.TXT");  // the form this layer creates wins
  std::string upper = DosNameOf("README.TXT"), mixed = DosNameOf("Readme.txt");
  EXPECT_NE(upper, "README.TXT");
  EXPECT_NE(mixed, "README.TXT");
  EXPECT_NE(upper, mixed);
  const struct { std::string dos, content; } cases[] = {
      {"README.TXT", "lower"}, {"readme.TXT", "lower"}, {upper, "upper"}, {mixed, "mixed"}};
  for (auto& k : cases) {
    dos::Handle h;
    ASSERT_EQ(dos::Open(k.dos, dos::kRead, &h), 0) << k.dos;
    char buf[16];
    uint32_t got = 0;
    dos::Read(h, buf, sizeof buf, &got);
    EXPECT_EQ(std::string(buf, got), k.content) << k.dos;
    dos::Close(h);
  }
  // without the lower-case twin the first in byte order keeps the plain name
  ASSERT_EQ(dos::Delete("README.TXT"), 0);
  EXPECT_EQ(DosNameOf("README.TXT"), "README.TXT");
  EXPECT_EQ(DosNameOf("Readme.txt"), mixed);
}

// A name is reached through the entry that shows under it, whichever case twins are
// there and whether the name is looked up directly or its folder is listed.
TEST(DosDrives, APlainNameReachesTheEntryThatShowsUnderIt) {
  const std::vector<std::vector<std::string>> twinSets = {
      {"README.TXT"},
      {"Readme.txt"},
      {"README.TXT", "Readme.txt"},
      {"ReadMe.txt", "README.TXT", "rEADME.TXT"},
      {"readme.txt", "README.TXT"},
      {"README.TXT", "readme.txt", "Readme.txt"},
  };
  for (const auto& names : twinSets) {
    TempDrive c('C');
    for (const std::string& n : names) c.WriteHostFile(n, n);
    std::string shown;
    for (const std::string& n : names)
      if (DosNameOf(n) == "README.TXT") shown = n;
    ASSERT_FALSE(shown.empty()) << names[0];
    for (const char* typed : {"README.TXT", "readme.txt", "C:\\Readme.Txt"}) {
      std::string host;
      ASSERT_EQ(dos::ToHostPath(typed, &host), 0) << typed;
      EXPECT_EQ(host, c.Host(shown)) << typed << " among " << names.size() << " twins";
    }
  }
}

TEST(DosDrives, FromHostPathOutsideEveryDrive) {
  TempDrive c('C');
  std::string dos;
  EXPECT_FALSE(dos::FromHostPath("/definitely/not/there", &dos));
  ASSERT_TRUE(dos::FromHostPath(c.Root(), &dos));
  EXPECT_EQ(dos, "C:\\");
  ASSERT_TRUE(dos::FromHostPath(c.Root() + "/sub/../new.txt", &dos));
  EXPECT_EQ(dos, "C:\\NEW.TXT");
}

TEST(DosDrives, ListingsFollowChangesMadeBehindTheLayersBack) {
  TempDrive c('C');
  for (bool oldDir : {false, true}) {
    std::string dir = oldDir ? "old" : "fresh";
    c.MakeHostDir(dir);
    c.WriteHostFile(dir + "/first long name.txt", "1");
    if (oldDir) {
      struct utimbuf past = {time(nullptr) - 3600, time(nullptr) - 3600};
      ASSERT_EQ(utime(c.Host(dir).c_str(), &past), 0);
    }
    std::string pattern = "\\" + dos::UpperAscii(dir) + "\\*.*";
    std::string first = DosNameOf("first long name.txt", pattern);
    ASSERT_FALSE(first.empty());
    // another program adds and removes entries right after the listing was read
    c.WriteHostFile(dir + "/second long name.txt", "2");
    std::string second = DosNameOf("second long name.txt", pattern);
    ASSERT_FALSE(second.empty()) << dir;
    std::string host;
    ASSERT_EQ(dos::ToHostPath("\\" + dir + "\\" + second, &host), 0);
    EXPECT_EQ(host, c.Host(dir + "/second long name.txt"));
    ASSERT_EQ(std::remove(c.Host(dir + "/first long name.txt").c_str()), 0);
    EXPECT_EQ(DosNameOf("first long name.txt", pattern), "") << dir;
    EXPECT_EQ(dos::ToHostPath("\\" + dir + "\\" + first, &host), 0);
    EXPECT_EQ(host, c.Host(dir + "/" + dos::LowerAscii(first))) << "a name that is gone maps to a new file";
  }
}

// Within a walk memo a directory passed through is not looked at again, but every
// change the DOS services make to a directory is seen at once, and once the memo ends
// the layer looks at the disk again.
TEST(DosDrives, AWalkMemoForgetsWhatTheDosServicesChange) {
  TempDrive c('C');
  struct Change {
    const char* name;
    std::function<int()> apply;
    const char* gone;   // a path through the changed directory, no longer there
    const char* found;  // a path that must resolve afterwards ("" for none)
  };
  const std::vector<Change> changes = {
      {"rename", [] { return dos::Rename("C:\\A\\B", "C:\\A\\C"); }, "C:\\A\\B\\F.TXT", "C:\\A\\C\\F.TXT"},
      {"remove", [] { return dos::Delete("C:\\A\\C\\F.TXT") || dos::RemoveDir("C:\\A\\C"); },
       "C:\\A\\C\\F.TXT", ""},
      {"rename the parent", [] { return dos::Rename("C:\\A", "C:\\Z"); }, "C:\\A\\D\\G.TXT", "C:\\Z\\D\\G.TXT"},
  };
  c.MakeHostDir("a/b");
  c.MakeHostDir("a/d");
  c.WriteHostFile("a/b/f.txt", "f");
  c.WriteHostFile("a/d/g.txt", "g");
  {
    dos::WalkMemo memo;
    dos::ResolvedPath r;
    ASSERT_EQ(dos::Resolve("C:\\A\\B\\F.TXT", &r), 0);
    ASSERT_EQ(dos::Resolve("C:\\A\\D\\G.TXT", &r), 0);
    for (const Change& ch : changes) {
      ASSERT_EQ(dos::Resolve(ch.gone, &r), 0) << ch.name;  // walked: now in the memo
      ASSERT_EQ(ch.apply(), 0) << ch.name;
      EXPECT_EQ(dos::Resolve(ch.gone, &r), dos::kPathNotFound) << ch.name;
      if (*ch.found) {
        ASSERT_EQ(dos::Resolve(ch.found, &r), 0) << ch.name;
        EXPECT_TRUE(r.exists) << ch.name;
      }
    }
    // behind the layer's back: the memo still takes the directory as found...
    ASSERT_EQ(dos::Resolve("C:\\Z\\D\\G.TXT", &r), 0);
    ASSERT_EQ(std::rename(c.Host("z/d").c_str(), c.Host("z/e").c_str()), 0);
    EXPECT_EQ(dos::Resolve("C:\\Z\\D\\G.TXT", &r), 0);
  }
  // ...and without one the walk sees the disk as it is
  dos::ResolvedPath r;
  EXPECT_EQ(dos::Resolve("C:\\Z\\D\\G.TXT", &r), dos::kPathNotFound);
  ASSERT_EQ(dos::Resolve("C:\\Z\\E\\G.TXT", &r), 0);
  EXPECT_TRUE(r.exists);
}

// A large folder's DOS names are kept between runs while it is unchanged, so opening
// one entry by its host name does not list the whole folder each time.
TEST(DosDrives, ALargeFoldersNamesAreKeptWhileItIsUnchanged) {
  const std::string cache = testing_support::MakeTempDir();
  const char* before = std::getenv("XDG_CACHE_HOME");
  const std::string saved = before ? before : "";
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  TempDrive c('C');
  c.MakeHostDir("big");
  for (int i = 0; i < 2100; ++i) c.WriteHostFile("big/entry number " + std::to_string(i) + ".dat", "");
  const std::string name = "the long named file.txt", host = c.Host("big/" + name);
  c.WriteHostFile("big/" + name, "x");
  ::usleep(100000);  // the folder's time well in the past: its listing may be kept
  auto freshRun = [&] { dos::SetDriveMap("C=" + c.Root(), c.Root()); };
  freshRun();
  std::string alias;
  ASSERT_TRUE(dos::FromHostPath(host, &alias));
  EXPECT_EQ(alias, "C:\\BIG\\" + DosNameOf(name, "\\big\\*.*"));
  const std::string index = cache + "/deskrover-names";
  std::string files = std::to_string(std::system(("test $(ls '" + index + "' | wc -l) = 1").c_str()));
  EXPECT_EQ(files, "0") << "one index file";

  freshRun();
  std::string again, back;
  ASSERT_TRUE(dos::FromHostPath(host, &again));
  EXPECT_EQ(again, alias);
  ASSERT_EQ(dos::ToHostPath(alias, &back), 0);
  EXPECT_EQ(back, host);

  // The index is what answers: a name changed in it shows...
  const std::string shortName = alias.substr(alias.rfind('\\') + 1);
  std::string changed = shortName;
  changed[0] = changed[0] == 'Q' ? 'R' : 'Q';
  ASSERT_EQ(std::system(("f=$(ls -d '" + index + "'/*) && sed -i 's/" + name + "\\x00" + shortName +
                         "/" + name + "\\x00" + changed + "/' \"$f\"").c_str()), 0);
  freshRun();
  ASSERT_TRUE(dos::FromHostPath(host, &again));
  EXPECT_EQ(again, "C:\\BIG\\" + changed);
  // ...but only while the folder is unchanged.
  c.WriteHostFile("big/one more.txt", "");
  freshRun();
  ASSERT_TRUE(dos::FromHostPath(host, &again));
  EXPECT_EQ(again, alias);
  if (before) ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CACHE_HOME");
}
