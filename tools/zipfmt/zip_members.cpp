/*
 * Turns archive entries into a fixed-column text listing and resolves a name from that listing
 * back to its entry. ViewMembers picks out the file members into parallel vectors, which
 * FindMember and FormatListing then read by the same position. StreamListing builds its lines from
 * two passes over the archive file instead of from a view. Both routes use Head, MemberLine and
 * Tail, so a change of columns there reaches both.
 */
#include "zip_members.h"

#include <cstdio>

#include "common/listing.h"
#include "common/member_names.h"

namespace zipfmt {

MemberView ViewMembers(const Archive& archive) {
  MemberView v;
  v.files.reserve(archive.entries.size());
  v.fullNames.reserve(archive.entries.size());
  for (size_t i = 0; i < archive.entries.size(); ++i) {
    if (archive.entries[i].IsDirectory()) continue;
    v.files.push_back(i);
    // Only a view of the name is kept, so the archive must outlive the result and its entries must
    // stay unchanged meanwhile.
    v.fullNames.push_back(archive.entries[i].name);
  }
  v.listingNames = common::MakeListingNames(v.fullNames);
  return v;
}

// The search yields a position among the file members, and files turns it into an entry index:
// with the entries "d/", "a", "b", finding "b" gives k = 1 and returns 2.
int FindMember(const MemberView& view, const std::string& requested) {
  int k = common::FindMemberByListingName(view.fullNames, view.listingNames, requested);
  return k < 0 ? -1 : static_cast<int>(view.files[static_cast<size_t>(k)]);
}

namespace {

// A name as it may appear in a listing line: control characters become "?", and blanks
// become "%20" where the name could otherwise imitate a separator line.
std::string Printable(const std::string& name) {
  std::string out = common::PrintableName(name);
  // Single blanks alone leave a name as it is. Otherwise every blank is escaped, and "%" too, so
  // that a "%20" already in that name stays distinct: "a  b%" becomes "a%20%20b%25".
  if (out.find("  ") != std::string::npos || out.find("--") != std::string::npos) {
    std::string esc;
    for (char c : out) {
      if (c == ' ') esc += "%20";
      else if (c == '%') esc += "%25";
      else esc.push_back(c);
    }
    out = esc;
  }
  return out;
}


std::string Head(const std::string& title) {
  // The name column starts at column 62.
  return "Archive: " + Printable(title) + "\r\n\r\n" +
         "    Length  Method        Size Ratio  Date     Time   CRC-32   Name\r\n"
         "    ------  ------  ---------- ----- -------- ----- -------- ------------\r\n";
}

std::string MemberLine(const Entry& e, const std::string& listingName) {
  using common::Field;
  using common::RightNumber;
  char crc[16];
  std::string line;
  line += RightNumber(e.size, 10);                        // 1-10
  line += "  " + Field(MethodName(e), 6);                 // 13-18
  line += "  " + RightNumber(e.compressedSize, 10);       // 21-30
  line += " " + common::RatioText(e.size, e.compressedSize);  // 32-35
  line += "  " + common::DosDateText(e.dosDate);           // 38-45
  line += " " + common::DosTimeText(e.dosTime);            // 47-51
  std::snprintf(crc, sizeof crc, "%08x", e.crc);
  line += " " + std::string(crc);                         // 53-60
  // The cut takes the last CRC digits rather than let the name move off column 62.
  if (line.size() > 60) line.resize(60);                  // sizes beyond 10 digits
  line += " ";
  line += Field(listingName, 12);                         // 62-73
  // The mark makes the full name differ from the listing name, so even a plain 8.3 name is
  // repeated when its member is encrypted.
  std::string full = e.IsEncrypted() ? e.name + " (encrypted)" : e.name;
  if (full != listingName) line += " " + Printable(full);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\r\n";
}

// Totals, the stored directories, the program in front and the comment.
std::string Tail(uint64_t total, uint64_t totalPacked, size_t files, const std::vector<std::string>& dirs,
                 const Archive& a) {
  using common::RightNumber;
  std::string out = "    ------          ---------- -----                         ------------\r\n";
  // The ten blanks put the packed total in columns 21-30, under the members' packed sizes.
  out += RightNumber(total, 10) + "          " + RightNumber(totalPacked, 10) + " " +
         common::RatioText(total, totalPacked) + "  " + std::to_string(files) +
         (files == 1 ? " file" : " files") + "\r\n";
  if (!dirs.empty()) {
    out += "\r\nDirectories in the archive:\r\n";
    for (const std::string& d : dirs) out += "  " + Printable(d) + "\r\n";
  }
  if (a.prefixSize > 0)
    out += "\r\nSelf-extracting: " + std::to_string(a.prefixSize) + " bytes of program in front\r\n";
  if (!a.comment.empty()) {
    out += "\r\nComment:\r\n";
    std::string c;
    // Dropping CR and splitting at LF gives the same lines for either line ending. The unsigned
    // cast keeps bytes from 0x80 up from counting as control characters.
    for (char ch : a.comment) {
      if (ch == '\n') { out += c + "\r\n"; c.clear(); }
      else if (ch != '\r') c.push_back(static_cast<unsigned char>(ch) < 0x20 && ch != '\t' ? '?' : ch);
    }
    // A last line without a newline is still in c here.
    if (!c.empty()) out += c + "\r\n";
  }
  return out;
}

}  // namespace

std::string FormatListing(const Archive& a, const MemberView& v, const std::string& title) {
  std::string out;
  out.reserve(v.files.size() * 100 + 1024);
  FormatListing(a, v, title, [&](std::string_view piece) { out += piece; });
  return out;
}

void FormatListing(const Archive& a, const MemberView& v, const std::string& title,
                   const std::function<void(std::string_view)>& emit) {
  std::string out = Head(title);
  uint64_t total = 0, totalPacked = 0;
  for (size_t k = 0; k < v.files.size(); ++k) {
    const Entry& e = a.entries[v.files[k]];
    out += MemberLine(e, v.listingNames[k]);
    // The piece views out, which is cleared next, so emit must use or copy it before returning.
    if (out.size() >= 1 << 16) emit(out), out.clear();
    total += e.size;
    totalPacked += e.compressedSize;
  }
  std::vector<std::string> dirs;
  for (const Entry& e : a.entries)
    if (e.IsDirectory()) dirs.push_back(e.name);
  // The remainder goes out with the totals, so emit is called even when there are no members.
  emit(out + Tail(total, totalPacked, v.files.size(), dirs, a));
}

int StreamListing(const std::string& hostPath, const std::string& title,
                  const std::function<void(std::string_view)>& emit, std::string* error) {
  common::ListingNamer namer;
  std::string out;
  uint64_t total = 0, totalPacked = 0;
  size_t files = 0;
  std::vector<std::string> dirs;
  bool started = false;
  Archive a;
  // First every name (the plain 8.3 names decide the aliases), then the lines.
  int rc = VisitArchive(hostPath, 2, [&](int pass, const Entry& e) {
    // Directories skip both Scan and Next, so the namer meets the same names in each pass.
    if (e.IsDirectory()) {
      if (pass == 1) dirs.push_back(e.name);
      return;
    }
    if (pass == 0) return namer.Scan(e.name);
    if (!started) out = Head(title), started = true;
    out += MemberLine(e, namer.Next(e.name));
    if (out.size() >= 1 << 16) emit(out), out.clear();
    total += e.size, totalPacked += e.compressedSize, ++files;
  }, &a, error);
  if (rc != 0) return rc;
  // Without any file member the second pass never wrote the heading.
  if (!started) out = Head(title);
  // Tail reads only the prefix size and comment from a; the directories and totals were gathered
  // during the second pass.
  emit(out + Tail(total, totalPacked, files, dirs, a));
  return 0;
}

}  // namespace zipfmt
