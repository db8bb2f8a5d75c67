// Any bytes as a configuration file: read through the line reader (at most 70 lines)
// and turned into settings, as at start-up. Must never crash, hang or read past ends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cfg/load_configuration.h"
#include "cfg/text_line_reader.h"
#include "platform/dos/dos_drives.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/drover-ini-fuzz-XXXXXX";
    std::string f = mkdtemp(tmpl) ? tmpl : "/tmp";
    dos::SetDriveMap("C=" + f, f);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  {
    std::ofstream f(folder + "/drover.ini", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> lines;
  bool end = false;
  while (!end && lines.size() < 70) lines.push_back(cfg::ReadTextLine("C:\\DROVER.INI", &end));
  cfg::CloseTextLine(&end);
  if (lines.size() > 70) std::abort();
  cfg::Settings s;
  cfg::ApplyIniLines(&s, lines);
  if (s.TabSpaces < 1) std::abort();
  return 0;
}
