#include "any_listing.h"

#include "common/listing.h"
#include "common/member_names.h"

namespace anyarc {

namespace {

// A stored name on a listing line: control characters shown as "?", and blanks as
// "%20" where the name could pass for a separator line.
std::string OnLine(const std::string& name) {
  std::string out = common::PrintableName(name);
  if (out.find("  ") == std::string::npos && out.find("--") == std::string::npos) return out;
  std::string esc;
  for (char ch : out) {
    if (ch == ' ') esc += "%20";
    else if (ch == '%') esc += "%25";
    else esc.push_back(ch);
  }
  return esc;
}

}  // namespace

Names ListingNames(const Contents& c) {
  Names n;
  for (size_t i = 0; i < c.members.size(); ++i) {
    if (c.members[i].directory) continue;
    n.files.push_back(i);
    n.fullNames.push_back(c.members[i].name);
  }
  n.listingNames = common::MakeListingNames(n.fullNames);
  return n;
}

std::string FormatListing(const Contents& c, const Names& n, const std::string& title) {
  std::string out;
  FormatListing(c, n, title, [&](std::string_view piece) { out += piece; });
  return out;
}

void FormatListing(const Contents& c, const Names& n, const std::string& title,
                   const std::function<void(std::string_view)>& emit) {
  using common::Field;
  using common::RightNumber;
  std::string out = "Archive: " + OnLine(title) + "\r\n\r\n";
  // The name column starts at column 62. These formats keep no packed size or CRC per
  // member that can be had without unpacking: those columns stay blank.
  out += "    Length  Method        Size Ratio  Date     Time   CRC-32   Name\r\n";
  out += "    ------  ------  ---------- ----- -------- ----- -------- ------------\r\n";
  uint64_t total = 0;
  for (size_t k = 0; k < n.files.size(); ++k) {
    const Member& m = c.members[n.files[k]];
    uint16_t d = 0, t = 0;
    common::UnixToDosTime(m.mtime, &d, &t);
    std::string line = RightNumber(m.size, 10);                  // 1-10
    line += "  " + Field(c.format, 6);                            // 13-18
    line += std::string(19, ' ');                                 // packed size, ratio
    line += common::DosDateText(d) + " " + common::DosTimeText(t);  // 38-51
    if (line.size() > 51) line.resize(51);
    line += std::string(10, ' ');                                 // CRC
    line += Field(n.listingNames[k], 12);                         // 62-73
    std::string full = m.name;
    if (m.encrypted) full += " (encrypted)";
    else if (!m.regular) full += " (not a plain file)";
    if (full != n.listingNames[k]) line += " " + OnLine(full);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\r\n";
    if (out.size() >= 1 << 16) emit(out), out.clear();
    total += m.size;
  }
  out += "    ------          ---------- -----                         ------------\r\n";
  out += RightNumber(total, 10) + std::string(28, ' ') + std::to_string(n.files.size()) +
         (n.files.size() == 1 ? " file" : " files") + "\r\n";
  if (n.files.size() < c.members.size()) {
    out += "\r\nDirectories in the archive:\r\n";
    for (const Member& m : c.members)
      if (m.directory) out += "  " + OnLine(m.name) + "\r\n";
  }
  out += "\r\nRead-only archive kind: " + c.format + "\r\n";
  emit(out);
}

}  // namespace anyarc
