// Running the built programs (and Debian's tools) in scratch directories, for the
// tests of every archiver: scratch directories and drives, command lines run the way
// the main program runs them (cl.bat through the command interpreter), sample data and
// the member names the main program cuts from a listing.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/proc/child_process.h"

namespace archtest {

inline std::string Bin(const std::string& name) { return std::string(DROVER_BIN_DIR) + "/" + name; }

// Scratch directories live until the test program ends.
struct ScratchCleanup {
  std::vector<std::string> dirs;
  ~ScratchCleanup() {
    for (const std::string& d : dirs) proc::RunAndWait({"rm", "-rf", d});
  }
};

inline std::string ScratchDir(const std::string& name) {
  static ScratchCleanup cleanup;
  std::string d = testing::TempDir() + "archtest_" + name + "_" + std::to_string(::getpid());
  proc::RunAndWait({"rm", "-rf", d});
  ::mkdir(d.c_str(), 0755);
  cleanup.dirs.push_back(d);
  return d;
}

// Runs argv with a time limit in `cwd`, standard input closed off (/dev/null unless
// `in` names a file), standard output into `out` when given.
inline int Run(std::vector<std::string> argv, const std::string& cwd, const std::string& out = "",
               const std::string& in = "/dev/null") {
  argv.insert(argv.begin(), {"timeout", "60"});
  proc::Redirect r;
  r.stdinPath = in;
  r.stdoutPath = out.empty() ? "/dev/null" : out;
  r.stderrPath = "/dev/null";
  return proc::RunAndWait(argv, r, cwd);
}

// A standard input that stays open and silent: a program that waits for an answer
// waits until the time limit (exit 124), one that never asks ends at once.
class SilentInput {
 public:
  explicit SilentInput(const std::string& dir) : path_(dir + "/silent.fifo") {
    ::mkfifo(path_.c_str(), 0600);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);  // a writer that never writes
  }
  ~SilentInput() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

inline void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Text with repeats and binary noise, the mix archivers meet.
inline std::string SampleData(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  static const char* words[] = {"archive ", "member ", "DOS ", "directory ", "\r\n",
                                "compression ", "the ", "of ", "1993 ", "file "};
  std::string s;
  while (s.size() < size) {
    if (rng() % 8 == 0) {
      for (int i = 0; i < 40; i++) s.push_back(static_cast<char>(rng() & 0xFF));
    } else {
      s += words[rng() % 10];
    }
  }
  s.resize(size);
  return s;
}

// The lines of a listing after the one holding `start` (one more skipped when
// `skipOne`) up to one holding `end` or an empty line, CR removed.
inline std::vector<std::string> ListingLines(const std::string& text, const std::string& start,
                                             const std::string& end, bool skipOne = false) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      if (line.find(start) != std::string::npos) {
        inside = true;
        if (skipOne) std::getline(in, line);
      }
      continue;
    }
    if (line.empty() || line.find(end) != std::string::npos) break;
    lines.push_back(line);
  }
  return lines;
}

inline std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The member names the main program cuts from a listing: the lines after the one
// holding `start` up to one holding `end` (or an empty line), columns [col, col+width).
inline std::vector<std::string> ParseListing(const std::string& text, const std::string& start,
                                             const std::string& end, size_t col, size_t width) {
  std::vector<std::string> names;
  for (const std::string& line : ListingLines(text, start, end))
    names.push_back(TrimRight(line.size() > col ? line.substr(col, width) : ""));
  return names;
}

}  // namespace archtest

namespace archtest {

// A small DOS world for one test: C: is `root` (with DATA, and the work directories
// WORK\)$(\ and WORK\)$(\2\), D: the program directory. Commands run the way the main
// program runs them: written into cl.bat and handed to the command interpreter.
struct DosWorld {
  std::string root, data, work1, work2;

  explicit DosWorld(const std::string& name) {
    root = ScratchDir(name);
    data = root + "/data";
    work1 = root + "/work/)$(";
    work2 = work1 + "/2";
    for (const std::string& d : {data, root + "/work", work1, work2}) ::mkdir(d.c_str(), 0755);
    std::string drives = "C=" + root + ",D=" + std::string(DROVER_BIN_DIR);
    ::setenv("DROVER_DRIVES", drives.c_str(), 1);
  }
  static constexpr const char* kWork1 = "C:\\WORK\\)$(\\";
  static constexpr const char* kWork2 = "C:\\WORK\\)$(\\2\\";

  // Writes the response file "rsp" of the second work directory (CR LF lines).
  void WriteRsp(const std::vector<std::string>& names, const std::string& prefix = "") const {
    std::string s;
    for (const std::string& n : names) s += prefix + n + "\r\n";
    WriteFile(work2 + "/rsp", s);
  }

  // Runs one command line through cl.bat with `cwd` (a host directory) current.
  int RunCl(const std::string& line, const std::string& cwd) const {
    WriteFile(work2 + "/cl.bat", "@Echo off\r\n" + line + "\r\n");
    return Run({Bin("command.com"), "/C", work2 + "/cl.bat"}, cwd);
  }
};

}  // namespace archtest

namespace archtest {

inline bool HaveProgram(const char* name) {
  std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// HaveProgram for a check inside a longer test: when the peer is missing, the test
// goes on with its other checks and is reported skipped, naming the peer.
inline bool PeerOrSkip(const char* name) {
  if (HaveProgram(name)) return true;
  [name] { GTEST_SKIP() << name << " is not installed: its check did not run"; }();
  return false;
}

// Mixed sample data: text lines and noise, seeded.
inline std::string Sample(int seed, size_t size, bool text) {
  std::string s;
  uint32_t x = 2463534242u + static_cast<uint32_t>(seed) * 7919u;
  auto next = [&]() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  static const char* kWords[] = {"archive", "member", "DOS", "crunch", "squash", "file", "the", "of"};
  while (s.size() < size) {
    if (text) {
      s += kWords[next() % 8];
      s += (next() % 9 == 0) ? "\r\n" : " ";
    } else {
      s.push_back(static_cast<char>(next()));
    }
  }
  s.resize(size);
  return s;
}

class Scratch {
 public:
  Scratch() {
    char tmpl[] = "/tmp/arctestXXXXXX";
    root_ = ::mkdtemp(tmpl);
    for (const char* d : {"data", "out", "w1", "w2"}) ::mkdir((root_ + "/" + d).c_str(), 0755);
  }
  ~Scratch() {
    std::string cmd = "rm -rf '" + root_ + "'";
    (void)std::system(cmd.c_str());
  }
  // host path under the scratch drive
  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }

  // Runs one command line as the main program does, with C:\DATA current. Returns the
  // interpreter's exit status (tests judge by the files, as the main program does).
  int Run(const std::string& commandLine, const std::string& cwdRel = "data") const {
    WriteFile(Host("w2/cl.bat"), "@Echo off\r\n" + commandLine + "\r\n");
    std::string bin = DROVER_BIN_DIR;
    std::string cmd = "cd '" + Host(cwdRel) + "' && DROVER_DRIVES='C=" + root_ + ",D=" + bin +
                      "' timeout 60 '" + bin + "/command.com' /C 'C:\\W2\\cl.bat' </dev/null 2>'" +
                      Host("w2/stderr") + "'";
    return std::system(cmd.c_str());
  }
  // A host command in a scratch directory (Debian's tools).
  int Shell(const std::string& command, const std::string& cwdRel = "data") const {
    std::string cmd = "cd '" + Host(cwdRel) + "' && timeout 60 " + command + " </dev/null >/dev/null 2>&1";
    return std::system(cmd.c_str());
  }

 private:
  std::string root_;
};

// Runs a host command line with standard input an open pipe that never delivers a
// byte. Returns its exit status, or -1 when it was still running after `seconds`.
inline int RunWithSilentStdin(const std::string& commandLine, int seconds) {
  int fds[2];
  if (::pipe(fds) != 0) return -2;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[0], 0);
    ::close(fds[0]);
    ::close(fds[1]);
    ::setpgid(0, 0);
    ::execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[0]);
  int status = 0, result = -1;
  for (int i = 0; i < seconds * 50; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      result = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      break;
    }
    ::usleep(20000);
  }
  if (result == -1) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(fds[1]);
  return result;
}

// True when every line ends with CR LF (the main program splits listings at CR).
inline bool AllLinesCrLf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return !text.empty() && text.back() == '\n';
}

inline bool HaveInterpreter() { return Exists(std::string(DROVER_BIN_DIR) + "/command.com"); }

// The member names the main program cuts out of a listing (ListingLines), each cut
// by `cut`, blanks trimmed, in lower case.
template <class Cut>
std::vector<std::string> ParseListingBy(const std::string& text, const std::string& start, const std::string& end,
                                        bool skipOne, Cut cut) {
  std::vector<std::string> names;
  for (const std::string& line : ListingLines(text, start, end, skipOne)) {
    std::string n = TrimRight(cut(line));
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(n);
  }
  return names;
}

// The member names the main program takes from a ZIP listing: the lines between the
// two separators, from column 62, cut to 12 characters, blanks trimmed.
inline std::vector<std::string> ParseListing(const std::string& text) {
  return ParseListing(text, " ------  ------  ", " ------          ", 61, 12);
}

}  // namespace archtest
