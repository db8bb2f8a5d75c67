/*
 * Turns a loaded archive into either a printed listing or a self-extracting program. The listing
 * reduces member headers to ListLine records, lets FormatListing lay them out, and prints the
 * full-name lines after it. Both functions return an exit code, 0 for success.
 */
#include "pak/pak_arc.h"

#include <cstdio>

#include "arc/arc_sfx.h"
#include "pak/pak_listing.h"

namespace pak {

int ArcList(const arc::ToolContext&, const arc::Archive& archive, const std::string& title) {
  std::vector<std::string> names = arc::ListingNames(archive);
  std::vector<ListLine> lines;
  for (size_t i = 0; i < archive.members.size(); ++i) {
    const arc::MemberHeader& h = archive.members[i].header;
    ListLine l;
    // ListingNames runs parallel to the members, so one index serves both.
    l.name = names[i];
    l.length = h.length;
    l.packed = h.packedSize;
    l.method = arc::MethodName(h.method);
    l.date = h.date;
    l.time = h.time;
    l.crc = h.crc;
    lines.push_back(l);
  }
  std::string text = FormatListing(title, archive.comment, lines);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputs(arc::FullNameLines(archive, names).c_str(), stdout);
  return 0;
}

int MakeSelfExtracting(const arc::ToolContext& ctx, const std::string& host, const arc::Archive& archive) {
  size_t slash = host.rfind('/');
  size_t dot = host.rfind('.');
  // A dot before the last slash belongs to a directory: "a.b/c" becomes "a.b/c.exe".
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string out = (hasExt ? host.substr(0, dot) : host) + ".exe";
  // Writing to the same path would replace the archive being read.
  if (out == host) {
    arc::Fail(ctx, "the archive is already a program");
    return 1;
  }
  std::string why = arc::MakeSelfExtractor(archive.bytes.data(), archive.bytes.size(), archive.start, "NoGate", 0, out);
  if (!why.empty()) {
    arc::Fail(ctx, why);
    return 1;
  }
  if (!ctx.quiet) std::printf("Created %s\r\n", out.c_str());
  return 0;
}

}  // namespace pak
