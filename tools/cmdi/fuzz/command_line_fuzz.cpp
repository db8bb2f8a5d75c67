// Any bytes as one batch-file line. The parse must end cleanly, no word keeps a quote
// or a line end, a redirection sign outside quotes gives a file or an error, and what
// it made, written back with every part quoted, parses to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_line.h"

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

bool Clean(const std::string& s) { return s.find_first_of("\"\r\n") == std::string::npos; }

// Whether a ">" or "<" stands outside quotes before the line ends.
void RedirectionSigns(std::string_view line, bool* in, bool* out) {
  bool quoted = false;
  *in = *out = false;
  for (char ch : line) {
    if (ch == '\r' || ch == '\n') break;
    if (ch == '"') quoted = !quoted;
    else if (!quoted && ch == '<') *in = true;
    else if (!quoted && ch == '>') *out = true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const cmdi::CommandLine c = cmdi::ParseCommandLine(line);
  if (!c.error.empty()) return 0;
  for (const std::string& w : c.words)
    if (!Clean(w)) std::abort();
  if (!Clean(c.stdinFile) || !Clean(c.stdoutFile)) std::abort();
  bool in = false, out = false;
  RedirectionSigns(line, &in, &out);
  if ((in && c.stdinFile.empty()) || (out && c.stdoutFile.empty())) std::abort();
  if (c.appendStdout && c.stdoutFile.empty()) std::abort();

  std::string again = c.silent ? "@" : "";
  for (const std::string& w : c.words) again += Quoted(w) + " ";
  if (!c.stdinFile.empty()) again += "<" + Quoted(c.stdinFile) + " ";
  if (!c.stdoutFile.empty()) again += (c.appendStdout ? ">>" : ">") + Quoted(c.stdoutFile);
  const cmdi::CommandLine d = cmdi::ParseCommandLine(again);
  if (!d.error.empty() || d.words != c.words || d.stdinFile != c.stdinFile || d.stdoutFile != c.stdoutFile ||
      d.appendStdout != c.appendStdout || d.silent != c.silent)
    std::abort();
  return 0;
}
