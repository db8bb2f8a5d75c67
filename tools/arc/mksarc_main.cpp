// mksarc.exe: turns an ARC archive into a self-extracting program beside it (same
// name, extension ".exe"). The program extracts its members into the current
// directory when run.
#include <cstdio>
#include <string>

#include "arc/arc_sfx.h"
#include "arc/arc_tool.h"

int main(int argc, char** argv) {
  arc::ToolContext ctx;
  ctx.program = "mksarc";
  if (argc != 2) {
    std::fprintf(stderr, "usage: mksarc archive[.arc]\n");
    return 2;
  }
  std::string host;
  if (!arc::ArchiveHostPath(ctx, argv[1], ".arc", &host)) return 1;
  arc::Archive archive;
  if (!arc::LoadArchive(ctx, host, &archive)) return 1;
  size_t slash = host.rfind('/');
  size_t dot = host.rfind('.');
  std::string out = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? host.substr(0, dot) : host) + ".exe";
  if (out == host) {
    arc::Fail(ctx, "the archive is already named .exe");
    return 1;
  }
  // the recogniser looks for its text from byte 5000 on
  std::string why = arc::MakeSelfExtractor(archive.bytes.data(), archive.bytes.size(), archive.start, "SARC", 5100, out);
  if (!why.empty()) {
    arc::Fail(ctx, why);
    return 1;
  }
  std::printf("Created %s\r\n", out.c_str());
  return 0;
}
