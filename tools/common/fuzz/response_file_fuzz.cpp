// Any bytes as a response file. Reading must end cleanly; every name is one trimmed,
// non-empty line without NUL or line end and no longer than the limit; and the names
// written back one per line (CR LF) read back the same, with nothing skipped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/response_file.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/drover-rsp-fuzz-XXXXXX";
    return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  return folder;
}

void Spill(const std::string& path, const char* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data, static_cast<std::streamsize>(size));
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/rsp";
  Spill(path, reinterpret_cast<const char*>(data), size);
  common::ResponseFile r;
  if (common::ReadResponseFile(path, &r) != 0) std::abort();
  std::string again;
  for (const std::string& name : r.names) {
    if (name.empty() || name.size() > common::kMaxResponseLine) std::abort();
    if (name.find_first_of(std::string("\n\0", 2)) != std::string::npos) std::abort();
    if (Blank(name.front()) || Blank(name.back()) || name.back() == '\r') std::abort();
    again += name + "\r\n";
  }
  Spill(path, again.data(), again.size());
  common::ResponseFile back;
  if (common::ReadResponseFile(path, &back) != 0 || back.names != r.names || !back.problems.empty()) std::abort();
  return 0;
}
