// Test helper: a scratch drive C: in a temporary directory, the program directory as
// drive D:, and command lines run the way the main program runs them (a two-line
// cl.bat through the command interpreter, standard input closed off, a time limit).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tooltest {

inline std::string ReadFile(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& p, const std::string& data) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << data;
}

inline bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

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

// The member names the main program cuts out of a listing: the lines after the line
// holding `start` (one more skipped when `skipOne`) up to the line holding `end` or an
// empty line, each cut by `cut`.
template <class Cut>
std::vector<std::string> ParseListing(const std::string& text, const std::string& start, const std::string& end,
                                      bool skipOne, Cut cut) {
  std::vector<std::string> names;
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
    std::string n = cut(line);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(n);
  }
  return names;
}

}  // namespace tooltest
