/*
 * Supplies the LZH side of the lha commands and leaves the common steps to helpers in namespace
 * common. LhaMain takes the switches out and hands the rest to RunCommand with a callback that
 * picks the command function. Extract and Add pass callbacks in turn, which receive positions in
 * the file-only lists and map them back to archive members through the index list from
 * FileMembers. Delete and Add mark members in keep, and WriteArchive puts the new archive together
 * from raw bytes.
 */
#include "lzh/lha_program.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/dos_args.h"
#include "common/member_program.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/sfx_stub.h"
#include "common/host_files.h"
#include "lzh/lzh_archive.h"
#include "common/member_select.h"

namespace lzh {

namespace {

constexpr char kSeparator[] =
    "--------------  --------  -------- ------ -------- ----- ---- ----- ----";

// Handed to the common helpers as the program name, Fail included.
constexpr char kProgram[] = "lha";

// The command letter, archive names and member names live in the base, which RunCommand receives
// by pointer; only the switch result is added here.
struct Options : common::CommandLine {
  bool keepPaths = false;  // /x1
};

// Every character after the slash must be a letter or digit and the first a letter, so "/x1" is a
// switch and "/dir/a.lzh" an argument.
bool IsSwitch(const std::string& a) {
  if (a.size() < 2 || a[0] != '/') return false;
  for (size_t i = 1; i < a.size(); i++)
    if (!std::isalnum(static_cast<unsigned char>(a[i]))) return false;
  return std::isalpha(static_cast<unsigned char>(a[1]));
}

// Walks through letters with optional digits, so "/c0x1" is c with "0" and x with "1". Without
// digits x counts as on; only the exact value "0" turns it off.
void ApplySwitch(const std::string& a, Options* o) {
  for (size_t i = 1; i < a.size();) {
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i++])));
    std::string value;
    while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) value += a[i++];
    if (letter == 'x') o->keepPaths = value != "0";
    // n (progress), m (messages), a (attributes), c (time check) change nothing here:
    // this program never asks and always takes every attribute.
  }
}

int Fail(const char* what, const std::string& name) { return common::Fail(kProgram, what, name); }

std::string PrintableStamp(int64_t mtime) {
  uint16_t d, t;
  common::UnixToDosTime(mtime, &d, &t);
  return common::DosDateText(d) + " " + common::DosTimeText(t);
}

// Directories are skipped but positions still refer to the full member table, which keep and the
// callbacks depend on.
std::vector<size_t> FileMembers(const Archive& a) {
  std::vector<size_t> idx;
  for (size_t i = 0; i < a.members.size(); i++)
    if (!a.members[i].IsDirectory()) idx.push_back(i);
  return idx;
}

// names[k] belongs to a.members[idx[k]]; the order must not be changed between the two.
std::vector<std::string> NamesOf(const Archive& a, const std::vector<size_t>& idx) {
  std::vector<std::string> n;
  for (size_t i : idx) n.push_back(a.members[i].name);
  return n;
}

// The lambda fits ParseArchive to the two-argument form the helper calls, with its flag fixed to
// true. A nonzero result is the exit code to return. bytes has to stay with a, whose offsets point
// into it.
int LoadArchive(const Options& o, common::MappedFile* file, common::Bytes* bytes, Archive* a) {
  return common::LoadArchive(kProgram, o, file, bytes, a,
                                [](const common::Bytes& b, Archive* out) { return ParseArchive(b, true, out); });
}

// idx, names and shown share the position k. Sizes come from the headers; no member is unpacked.
int List(const Options& o) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  std::vector<size_t> idx = FileMembers(a);
  std::vector<std::string> names = NamesOf(a, idx);
  std::vector<std::string> shown = common::MakeListingNames(names);
  std::printf("Listing of archive : %s\r\n\r\n", common::PrintableName(o.archiveArg).c_str());
  std::printf("  Name          Original    Packed  Ratio   Date    Time  Attr Type  CRC\r\n");
  std::printf("%s\r\n", kSeparator);
  uint64_t orig = 0, packed = 0;
  for (size_t k = 0; k < idx.size(); k++) {
    const Member& m = a.members[idx[k]];
    orig += m.originalSize;
    packed += m.packedSize;
    // An attribute value of 0x20 shows as "-a--" and 0x21 as "ra--".
    std::string line = "  " + common::Field(shown[k], 12) + "  " +
                       common::RightNumber(m.originalSize, 8) + "  " +
                       common::RightNumber(m.packedSize, 8) + "  " +
                       common::RatioText(m.originalSize, m.packedSize) + "  " +
                       PrintableStamp(m.mtime) + " " + (m.attributes & 1 ? "r" : "-") +
                       (m.attributes & 0x20 ? "a--" : "---") + " " + m.method + " ";
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", m.crc);
    line += crc;
    // The full name is added only when the listing name differs from it, so short names leave the
    // row at its plain width.
    if (m.name != shown[k]) {
      // The full name follows the columns; it must never pass for a separator line.
      line += "  " + common::ListingText(m.name, "--------------  --------");
    }
    std::printf("%s\r\n", line.c_str());
  }
  if (idx.empty()) std::printf("  no file\r\n");
  std::printf("%s\r\n", kSeparator);
  std::printf("  %s  %s  %s  %s\r\n", common::Field(std::to_string(idx.size()) + " files", 12).c_str(),
              common::RightNumber(orig, 8).c_str(), common::RightNumber(packed, 8).c_str(),
              common::RatioText(orig, packed).c_str());
  return 0;
}

// Describes the archive to ExtractMembers, which calls back for the data of each member. The same
// path serves e, x and t, told apart by x.test and x.keepPaths.
int Extract(const Options& o, bool testOnly) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  std::vector<size_t> idx = FileMembers(a);
  std::vector<common::FileMember> files;
  for (size_t i : idx) {
    const Member& m = a.members[i];
    // With macBinarySkip set, the size passed on is dataFork, not the originalSize that List
    // prints. files is filled in the order of idx, which lets the callback below use idx[k].
    files.push_back({m.name, m.macBinarySkip ? m.dataFork : m.originalSize, m.mtime});
  }
  common::Extraction x;
  x.program = kProgram;
  x.test = testOnly;
  // Set from the command letter: the /x1 switch in o.keepPaths affects only the names Add stores.
  x.keepPaths = o.command == 'x';
  for (const Member& m : a.members)
    if (m.IsDirectory()) x.directories.push_back(m.name);
  // The callbacks hold bytes, a and idx by reference, so these must live until the call returns.
  return common::ExtractMembers(
      o, x, files,
      [&](size_t k, const Sink& sink) { return ExtractMember(bytes, a.members[idx[k]], sink); },
      [&](size_t, const std::string& shown) {
        if (testOnly) std::printf("%s - Tested\r\n", shown.c_str());
      });
}

// Rebuilds the archive from kept raw members plus new members; removes it when empty.
int WriteArchive(const Options& o, const common::Bytes& old, const Archive& a,
                 const std::vector<bool>& keep, const std::vector<uint8_t>& added) {
  // A self-extracting program keeps the program in front of its archive.
  std::vector<uint8_t> out(old.begin(), old.begin() + (old.empty() ? 0 : a.start));
  // Marks where members begin in out; a size still equal to this at the end means an archive
  // without members.
  size_t prefix = out.size();
  for (size_t i = 0; i < a.members.size(); i++) {
    if (!keep[i]) continue;
    const Member& m = a.members[i];
    // Copies header and packed data untouched, so kept members are not packed again: headerOffset
    // 40, dataOffset 70 and packedSize 10 take bytes 40 to 79.
    out.insert(out.end(), old.begin() + m.headerOffset,
               old.begin() + m.dataOffset + m.packedSize);
  }
  out.insert(out.end(), added.begin(), added.end());
  // Removes the file as a whole, together with any program in front.
  if (out.size() == prefix)
    return common::RemoveFile(o.archive) == 0 ? 0 : Fail("cannot remove", o.archiveArg);
  // The zero byte stands where another header would begin and ends the archive.
  out.push_back(0);
  if (common::ReplaceFile(o.archive, out) != 0) return Fail("cannot write", o.archiveArg);
  return 0;
}

// Members are only flagged here; the file changes in WriteArchive, after every check has passed.
int Delete(const Options& o) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  if (o.names.empty()) return Fail("no members named", o.archiveArg);
  if (common::IsReadOnly(o.archive)) return Fail("access denied", o.archiveArg);
  std::vector<size_t> idx = FileMembers(a);
  std::vector<bool> drop;
  // A nonzero result leaves before anything is written. drop runs parallel to the file list, not
  // to a.members.
  if (int e = common::ChooseDeletions(kProgram, NamesOf(a, idx), o.names, &drop)) return e;
  std::vector<bool> keep(a.members.size(), true);
  bool anyFile = false;
  for (size_t k = 0; k < idx.size(); k++) {
    // For a directory, a and b with a dropped, idx is {1, 2} and keep becomes true, false, true.
    keep[idx[k]] = !drop[k];
    anyFile = anyFile || !drop[k];
  }
  if (!anyFile) keep.assign(keep.size(), false);  // directories alone make no archive
  return WriteArchive(o, bytes, a, keep, {});
}

// A missing archive is no error: bytes and a stay empty and a new file is made. Replaced members
// lose their keep flag, their successors collect in added, and one write at the end joins both.
int Add(const Options& o) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  if (common::FileExists(o.archive)) {
    if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
    if (common::IsReadOnly(o.archive)) return Fail("access denied", o.archiveArg);
  }
  if (o.names.empty()) return Fail("no files named", o.archiveArg);
  std::vector<bool> keep(a.members.size(), true);
  std::vector<size_t> fileIdx = FileMembers(a);
  std::vector<std::string> fileNames = NamesOf(a, fileIdx);
  std::vector<uint8_t> added;
  std::vector<std::string> moved;
  // Gives the name a file gets in the archive: the host's base name, with the argument's
  // directories in front under /x1.
  auto storedName = [&](const common::FileArg& f) {
    std::string stored = common::BaseName(f.host);
    if (o.keepPaths) {
      std::string rel = common::NormalizeMemberName(f.arg);
      while (!rel.empty() && (rel[0] == '/')) rel.erase(0, 1);
      // "c:/dir/a.txt" loses three characters and "c:a.txt" two, so no drive letter is stored.
      if (rel.size() > 2 && rel[1] == ':') rel.erase(0, rel[2] == '/' ? 3 : 2);
      // For a name without a slash, npos + 1 wraps to 0 and no prefix is added. A refused name
      // keeps just the base name.
      if (common::IsSafeMemberName(rel)) stored = rel.substr(0, rel.rfind('/') + 1) + stored;
    }
    return stored;
  };
  int rc = common::AddFiles(
      kProgram, o, fileNames, storedName,
      [&](const common::FileArg& f, const std::string& stored, int old, const common::Bytes& data) {
        // old is a position in fileNames, negative when nothing is replaced, so fileIdx must
        // translate it before keep is touched.
        if (old >= 0) keep[fileIdx[static_cast<size_t>(old)]] = false;
        AppendMember(stored, common::FileMTime(f.host), data, &added);
        return true;
      },
      &moved);
  // moved is filled for a and u as well, and here it tells whether anything was added. Leaving now
  // keeps the archive as it was.
  if (moved.empty()) return Fail("nothing added to", o.archiveArg);
  if (int e = WriteArchive(o, bytes, a, keep, added)) return e;
  // Runs after the write has succeeded, so sources outlive a failed one. The |= keeps an earlier
  // failure from AddFiles in the exit code.
  if (o.command == 'm') rc |= common::RemoveMovedFiles(kProgram, moved);
  return rc;
}

int MakeSfx(const Options& o) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  // The stub unpacks stored, -lh1- and -lh4- to -lh7- members: a program that could
  // not unpack what it carries is not made.
  for (const Member& m : a.members) {
    const std::string& t = m.method;
    // strchr matches the terminator too, so t[3] is tested for 0 first. "-lh6-" passes and "-lh3-"
    // is refused.
    bool known = t == "-lz4-" || (t[2] == 'h' && t[3] != 0 && std::strchr("014567d", t[3]));
    if (!known) return Fail("the self-extracting program cannot unpack method", t);
  }
  std::vector<uint8_t> stub;
  if (int e = common::LoadMarkedStub(kProgram, kSfxStubName, kSfxMarker, &stub)) return e;
  std::string base = common::BaseName(o.archive);
  size_t dot = base.rfind('.');
  // "games.lzh" becomes "games.exe", and a name that starts with its only dot is kept whole before
  // ".exe" is added.
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  // Takes the archive from its first member on, so making a program out of a self-extracting one
  // does not carry the old stub along.
  std::vector<uint8_t> archive(bytes.begin() + a.start, bytes.end());
  if (common::WriteSfxProgram(base + ".exe", stub, archive) != 0)
    return Fail("cannot write", base + ".exe");
  return 0;
}

void Usage() {
  std::printf(
      "usage: lha <command> [/switches] archive [directory\\] [files... | @list]\r\n"
      "  l, v  list       e  extract       x  extract with directories\r\n"
      "  t     test       d  delete        a, u  add or replace     m  move\r\n"
      "  s     make a self-extracting program (archive name .exe, current directory)\r\n"
      "  /x1   keep directory names\r\n");
}

}  // namespace

// Switches may stand anywhere, since they are taken out before RunCommand sees the arguments.
int LhaMain(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (IsSwitch(a)) ApplySwitch(a, &o);
    else rest.push_back(a);
  }
  // The callback captures o by reference and so sees what RunCommand has put into it through &o.
  // It answers -1 for a letter that is no command.
  return common::RunCommand(kProgram, rest, '@', "", &o, Usage, [&](char command) {
    switch (command) {
      case 'l': case 'v': return List(o);
      case 'e': case 'x': return Extract(o, false);
      case 't': return Extract(o, true);
      case 'd': return Delete(o);
      case 'a': case 'u': case 'm': return Add(o);
      case 's': return MakeSfx(o);
      default: return -1;
    }
  });
}

}  // namespace lzh
