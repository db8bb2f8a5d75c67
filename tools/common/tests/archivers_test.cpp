// What every archiver program here promises alike: read-only files are never
// replaced, a file holding no archive is an error, and temporaries of a killed run do
// not stay. Each row runs the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/archiver_run.h"

namespace {

using archtest::Bin;
using archtest::Exists;
using archtest::ReadFile;
using archtest::WriteFile;

// Outcome of one run: the exit status and all that the program wrote to each stream.
struct Result {
  int rc;
  std::string out, err;
};

// Runs one of our programs (or a peer when `peer`) in `dir`, capturing both streams.
Result RunIn(const std::string& dir, std::vector<std::string> argv, bool peer = false) {
  // Our programs run from the build's location; a peer keeps its bare name and is looked up in
  // PATH.
  if (!peer) argv[0] = Bin(argv[0]);
  // A program that hangs is ended after 60 seconds and gives a non-zero status instead of blocking
  // the suite.
  argv.insert(argv.begin(), {"timeout", "60"});
  proc::Redirect r;
  // A program that asks a question meets end of file here instead of waiting for a key.
  r.stdinPath = "/dev/null";
  r.stdoutPath = dir + "/.out";
  r.stderrPath = dir + "/.err";
  Result res;
  res.rc = proc::RunAndWait(argv, r, dir);
  // The captures lie in the same directory as the files under test, so they are read and then
  // deleted before the caller looks at that directory.
  res.out = ReadFile(dir + "/.out");
  res.err = ReadFile(dir + "/.err");
  ::unlink((dir + "/.out").c_str());
  ::unlink((dir + "/.err").c_str());
  return res;
}

bool Built(const std::string& program) { return Exists(Bin(program)); }

// The shell's own lookup decides, so a peer that is not installed is skipped and does not fail the
// test.
bool HavePeer(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The id of a process that has ended.
pid_t EndedPid() {
  // The child ends at once and is then waited for. Without the wait it would remain as a zombie,
  // and its id would still name a process.
  pid_t child = ::fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // program.
  if (child == 0) _exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// One row of the read-only test. The first word of `add` and of `extract` is the program to run,
// and an empty `peerCheck` means that no peer is asked.
struct Archiver {
  const char* what;
  const char* archive;
  std::vector<std::string> add, extract;
  std::vector<std::string> peerCheck;  // a peer that must accept what we wrote
};

const Archiver kArchivers[] = {
    {"pkunzip", "x.zip", {"pkzip.exe", "x.zip", "a.txt"}, {"pkunzip.exe", "-o", "x.zip"}, {"unzip", "-tq", "x.zip"}},
    {"pkunzip as the browser runs it", "x.zip", {"pkzip.exe", "x.zip", "a.txt"},
     {"pkunzip.exe", "-o", "-Jhsr", "x.zip", "./"}, {}},
    {"pak on a ZIP", "x.zip", {"pkzip.exe", "x.zip", "a.txt"}, {"pak.exe", "e", "/wa", "x.zip"}, {}},
    {"pak", "x.pak", {"pak.exe", "a", "x.pak", "a.txt"}, {"pak.exe", "e", "/wa", "x.pak"}, {}},
    {"arc", "x.arc", {"arc.exe", "a", "x.arc", "a.txt"}, {"arc.exe", "xo", "x.arc"}, {"arc", "t", "x.arc"}},
    {"arj", "x.arj", {"arj.exe", "a", "x.arj", "a.txt"}, {"arj.exe", "x", "x.arj"}, {"arj", "t", "x.arj"}},
    {"lha", "x.lzh", {"lha.exe", "a", "x.lzh", "a.txt"}, {"lha.exe", "x", "x.lzh"}, {"lha", "t", "x.lzh"}},
};

// Packs "new", puts a read-only "OLD" in its place and extracts over it: the run must fail and
// leave both content and mode alone. The same command must then succeed once the file is writable,
// which shows that the mode alone caused the refusal.
TEST(Archivers, ReadOnlyFilesAreNeverWrittenOrReplaced) {
  for (const Archiver& a : kArchivers) {
    SCOPED_TRACE(a.what);
    if (!Built(a.add[0]) || !Built(a.extract[0])) {
      ADD_FAILURE() << a.add[0] << " or " << a.extract[0] << " is not built";
      continue;
    }
    std::string d = archtest::ScratchDir("readonly");
    WriteFile(d + "/a.txt", "new\n");
    ASSERT_EQ(RunIn(d, a.add).rc, 0);
    if (!a.peerCheck.empty() && HavePeer(a.peerCheck[0].c_str())) {
      EXPECT_EQ(RunIn(d, a.peerCheck, true).rc, 0) << a.peerCheck[0] << " rejects " << a.archive;
    }
    // Different content from what was packed, so a replaced file can be told from a kept one.
    WriteFile(d + "/a.txt", "OLD\n");
    ASSERT_EQ(::chmod((d + "/a.txt").c_str(), 0444), 0);
    Result r = RunIn(d, a.extract);
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.err.find("access denied"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(d + "/a.txt"), "OLD\n");
    struct stat st;
    ASSERT_EQ(::stat((d + "/a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // A writable file of the name is replaced as before.
    ::chmod((d + "/a.txt").c_str(), 0644);
    EXPECT_EQ(RunIn(d, a.extract).rc, 0);
    EXPECT_EQ(ReadFile(d + "/a.txt"), "new\n");
    // grep gives non-zero when nothing matches, so the expected result is that no name containing
    // "arcout" is left after the refused and the successful run.
    EXPECT_NE(archtest::Run({"sh", "-c", "ls -A | grep -q arcout"}, d), 0) << "a temporary stayed";
  }
}

// A move packs files and then deletes them. With a.txt read-only and b.txt writable, the refusal
// must be reported for the first and still not keep the second from being removed.
TEST(Archivers, MovingKeepsReadOnlyFiles) {
  const std::vector<std::vector<std::string>> moves = {
      {"arj.exe", "m", "x.arj", "a.txt", "b.txt"}, {"lha.exe", "m", "x.lzh", "a.txt", "b.txt"},
      {"arc.exe", "m", "x.arc", "a.txt", "b.txt"}, {"pak.exe", "m", "x.pak", "a.txt", "b.txt"},
      {"pak.exe", "m", "/z", "x.zip", "a.txt", "b.txt"},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m[0] + " " + m[2]);
    std::string d = archtest::ScratchDir("move");
    WriteFile(d + "/a.txt", "a");
    WriteFile(d + "/b.txt", "b");
    ::chmod((d + "/a.txt").c_str(), 0444);
    Result r = RunIn(d, m);
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.err.find("access denied"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(d + "/a.txt"), "a");
    EXPECT_FALSE(Exists(d + "/b.txt"));
  }
}

// Listing, testing and extracting must all fail on such a file, not report an archive with no
// members.
TEST(Archivers, AFileWithoutAnArchiveIsAnError) {
  const std::vector<std::vector<std::string>> commands = {
      {"lha.exe", "v", "z.lzh"}, {"lha.exe", "x", "z.lzh"}, {"lha.exe", "t", "z.lzh"},
      {"arj.exe", "l", "z.arj"}, {"arj.exe", "x", "z.arj"},
      {"arc.exe", "l", "z.arc"}, {"arc.exe", "x", "z.arc"},
      {"pak.exe", "l", "z.pak"}, {"pak.exe", "e", "z.pak"},
      {"pkunzip.exe", "-v", "z.zip"}, {"pkunzip.exe", "-o", "z.zip"},
  };
  // Two kinds of file without an archive: 1000 zero bytes, where a header can be read but not
  // recognized, and an empty file, where there is nothing to read.
  for (const std::string& content : {std::string(1000, '\0'), std::string()}) {
    for (const auto& c : commands) {
      SCOPED_TRACE(c[0] + " " + c[1] + " on " + std::to_string(content.size()) + " bytes");
      if (!Built(c[0])) {
        ADD_FAILURE() << c[0] << " is not built";
        continue;
      }
      std::string d = archtest::ScratchDir("noarchive");
      WriteFile(d + "/" + c[2], content);
      Result r = RunIn(d, c);
      EXPECT_NE(r.rc, 0) << r.out;
      // The message may go to either stream, but a silent failure is not enough.
      EXPECT_FALSE(r.err.empty() && r.out.empty());
      EXPECT_EQ(r.out.find("no file"), std::string::npos) << r.out;
    }
  }
}

// Two leftovers differ only in the process id in their names. The next run must delete the one
// whose process has ended and keep the one whose process is alive.
TEST(Archivers, TemporariesOfAKilledRunAreRemovedByTheNextRun) {
  struct Row {
    const char* program;
    const char* archive;
    std::string staleName;  // with %d for the process id
  } rows[] = {
      {"lha.exe", "x.lzh", ".arctmp-%d-x.lzh"},
      {"arj.exe", "x.arj", ".arctmp-%d-x.arj"},
      {"pkzip.exe", "x.zip", "x.zip.new~%d"},
      {"arc.exe", "x.arc", ".arctmp-%d-x.arc"},
      {"pak.exe", "x.pak", ".arctmp-%d-x.pak"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    if (!Built(row.program)) {
      ADD_FAILURE() << row.program << " is not built";
      continue;
    }
    std::string d = archtest::ScratchDir("stale");
    WriteFile(d + "/a.txt", "a");
    std::vector<std::string> add = {row.program, row.archive, "a.txt"};
    // The other programs need the command letter "a" before the archive name; pkzip.exe takes the
    // archive first.
    if (std::string(row.program) != "pkzip.exe") add.insert(add.begin() + 1, "a");
    // The first run makes the archive, so the second one updates an existing file with the
    // leftovers beside it.
    ASSERT_EQ(RunIn(d, add).rc, 0);
    char stale[64];
    std::snprintf(stale, sizeof stale, row.staleName.c_str(), static_cast<int>(EndedPid()));
    char living[64];
    // This test's own id serves as the living writer, since it surely runs until the check is
    // done.
    std::snprintf(living, sizeof living, row.staleName.c_str(), static_cast<int>(::getpid()));
    WriteFile(d + "/" + stale, std::string(4096, 'x'));
    WriteFile(d + "/" + living, "in use");
    ASSERT_EQ(RunIn(d, add).rc, 0);
    EXPECT_FALSE(Exists(d + "/" + stale));
    EXPECT_TRUE(Exists(d + "/" + living));  // its writer still runs
  }
}

TEST(Archivers, PakShowsControlCharactersOfNamesEscaped) {
  std::string d = archtest::ScratchDir("pakctl");
  // Two control bytes, 0x01 and ESC, followed by plain text that a terminal would take as part of
  // an escape sequence.
  std::string odd = "Odd\x01\x1b[2Jname.text";
  WriteFile(d + "/" + odd, "odd");
  ASSERT_EQ(RunIn(d, {"pkzip.exe", "x.zip", odd}).rc, 0);
  for (const std::vector<std::string>& cmd : {std::vector<std::string>{"pak.exe", "l", "x.zip"},
                                              std::vector<std::string>{"pak.exe", "v", "x.zip"}}) {
    Result r = RunIn(d, cmd);
    EXPECT_EQ(r.rc, 0);
    // Each control byte becomes one "?", while the printable "[2J" stays as it is.
    EXPECT_NE(r.out.find("Odd??[2Jname.text"), std::string::npos) << r.out;
    // Both streams are searched whole, so a raw control byte in a heading or message would fail
    // too; only CR and LF are allowed.
    for (char c : r.out + r.err)
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n') << int(c);
  }
}

}  // namespace
