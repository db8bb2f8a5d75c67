// The one way every archiver here turns a stored name into a path and writes a member.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/extract_policy.h"
#include "common/member_names.h"
#include "common/safe_path.h"

namespace {

// The process id in the name keeps test programs running side by side apart, and an older
// directory of the same name is removed first. The path has no trailing slash, so callers add "/"
// themselves.
std::string Scratch(const std::string& name) {
  std::string d = testing::TempDir() + "policy_" + name + "_" + std::to_string(::getpid());
  std::system(("rm -rf '" + d + "'").c_str());
  ::mkdir(d.c_str(), 0755);
  return d;
}

std::string Read(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Write(const std::string& p, const std::string& data) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << data;
}

// Uses lstat, so a link counts as present even when its target is gone.
bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Gives the whole string to the sink in one call and turns a refusing sink into an error text; an
// empty result means success. The lambda holds its own copy of the string, so it may outlive the
// argument.
common::Decoder Text(const std::string& s) {
  return [s](const common::Sink& sink) {
    return sink(reinterpret_cast<const uint8_t*>(s.data()), s.size()) ? "" : "write failed";
  };
}

TEST(SafePath, StoredNamesBecomePathsInsideTheTarget) {
  using namespace common;
  // Each row gives the exact set of fixes, so a missing flag fails and so does an extra one. In
  // "C:\dos\x.com" the drive goes first, which leaves a leading backslash that counts as a root,
  // hence two flags. In "a:b/c:d" only the first colon belongs to a drive; the later one becomes
  // "_". In "1:x" a digit is no drive letter, so its colon is replaced too.
  struct Case {
    const char* stored;
    const char* rel;
    unsigned fixes;
  } cases[] = {
      {"docs/readme.txt", "docs/readme.txt", 0},
      {"docs\\sub\\a.txt", "docs/sub/a.txt", 0},
      {"./a//b.txt", "a/b.txt", 0},
      {"...", "...", 0},
      {"/etc/passwd", "etc/passwd", kRootRemoved},
      {"\\\\server\\share\\x", "server/share/x", kRootRemoved},
      {"C:\\dos\\x.com", "dos/x.com", kDriveRemoved | kRootRemoved},
      {"c:x", "x", kDriveRemoved},
      {"../x", "x", kDotDotRemoved},
      {"a/../../b", "a/b", kDotDotRemoved},
      {"..\\..\\up.txt", "up.txt", kDotDotRemoved},
      {"a:b/c:d", "b/c_d", kDriveRemoved | kCharsReplaced},
      {"1:x", "1_x", kCharsReplaced},
      {"x\ny\x7f", "x_y_", kCharsReplaced},
      // C1 controls: in UTF-8 (CSI, OSC) and as raw bytes; other UTF-8 stays whole.
      {"a\xc2\x9b" "2J\xc2\x9d.txt", "a_2J_.txt", kCharsReplaced},
      {"\x9b" "31m\x80.txt", "_31m_.txt", kCharsReplaced},
      {"caf\xc3\xa9/\xc4\x80\xc2\xa0\xe2\x82\xac.txt", "caf\xc3\xa9/\xc4\x80\xc2\xa0\xe2\x82\xac.txt", 0},
      {"x\xc2", "x\xc2", 0},  // a lead byte alone is no control
      {"\xc3\x9b\xe0\x80\x9b", "\xc3\x9b\xe0__", kCharsReplaced},  // a C1 byte in an overlong form
      {"", kStandIn, kEmptyReplaced},
      {"/", kStandIn, kRootRemoved | kEmptyReplaced},
      {"../..", kStandIn, kDotDotRemoved | kEmptyReplaced},
  };
  for (const Case& c : cases) {
    common::SafeMemberPath p = common::SanitizeMemberName(c.stored);
    EXPECT_EQ(p.rel, c.rel) << c.stored;
    EXPECT_EQ(p.fixes, c.fixes) << c.stored;
  }
  // A directory entry may name the target itself.
  EXPECT_EQ(common::SanitizeMemberName("/", true).rel, "");
  // The warning says what happened, with the name printable.
  std::string w = common::SanitizeWarning("/a/../b\x01", common::SanitizeMemberName("/a/../b\x01"));
  // The control byte appears in two ways: as "?" in the quoted stored name and as "_" in the path
  // used. All three reasons are listed, since the name had a root, a ".." and a control byte.
  EXPECT_EQ(w, "/a/../b? extracted as a/b_ (leading root removed, \"..\" parts removed, "
               "\":\" and control characters replaced)");
  // Names printed by the archivers lose C0, DEL and C1 controls alike.
  EXPECT_EQ(common::PrintableName("a\x1b[2J\xc2\x9b" "2J\x9d\x7f\xc3\xa9.txt"), "a?[2J?2J??\xc3\xa9.txt");
  // U+009B is refused in its UTF-8 form and 0x9D as a bare byte. The last byte of the accepted
  // name's accented letter, 0xA9, lies above the C1 range of 0x80 to 0x9F.
  EXPECT_FALSE(common::IsSafeMemberName("a\xc2\x9b.txt"));
  EXPECT_FALSE(common::IsSafeMemberName("a\x9d.txt"));
  EXPECT_TRUE(common::IsSafeMemberName("caf\xc3\xa9.txt"));
  // Too small an output is refused, never cut.
  char small[4];
  unsigned fixes = 0;
  EXPECT_EQ(Sanitize("abcdef", 6, false, small, sizeof small, &fixes), -1);
}

TEST(ExtractPolicy, ReadOnlyFilesAndDirectoriesStayAndNothingIsLeftBehind) {
  std::string d = Scratch("ro");
  Write(d + "/ro.txt", "OLD");
  ::chmod((d + "/ro.txt").c_str(), 0444);
  Write(d + "/rw.txt", "old");
  ::mkdir((d + "/dir").c_str(), 0755);
  common::Refusal r;
  // Replacing is allowed in this call, so the refusal comes from the 0444 mode and not from the
  // file merely being there.
  EXPECT_EQ(common::WriteMember(d, "ro.txt", true, 0, false, Text("new"), &r),
            "access denied (read-only file)");
  EXPECT_EQ(r, common::Refusal::kReadOnly);
  EXPECT_EQ(Read(d + "/ro.txt"), "OLD");
  struct stat st;
  ASSERT_EQ(::stat((d + "/ro.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_NE(common::WriteMember(d, "dir", true, 0, false, Text("new"), &r), "");
  EXPECT_EQ(r, common::Refusal::kDirectory);
  // Here the file is writable and only the replace argument is false, which gives a different
  // refusal than the read-only case.
  EXPECT_NE(common::WriteMember(d, "rw.txt", false, 0, false, Text("new"), &r), "");
  EXPECT_EQ(r, common::Refusal::kExists);
  EXPECT_EQ(Read(d + "/rw.txt"), "old");
  // A member that fails while decoding leaves the older file as it was.
  EXPECT_EQ(common::WriteMember(d, "rw.txt", true, 0, false,
                                 [](const common::Sink& s) {
                                   // Three bytes reach the sink before the error is returned, so
                                   // output has already begun when the member fails. The old
                                   // content must still be there afterwards.
                                   s(reinterpret_cast<const uint8_t*>("par"), 3);
                                   return std::string("CRC error");
                                 }),
            "CRC error");
  EXPECT_EQ(Read(d + "/rw.txt"), "old");
  // The time and the read-only flag passed here are what the checks below look for: st_mtime
  // 1000000000 and mode 0444.
  EXPECT_EQ(common::WriteMember(d, "rw.txt", true, 1000000000, true, Text("new")), "");
  EXPECT_EQ(Read(d + "/rw.txt"), "new");
  ASSERT_EQ(::stat((d + "/rw.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  // grep exits with 0 on a match, so the comparison is true only if a name containing "arcout"
  // remains. The -A option makes ls show names starting with a dot.
  EXPECT_EQ(std::system(("ls -A '" + d + "' | grep -q arcout").c_str()) == 0, false);
}

TEST(ExtractPolicy, NeverFollowsALinkOutOfTheTarget) {
  std::string d = Scratch("link"), outside = Scratch("link_outside");
  ASSERT_EQ(::symlink(outside.c_str(), (d + "/up").c_str()), 0);
  Write(outside + "/victim.txt", "keep");
  ASSERT_EQ(::symlink((outside + "/victim.txt").c_str(), (d + "/v.txt").c_str()), 0);
  common::Refusal r;
  // "up" is a link to a real, writable directory, so following it would succeed and put x.txt
  // outside the target. A link used as a directory is refused, unlike a link at the member's own
  // name further down.
  EXPECT_EQ(common::WriteMember(d, "up/x.txt", true, 0, false, Text("x"), &r),
            "a file or link stands in its path");
  EXPECT_EQ(r, common::Refusal::kPathBlocked);
  EXPECT_FALSE(Exists(outside + "/x.txt"));
  // A link at the name itself is replaced, not written through.
  EXPECT_EQ(common::WriteMember(d, "v.txt", true, 0, false, Text("new")), "");
  EXPECT_EQ(Read(outside + "/victim.txt"), "keep");
  EXPECT_EQ(Read(d + "/v.txt"), "new");
  // Directories on the way are made.
  EXPECT_EQ(common::WriteMember(d, "a/b/c.txt", true, 0, false, Text("c")), "");
  EXPECT_EQ(Read(d + "/a/b/c.txt"), "c");
}

TEST(ExtractPolicy, StaleTemporariesOfEndedRunsAreRemoved) {
  std::string d = Scratch("stale");
  pid_t child = ::fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // its id now names no process
  // The parent of this test process stands for a run still in progress, whose temporaries must
  // stay.
  std::string dead = std::to_string(child), alive = std::to_string(::getppid());
  const std::string gone[] = {"/.arctmp-" + dead + "-x.lzh", "/x.zip.new~" + dead,
                              "/.arcout-" + dead + "-a.txt"};
  // Each name misses a full match by one thing: a living id, another archive's name, no name after
  // the id, or an extra letter after it.
  const std::string kept[] = {"/.arctmp-" + alive + "-x.lzh", "/.arctmp-" + dead + "-y.lzh",
                              "/x.zip.new~" + alive, "/.arctmp-" + dead, "/x.zip.new~" + dead + "x"};
  for (const std::string& n : gone) Write(d + n, "big");
  for (const std::string& n : kept) Write(d + n, "big");
  common::RemoveStaleTemporariesOf(d, "arctmp", "x.lzh");
  common::RemoveStaleTemporaries(d, "x.zip.new~", "");
  common::RemoveStaleTemporariesOf(d, "arcout");
  for (const std::string& n : gone) EXPECT_FALSE(Exists(d + n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(Exists(d + n)) << n;
}

}  // namespace

namespace {

// Counts hidden names too, so a leftover dot file shows up. A directory that cannot be opened
// counts as 0.
size_t EntriesIn(const std::string& dir) {
  size_t n = 0;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    ::closedir(d);
  }
  return n;
}

TEST(ExtractPolicy, AKilledRunLeavesNoFileBehind) {
  std::string d = Scratch("killed");
  pid_t child = ::fork();
  if (child == 0) {
    common::MemberFile f;
    // The exit code carries the result to the parent, where a refused Open (2) fails the status
    // check instead of passing as an empty directory.
    if (f.Open(d, "half.txt", false) != common::Refusal::kNone) _exit(2);
    f.Write(reinterpret_cast<const uint8_t*>("half"), 4);
    _exit(0);  // as if killed: no destructor, no commit
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child wrote four bytes and ended without cleanup, so the unfinished file must not depend
  // on a destructor to vanish from the directory.
  EXPECT_EQ(EntriesIn(d), 0u);
}

// Systems that refuse to link a bare descriptor to a name (as Linux before 6.10 does
// for a user without the right to) get every file named through /proc instead.
TEST(ExtractPolicy, FilesAreNamedWhereDescriptorsCannotBeLinkedDirectly) {
  std::string d = Scratch("nodirect");
  // A system call filter cannot be taken off again, so it is installed in a child and the other
  // tests keep a normal linkat.
  pid_t child = ::fork();
  if (child == 0) {
    // linkat with AT_EMPTY_PATH answers ENOENT, as such a system does.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOENT),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // The filter's length is counted in instructions, here 6. A call other than linkat jumps 3
    // ahead to ALLOW; a linkat whose flags lack AT_EMPTY_PATH jumps 1 ahead to the same place;
    // what remains gets ENOENT.
    sock_fprog prog{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // Without no_new_privs the kernel refuses a filter from an unprivileged process, so this order
    // matters. Exit code 3 tells the parent to skip the test.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0)
      _exit(3);
    // Each file's content is its own name, so the parent can tell if the two were mixed up.
    for (const char* name : {"one.txt", "two.txt"})
      if (!common::WriteMember(d, name, false, 0, false, Text(name)).empty()) _exit(1);
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // This must precede the check for status 0, or a system without filters would count as a
  // failure.
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no system call filter here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(d + "/one.txt"), "one.txt");
  EXPECT_EQ(Read(d + "/two.txt"), "two.txt");
  EXPECT_EQ(EntriesIn(d), 2u);
}

TEST(ExtractPolicy, AFileThatCameToTheNameMeanwhileIsTreatedAsBefore) {
  std::string d = Scratch("late");
  struct Case {
    const char* name;
    mode_t mode;  // of the file that comes to the name between Open and Commit
    bool replace;
    const char* why;
    const char* content;
  } cases[] = {
      {"rw.txt", 0644, true, "", "new"},
      {"ro.txt", 0444, true, "access denied (read-only file)", "old"},
      {"kept.txt", 0644, false, "file exists", "old"},  // replacing was not asked for
  };
  for (const Case& c : cases) {
    common::MemberFile f;
    // The name is still free here, so Open succeeds even with replace false. The decision has to
    // be made again in Commit, after the other file has appeared.
    ASSERT_EQ(f.Open(d, c.name, c.replace), common::Refusal::kNone);
    ASSERT_TRUE(f.Write(reinterpret_cast<const uint8_t*>("new"), 3));
    Write(d + "/" + c.name, "old");
    ::chmod((d + "/" + c.name).c_str(), c.mode);
    EXPECT_EQ(f.Commit(1000000000), c.why) << c.name;
    EXPECT_EQ(Read(d + "/" + c.name), c.content) << c.name;
  }
  // One file per case remains, so the two refused commits have dropped their data as well.
  EXPECT_EQ(EntriesIn(d), 3u);  // no temporary left
}

}  // namespace
