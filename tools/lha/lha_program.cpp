/*
 * Runs one lha command line: LhaMain sorts switches from positional arguments, resolves the
 * archive path, expands the name list and dispatches on a single command letter. Each command
 * starts from LoadArchive, which Add skips for an archive that does not exist yet. The commands
 * then work on vectors that run parallel to the index list from FileMembers, so slot k always
 * means member idx[k]. Delete and Add never edit in place: they flag members in a keep vector and
 * WriteArchive builds the new file from raw member bytes. The exit code is 2 when a command is
 * given up and 1 when only some members or files failed.
 */
#include "lha/lha_program.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/dos_args.h"
#include "common/extract_policy.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/sfx_stub.h"
#include "lha/host_files.h"
#include "lha/lzh_archive.h"
#include "lha/member_select.h"

namespace lzh {

namespace {

// Printed above the first row and below the last. Its first 14 dashes cover the two-space indent
// and the 12-wide name field of the rows List builds.
constexpr char kSeparator[] =
    "--------------  --------  -------- ------ -------- ----- ---- ----- ----";

// archiveArg is the archive as typed and serves messages and the listing title; archive is the
// host path made from it and serves file access. targetArg stays empty unless e or x was given a
// directory, and names holds the arguments after list expansion.
struct Options {
  char command = 0;
  bool keepPaths = false;  // /x1
  std::string archiveArg, archive;
  std::string targetArg;
  std::vector<std::string> names;
};

// Takes "/x1" or "/m0c1" as switches, while "/dir/a.lzh" stays a positional argument because of
// its second slash and its dot. Needing a letter right after the slash means ApplySwitch never
// starts on a digit.
bool IsSwitch(const std::string& a) {
  if (a.size() < 2 || a[0] != '/') return false;
  for (size_t i = 1; i < a.size(); i++)
    if (!std::isalnum(static_cast<unsigned char>(a[i]))) return false;
  return std::isalpha(static_cast<unsigned char>(a[1]));
}

// One argument can carry several letters, each with its own digits: "/x1m0" is read as x with "1",
// then m with "0". A bare "/x" turns keepPaths on, because an empty value is not "0"; "/x0" turns
// it off, and the last x seen wins.
void ApplySwitch(const std::string& a, Options* o) {
  for (size_t i = 1; i < a.size();) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    // The increment here guarantees progress even for a letter without digits.
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i++])));
    std::string value;
    while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) value += a[i++];
    if (letter == 'x') o->keepPaths = value != "0";
    // n (progress), m (messages), a (attributes), c (time check) change nothing here:
    // this program never asks and always takes every attribute.
  }
}

// Returns the exit code, so that callers can report and leave in one statement.
int Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "lha: %s: %s\n", what, name.c_str());
  return 2;
}

std::string PrintableStamp(int64_t mtime) {
  uint16_t d, t;
  tools::UnixToDosTime(mtime, &d, &t);
  return tools::DosDateText(d) + " " + tools::DosTimeText(t);
}

// Yields positions in a.members, not copies: with a directory followed by two files the result is
// {1, 2}.
std::vector<size_t> FileMembers(const Archive& a) {
  std::vector<size_t> idx;
  for (size_t i = 0; i < a.members.size(); i++)
    if (!a.members[i].IsDirectory()) idx.push_back(i);
  return idx;
}

// Keeps the order and length of idx, so a result for names[k] can be carried back to
// a.members[idx[k]].
std::vector<std::string> NamesOf(const Archive& a, const std::vector<size_t>& idx) {
  std::vector<std::string> n;
  for (size_t i : idx) n.push_back(a.members[i].name);
  return n;
}

// Returns 0 or an exit code that callers pass straight on. The caller owns file, bytes and a, and
// keeps all three for the whole command, since member data is later read out of bytes at the
// offsets stored in a.
int LoadArchive(const Options& o, archio::MappedFile* file, archio::Bytes* bytes, Archive* a) {
  if (!archio::FileExists(o.archive)) return Fail("archive not found", o.archiveArg);
  if (file->Open(o.archive) != 0) return Fail("cannot read", o.archiveArg);
  *bytes = file->bytes();
  // ParseArchive reports through its text: empty means success, anything else becomes the message.
  std::string err = ParseArchive(*bytes, true, a);
  if (!err.empty()) return Fail(err.c_str(), o.archiveArg);
  return 0;
}

// Totals are added up over all file members while the rows print. Directories are left out of
// rows, count and totals.
int List(const Options& o) {
  archio::MappedFile file;
  archio::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  std::vector<size_t> idx = FileMembers(a);
  std::vector<std::string> names = NamesOf(a, idx);
  std::vector<std::string> shown = tools::MakeListingNames(names);
  std::printf("Listing of archive : %s\r\n\r\n", tools::PrintableName(o.archiveArg).c_str());
  std::printf("  Name          Original    Packed  Ratio   Date    Time  Attr Type  CRC\r\n");
  std::printf("%s\r\n", kSeparator);
  uint64_t orig = 0, packed = 0;
  for (size_t k = 0; k < idx.size(); k++) {
    const Member& m = a.members[idx[k]];
    orig += m.originalSize;
    packed += m.packedSize;
    // Attribute bits 1 and 0x20 print as "r" and "a", so 0x21 gives "ra--" and 0 gives "----".
    std::string line = "  " + tools::Field(shown[k], 12) + "  " +
                       tools::RightNumber(m.originalSize, 8) + "  " +
                       tools::RightNumber(m.packedSize, 8) + "  " +
                       tools::RatioText(m.originalSize, m.packedSize) + "  " +
                       PrintableStamp(m.mtime) + " " + (m.attributes & 1 ? "r" : "-") +
                       (m.attributes & 0x20 ? "a--" : "---") + " " + m.method + " ";
    // Four hex digits and the terminator fit; a small value is padded, 0x1F printing as 001F.
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", m.crc);
    line += crc;
    if (m.name != shown[k]) {
      // The full name follows the columns; it must never pass for a separator line.
      std::string full = tools::PrintableName(m.name);
      // Names without this opening of kSeparator keep their dashes; in one that has it every dash
      // is replaced, not just the matching run.
      if (full.find("--------------  --------") != std::string::npos)
        for (char& ch : full)
          if (ch == '-') ch = '=';
      line += "  " + full;
    }
    std::printf("%s\r\n", line.c_str());
  }
  // An archive without file members still gets both separators and a "0 files" total, so the
  // listing keeps its shape.
  if (idx.empty()) std::printf("  no file\r\n");
  std::printf("%s\r\n", kSeparator);
  std::printf("  %s  %s  %s  %s\r\n", tools::Field(std::to_string(idx.size()) + " files", 12).c_str(),
              tools::RightNumber(orig, 8).c_str(), tools::RightNumber(packed, 8).c_str(),
              tools::RatioText(orig, packed).c_str());
  return 0;
}

// Serves e, x and t. A member that fails is reported and sets the exit code to 1, and the loop
// goes on with the next one. With testOnly the target, the leftovers, the free space and the
// output files are not touched.
int Extract(const Options& o, bool testOnly) {
  archio::MappedFile file;
  archio::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  std::string target = "./";
  if (!testOnly && !o.targetArg.empty()) {
    // The target has to exist already; it is not created here.
    if (tools::ArgToHostPath(o.targetArg, &target) != 0 || !archio::IsDirectory(target))
      return Fail("target directory not found", o.targetArg);
    if (target.back() != '/') target.push_back('/');
  }
  std::vector<size_t> idx = FileMembers(a);
  std::vector<std::string> names = NamesOf(a, idx);
  std::vector<bool> picked;
  std::vector<std::string> missing;
  // picked runs parallel to names, and missing collects the requested names that matched nothing.
  archio::SelectMembers(names, o.names, &picked, &missing);
  // Without directories a member lands under its listing name, the name the caller
  // saw and will look for.
  std::vector<std::string> shown = tools::MakeListingNames(names);
  int rc = 0;
  // An unknown name does not stop the members that were found, unlike in Delete, which gives up.
  for (const std::string& m : missing) {
    std::fprintf(stderr, "lha: no such member: %s\n", m.c_str());
    rc = 1;
  }
  // Comes before FreeBytes is asked, so that space regained from leftovers counts as room.
  if (!testOnly) extract::RemoveStaleTemporariesOf(target, "arcout");
  // With directories and no names, stored directories are made too (empty ones included).
  if (o.command == 'x' && o.names.empty())
    for (const Member& m : a.members)
      if (m.IsDirectory()) {
        // Stored directory names go through the sanitizer like file names do; one that comes back
        // empty is passed over.
        tools::SafeMemberPath dir = tools::SanitizeMemberName(m.name, true);
        if (!dir.rel.empty()) extract::MakeDirsUnder(target, dir.rel);
      }
  // UINT64_MAX stands for no limit: no size exceeds it, and the loop below does not count it down.
  uint64_t room = testOnly ? UINT64_MAX : archio::FreeBytes(target);
  for (size_t k = 0; k < idx.size(); k++) {
    if (!picked[k]) continue;
    const Member& m = a.members[idx[k]];
    const std::string shownName = tools::PrintableName(m.name);
    std::string rel = shown[k];
    // The choice hangs on the command letter, not on keepPaths, which matters only to Add. The
    // sanitized path replaces the listing name, and a warning is printed when the sanitizer had to
    // change something.
    if (o.command == 'x') {
      tools::SafeMemberPath safe = tools::SanitizeMemberName(m.name);
      if (safe.fixes)
        std::fprintf(stderr, "lha: warning: %s\n", tools::SanitizeWarning(m.name, safe).c_str());
      rel = safe.rel;
    }
    // Checked before decoding, so nothing is written for a member that cannot fit, while a smaller
    // one after it still can. With room 100 and sizes 60, 50 and 40, the first leaves 40, the
    // second is skipped and the third fits exactly.
    if (m.originalSize > room) {
      std::fprintf(stderr, "lha: not enough disk space for %s\n", shownName.c_str());
      rc = 1;
      continue;
    }
    // Holds references to bytes and to this round's m, so it must not outlive the iteration.
    // WriteMember supplies the sink when extracting; a test uses one that accepts and drops
    // everything, leaving only ExtractMember's verdict.
    auto decode = [&](const Sink& sink) { return ExtractMember(bytes, m, sink); };
    std::string err = testOnly ? decode([](const uint8_t*, size_t) { return true; })
                               : extract::WriteMember(target, rel, true, m.mtime, false, decode);
    if (!err.empty()) {
      std::fprintf(stderr, "lha: %s: %s\n", shownName.c_str(), err.c_str());
      rc = 1;
      continue;
    }
    if (testOnly) std::printf("%s - Tested\r\n", shownName.c_str());
    else if (room != UINT64_MAX) room -= m.originalSize;
  }
  return rc;
}

// Rebuilds the archive from kept raw members plus new members; removes it when empty.
int WriteArchive(const Options& o, const archio::Bytes& old, const Archive& a,
                 const std::vector<bool>& keep, const std::vector<uint8_t>& added) {
  // A self-extracting program keeps the program in front of its archive.
  std::vector<uint8_t> out(old.begin(), old.begin() + (old.empty() ? 0 : a.start));
  // Length of whatever precedes the first member, 0 for a plain or new archive. Comparing against
  // it later shows whether any member was written.
  size_t prefix = out.size();
  for (size_t i = 0; i < a.members.size(); i++) {
    if (!keep[i]) continue;
    const Member& m = a.members[i];
    // Header and packed data are copied as they are, without unpacking: with headerOffset 100,
    // dataOffset 130 and packedSize 50, bytes 100 to 179 are taken.
    out.insert(out.end(), old.begin() + m.headerOffset,
               old.begin() + m.dataOffset + m.packedSize);
  }
  // New members follow all kept ones, so a replaced member moves to the end.
  out.insert(out.end(), added.begin(), added.end());
  // Nothing kept and nothing added: the whole file goes, including a program in front.
  if (out.size() == prefix)
    return archio::RemoveFile(o.archive) == 0 ? 0 : Fail("cannot remove", o.archiveArg);
  // A zero where the next header would start marks the end of an LZH archive. Bytes after the last
  // member of the old file are not carried over.
  out.push_back(0);
  if (archio::ReplaceFile(o.archive, out) != 0) return Fail("cannot write", o.archiveArg);
  return 0;
}

// All or nothing: one name that matches no member ends the command before the archive is changed.
int Delete(const Options& o) {
  archio::MappedFile file;
  archio::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  if (o.names.empty()) return Fail("no members named", o.archiveArg);
  if (archio::IsReadOnly(o.archive)) return Fail("access denied", o.archiveArg);
  std::vector<size_t> idx = FileMembers(a);
  std::vector<std::string> names = NamesOf(a, idx);
  std::vector<bool> picked;
  std::vector<std::string> missing;
  archio::SelectMembers(names, o.names, &picked, &missing);
  if (!missing.empty()) {
    for (const std::string& m : missing) std::fprintf(stderr, "lha: no such member: %s\n", m.c_str());
    return 2;
  }
  // keep has a slot for every member, picked only for files, hence the step through idx. For a
  // directory, a and b with b picked, idx is {1, 2} and keep ends as true, true, false.
  std::vector<bool> keep(a.members.size(), true);
  bool anyFile = false;
  for (size_t k = 0; k < idx.size(); k++) {
    keep[idx[k]] = !picked[k];
    anyFile = anyFile || !picked[k];
  }
  // With every flag false, WriteArchive finds nothing to write and removes the file.
  if (!anyFile) keep.assign(keep.size(), false);  // directories alone make no archive
  return WriteArchive(o, bytes, a, keep, {});
}

// Serves a, u and m. When the archive does not exist, bytes and a stay empty and WriteArchive
// starts a new one. Packed members collect in added, and the archive is written once, after the
// last input.
int Add(const Options& o) {
  archio::MappedFile file;
  archio::Bytes bytes;
  Archive a;
  if (archio::FileExists(o.archive)) {
    if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
    if (archio::IsReadOnly(o.archive)) return Fail("access denied", o.archiveArg);
  }
  if (o.names.empty()) return Fail("no files named", o.archiveArg);
  std::vector<bool> keep(a.members.size(), true);
  std::vector<size_t> fileIdx = FileMembers(a);
  std::vector<std::string> fileNames = NamesOf(a, fileIdx);
  std::vector<uint8_t> added;
  std::vector<std::string> addedNames, moved;
  int rc = 0;
  for (const archio::FileArg& f : archio::ResolveFileArgs(o.names)) {
    const std::string& n = f.arg;
    const std::string& host = f.host;
    archio::MappedFile input;
    const archio::FileToAdd opened = archio::OpenFileToAdd(f, o.archive, "lha", &input);
    // A skipped file leaves the exit code alone, a failed one sets it to 1; both let the rest be
    // added.
    if (opened == archio::FileToAdd::kSkip) continue;
    if (opened == archio::FileToAdd::kFailed) {
      rc = 1;
      continue;
    }
    archio::Bytes data = input.bytes();
    std::string stored = archio::BaseName(host);
    if (o.keepPaths) {
      std::string rel = tools::NormalizeMemberName(n);
      while (!rel.empty() && (rel[0] == '/')) rel.erase(0, 1);
      // Drops a drive prefix: "c:/dir/a.txt" becomes "dir/a.txt" and "c:a.txt" becomes "a.txt".
      if (rel.size() > 2 && rel[1] == ':') rel.erase(0, rel[2] == '/' ? 3 : 2);
      // Only the directory part comes from the argument, the last part from the host file. Without
      // a slash rfind gives npos, npos + 1 wraps to 0 and the prefix is empty. A name that is not
      // accepted falls back to the bare file name.
      if (tools::IsSafeMemberName(rel)) stored = rel.substr(0, rel.rfind('/') + 1) + stored;
    }
    // The result indexes fileNames, so it needs fileIdx to reach keep; a negative value means a
    // new name.
    int old = archio::FindReplacedMember(fileNames, stored);
    if (old >= 0) {
      // A replacement takes over the spelling already in the archive.
      stored = fileNames[old];
      keep[fileIdx[old]] = false;
    }
    // When two inputs end up with the same stored name the first one wins. The second is not put
    // in moved either, so m leaves it on disk.
    if (archio::NameTaken(addedNames, stored)) continue;
    AppendMember(stored, archio::FileMTime(host), data, &added);
    addedNames.push_back(stored);
    moved.push_back(host);
  }
  if (addedNames.empty()) return Fail("nothing added to", o.archiveArg);
  if (int e = WriteArchive(o, bytes, a, keep, added)) return e;
  // Sources are removed only after the archive has been written. A file that cannot be removed
  // changes the exit code but not the archive.
  if (o.command == 'm')
    for (const std::string& h : moved) {
      std::string why = extract::RemoveMovedFile(h);
      if (!why.empty()) {
        std::fprintf(stderr, "%s: %s: not removed: %s\n", "lha", h.c_str(), why.c_str());
        rc = 1;
      }
    }
  return rc;
}

int MakeSfx(const Options& o) {
  archio::MappedFile file;
  archio::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  // The stub unpacks stored, -lh1- and -lh4- to -lh7- members: a program that could
  // not unpack what it carries is not made.
  for (const Member& m : a.members) {
    const std::string& t = m.method;
    // The test for 0 is needed because strchr also finds the terminator and would accept a method
    // that ends there. "-lh5-" passes, "-lh2-" does not, and "-lhd-" lets directory entries
    // through.
    bool known = t == "-lz4-" || (t[2] == 'h' && t[3] != 0 && std::strchr("014567d", t[3]));
    if (!known) return Fail("the self-extracting program cannot unpack method", t);
  }
  std::vector<uint8_t> stub;
  if (tools::LoadStub(tools::ProgramHostDir() + kSfxStubName, &stub) != 0)
    return Fail("self-extracting stub missing", kSfxStubName);
  size_t begin = 0, end = 0;
  if (!tools::FindSfxArea(stub, &begin, &end) || !tools::PlaceMarker(&stub, kSfxMarker, begin + 32))
    return Fail("self-extracting stub has no marker area", kSfxStubName);
  std::string base = archio::BaseName(o.archive);
  size_t dot = base.rfind('.');
  // "games.lzh" gives "games.exe" and "a.b.lzh" gives "a.b.exe"; a leading dot is not taken for an
  // extension. BaseName has dropped the directory, so the program lands in the current one.
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  // Starting at a.start leaves out a program already in front of the archive, so stubs do not pile
  // up.
  std::vector<uint8_t> archive(bytes.begin() + a.start, bytes.end());
  if (tools::WriteSfxProgram(base + ".exe", stub, archive) != 0)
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

// Switches are recognized at any position, even after file names, and are gone from rest before
// positions are counted.
int LhaMain(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> rest;
  for (const std::string& a : args) {
    if (IsSwitch(a)) ApplySwitch(a, &o);
    else rest.push_back(a);
  }
  if (rest.size() < 2 || rest[0].size() != 1) {
    Usage();
    return 2;
  }
  o.command = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0][0])));
  o.archiveArg = rest[1];
  if (tools::ArgToHostPath(o.archiveArg, &o.archive) != 0)
    return Fail("archive path not found", o.archiveArg);
  size_t first = 2;
  if ((o.command == 'e' || o.command == 'x') && rest.size() > 2 &&
      (rest[2].back() == '\\' || rest[2].back() == '/')) {
    o.targetArg = rest[2];
    first = 3;
  }
  std::vector<std::string> raw(rest.begin() + first, rest.end());
  std::string bad;
  if (archio::ExpandNames(raw, '@', &o.names, &bad) != 0)
    return Fail("cannot read list file", bad);
  switch (o.command) {
    case 'l': case 'v': return List(o);
    case 'e': case 'x': return Extract(o, false);
    case 't': return Extract(o, true);
    case 'd': return Delete(o);
    case 'a': case 'u': case 'm': return Add(o);
    case 's': return MakeSfx(o);
    default: Usage(); return 2;
  }
}

}  // namespace lzh
