/*
 * Exercises the process helpers against real host programs such as printf, cat and dd, judging
 * them by exit status and by the files they leave in a temporary directory. Each test that writes
 * files makes its own directory, so none depends on another's output.
 */
#include "platform/proc/child_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "support/temp_drive.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The destructor removes the directory even when a failed ASSERT returns from the test early.
struct TempDir {
  TempDir() : path(testing_support::MakeTempDir()) {}
  ~TempDir() { testing_support::RemoveTree(path); }
  std::string path;
};

}  // namespace

TEST(ChildProcess, ArgumentsReachTheProgramUntouched) {
  TempDir dir;
  proc::Redirect r;
  r.stdoutPath = dir.path + "/out";
  const std::vector<std::string> args = {"a b", "x;rm -rf /", "$(echo hi)", ">file", "*", "'q'"};
  // printf repeats its format for each remaining argument, so every argument comes out bracketed
  // on its own line; one that was split or expanded would change the lines.
  std::vector<std::string> argv = {"printf", "[%s]\\n"};
  argv.insert(argv.end(), args.begin(), args.end());
  ASSERT_EQ(proc::RunAndWait(argv, r), 0);
  std::string expected;
  for (auto& a : args) expected += "[" + a + "]\n";
  EXPECT_EQ(Slurp(r.stdoutPath), expected);
}

TEST(ChildProcess, RedirectionsWorkingDirectoryAndStatus) {
  TempDir dir;
  std::ofstream(dir.path + "/in") << "line one\nline two\n";
  proc::Redirect r;
  r.stdinPath = dir.path + "/in";
  r.stdoutPath = dir.path + "/out";
  ASSERT_EQ(proc::RunAndWait({"cat"}, r), 0);
  // The second run must add to the first run's output, so the text is expected twice.
  r.appendStdout = true;
  ASSERT_EQ(proc::RunAndWait({"cat"}, r), 0);
  EXPECT_EQ(Slurp(r.stdoutPath), "line one\nline two\nline one\nline two\n");

  proc::Redirect w;
  w.stdoutPath = dir.path + "/pwd";
  ASSERT_EQ(proc::RunAndWait({"pwd"}, w, dir.path), 0);
  EXPECT_EQ(Slurp(w.stdoutPath), dir.path + "\n");

  proc::Redirect e;
  e.stderrPath = dir.path + "/err";
  EXPECT_NE(proc::RunAndWait({"ls", dir.path + "/missing"}, e), 0);
  EXPECT_FALSE(Slurp(e.stderrPath).empty());

  EXPECT_EQ(proc::RunAndWait({"false"}), 1);
  errno = 0;
  EXPECT_EQ(proc::RunAndWait({"no-such-program-drover"}), -1);
  EXPECT_EQ(errno, ENOENT);
  // The redirection is opened in the child before exec, and its failure comes back as a failed
  // start, not as an exit status of cat.
  proc::Redirect missing;
  missing.stdinPath = dir.path + "/none";
  EXPECT_EQ(proc::RunAndWait({"cat"}, missing), -1);
  EXPECT_EQ(proc::RunAndWait({}), -1);
}

TEST(ChildProcess, InputPipe) {
  TempDir dir;
  proc::PipeChild child;
  ASSERT_EQ(proc::StartWithInputPipe({"dd", "status=none", "of=" + dir.path + "/got"}, &child), 0);
  // Five bytes fit in an empty pipe, so the write completes whether or not dd has begun reading.
  ASSERT_EQ(write(child.fd, "piped", 5), 5);
  EXPECT_EQ(proc::FinishInputPipe(&child), 0);
  EXPECT_EQ(Slurp(dir.path + "/got"), "piped");
  EXPECT_NE(proc::StartWithInputPipe({"no-such-program-drover"}, &child), 0);
}

TEST(ChildProcess, SplitWords) {
  using V = std::vector<std::string>;
  // The cases cover runs of blanks, quotes opening mid-word, shell characters kept as plain text,
  // and the difference between an empty quoted word and no word.
  const struct { const char* text; V words; } cases[] = {
      {"lpr -P office", {"lpr", "-P", "office"}},
      {"  a\t\tb  ", {"a", "b"}},
      {"cmd \"two words\" x\"y z\"", {"cmd", "two words", "xy z"}},
      {"a;b|c>d", {"a;b|c>d"}},
      {"\"\"", {""}},
      {"", {}},
  };
  for (auto& c : cases) EXPECT_EQ(proc::SplitWords(c.text), c.words) << c.text;
  EXPECT_FALSE(proc::FindInPath("cat").empty());
  EXPECT_TRUE(proc::FindInPath("no-such-program-drover").empty());
}
