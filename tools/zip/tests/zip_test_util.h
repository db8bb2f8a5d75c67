// Running the built programs in a scratch directory, for the ZIP tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process.h"

namespace ziptest {

inline std::string Bin(const std::string& name) { return std::string(DROVER_BIN_DIR) + "/" + name; }

// A fresh directory under the test temp dir.
inline std::string ScratchDir(const std::string& name) {
  std::string d = testing::TempDir() + "ziptest_" + name + "_" + std::to_string(::getpid());
  std::vector<std::string> rm = {"rm", "-rf", d};
  proc::RunAndWait(rm);
  ::mkdir(d.c_str(), 0755);
  return d;
}

// Runs argv under a time limit in `cwd`; stdout into `out` when given; stdin /dev/null
// unless `in` names a file.
inline int RunProg(std::vector<std::string> argv, const std::string& cwd, const std::string& out = "",
               const std::string& in = "/dev/null") {
  argv.insert(argv.begin(), {"timeout", "30"});
  proc::Redirect r;
  r.stdinPath = in;
  r.stdoutPath = out.empty() ? "/dev/null" : out;
  r.stderrPath = "/dev/null";
  return proc::RunAndWait(argv, r, cwd);
}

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

// The member names the main program takes from a listing: the lines between the two
// separators, from column 62, cut to 12 characters, blanks trimmed.
inline std::vector<std::string> ParseListing(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      inside = line.find(" ------  ------  ") != std::string::npos;
      continue;
    }
    if (line.empty() || line.find(" ------          ") != std::string::npos) break;
    std::string n = line.size() > 61 ? line.substr(61, 12) : "";
    while (!n.empty() && n.back() == ' ') n.pop_back();
    names.push_back(n);
  }
  return names;
}

}  // namespace ziptest
