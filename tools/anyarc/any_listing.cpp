#include "any_listing.h"

#include <memory>

#include "any_spool.h"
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

namespace {

// The name column starts at column 62. These formats keep no packed size or CRC per
// member that can be had without unpacking: those columns stay blank.
std::string Head(const std::string& title) {
  return "Archive: " + OnLine(title) + "\r\n\r\n" +
         "    Length  Method        Size Ratio  Date     Time   CRC-32   Name\r\n"
         "    ------  ------  ---------- ----- -------- ----- -------- ------------\r\n";
}

std::string MemberLine(const Member& m, const std::string& format, const std::string& listingName) {
  using common::Field;
  using common::RightNumber;
  uint16_t d = 0, t = 0;
  common::UnixToDosTime(m.mtime, &d, &t);
  std::string line = RightNumber(m.size, 10);                  // 1-10
  line += "  " + Field(format, 6);                              // 13-18
  line += std::string(19, ' ');                                 // packed size, ratio
  line += common::DosDateText(d) + " " + common::DosTimeText(t);  // 38-51
  if (line.size() > 51) line.resize(51);
  line += std::string(10, ' ');                                 // CRC
  line += Field(listingName, 12);                               // 62-73
  std::string full = m.name;
  if (m.encrypted) full += " (encrypted)";
  else if (!m.regular) full += " (not a plain file)";
  if (full != listingName) line += " " + OnLine(full);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\r\n";
}

std::string Totals(uint64_t total, size_t files) {
  return "    ------          ---------- -----                         ------------\r\n" +
         common::RightNumber(total, 10) + std::string(28, ' ') + std::to_string(files) +
         (files == 1 ? " file" : " files") + "\r\n";
}

std::string Kind(const std::string& format) { return "\r\nRead-only archive kind: " + format + "\r\n"; }

const char kDirectoriesHead[] = "\r\nDirectories in the archive:\r\n";

}  // namespace

void FormatListing(const Contents& c, const Names& n, const std::string& title,
                   const std::function<void(std::string_view)>& emit) {
  std::string out = Head(title);
  uint64_t total = 0;
  for (size_t k = 0; k < n.files.size(); ++k) {
    const Member& m = c.members[n.files[k]];
    out += MemberLine(m, c.format, n.listingNames[k]);
    if (out.size() >= 1 << 16) emit(out), out.clear();
    total += m.size;
  }
  out += Totals(total, n.files.size());
  if (n.files.size() < c.members.size()) {
    out += kDirectoriesHead;
    for (const Member& m : c.members)
      if (m.directory) out += "  " + OnLine(m.name) + "\r\n";
  }
  emit(out + Kind(c.format));
}

std::string StreamListing(const std::string& hostPath, const std::string& title,
                          const std::function<void(std::string_view)>& emit, bool scratch) {
  // The archive is read (and checked) once; then the records are gone through again:
  // every name first, since the plain 8.3 names decide the aliases (counted first, so
  // that the names' sets are made at their size and never grow), then the lines.
  std::unique_ptr<MemberSpool> spool(scratch ? new MemberSpool : nullptr);
  if (spool && !spool->ok()) spool.reset();
  std::string format;
  size_t files = 0, directories = 0;
  std::string err = ForEachMember(hostPath, [&](const Member& m) {
    ++(m.directory ? directories : files);
    if (spool) spool->Add(m);
  }, &format);
  if (!err.empty()) return err;
  // From the scratch file, or the archive again where there is none (or it failed).
  auto again = [&](const std::function<void(const Member&)>& each) {
    if (spool && spool->Replay(each)) return std::string();
    if (spool) return std::string("the scratch file of the listing failed");
    std::string unused;
    return ForEachMember(hostPath, each, &unused);
  };
  common::ListingNamer namer(files);
  err = again([&](const Member& m) {
    if (!m.directory) namer.Scan(m.name);
  });
  if (!err.empty()) return err;
  std::string out = Head(title);
  uint64_t total = 0;
  err = again([&](const Member& m) {
    if (m.directory) return;
    out += MemberLine(m, format, namer.Next(m.name));
    if (out.size() >= 1 << 16) emit(out), out.clear();
    total += m.size;
  });
  if (!err.empty()) return emit(out), err;
  out += Totals(total, files);
  if (directories > 0) {
    out += kDirectoriesHead;
    err = again([&](const Member& m) {
      if (!m.directory) return;
      out += "  " + OnLine(m.name) + "\r\n";
      if (out.size() >= 1 << 16) emit(out), out.clear();
    });
    if (!err.empty()) return emit(out), err;
  }
  emit(out + Kind(format));
  return "";
}

}  // namespace anyarc
