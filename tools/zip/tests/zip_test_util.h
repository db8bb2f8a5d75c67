// Running the built programs in a scratch directory, for the ZIP tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/child_process.h"
#include "zip_bytes.h"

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

// A one-member archive written field by field: `packed` under `method` and `flags`,
// with `extra` in both headers (for records no program here writes).
inline std::string OneMember(const std::string& name, uint16_t method, uint16_t flags, const std::string& plain,
                             const std::string& packed, const std::string& extra = "") {
  uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(plain.data()),
                                             static_cast<uInt>(plain.size())));
  auto fields = [&](std::string* h) {
    zipfmt::Put16(h, 63);
    zipfmt::Put16(h, flags);
    zipfmt::Put16(h, method);
    zipfmt::Put16(h, 0);
    zipfmt::Put16(h, 0x5A21);
    zipfmt::Put32(h, crc);
    zipfmt::Put32(h, static_cast<uint32_t>(packed.size()));
    zipfmt::Put32(h, static_cast<uint32_t>(plain.size()));
    zipfmt::Put16(h, static_cast<uint16_t>(name.size()));
    zipfmt::Put16(h, static_cast<uint16_t>(extra.size()));
  };
  std::string z;
  zipfmt::Put32(&z, zipfmt::kLocalSig);
  fields(&z);
  z += name + extra + packed;
  size_t cd = z.size();
  zipfmt::Put32(&z, zipfmt::kCentralSig);
  zipfmt::Put16(&z, 63);
  fields(&z);
  zipfmt::Put16(&z, 0);
  zipfmt::Put16(&z, 0);
  zipfmt::Put16(&z, 0);
  zipfmt::Put32(&z, 0);
  zipfmt::Put32(&z, 0);
  z += name + extra;
  size_t cdSize = z.size() - cd;
  zipfmt::Put32(&z, zipfmt::kEndSig);
  zipfmt::Put32(&z, 0);
  zipfmt::Put16(&z, 1);
  zipfmt::Put16(&z, 1);
  zipfmt::Put32(&z, static_cast<uint32_t>(cdSize));
  zipfmt::Put32(&z, static_cast<uint32_t>(cd));
  zipfmt::Put16(&z, 0);
  return z;
}

}  // namespace ziptest
