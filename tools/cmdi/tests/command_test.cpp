/*
 * The parser is checked in-process against a table, while most interpreter tests write a batch
 * file and run the built command.com on it as a child process. The fixture gives each test an
 * empty directory, in which the child runs and its captured output lands, and the tests then
 * compare the files found there. Because a batch returns the status of its last line, the order of
 * lines in a script decides what its exit status proves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "command_line.h"
#include "interpreter.h"
#include "platform/proc/child_process.h"
#include "platform/dos/dos_drives.h"

namespace cmdi {
namespace {

TEST(ParseCommandLine, Table) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
    const char* in;
    const char* out;
    bool append, silent;
    bool error;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}, "", "", false, false, false},
      {"@Echo off", {"Echo", "off"}, "", "", false, true, false},
      {"x -v a.zip >C:\\W\\zipinfo", {"x", "-v", "a.zip"}, "", "C:\\W\\zipinfo", false, false, false},
      {"x a >NUL", {"x", "a"}, "", "NUL", false, false, false},
      {"x a > NUL", {"x", "a"}, "", "NUL", false, false, false},
      {"x -z a < c >NUL", {"x", "-z", "a"}, "c", "NUL", false, false, false},
      {"x >>log a", {"x", "a"}, "", "log", true, false, false},
      {"x \"a b\" \"c>d\" e", {"x", "a b", "c>d", "e"}, "", "", false, false, false},
      {"x \"\" y", {"x", "", "y"}, "", "", false, false, false},
      {"x $(rm -rf /) `id` a;b a&b %PATH% 'q'", {"x", "$(rm", "-rf", "/)", "`id`", "a;b", "a&b", "%PATH%", "'q'"}, "", "", false, false, false},
      {"C:\\)$(\\)$(\\x.exe", {"C:\\)$(\\)$(\\x.exe"}, "", "", false, false, false},
      {"x a | y", {}, "", "", false, false, true},
      {"x \"a", {}, "", "", false, false, true},
      {"x >", {}, "", "", false, false, true},
      {"x > > y", {}, "", "", false, false, true},
      {"x >a >b", {}, "", "", false, false, true},
      {"x >\"\" a", {}, "", "", false, false, true},
      {"x < \"\" >b", {}, "", "", false, false, true},
      {"x >\"\" >b", {}, "", "", false, false, true},
      {"x \"a|b\" c", {"x", "a|b", "c"}, "", "", false, false, false},
  };
  for (const Case& c : cases) {
    CommandLine p = ParseCommandLine(c.line);
    EXPECT_EQ(!p.error.empty(), c.error) << c.line;
    // Rows that expect an error stop here, so their other columns are only placeholders.
    if (c.error) continue;
    EXPECT_EQ(p.words, c.words) << c.line;
    EXPECT_EQ(p.stdinFile, c.in) << c.line;
    EXPECT_EQ(p.stdoutFile, c.out) << c.line;
    EXPECT_EQ(p.appendStdout, c.append) << c.line;
    EXPECT_EQ(p.silent, c.silent) << c.line;
  }
  EXPECT_TRUE(IsNulDevice("nul"));
  EXPECT_TRUE(IsNulDevice("NUL:"));
  EXPECT_FALSE(IsNulDevice("null"));
}

class Interp : public testing::Test {
 protected:
  // Dos() uses the drive map in this process, so it is set up here as well as in the child.
  void SetUp() override {
    dos::InitDrives();
    dir_ = testing::TempDir() + "cmdtest_" + std::to_string(::getpid());
    // The directory name differs between processes but not between tests of one process, so what
    // the previous test left is removed first.
    proc::RunAndWait({"rm", "-rf", dir_});
    ::mkdir(dir_.c_str(), 0755);
  }
  std::string Dos(const std::string& host) {
    std::string d;
    EXPECT_TRUE(dos::FromHostPath(host, &d));
    return d;
  }
  int RunBat(const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the child starts. Binary mode keeps each "\r\n" as given.
    std::ofstream(dir_ + "/t.bat", std::ios::binary) << text;
    proc::Redirect r;
    r.stdinPath = "/dev/null";
    r.stdoutPath = dir_ + "/stdout";
    r.stderrPath = dir_ + "/stderr";
    // `timeout` ends a run that hangs after 20 seconds. Starting in dir_ makes relative names in a
    // script, such as `o.txt`, land where Read looks.
    return proc::RunAndWait({"timeout", "20", std::string(DROVER_BIN_DIR) + "/command.com", "/C",
                             Dos(dir_) + "\\t.bat"}, r, dir_);
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const std::string& rel) {
    std::ifstream f(dir_ + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(Interp, HostileNamesNeverRunOrRedirect) {
  // Names with every dangerous character, quoted as a command builder writes them, and
  // unquoted where DOS allows the characters in a name.
  std::string quoted = "\"a b;c|d&e$(touch f)`touch g`<h>i'j.zip\"";
  int rc = RunBat("@echo off\r\n"
                  "echo " + quoted + " >out1.txt\r\n"
                  "echo $(touch p1) `touch p2` a&b;c ) ( >out2.txt\r\n"
                  "echo x | touch p3\r\n"
                  "pkzip.exe -a " + quoted + " t.bat >NUL\r\n");
  // The line with "|" is refused with status 1, but the batch goes on, so this 0 is that of the
  // last line, pkzip.exe.
  EXPECT_EQ(rc, 0);
  // The quoted name is one word: its ">" and "<" do not redirect, and only the quotes are gone.
  EXPECT_EQ(Read("out1.txt"), "a b;c|d&e$(touch f)`touch g`<h>i'j.zip\r\n");
  EXPECT_EQ(Read("out2.txt"), "$(touch p1) `touch p2` a&b;c ) (\r\n");
  // Names that would appear if part of a line were acted on, such as "f" from `touch f` or "i"
  // from `>i`.
  for (const char* f : {"f", "g", "h", "i", "p1", "p2", "p3", "x"}) {
    struct stat st;
    EXPECT_NE(::stat((dir_ + "/" + f).c_str(), &st), 0) << f;
  }
  struct stat st;
  EXPECT_EQ(::stat((dir_ + "/a b;c|d&e$(touch f)`touch g`<h>i'j.zip").c_str(), &st), 0);
}

TEST_F(Interp, RedirectionsAndNul) {
  std::ofstream(dir_ + "/in.txt") << "input\n";
  // The "@" hides the first line itself, as echo is still on when it is read. The closing `rem`
  // returns 0.
  int rc = RunBat("@Echo off\r\necho one >o.txt\r\necho two >>o.txt\r\necho gone >NUL\r\n"
                  "cat < in.txt > c.txt\r\nrem nothing\r\n");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Read("o.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(Read("c.txt"), "input\n");
  EXPECT_EQ(Read("stdout"), "");  // @Echo off: nothing echoed
}

TEST_F(Interp, EchoShowsBatchLinesButNotTheCommandLine) {
  EXPECT_EQ(RunBat("echo shown\r\n"), 0);
  // The echoed line ends in "\n" alone, since RunBatch strips its "\r"; what ECHO prints ends in
  // "\r\n".
  EXPECT_EQ(Read("stdout"), "echo shown\nshown\r\n");  // echo starts on in a batch file
  proc::Redirect r;
  r.stdinPath = "/dev/null";
  r.stdoutPath = dir_ + "/stdout";
  // The two arguments are joined to the line `echo alone`, which runs as a command line and so is
  // not echoed.
  EXPECT_EQ(proc::RunAndWait({std::string(DROVER_BIN_DIR) + "/command.com", "/C", "echo", "alone"}, r, dir_), 0);
  EXPECT_EQ(Read("stdout"), "alone\r\n");
}

TEST_F(Interp, HostProgramsGetHostPathsDosProgramsGetTheirWords) {
  std::ofstream(dir_ + "/data.txt") << "payload";
  ::mkdir((dir_ + "/)$(").c_str(), 0755);
  // Upper case on purpose: the file on disk is data.txt, so the name must be matched ignoring
  // case.
  std::string dosFile = Dos(dir_) + "\\DATA.TXT";
  int rc = RunBat("@echo off\r\ncat " + dosFile + " >" + Dos(dir_) + "\\)$(\\copy.txt\r\n"
                  "echo off\r\nPKZIP.EXE -a " + Dos(dir_) + "\\x.zip " + dosFile + " >NUL\r\n");
  EXPECT_EQ(rc, 0);
  // Holds only if cat received a translated input path and the redirection went into the directory
  // literally named ")$(".
  EXPECT_EQ(Read(")$(/copy.txt"), "payload");
  struct stat st;
  EXPECT_EQ(::stat((dir_ + "/x.zip").c_str(), &st), 0);  // found case-insensitively, in the program directory
}

TEST_F(Interp, UnknownProgramsAndLookupOrder) {
  // The failing line is the last one, so its status becomes that of the batch.
  EXPECT_NE(RunBat("@echo off\r\nnosuchprogram arg\r\n"), 0);
  EXPECT_NE(Read("stderr").find("Bad command or file name"), std::string::npos);
  Found f;
  // No extension is given, so dosAware can be true only if an added ".com" or ".exe" led to the
  // file.
  ASSERT_TRUE(FindProgram("pkunzip", DROVER_BIN_DIR, &f));
  EXPECT_TRUE(f.dosAware);
  ASSERT_TRUE(FindProgram("cat", DROVER_BIN_DIR, &f));
  EXPECT_FALSE(f.dosAware);
  // A nested batch file runs, and EXIT ends the run.
  std::ofstream(dir_ + "/inner.bat", std::ios::binary) << "@echo off\r\necho inner >>log.txt\r\n";
  // "after" shows that the outer file goes on once the inner one ends; "never" would show that
  // EXIT had not stopped it.
  RunBat("@echo off\r\ninner.bat\r\necho after >>log.txt\r\nexit\r\necho never >>log.txt\r\n");
  EXPECT_EQ(Read("log.txt"), "inner\r\nafter\r\n");
}

}  // namespace
}  // namespace cmdi
