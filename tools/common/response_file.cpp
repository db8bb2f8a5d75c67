/*
 * Reads a list file in blocks and splits it into lines by hand, so that NUL bytes and over-long
 * lines are noticed instead of cutting a name short. Each line ends in finish, which files it
 * under names or problems and resets the per-line state.
 */
#include "response_file.h"

#include <cstdio>

#include "platform/dos/dos_error.h"

namespace common {

namespace {
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}
}  // namespace

int ReadResponseFile(const std::string& hostPath, ResponseFile* out) {
  out->names.clear();
  out->problems.clear();
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return dos::kFileNotFound;
  std::string line;
  bool tooLong = false, hasNul = false;
  int lineNo = 0;
  auto finish = [&] {
    ++lineNo;
    // The CR of a CR LF ends the line; it does not count towards the length.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxResponseLine) tooLong = true;
    if (tooLong) {
      out->problems.push_back("line " + std::to_string(lineNo) + " too long, skipped");
    } else if (hasNul) {
      out->problems.push_back("line " + std::to_string(lineNo) + " holds a NUL byte, skipped");
    } else {
      std::string name = Trim(line);
      if (!name.empty()) out->names.push_back(name);
    }
    line.clear();
    tooLong = hasNul = false;
  };
  char buf[65536];
  size_t n;
  // True while bytes have arrived since the last LF, so a final line without one is still
  // finished, and a file ending in LF gains no extra line.
  bool pending = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      char c = buf[i];
      if (c == '\n') {
        finish();
        pending = false;
        continue;
      }
      pending = true;
      if (c == '\0') hasNul = true;
      // The line buffer stops at 1025 bytes: 1024 for the name and one for a possible CR, which
      // finish removes before it checks the length.
      if (line.size() > kMaxResponseLine) tooLong = true;  // one byte more may be the CR
      else line.push_back(c);
    }
  }
  bool err = std::ferror(f);
  std::fclose(f);
  if (pending) finish();
  // After a read error, the names gathered so far remain in out.
  return err ? dos::kReadFault : 0;
}

bool IsResponseArg(std::string_view arg, char sign) {
  return arg.size() > 1 && arg[0] == sign;
}

}  // namespace common
