// The stub of self-extracting ARC and PAK programs: extracts the archive that follows
// it in its own file into the current directory. Existing files are replaced only
// with "-o"; "-l" lists, "-t" tests.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arc/arc_tool.h"
#include "common/sfx_area.h"
#include "common/sfx_stub.h"

DROVER_SFX_AREA();

namespace {
void TestLineOut(const std::string& name, const std::string& problem) {
  std::printf("%-12s  %s\r\n", name.c_str(), problem.empty() ? "ok" : problem.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  arc::ToolContext ctx;
  ctx.program = argc > 0 ? argv[0] : "sfx";
  bool overwrite = false, list = false, test = false;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0) overwrite = true;
    else if (std::strcmp(argv[i], "-l") == 0) list = true;
    else if (std::strcmp(argv[i], "-t") == 0) test = true;
    else names.push_back(argv[i]);
  }
  arc::Archive archive;
  if (!arc::LoadArchive(ctx, common::SelfExecutablePath(), &archive)) return 1;
  if (archive.start == 0) {
    arc::Fail(ctx, "no archive follows this program");
    return 1;
  }
  if (list) {
    std::vector<std::string> shown = arc::ListingNames(archive);
    for (size_t i = 0; i < shown.size(); ++i)
      std::printf("%-12s  %10u\r\n", shown[i].c_str(), archive.members[i].header.length);
    return 0;
  }
  if (test) return arc::TestMembers(ctx, archive, names, TestLineOut);
  return arc::ExtractMembers(ctx, archive, names, "", overwrite, false);
}
