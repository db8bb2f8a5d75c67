/*
 * Runs the command line of an ARJ archiver. ArjMain gathers switches into Options, then RunCommand
 * calls back with a command letter that selects List, Extract, Add, Delete, Comment or Copy.
 * Listing and extraction load the archive with its continuation volumes and join split members
 * into one entry per file. Add, Delete and Comment work on the single archive: they mark which
 * members stay, build the complete new archive in memory from raw kept records and new ones, and
 * then replace the file. Results are exit codes, with 0 for success.
 */
#include "arj/arj_program.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <ctime>
#include <strings.h>

#include "arj/arj_archive.h"
#include "common/dos_args.h"
#include "common/member_program.h"
#include "common/crc32.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/sfx_stub.h"
#include "common/host_files.h"
#include "common/member_select.h"

namespace arj {

namespace {

// The dash groups are 12, 10, 10, 5, 17, 8 and 4 wide, matching the fields List prints. SafeLine
// passes the first two groups as the pattern that outside text must not imitate.
constexpr char kSeparator[] =
    "------------ ---------- ---------- ----- ----------------- -------- ----";
constexpr size_t kMaxComment = 2048;

constexpr char kProgram[] = "arj";

struct Options : common::CommandLine {
  bool noPaths = false;
  int method = 1;
  bool sfx = false;
  std::string commentArg;
};

// One argument may hold several switches: "-em3" sets noPaths, then method 3. Each case must leave
// `i` after what it consumed, or its operand would be read as further switch letters.
void ApplySwitch(const std::string& a, Options* o) {
  for (size_t i = 1; i < a.size();) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i++])));
    auto skipDigits = [&]() {
      while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) i++;
    };
    switch (c) {
      case 'w': i = a.size(); break;  // work directory: archives are rewritten in place
      // Takes the rest of the argument, so -z has to come last in a cluster. Only the switch
      // letter is lowercased; the file name keeps its case.
      case 'z': o->commentArg = a.substr(i); i = a.size(); break;
      case 'm':
        // Reads a single digit. A bare -m leaves the method as it was, and in "-m12" the 2 falls
        // to the default case and is skipped.
        if (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) {
          o->method = a[i] - '0';
          i++;
        }
        break;
      case 'e': o->noPaths = true; skipDigits(); break;
      // The letter after j is consumed here, so the m of "-jm" is not taken for the method switch.
      // With "-je1", e sets sfx and the 1 is skipped; other letters are consumed without effect.
      case 'j':
        if (i < a.size()) {
          char j = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i++])));
          if (j == 'm') o->method = 1;
          if (j == 'e') o->sfx = true;
          skipDigits();
        }
        break;
      default: skipDigits(); break;  // a, y and the rest change nothing here
    }
  }
}

int Fail(const char* what, const std::string& name) { return common::Fail(kProgram, what, name); }

uint32_t NowStamp() {
  uint16_t d, t;
  common::UnixToDosTime(static_cast<int64_t>(std::time(nullptr)), &d, &t);
  return (uint32_t(d) << 16) | t;
}

// Packs the DOS date into the high 16 bits and the time into the low 16, the layout Member::stamp
// has for hosts other than Unix.
uint32_t StampOf(int64_t mtime) {
  uint16_t d, t;
  common::UnixToDosTime(mtime, &d, &t);
  return (uint32_t(d) << 16) | t;
}

constexpr uint8_t kUnixHost = 2;

// Archivers on Unix store the time modified in seconds since 1970, the others as DOS
// date and time.
int64_t UnixOf(const Member& m) {
  // The stamp is unsigned, so values from 0x80000000 up widen to positive times instead of dates
  // before 1970.
  if (m.hostOs == kUnixHost) return static_cast<int64_t>(m.stamp);
  return common::DosToUnixTime(static_cast<uint16_t>(m.stamp >> 16), static_cast<uint16_t>(m.stamp));
}

uint32_t DosStampOf(const Member& m) { return m.hostOs == kUnixHost ? StampOf(UnixOf(m)) : m.stamp; }

// Directories, volume labels and comment entries fail this test. They stay in Archive::members, so
// rewrites still carry them along.
bool IsFile(const Member& m) { return m.fileType == kBinary || m.fileType == kText; }

// Returns positions in a.members, so that a choice made on the list of files can be mapped back.
// With a directory followed by two files the result is {1, 2}.
std::vector<size_t> FileMembers(const Archive& a) {
  std::vector<size_t> idx;
  for (size_t i = 0; i < a.members.size(); i++)
    if (IsFile(a.members[i])) idx.push_back(i);
  return idx;
}

// Passes scan as true, so a self-extracting program is accepted too; a.start then tells where its
// archive begins.
int LoadArchive(const Options& o, common::MappedFile* file, common::Bytes* bytes, Archive* a) {
  return common::LoadArchive(kProgram, o, file, bytes, a,
                                [](const common::Bytes& b, Archive* out) { return ParseArchive(b, true, out); });
}

// A line of outside text for the listing: printable, and never mistaken for a separator.
std::string SafeLine(const std::string& s) { return common::ListingText(s, "------------ ----------"); }

// A volume of a multi-volume archive and its members.
struct Volume {
  // Extraction reads packed data through this mapping and Whole points into archive.members, so a
  // Volume has to outlive both uses.
  common::MappedFile file;
  Archive archive;
};

// The archive and the volumes that continue it (".a01" ...), as far as they can be
// read. Returns 0, 1 after naming the volume that is missing or unusable, or 2 when
// the archive itself cannot be read.
int LoadVolumes(const Options& o, std::vector<std::unique_ptr<Volume>>* volumes) {
  volumes->push_back(std::make_unique<Volume>());
  common::Bytes bytes;
  if (int e = LoadArchive(o, &volumes->front()->file, &bytes, &volumes->front()->archive)) return e;
  // `n` is both the number in the volume's name and its index in `volumes`. The limit ends the
  // chain at 999 continuations even if the last one read still claims to continue.
  for (int n = 1; volumes->back()->archive.continues && n < 1000; n++) {
    auto v = std::make_unique<Volume>();
    const std::string name = VolumeName(o.archive, n);
    std::string bad = v->file.Open(name) != 0 ? "missing" : ParseArchive(v->file.bytes(), false, &v->archive);
    if (!bad.empty()) {
      std::fprintf(stderr, "arj: volume %s: %s; the members in it and after it stay\n",
                   common::PrintableName(common::BaseName(name)).c_str(), bad.c_str());
      // The volumes read so far stay in the vector, so a caller can still work with them and
      // return 1 at the end.
      return 1;
    }
    volumes->push_back(std::move(v));
  }
  return 0;
}

// A file member of the whole archive: where it begins, and its sizes over all the
// parts present.
struct Whole {
  // Index into the volumes of the first part found; `member` points at that part's header, which
  // supplies the name, time and attributes.
  int volume;
  const Member* member;
  uint64_t original, packed;
  uint32_t crc;  // of the whole file: each part holds the CRC of its own piece
};

// Walks the volumes in order and joins parts by name and offset. A 1000-byte file split 600/400
// starts as an entry with original 600; the part in the next volume has volumeOffset 600, matches,
// and raises it to 1000. Indexes are kept rather than pointers because `out` may reallocate as it
// grows.
std::vector<Whole> WholeMembers(const std::vector<std::unique_ptr<Volume>>& volumes) {
  std::vector<Whole> out;
  std::vector<size_t> open;  // members whose next part is still to come
  for (size_t v = 0; v < volumes.size(); v++) {
    std::vector<size_t> next;
    for (const Member& m : volumes[v]->archive.members) {
      if (!IsFile(m)) continue;
      // In volume 0 a part continued from elsewhere gets its own entry, so a later volume opened
      // by itself still lists it.
      if (v > 0 && (m.flags & kExtFile)) {
        // A part adds to the member it continues; one that continues nothing is not shown.
        for (size_t k : open)
          if (out[k].member->name == m.name && out[k].original == m.volumeOffset) {
            out[k].original += m.originalSize;
            out[k].packed += m.packedSize;
            // Combining needs the pieces in file order and the length of the second one, hence the
            // part's own originalSize and not the running total.
            out[k].crc = common::Crc32Combine(out[k].crc, m.crc, m.originalSize);
            if (m.flags & kVolumeFlag) next.push_back(k);
            break;
          }
        continue;
      }
      // Taken before the push_back, out.size() is the index the new entry is about to get.
      if (m.flags & kVolumeFlag) next.push_back(out.size());
      out.push_back({static_cast<int>(v), &m, m.originalSize, m.packedSize, m.crc});
    }
    // A member that found no flagged part in this volume drops out here, so a gap of one volume
    // ends its chain.
    open = std::move(next);
  }
  return out;
}

// With rc 1 the listing still shows what the volumes present contain, and the code is returned
// after the totals.
int List(const Options& o) {
  std::vector<std::unique_ptr<Volume>> volumes;
  int rc = LoadVolumes(o, &volumes);
  if (rc == 2) return rc;
  const Archive& a = volumes.front()->archive;
  std::vector<Whole> members = WholeMembers(volumes);
  std::vector<std::string> names;
  for (const Whole& w : members) names.push_back(w.member->name);
  std::vector<std::string> shown = common::MakeListingNames(names);
  std::printf("Processing archive: %s\r\n", common::PrintableName(o.archiveArg).c_str());
  std::string comment = a.comment;
  while (!comment.empty() && (comment.back() == '\n' || comment.back() == '\r')) comment.pop_back();
  if (!comment.empty()) {
    size_t start = 0;
    // Trailing line ends are gone by now, so the last line has no newline and leaves through the
    // break. Empty lines inside are kept: "a\r\n\r\nb\n" prints a, an empty line and b.
    while (start <= comment.size()) {
      size_t nl = comment.find('\n', start);
      std::string line = comment.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::printf("%s\r\n", SafeLine(line).c_str());
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  std::printf("Filename       Original Compressed Ratio DateTime modified CRC-32   Attr\r\n");
  std::printf("%s\r\n", kSeparator);
  uint64_t orig = 0, packed = 0;
  // Packed over original: 450 of 1000 gives "0.450". An empty file gives 0.000 instead of a
  // division by zero, and the cap at 9.999 keeps the column five wide.
  auto ratio = [](uint64_t o2, uint64_t p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5.3f", o2 ? std::min(9.999, double(p) / double(o2)) : 0.0);
    return std::string(buf);
  };
  for (size_t k = 0; k < members.size(); k++) {
    const Member& m = *members[k].member;
    orig += members[k].original;
    packed += members[k].packed;
    const uint32_t dos = DosStampOf(m);
    uint16_t d = static_cast<uint16_t>(dos >> 16), t = static_cast<uint16_t>(dos);
    char stamp[32], crc[12];
    // DOS years count from 1980 and seconds are stored halved. Date 0x5865 and time 0x528F give 44
    // + 80 = 124, shown as 24, and print as "24-03-05 10:20:30".
    std::snprintf(stamp, sizeof stamp, "%02u-%02u-%02u %02u:%02u:%02u", ((d >> 9) + 80u) % 100u,
                  (d >> 5) & 15u, d & 31u, (t >> 11) & 31u, (t >> 5) & 63u, (t & 31u) * 2);
    std::snprintf(crc, sizeof crc, "%08X", members[k].crc);
    // Mode 0x20 prints as "A--W" and 0x21, which Add stores for a read-only file, as "A--R".
    std::string attr = std::string(m.accessMode & 0x20 ? "A" : "-") +
                       (m.accessMode & 0x02 ? "H" : "-") + (m.accessMode & 0x04 ? "S" : "-") +
                       (m.accessMode & 0x01 ? "R" : "W");
    std::string line = common::Field(shown[k], 12) + " " + common::RightNumber(members[k].original, 10) +
                       " " + common::RightNumber(members[k].packed, 10) + " " +
                       ratio(members[k].original, members[k].packed) + " " + stamp + " " + crc + " " + attr;
    // The name column may hold an altered name; the full one then follows at the end of the line.
    if (m.name != shown[k]) line += "  " + SafeLine(m.name);
    std::printf("%s\r\n", line.c_str());
  }
  std::printf("%s\r\n", kSeparator);
  // Six digits plus " files" fill the 12 columns of the name field. A file split over volumes
  // counts once.
  std::printf("%s %s %s %s\r\n", common::RightNumber(members.size(), 6).append(" files").c_str(),
              common::RightNumber(orig, 10).c_str(), common::RightNumber(packed, 10).c_str(),
              ratio(orig, packed).c_str());
  return rc;
}

int Extract(const Options& o, bool testOnly) {
  std::vector<std::unique_ptr<Volume>> volumes;
  int rc = LoadVolumes(o, &volumes);
  if (rc == 2) return rc;
  // Names asked for report themselves when they match nothing; a volume they do not
  // need being missing is no failure of theirs.
  if (!o.names.empty()) rc = 0;
  std::vector<Whole> sources = WholeMembers(volumes);
  std::vector<common::FileMember> files;
  common::Extraction x;
  for (const auto& v : volumes)
    for (const Member& m : v->archive.members)
      if (m.fileType == kDirectory) x.directories.push_back(m.name);
  // `files` must stay parallel to `sources`: the index k given to the callback below selects from
  // `sources`.
  for (const Whole& w : sources) files.push_back({w.member->name, w.original, UnixOf(*w.member)});
  x.program = kProgram;
  x.test = testOnly;
  x.keepPaths = o.command == 'x' && !o.noPaths;
  // The OR keeps a 1 from a missing volume even when the members that could be read extract well.
  return rc | common::ExtractMembers(
      o, x, files,
      [&](size_t k, const lzh::Sink& sink) {
        const Whole& s = sources[k];
        // The bytes are those of the volume where the member begins, while the path is that of the
        // first archive, from which later volume names are formed.
        return ExtractAcrossVolumes(o.archive, volumes[static_cast<size_t>(s.volume)]->file.bytes(),
                                    *s.member, sink, s.volume);
      },
      [&](size_t, const std::string& shown) {
        std::printf("%s %-40s OK\r\n", testOnly ? "Testing" : "Extracting", shown.c_str());
      });
}

// Replaces the archive file; a self-extracting program keeps the program in front.
int Rewrite(const Options& o, const common::Bytes& old, const Archive& a, std::vector<uint8_t> archive) {
  // BuildArchive's result starts at the main header, so the first a.start bytes of the old file go
  // in front. A new archive has empty `old` and skips this.
  if (!old.empty() && a.start > 0) archive.insert(archive.begin(), old.begin(), old.begin() + a.start);
  if (common::ReplaceFile(o.archive, archive) != 0) return Fail("cannot write", o.archiveArg);
  return 0;
}

// Rewrites the archive from kept members and new records; removes it when none is left.
int WriteArchive(const Options& o, const common::Bytes& bytes, const Archive& a,
                 const std::vector<bool>& keep, const std::vector<std::vector<uint8_t>>& added) {
  // `keep` runs parallel to a.members, not to the list of files. Kept records retain their order
  // and added ones follow, so a replaced member moves to the end.
  std::vector<std::vector<uint8_t>> records;
  for (size_t i = 0; i < a.members.size(); i++)
    if (keep[i]) records.push_back(RawMember(bytes, a.members[i]));
  records.insert(records.end(), added.begin(), added.end());
  if (records.empty())
    return common::RemoveFile(o.archive) == 0 ? 0 : Fail("cannot remove", o.archiveArg);
  // An archive being created has no name yet; it takes that of its file.
  Archive head = a;
  if (head.name.empty()) head.name = common::BaseName(o.archive);
  return Rewrite(o, bytes, a, BuildArchive(head, NowStamp(), records));
}

// Checks for write protection before any packing work is done. Copy uses LoadArchive instead,
// since it leaves the source as it is.
int OpenForChange(const Options& o, common::MappedFile* file, common::Bytes* bytes, Archive* a) {
  if (int e = LoadArchive(o, file, bytes, a)) return e;
  if (common::IsReadOnly(o.archive)) return Fail("access denied", o.archiveArg);
  return 0;
}

int Delete(const Options& o) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  if (int e = OpenForChange(o, &file, &bytes, &a)) return e;
  if (o.names.empty()) return Fail("no members named", o.archiveArg);
  std::vector<size_t> idx = FileMembers(a);
  std::vector<std::string> names;
  for (size_t i : idx) names.push_back(a.members[i].name);
  std::vector<bool> drop;
  if (int e = common::ChooseDeletions(kProgram, names, o.names, &drop)) return e;
  std::vector<bool> keep(a.members.size(), true);
  // drop[k] refers to the k-th file, so idx turns it into a member position. With members
  // directory, A, B and B dropped, idx {1, 2} clears keep[2].
  for (size_t k = 0; k < idx.size(); k++)
    if (drop[k]) keep[idx[k]] = false;
  bool anyFile = false;
  for (size_t i = 0; i < a.members.size(); i++) anyFile = anyFile || (keep[i] && IsFile(a.members[i]));
  // When no file is left, remaining directories and labels go too, which makes WriteArchive remove
  // the archive.
  if (!anyFile) keep.assign(keep.size(), false);
  return WriteArchive(o, bytes, a, keep, {});
}

// The last component comes from the host path and the directory from the argument as typed. With
// host name "a.c", "c:/src/a.c" becomes "src/a.c": the drive has to go first, or the slash behind
// it would not be leading.
std::string StoredName(const Options& o, const std::string& arg, const std::string& host) {
  std::string base = common::BaseName(host);
  if (o.noPaths) return base;
  std::string rel = common::NormalizeMemberName(arg);
  if (rel.size() >= 2 && rel[1] == ':') rel.erase(0, 2);
  while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
  size_t slash = rel.rfind('/');
  std::string dir = slash == std::string::npos ? "" : rel.substr(0, slash + 1);
  // A rejected directory is dropped whole, leaving the bare file name.
  if (!dir.empty() && !common::IsSafeMemberName(dir + base)) dir.clear();
  return dir + base;
}

// For a new archive `a` and `bytes` stay empty, so there is nothing to keep and no program to put
// in front.
int Add(const Options& o) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  bool exists = common::FileExists(o.archive);
  if (exists) {
    if (int e = OpenForChange(o, &file, &bytes, &a)) return e;
  } else if (o.command == 'f') {
    return Fail("archive not found", o.archiveArg);
  }
  if (o.names.empty()) return Fail("no files named", o.archiveArg);
  std::vector<bool> keep(a.members.size(), true);
  std::vector<size_t> fileIdx = FileMembers(a);
  std::vector<std::string> fileNames;
  for (size_t i : fileIdx) fileNames.push_back(a.members[i].name);
  std::vector<std::vector<uint8_t>> added;
  std::vector<std::string> moved;
  int rc = common::AddFiles(
      kProgram, o, fileNames, [&](const common::FileArg& f) { return StoredName(o, f.arg, f.host); },
      [&](const common::FileArg& f, const std::string& stored, int old, const common::Bytes& data) {
        // `old` is an index into fileNames, or negative when the name is new; freshen declines new
        // names. Otherwise the old record is marked for dropping and its replacement queued.
        if (o.command == 'f' && old < 0) return false;
        if (old >= 0) keep[fileIdx[static_cast<size_t>(old)]] = false;
        uint16_t mode = common::IsReadOnly(f.host) ? 0x21 : 0x20;
        added.push_back(MakeMember(stored, StampOf(common::FileMTime(f.host)), mode, data, o.method));
        return true;
      },
      &moved);
  // A freshen that finds nothing to replace leaves the archive untouched and succeeds; the other
  // commands report a failure.
  if (added.empty()) return exists && o.command == 'f' ? 0 : Fail("nothing added to", o.archiveArg);
  if (int e = WriteArchive(o, bytes, a, keep, added)) return e;
  // The source files may go only once the archive holding their data is written, so a failed write
  // returns above first.
  if (o.command == 'm') rc |= common::RemoveMovedFiles(kProgram, moved);
  return rc;
}

int Comment(const Options& o) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  if (int e = OpenForChange(o, &file, &bytes, &a)) return e;
  if (o.commentArg.empty()) return Fail("no comment file given (-z)", o.archiveArg);
  std::string text;
  // The name NUL, in any case, leaves the text empty and so clears the comment.
  if (strcasecmp(o.commentArg.c_str(), "NUL") != 0) {
    std::string host;
    std::vector<uint8_t> data;
    if (common::ArgToHostPath(o.commentArg, &host) != 0 || common::ReadWholeFile(host, &data) != 0)
      return Fail("cannot read comment file", o.commentArg);
    // NUL bytes and 0x1A, the DOS end-of-file character, are left out before the length is
    // limited, so they do not count towards it.
    for (uint8_t c : data)
      if (c != 0 && c != 0x1A) text.push_back(static_cast<char>(c));
    if (text.size() > kMaxComment) text.resize(kMaxComment);
  }
  a.comment = text;
  std::vector<bool> keep(a.members.size(), true);
  // WriteArchive would remove an archive without records, so an empty one is rewritten directly to
  // keep it and its new comment.
  if (a.members.empty()) {
    return Rewrite(o, bytes, a, BuildArchive(a, NowStamp(), {}));
  }
  return WriteArchive(o, bytes, a, keep, {});
}

int Copy(const Options& o) {
  common::MappedFile file;
  common::Bytes bytes;
  Archive a;
  if (int e = LoadArchive(o, &file, &bytes, &a)) return e;
  if (!o.sfx) return 0;  // nothing else of a copy changes an archive here
  std::vector<uint8_t> stub;
  if (int e = common::LoadMarkedStub(kProgram, kSfxStubName, kSfxMarker, &stub)) return e;
  std::string out = o.archive;
  size_t slash = out.rfind('/'), dot = out.rfind('.');
  // Cuts the extension only inside the last path component and not at its leading dot after a
  // slash: "out/foo.arj" gives "out/foo.exe", "d.x/foo" gives "d.x/foo.exe".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) out.erase(dot);
  out += ".exe";
  // Starts at the main header, so a program already in front of the source is not carried into the
  // new one.
  std::vector<uint8_t> archive(bytes.begin() + a.start, bytes.end());
  if (common::WriteSfxProgram(out, stub, archive) != 0) return Fail("cannot write", out);
  return 0;
}

void Usage() {
  std::printf(
      "usage: arj <command> [-switches] archive [directory\\] [files... | !list]\r\n"
      "  l, v  list    e  extract    x  extract with paths    t  test\r\n"
      "  d  delete     a, u  add or replace    f  freshen    m  move\r\n"
      "  c  comment the archive from -z<file>  y  copy; with -je or -je1 make <archive>.exe\r\n"
      "  -e  no paths   -m0..-m4 method   -jm best compression   -w<dir> work directory\r\n");
}

}  // namespace

// Switches may stand anywhere before "--"; after it, arguments starting with a dash are plain
// names. A lone "-" is a name as well. All switches are applied before the command runs, and the
// callback reads `o` by reference, so it sees what RunCommand puts there.
int ArjMain(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> rest;
  bool switches = true;
  for (const std::string& a : args) {
    if (switches && a == "--") switches = false;
    else if (switches && a.size() > 1 && a[0] == '-') ApplySwitch(a, &o);
    else rest.push_back(a);
  }
  return common::RunCommand(kProgram, rest, '!', ".arj", &o, Usage, [&](char command) {
    switch (command) {
      case 'l': case 'v': return List(o);
      case 'e': case 'x': return Extract(o, false);
      case 't': return Extract(o, true);
      case 'd': return Delete(o);
      case 'a': case 'u': case 'f': case 'm': return Add(o);
      case 'c': return Comment(o);
      case 'y': return Copy(o);
      default: return -1;
    }
  });
}

}  // namespace arj
