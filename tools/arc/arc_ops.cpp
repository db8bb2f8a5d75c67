/*
 * Turns command-line names into archive members, and converts between members and host files. For
 * extraction, SplitNameArg separates directory and mask, SelectMembers maps members to arguments,
 * and ExtractToFile runs DecodeChecked inside the write policy's callback. For adding,
 * ExpandFileArg yields host paths with DOS names, MakeMember reads and encodes one file, and
 * PutMember places the result in the sorted list. Failures come back as a text, empty on success,
 * or as a DOS error code; nothing is printed here, so the caller decides what the user sees.
 */
#include "arc/arc_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/crc16.h"
#include "common/dos_args.h"
#include "common/extract_policy.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/name_codepage.h"
#include "platform/dos/dos_names.h"

namespace arc {

namespace {

size_t LastSeparator(const std::string& s) { return s.find_last_of("\\/:"); }

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Hands decoded bytes on to the extraction policy's sink.
class PolicySink : public ByteSink {
 public:
  PolicySink(uint64_t limit, const common::Sink& out) : ByteSink(limit), out_(out) {}

 protected:
  bool Consume(const uint8_t* data, size_t size) override { return out_(data, size); }

 private:
  const common::Sink& out_;
};

}  // namespace

int SplitNameArg(const std::string& arg, NameArg* out) {
  *out = NameArg();
  size_t sep = LastSeparator(arg);
  // The separator stays on the directory part, so "C:\WORK\readme.txt" splits after "C:\WORK\" and
  // "C:readme.txt" keeps its "C:". An argument ending in a separator has an empty name and gets
  // the mask *.* below.
  std::string dir = sep == std::string::npos ? "" : arg.substr(0, sep + 1);
  out->mask = sep == std::string::npos ? arg : arg.substr(sep + 1);
  if (out->mask.empty()) out->mask = "*.*";
  if (!dir.empty()) {
    int rc = common::ArgToHostPath(dir, &out->hostDir);
    if (rc != 0) return rc;
    struct stat st;
    if (::stat(out->hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
  }
  return 0;
}

std::vector<std::string> ListingNames(const Archive& archive, bool dashFree) {
  std::vector<std::string> names;
  for (const Member& m : archive.members) names.push_back(m.header.name);
  std::vector<std::string> listing = common::MakeListingNames(names);
  if (!dashFree) return listing;
  std::vector<std::string> taken;
  // taken starts with all listing names, in upper case, so that a replaced name is also compared
  // with those of later members.
  for (const std::string& n : listing) taken.push_back(dos::UpperAscii(n));
  for (std::string& n : listing) {
    if (n.find('-') == std::string::npos) continue;
    std::string candidate = n;
    std::replace(candidate.begin(), candidate.end(), '-', '_');
    std::string upper = dos::UpperAscii(candidate);
    if (std::find(taken.begin(), taken.end(), upper) != taken.end()) {
      upper = dos::UpperAscii(dos::MakeAlias(candidate, taken));
      // Any dash in the alias must go too, since the listing's name column ends at the first one.
      std::replace(upper.begin(), upper.end(), '-', '_');
    }
    taken.push_back(upper);
    n = dos::LowerAscii(upper);
  }
  return listing;
}

std::string FullNameLines(const Archive& archive, const std::vector<std::string>& listing) {
  std::string out;
  for (size_t i = 0; i < archive.members.size() && i < listing.size(); ++i) {
    const std::string& stored = archive.members[i].header.name;
    if (std::all_of(stored.begin(), stored.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      continue;
    out += listing[i] + " is " + common::PrintableName(common::StoredNameToUtf8(stored)) + "\r\n";
  }
  return out;
}

std::vector<int> SelectMembers(const Archive& archive, std::vector<NameArg>* args, bool dashFree) {
  std::vector<std::string> listing = ListingNames(archive, dashFree);
  // -1 means not selected. The first matching argument claims a member and the search stops, so
  // the order of the arguments decides which one's directory an extracted member goes to.
  std::vector<int> chosen(archive.members.size(), -1);
  for (size_t i = 0; i < archive.members.size(); ++i) {
    if (args->empty()) {
      // Index 0 here stands for no argument at all, so a caller must check that args is non-empty
      // before using it as an index.
      chosen[i] = 0;
      continue;
    }
    for (size_t a = 0; a < args->size(); ++a) {
      NameArg& arg = (*args)[a];
      bool hit = dos::MatchMask(listing[i], arg.mask) ||
                 dos::LowerAscii(archive.members[i].header.name) == dos::LowerAscii(arg.mask);
      if (hit) {
        chosen[i] = static_cast<int>(a);
        arg.used = true;
        break;
      }
    }
  }
  return chosen;
}

// Count and CRC are read from the sink, so it must be fresh for each member. The count needs its
// own test because kTooLong covers only excess output: a stream that ends without an error after
// 90 of 100 stated bytes is caught there.
std::string DecodeChecked(const Archive& archive, const Member& member, ByteSink* sink) {
  const MemberHeader& h = member.header;
  if (!CanDecode(h.method))
    return std::string("cannot unpack ") + MethodName(h.method) + " members (method " +
           std::to_string(h.method) + ")";
  DecodeStatus st = DecodeMethod(h.method, archive.bytes.data() + member.dataOffset, h.packedSize, sink);
  switch (st) {
    case DecodeStatus::kOk: break;
    case DecodeStatus::kOutputFailed: return "write error (disk full?)";
    case DecodeStatus::kTooLong: return "bad data: more than the stated size";
    case DecodeStatus::kBroken: return "bad data: broken compressed stream";
    case DecodeStatus::kUnsupported: return "unknown method";
  }
  if (sink->Count() != h.length) return "bad data: size differs from the stated size";
  if (sink->Crc() != h.crc) return "bad data: CRC error";
  return "";
}

std::string ExtractToFile(const Archive& archive, const Member& member, const std::string& hostDir,
                          const std::string& name) {
  // FreeBytes gives 0 when the file system cannot be queried, so then only an empty member passes
  // this test.
  if (member.header.length > FreeBytes(hostDir)) return "not enough disk space";
  int64_t t = common::DosToUnixTime(member.header.date, member.header.time);
  return common::WriteMember(hostDir, name, true, t, false, [&](const common::Sink& out) {
    PolicySink sink(member.header.length, out);
    return DecodeChecked(archive, member, &sink);
  });
}

std::string MakeMember(const std::string& hostFile, const std::string& memberName,
                       EncodeChoice choice, NewMember* out, SpillFile* spill) {
  struct stat st;
  if (::stat(hostFile.c_str(), &st) != 0) return "file not found";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // The length field is 32 bits wide, so 4294967295 bytes is the largest size that survives the
  // cast below.
  if (static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFull) return "file too large for this archive format";
  FILE* f = std::fopen(hostFile.c_str(), "rb");
  if (!f) return std::string("cannot read: ") + std::strerror(errno);
  std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
  // An empty file skips fread, as data() may then be null. A file that shrinks after stat gives a
  // short count and is refused.
  size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  if (got != data.size()) return "read error";
  *out = NewMember();
  out->header.name = memberName;
  out->header.length = static_cast<uint32_t>(data.size());
  out->header.crc = common::Crc16(0, data.data(), data.size());
  common::UnixToDosTime(st.st_mtime, &out->header.date, &out->header.time);
  const int* slots = spill ? spill->Slots() : nullptr;
  Encoded e = EncodeBest(data.data(), data.size(), choice, slots);
  out->header.method = e.method;
  out->header.packedSize = static_cast<uint32_t>(e.size);
  if (!slots) {
    out->data = std::move(e.bytes);
  } else if (e.slot < 0) {  // stored: the file's bytes themselves
    // The spill file is optional help: bytes it does not take stay in memory in out->data, and
    // only a slot that can be neither taken nor read back is an error.
    if (!spill->TakeBytes(data.data(), data.size(), out)) out->data = std::move(data);
  } else if (!spill->TakeSlot(e.slot, e.size, out) && !spill->ReadSlot(e.slot, e.size, &out->data)) {
    return "read error";
  }
  return "";
}

// The name as typed wins if it is valid 8.3, then the host file's own name, and only then an alias
// made from it.
std::string MemberNameFor(const std::string& arg, const std::string& hostFile) {
  size_t sep = LastSeparator(arg);
  std::string last = sep == std::string::npos ? arg : arg.substr(sep + 1);
  if (dos::IsValid83(last)) return dos::UpperAscii(last);
  size_t slash = hostFile.rfind('/');
  std::string base = slash == std::string::npos ? hostFile : hostFile.substr(slash + 1);
  if (dos::IsValid83(base)) return dos::UpperAscii(base);
  return dos::UpperAscii(dos::MakeAlias(base, std::vector<std::string>{}));
}

int ExpandFileArg(const std::string& arg, std::vector<FileArg>* out) {
  out->clear();
  size_t sep = LastSeparator(arg);
  std::string last = sep == std::string::npos ? arg : arg.substr(sep + 1);
  // Without a wildcard, a missing or non-regular file is an error. With one, such entries are
  // skipped and an empty list still returns 0, so the caller must test for it.
  if (!HasWildcard(last)) {
    std::string host;
    int rc = common::ArgToHostPath(arg, &host);
    if (rc != 0) return rc;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return 2;
    if (!S_ISREG(st.st_mode)) return 5;
    out->push_back({host, MemberNameFor(arg, host)});
    return 0;
  }
  std::string hostDir = ".";
  if (sep != std::string::npos) {
    int rc = common::ArgToHostPath(arg.substr(0, sep + 1), &hostDir);
    if (rc != 0) return rc;
  }
  DIR* d = ::opendir(hostDir.c_str());
  if (!d) return 3;
  std::vector<std::string> entries;
  while (dirent* e = ::readdir(d)) entries.push_back(e->d_name);
  ::closedir(d);
  std::sort(entries.begin(), entries.end());
  for (const std::string& name : entries) {
    if (name[0] == '.') continue;
    std::string host = hostDir + (hostDir.back() == '/' ? "" : "/") + name;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string dosName = dos::IsValid83(name) ? dos::UpperAscii(name) : dos::UpperAscii(dos::MakeAlias(name, std::vector<std::string>{}));
    if (dos::MatchMask(dosName, last)) out->push_back({host, dosName});
  }
  return 0;
}

void PutMember(std::vector<NewMember>* members, NewMember m) {
  std::string key = dos::UpperAscii(m.header.name);
  for (NewMember& old : *members)
    if (dos::UpperAscii(old.header.name) == key) {
      old = std::move(m);
      return;
    }
  // Inserts before the first greater key, or at the end when there is none: B.TXT goes between
  // A.TXT and C.TXT.
  auto pos = std::find_if(members->begin(), members->end(), [&](const NewMember& x) {
    return dos::UpperAscii(x.header.name) > key;
  });
  members->insert(pos, std::move(m));
}

uint64_t FreeBytes(const std::string& hostPath) {
  struct statvfs vfs;
  if (::statvfs(hostPath.c_str(), &vfs) != 0) return 0;
  // f_bavail counts the blocks open to ordinary users in units of f_frsize; the cast makes the
  // product 64-bit.
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

std::string ArcDateText(uint16_t date) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int day = date & 31, month = (date >> 5) & 15, year = (1980 + (date >> 9)) % 100;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d %s %02d", day, month >= 1 && month <= 12 ? kMonths[month - 1] : "???", year);
  return buf;
}

std::string ArcTimeText(uint16_t time) {
  int hour = time >> 11, minute = (time >> 5) & 63;
  char buf[16];
  // Hours 0 and 12 both print as 12, told apart by a or p. 0xB600 holds hour 22 and minute 48 and
  // gives "10:48p"; the low five bits, the seconds, are ignored.
  int h12 = hour % 12 == 0 ? 12 : hour % 12;
  std::snprintf(buf, sizeof buf, "%2d:%02d%c", h12, minute % 100, hour < 12 ? 'a' : 'p');
  return buf;
}

}  // namespace arc
