/*
 * Carries out DOS file calls on the host file system. A path call resolves its DOS path through
 * the drive map, checks DOS rules such as read-only and wildcards, makes the host call and turns
 * errno into a DOS code. Open and Create put an OpenFile into a process-wide handle table, where
 * Read, Write, Seek and Close look it up by number. FindFirst stores a Search in a second table,
 * which FindNext advances by id. Calls that add, remove or rename entries then drop the cached
 * listing of the directory, so later look-ups see the change. The tables have no lock, so calls
 * must not overlap.
 */
#include "platform/dos/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "platform/proc/child_process.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/host/host_fs.h"

namespace dos {
namespace {

// Folds host errno values into the smaller set of DOS codes. Several meet in one: ENOTEMPTY from
// removing a directory and EEXIST from making one both come back as access denied. An errno
// without a case becomes a general failure, which RuntimeErrorNumber turns into 71.
int FromErrno(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kPathNotFound;
    case EACCES: case EPERM: case EISDIR: case ENOTEMPTY: case EBUSY: case EEXIST:
    case EINVAL: case ETXTBSY:
      return kAccessDenied;
    case EROFS: return kWriteProtect;
    case EMFILE: case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    // Quota and file-size limits count as a full disk, so the program sees error 61 rather than a
    // device fault.
    case ENOSPC: case EDQUOT: case EFBIG: return kHandleDiskFull;
    case EXDEV: return kNotSameDevice;
    case ENOMEM: return kInsufficientMemory;
    case EPIPE: return kWriteFault;
    case ENXIO: case ENODEV: return kDriveNotReady;
    default: return kGeneralFailure;
  }
}

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Also cuts a drive prefix that has no backslash after it: "A:FILE.TXT" gives "FILE.TXT". A path
// that ends in a separator gives an empty string.
std::string LastComponent(std::string_view path) {
  size_t k = path.find_last_of("\\/");
  std::string_view last = k == std::string_view::npos ? path : path.substr(k + 1);
  if (k == std::string_view::npos && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  return std::string(last);
}

// ---- archive bit ----------------------------------------------------------------
// DOS keeps the archive bit in the directory entry; the host has nothing like it.
// It reads as set unless this process cleared it and the file (same device and
// inode) still has the size and modification time seen at the clearing.
struct Stamp {
  int64_t size;
  int64_t mtimeSec;
  int32_t mtimeNsec;
};
// Keyed by device and inode rather than by path, so the mark stays with a file that is renamed. An
// entry means the bit is cleared; no entry means it is set.
std::map<std::pair<uint64_t, uint64_t>, Stamp> gArchiveCleared;

// Looking up the bit also tidies the map: a file cleared at 100 bytes and since grown to 120 no
// longer fits its stamp, so the entry is erased and the bit reads as set from then on.
bool ArchiveSet(const host::FileInfo& fi) {
  auto it = gArchiveCleared.find({fi.device, fi.inode});
  if (it == gArchiveCleared.end()) return true;
  const Stamp& s = it->second;
  if (s.size == fi.size && s.mtimeSec == fi.mtimeSec && s.mtimeNsec == fi.mtimeNsec) return false;
  gArchiveCleared.erase(it);
  return true;
}

// Sets the bit by forgetting that it was cleared. The stamp alone would miss a rewrite that leaves
// the size the same within one tick of the file time.
void ArchiveWritten(uint64_t device, uint64_t inode) { gArchiveCleared.erase({device, inode}); }

// Read-only follows the owner's write bit in the mode, not what this process may do. Hidden
// follows a leading dot in the host name, so the host name must be passed and not the DOS name.
// Directories never carry the archive bit.
uint8_t AttributesOf(const std::string& hostName, const host::FileInfo& fi) {
  uint8_t a = 0;
  if (fi.isDir) a |= kAttrDirectory;
  else if (ArchiveSet(fi)) a |= kAttrArchive;
  if (!fi.ownerWrite) a |= kAttrReadOnly;
  if (!hostName.empty() && hostName[0] == '.') a |= kAttrHidden;
  return a;
}

void PackTimeUncached(int64_t sec, uint16_t* date, uint16_t* time);

void PackTime(int64_t sec, uint16_t* date, uint16_t* time) {
  // Files of one folder often share their second (an unpacked archive, a checkout):
  // the last conversion is kept, as the local-time conversion is the costly part.
  static thread_local int64_t lastSec = INT64_MIN;
  static thread_local uint16_t lastDate = 0, lastTime = 0;
  if (sec == lastSec) {
    *date = lastDate;
    *time = lastTime;
    return;
  }
  PackTimeUncached(sec, date, time);
  lastSec = sec;
  lastDate = *date;
  lastTime = *time;
}

// Packs local time into the two DOS words. 15 March 2024, 13:45:30 gives the date (44 << 9) | (3
// << 5) | 15 = 0x586F and the time (13 << 11) | (45 << 5) | 15 = 0x6DAF. Seconds are stored
// halved, so odd ones round down.
void PackTimeUncached(int64_t sec, uint16_t* date, uint16_t* time) {
  time_t t = time_t(sec);
  struct tm tm;
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  // DOS dates count years from 1980 and cannot hold an earlier one; such files show 1 January
  // 1980, midnight.
  if (year < 1980) {
    *date = (1 << 5) | 1;
    *time = 0;
    return;
  }
  // The year has seven bits, so 1980 + 127 is the last that fits; a larger one would spill out of
  // the 16-bit word.
  if (year > 2107) year = 2107;
  *date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// ---- handles --------------------------------------------------------------------
enum class Kind { kFile, kNul, kCon, kPrinterFile, kPrinterPipe };

// The host side of one handle. The descriptor stays -1 for NUL and for CON opened by name. Device
// and inode are filled in for disk files only, so that Write can reset the archive mark without
// another stat. The child belongs to a printer pipe.
struct OpenFile {
  Kind kind = Kind::kFile;
  int fd = -1;
  OpenMode mode = kRead;
  uint64_t device = 0, inode = 0;
  proc::PipeChild child;
};

// Slot i of the table is handle i + 5, so 250 slots give the handles 5 to 254.
constexpr int kFirstHandle = 5;
constexpr size_t kMaxHandles = 250;
// A null pointer marks a closed slot. Slots are not closed up on Close, because that would
// renumber the handles still in use.
std::vector<std::unique_ptr<OpenFile>> gHandles;

// Standard input, output and error stay with the process; AUX (3) and PRN (4) are
// not pre-opened, so those handles are invalid.
OpenFile gStandard[3] = {{Kind::kCon, 0, kRead}, {Kind::kCon, 1, kWrite}, {Kind::kCon, 2, kWrite}};

// Null covers every unusable number alike: negative, 3 and 4, past the end of the table, or a slot
// already closed. Callers answer null with kInvalidHandle, or with false in NamesOpenFile.
OpenFile* Lookup(Handle h) {
  if (h >= 0 && h < 3) return &gStandard[h];
  if (h < kFirstHandle || size_t(h - kFirstHandle) >= gHandles.size()) return nullptr;
  return gHandles[size_t(h - kFirstHandle)].get();
}

void ReleaseHandle(OpenFile* f);

// Takes the open file into the table; when the table is full the file is let go.
int AddHandle(std::unique_ptr<OpenFile> f, Handle* h) {
  // The lowest free slot goes first: with 5, 6 and 7 open, closing 6 makes the next open return 6
  // again.
  for (size_t i = 0; i < gHandles.size(); ++i) {
    if (!gHandles[i]) {
      gHandles[i] = std::move(f);
      *h = Handle(i) + kFirstHandle;
      return kOk;
    }
  }
  if (gHandles.size() >= kMaxHandles) {
    // OpenFile has no destructor of its own that closes the descriptor, so dropping the pointer
    // alone would leave the host file open.
    ReleaseHandle(f.get());
    return kTooManyOpenFiles;
  }
  gHandles.push_back(std::move(f));
  *h = Handle(gHandles.size() - 1) + kFirstHandle;
  return kOk;
}

// ---- devices --------------------------------------------------------------------
std::string DeviceName(std::string_view path) {
  std::string last = LastComponent(path);
  if (!last.empty() && last.back() == ':') last.pop_back();  // "LPT1:"
  // An empty result is how callers learn that the path is not a device.
  if (!IsDeviceName(last)) return {};
  std::string up = UpperAscii(last);
  // The name is compared in upper case and without extension later on, so a "nul.txt" that
  // IsDeviceName accepts comes out as "NUL".
  return up.substr(0, up.find('.'));
}

// Reads the environment variable DROVER_ plus the port name; unset and empty count the same. Only
// PRN and LPT1 stand in for each other, so LPT2 has no fallback.
std::string PortSetting(const std::string& port) {
  auto get = [](const std::string& name) {
    const char* v = std::getenv(("DROVER_" + name).c_str());
    return std::string(v ? v : "");
  };
  std::string v = get(port);
  // PRN is LPT1 under another name
  if (v.empty() && port == "PRN") v = get("LPT1");
  if (v.empty() && port == "LPT1") v = get("PRN");
  return v;
}

// The port setting picks one of three targets: empty means the first of lp and lpr found on the
// path, a leading "|" means a command fed through a pipe, and anything else is a host file that is
// appended to. Each failure to reach the target is reported as 71, which is already a run-time
// number and passes RuntimeErrorNumber unchanged.
int OpenPrinter(const std::string& port, OpenMode mode, Handle* h) {
  auto f = std::make_unique<OpenFile>();
  f->mode = mode;
  std::string target = PortSetting(port);
  std::vector<std::string> command;
  if (target.empty()) {
    for (const char* spooler : {"lp", "lpr"})
      if (!proc::FindInPath(spooler).empty()) {
        command = {spooler};
        break;
      }
    if (command.empty()) return kCriticalErrorNumber;
  } else if (target[0] == '|') {
    command = proc::SplitWords(target.substr(1));
    if (command.empty()) return kCriticalErrorNumber;
  }
  if (!command.empty()) {
    if (proc::StartWithInputPipe(command, &f->child) != 0) return kCriticalErrorNumber;
    f->kind = Kind::kPrinterPipe;
    // Copied from the child so that Write treats both printer kinds alike; the release still goes
    // through the child.
    f->fd = f->child.fd;
  } else {
    if (host::OpenFile(target, host::OpenKind::kAppend, 0666, &f->fd) != 0)
      return kCriticalErrorNumber;
    f->kind = Kind::kPrinterFile;
  }
  int err = AddHandle(std::move(f), h);
  return err;
}

int OpenDevice(const std::string& dev, OpenMode mode, Handle* h) {
  if (dev == "PRN" || dev.rfind("LPT", 0) == 0) return OpenPrinter(dev, mode, h);
  if (dev == "NUL" || dev == "CON") {
    auto f = std::make_unique<OpenFile>();
    // The descriptor stays -1. For CON, Read then falls back to descriptor 0 and Write to 1, so
    // one handle serves both ways and closing it leaves the process's own streams open.
    f->kind = dev == "NUL" ? Kind::kNul : Kind::kCon;
    f->mode = mode;
    return AddHandle(std::move(f), h);
  }
  return kCriticalErrorNumber;  // AUX and COM ports: nothing answers
}

// Lets go of the host side only; emptying the table slot is left to the caller. A printer pipe has
// a child process behind it, so it is ended through the process layer instead of a plain close.
void ReleaseHandle(OpenFile* f) {
  switch (f->kind) {
    case Kind::kFile:
    case Kind::kPrinterFile: host::CloseFd(f->fd); break;
    case Kind::kPrinterPipe: proc::FinishInputPipe(&f->child); break;
    default: break;
  }
}

// A parent directory the layer may change: write permission is a DOS rule here,
// even for a process that the host would let through.
int CheckParentWritable(const ResolvedPath& r) {
  host::FileInfo dir;
  int err = host::Stat(r.hostParent, &dir);
  if (err) return FromErrno(err);
  return dir.ownerWrite ? kOk : kAccessDenied;
}

// ---- searches -------------------------------------------------------------------
struct Search {
  Search() = default;
  Search(Search&& o) noexcept { *this = std::move(o); }
  // The descriptor must change hands and leave -1 behind. gSearches moves its elements when it
  // grows or erases, and two owners would close the same descriptor twice.
  Search& operator=(Search&& o) noexcept {
    if (this != &o) {
      if (dirFd >= 0) host::CloseFd(dirFd);
      id = o.id; hostDir = std::move(o.hostDir); dirFd = o.dirFd; o.dirFd = -1;
      listing = std::move(o.listing); single = std::move(o.single); useSingle = o.useSingle;
      dotsLeft = o.dotsLeft; pos = o.pos; mask = std::move(o.mask); attributes = o.attributes;
      stats = std::move(o.stats); statErrors = std::move(o.statErrors);
    }
    return *this;
  }
  ~Search() {
    if (dirFd >= 0) host::CloseFd(dirFd);
  }
  int id = 0;
  std::string hostDir;
  int dirFd = -1;
  std::shared_ptr<const DosDirListing> listing;
  std::vector<DosDirEntry> single;  // a pattern without wildcards
  bool useSingle = false;
  size_t dotsLeft = 0;  // "." and ".." still to give
  // Index of the next entry to look at; Advance raises it before the checks, so a skipped entry is
  // not seen again.
  size_t pos = 0;
  std::string mask;
  uint8_t attributes = 0;
  // Stats of a large listing taken up front, in parallel: one per entry, with its
  // error (-1: not taken, the entry does not match the mask).
  std::vector<host::FileInfo> stats;
  std::vector<int> statErrors;
};
constexpr size_t kMaxSearches = 64;
// Below this many entries a folder is stat'ed entry by entry, as it is read.
constexpr size_t kPrefetchFrom = 512;
// Oldest first, which FindFirst relies on when it makes room. A pointer from FindSearch holds only
// until the table next changes.
std::vector<Search> gSearches;
int gNextSearchId = 1;

// Hidden, system and directory entries appear only when the search asks for them: a hidden file
// has a bit outside mask 0 and is left out. Read-only and archive never keep an entry out.
bool AttributesPass(uint8_t entry, uint8_t mask) {
  uint8_t special = entry & (kAttrHidden | kAttrSystem | kAttrDirectory);
  return (special & ~mask) == 0;
}

// Gives the next matching entry of a search; false at its end.
bool Advance(Search* s, FindData* out) {
  while (s->dotsLeft > 0) {
    std::string dots = s->dotsLeft == 2 ? "." : "..";
    // Counted down before the checks, so a dot entry that is skipped is not tried again: 2 gives
    // ".", 1 gives "..".
    --s->dotsLeft;
    host::FileInfo fi;
    if (!(s->attributes & kAttrDirectory) || !MatchMask(dots, s->mask)) continue;
    if (host::Stat(host::JoinPath(s->hostDir, dots), &fi) != 0) continue;
    out->name = dots;
    out->hostName = dots;
    out->attributes = kAttrDirectory;
    out->size = 0;
    out->size64 = 0;
    PackTime(fi.mtimeSec, &out->date, &out->time);
    return true;
  }
  const std::vector<DosDirEntry>& entries = s->useSingle ? s->single : s->listing->Entries();
  while (s->pos < entries.size()) {
    const DosDirEntry& e = entries[s->pos++];
    // a single name was matched when it was resolved (a long host name included)
    if (!s->useSingle && !MatchMask(e.dosName, s->mask)) continue;
    host::FileInfo fi;
    int err;
    // The stats run parallel to the entries, and pos already points one past the current entry,
    // hence the minus one.
    if (!s->statErrors.empty()) {
      fi = s->stats[s->pos - 1];
      err = s->statErrors[s->pos - 1];
    } else {
      err = s->dirFd >= 0 ? host::StatAt(s->dirFd, e.hostName, &fi)
                          : host::Stat(host::JoinPath(s->hostDir, e.hostName), &fi);
    }
    if (err) continue;  // vanished
    uint8_t a = AttributesOf(e.hostName, fi);
    if (!AttributesPass(a, s->attributes)) continue;
    out->name = e.dosName;
    out->hostName = e.hostName;
    out->attributes = a;
    out->size64 = fi.isDir ? 0 : fi.size;
    // The 32-bit size saturates instead of wrapping: a 5 GiB file shows 4294967295 here and its
    // true 5368709120 in size64.
    out->size = out->size64 > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(out->size64);
    PackTime(fi.mtimeSec, &out->date, &out->time);
    return true;
  }
  return false;
}

// A search over a large folder costs one host stat per entry, which dominates reading
// it; taking them on a few threads up front keeps a 10,000-entry folder quick.
void PrefetchStats(Search* s) {
  // Entries() works out pending aliases on first use. Calling it before the threads start means
  // that they only read the listing.
  const std::vector<DosDirEntry>& entries = s->listing->Entries();
  if (s->dirFd < 0 || entries.size() < kPrefetchFrom) return;
  s->stats.assign(entries.size(), host::FileInfo{});
  s->statErrors.assign(entries.size(), -1);
  // hardware_concurrency may return 0 when the count is unknown; the outer max keeps at least one
  // worker.
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  auto work = [s, &entries, threads](unsigned part) {
    // Parts are interleaved: with four threads, part 1 takes entries 1, 5, 9 and so on. No two
    // threads write the same element, so no lock is needed.
    for (size_t i = part; i < entries.size(); i += threads) {
      if (!MatchMask(entries[i].dosName, s->mask)) continue;
      s->statErrors[i] = host::StatAt(s->dirFd, entries[i].hostName, &s->stats[i]);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
  // The calling thread does part 0 itself; with a count of one, no other thread is started.
  work(0);
  for (std::thread& t : pool) t.join();
}

Search* FindSearch(int id) {
  for (Search& s : gSearches)
    if (s.id == id) return &s;
  return nullptr;
}

// Erasing the element also closes its directory descriptor. An unknown id does nothing, and as ids
// count up from 1, the -1 of a finished search matches none.
void DropSearch(int id) {
  for (size_t i = 0; i < gSearches.size(); ++i)
    if (gSearches[i].id == id) {
      gSearches.erase(gSearches.begin() + long(i));
      return;
    }
}

}  // namespace

// ---- file services ----------------------------------------------------------------

int Open(std::string_view path, OpenMode mode, Handle* h) {
  if (mode != kRead && mode != kWrite && mode != kReadWrite) return kInvalidAccess;
  // Devices come before Resolve, so a device name opens even when the directory in front of it
  // does not exist.
  if (std::string dev = DeviceName(path); !dev.empty()) return OpenDevice(dev, mode, h);
  ResolvedPath r;
  int err = Resolve(path, &r);
  if (err) return err;
  if (HasWildcards(r.dos)) return kFileNotFound;
  if (!r.exists) return kFileNotFound;
  host::FileInfo fi;
  if ((err = host::Stat(r.host, &fi)) != 0) return FromErrno(err);
  if (fi.isDir) return kAccessDenied;
  // Read-only is enforced here by the owner's write bit, since the host would let a privileged
  // process open the file for writing.
  if (mode != kRead && !fi.ownerWrite) return kAccessDenied;
  auto f = std::make_unique<OpenFile>();
  f->mode = mode;
  host::OpenKind kind = mode == kRead    ? host::OpenKind::kRead
                        : mode == kWrite ? host::OpenKind::kWrite
                                         : host::OpenKind::kReadWrite;
  if ((err = host::OpenFile(r.host, kind, 0, &f->fd)) != 0) return FromErrno(err);
  f->device = fi.device;
  f->inode = fi.inode;
  int e = AddHandle(std::move(f), h);
  return e;
}

int Create(std::string_view path, uint8_t attributes, Handle* h) {
  if (std::string dev = DeviceName(path); !dev.empty()) return OpenDevice(dev, kReadWrite, h);
  ResolvedPath r;
  int err = Resolve(path, &r);
  if (err) return err;
  // The root is no file, and a wildcard must not end up as a literal character in a new host name.
  if (r.isRoot || HasWildcards(LastComponent(r.dos))) return kPathNotFound;
  host::FileInfo fi;
  if (r.exists) {
    if ((err = host::Stat(r.host, &fi)) != 0) return FromErrno(err);
    if (fi.isDir || !fi.ownerWrite) return kAccessDenied;
  } else if ((err = CheckParentWritable(r)) != kOk) {
    return err;
  }
  auto f = std::make_unique<OpenFile>();
  f->mode = kReadWrite;
  if ((err = host::OpenFile(r.host, host::OpenKind::kCreate, 0666, &f->fd)) != 0)
    return FromErrno(err);
  // Taken from the open descriptor, because a file just created had no inode to look up before.
  host::StatFd(f->fd, &fi);
  f->device = fi.device;
  f->inode = fi.inode;
  ArchiveWritten(fi.device, fi.inode);
  ForgetDirListing(r.hostParent);
  // DOS gives a writable handle even on a file created read-only
  if (attributes & kAttrReadOnly) host::SetMode(r.host, fi.mode & ~0222u);
  return AddHandle(std::move(f), h);
}

int Read(Handle h, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  OpenFile* f = Lookup(h);
  if (!f) return kInvalidHandle;
  if (f->mode == kWrite) return kAccessDenied;
  switch (f->kind) {
    case Kind::kFile: return FromErrno(host::ReadFd(f->fd, buffer, count, done));
    case Kind::kCon: return FromErrno(host::ReadFd(f->fd < 0 ? 0 : f->fd, buffer, count, done));
    default: return kOk;  // NUL and printers give nothing
  }
}

int Write(Handle h, const void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  OpenFile* f = Lookup(h);
  if (!f) return kInvalidHandle;
  if (f->mode == kRead) return kAccessDenied;
  switch (f->kind) {
    case Kind::kNul: *done = count; return kOk;
    case Kind::kCon: return FromErrno(host::WriteFd(f->fd < 0 ? 1 : f->fd, buffer, count, done));
    case Kind::kPrinterFile:
    case Kind::kPrinterPipe: {
      // Whatever errno says, a printer error becomes kWriteFault, so the program sees the critical
      // error 71.
      int err = host::WriteFd(f->fd, buffer, count, done);
      return err ? kWriteFault : kOk;  // a printer that stops taking data is not ready
    }
    case Kind::kFile: break;
  }
  ArchiveWritten(f->device, f->inode);
  // In DOS, writing zero bytes sets the file's length to the current position: at position 100 of
  // a 500-byte file it leaves 100 bytes, and past the end it extends the file.
  if (count == 0) {
    int64_t pos;
    int err = host::SeekFd(f->fd, 0, kSeekCur, &pos);
    if (!err) err = host::TruncateFd(f->fd, pos);
    return FromErrno(err);
  }
  return FromErrno(host::WriteFd(f->fd, buffer, count, done));
}

int Seek(Handle h, int64_t offset, SeekFrom from, int64_t* newPosition) {
  OpenFile* f = Lookup(h);
  if (!f) return kInvalidHandle;
  if (from != kSeekSet && from != kSeekCur && from != kSeekEnd) return kInvalidFunction;
  // Devices have no position, so a seek on them succeeds and reports 0; newPosition may be null
  // here.
  if (f->kind != Kind::kFile) {
    if (newPosition) *newPosition = 0;
    return kOk;
  }
  int err = host::SeekFd(f->fd, offset, from, newPosition);
  // The host answers EINVAL to a position before the start of the file. FromErrno would make that
  // access denied, so it is picked out first.
  return err == EINVAL ? kInvalidFunction : FromErrno(err);
}

int Close(Handle h) {
  OpenFile* f = Lookup(h);
  if (!f) return kInvalidHandle;
  if (h < kFirstHandle) return kOk;  // the process keeps its standard handles
  ReleaseHandle(f);
  gHandles[size_t(h - kFirstHandle)].reset();
  return kOk;
}

int FileSize(Handle h, int64_t* size) {
  OpenFile* f = Lookup(h);
  if (!f) return kInvalidHandle;
  if (f->kind != Kind::kFile) {
    *size = 0;
    return kOk;
  }
  host::FileInfo fi;
  int err = host::StatFd(f->fd, &fi);
  if (err) return FromErrno(err);
  *size = fi.size;
  return kOk;
}

// Compares device and inode instead of names, so another spelling or a link to the same file also
// matches. Any failure on the way counts as no match.
bool NamesOpenFile(Handle h, std::string_view path) {
  OpenFile* f = Lookup(h);
  if (!f || f->kind != Kind::kFile) return false;
  std::string host;
  host::FileInfo open, named;
  return ToHostPath(path, &host) == 0 && host::StatFd(f->fd, &open) == 0 && host::Stat(host, &named) == 0 &&
         open.device == named.device && open.inode == named.inode;
}

int CloseAll() {
  // Close empties a slot without shortening the table, so the index stays valid while looping. The
  // clear afterwards makes numbering start at 5 again.
  for (size_t i = 0; i < gHandles.size(); ++i)
    if (gHandles[i]) Close(Handle(i) + kFirstHandle);
  gHandles.clear();
  return kOk;
}

int Delete(std::string_view path) {
  if (!DeviceName(path).empty()) return kAccessDenied;
  ResolvedPath r;
  int err = Resolve(path, &r);
  if (err) return err;
  if (HasWildcards(LastComponent(r.dos)) || !r.exists) return kFileNotFound;
  host::FileInfo fi;
  if ((err = host::Stat(r.host, &fi)) != 0) {
    // a dangling link is still an entry that can go
    if (err != ENOENT) return FromErrno(err);
  } else if (fi.isDir || !fi.ownerWrite) {
    return kAccessDenied;
  }
  if ((err = CheckParentWritable(r)) != kOk) return err;
  if ((err = host::Unlink(r.host)) != 0) return FromErrno(err);
  // The host may give a freed inode number to a new file, which would otherwise inherit the
  // cleared archive bit.
  if (fi.inode) ArchiveWritten(fi.device, fi.inode);
  ForgetDirListing(r.hostParent);
  return kOk;
}

int Rename(std::string_view from, std::string_view to) {
  if (!DeviceName(from).empty() || !DeviceName(to).empty()) return kAccessDenied;
  ResolvedPath a, b;
  int err = Resolve(from, &a);
  if (err) return err;
  if ((err = Resolve(to, &b)) != 0) return err;
  if (HasWildcards(LastComponent(a.dos)) || HasWildcards(LastComponent(b.dos)))
    return kFileNotFound;
  if (!a.exists || a.isRoot) return kFileNotFound;
  // Drives are compared by letter, so a move between two letters is refused even when both lie on
  // one host file system.
  if (a.drive != b.drive) return kNotSameDevice;
  if (b.exists || b.isRoot) return kAccessDenied;  // never over an existing entry
  if ((err = CheckParentWritable(a)) != kOk || (err = CheckParentWritable(b)) != kOk) return err;
  if ((err = host::RenameNoReplace(a.host, b.host)) != 0) return FromErrno(err);
  ForgetDirListing(a.hostParent);
  ForgetDirListing(b.hostParent);
  return kOk;
}

// Unlike Rename, this accepts an existing target and puts the source in its place. The target must
// then be a writable file, and both names must be on one drive.
int ReplaceFile(std::string_view from, std::string_view to) {
  if (!DeviceName(from).empty() || !DeviceName(to).empty()) return kAccessDenied;
  ResolvedPath a, b;
  int err = Resolve(from, &a);
  if (err) return err;
  if ((err = Resolve(to, &b)) != 0) return err;
  if (HasWildcards(LastComponent(a.dos)) || HasWildcards(LastComponent(b.dos))) return kFileNotFound;
  if (!a.exists || a.isRoot) return kFileNotFound;
  if (a.drive != b.drive) return kNotSameDevice;
  if (b.isRoot) return kAccessDenied;
  host::FileInfo old;
  if (b.exists) {
    if (host::Stat(b.host, &old) != 0) return kFileNotFound;
    if (old.isDir || !old.ownerWrite) return kAccessDenied;  // read-only stays read-only
  }
  if ((err = CheckParentWritable(a)) != kOk || (err = CheckParentWritable(b)) != kOk) return err;
  // The new file takes over the permissions of the one it replaces (who else may
  // read a shared file is no business of the program that rewrote it).
  if (b.exists) host::SetMode(a.host, old.mode);
  // The permissions are set before this step, so the target name never shows the new content under
  // other permissions.
  if ((err = host::RenameReplace(a.host, b.host)) != 0) return FromErrno(err);
  ForgetDirListing(a.hostParent);
  ForgetDirListing(b.hostParent);
  return kOk;
}

int MakeDir(std::string_view path, std::string_view typedName, std::string* hostMade) {
  ResolvedPath r;
  int err = Resolve(path, &r);
  if (err) return err;
  // Must come before the host call, as it settles the letter case in which the new directory is
  // created.
  KeepTypedName(&r, typedName);
  if (r.isRoot || r.exists) return kAccessDenied;
  if (HasWildcards(LastComponent(r.dos))) return kPathNotFound;
  if ((err = CheckParentWritable(r)) != kOk) return err;
  if ((err = host::MakeDir(r.host)) != 0) return FromErrno(err);
  ForgetDirListing(r.hostParent);
  if (hostMade) *hostMade = r.host;
  return kOk;
}

int RemoveDir(std::string_view path) {
  ResolvedPath r;
  int err = Resolve(path, &r);
  if (err) return err == kFileNotFound ? kPathNotFound : err;
  if (r.isRoot) return kAccessDenied;
  host::FileInfo fi;
  if (!r.exists || host::Stat(r.host, &fi) != 0 || !fi.isDir) return kPathNotFound;
  // Every drive has its own current directory, and two letters can be mapped at once, so all of
  // them are checked and not just the current drive.
  for (char d : MappedDriveLetters()) {
    std::string cur;
    if (Qualify(std::string(1, d) + ":" + CurrentDir(d), &cur) != kOk) continue;
    // The added backslash keeps the match to whole components: with "C:\DIR" to be removed, a
    // current directory "C:\DIR\SUB" blocks it, but "C:\DIRECT" does not.
    if (cur == r.dos || cur.rfind(r.dos + "\\", 0) == 0) return kCurrentDirectory;
  }
  if ((err = CheckParentWritable(r)) != kOk) return err;
  if ((err = host::RemoveDir(r.host)) != 0) return FromErrno(err);
  ForgetDirListing(r.hostParent);
  return kOk;
}

// For a drive root an empty name goes to AttributesOf, so a host directory whose name begins with
// a dot does not make the root hidden.
int GetAttributes(std::string_view path, uint8_t* attributes) {
  ResolvedPath r;
  int err = Resolve(path, &r);
  if (err) return err;
  if (HasWildcards(LastComponent(r.dos))) return kFileNotFound;
  if (!r.exists) return kFileNotFound;
  host::FileInfo fi;
  if ((err = host::Stat(r.host, &fi)) != 0) return FromErrno(err);
  *attributes = AttributesOf(r.isRoot ? std::string() : LastComponent(r.host), fi);
  return kOk;
}

int SetAttributes(std::string_view path, uint8_t attributes) {
  ResolvedPath r;
  int err = Resolve(path, &r);
  if (err) return err;
  if (HasWildcards(LastComponent(r.dos)) || !r.exists) return kFileNotFound;
  host::FileInfo fi;
  if ((err = host::Stat(r.host, &fi)) != 0) return FromErrno(err);
  // The directory bit is accepted on a directory, where it changes nothing, but it cannot turn a
  // file into one.
  if ((attributes & kAttrVolume) || ((attributes & kAttrDirectory) && !fi.isDir))
    return kAccessDenied;
  // Setting read-only takes write permission from everyone, 0644 to 0444; clearing it gives it
  // back to the owner only, 0444 to 0644.
  uint32_t mode = (attributes & kAttrReadOnly) ? (fi.mode & ~0222u) : (fi.mode | 0200u);
  // An unchanged mode skips the host call, so setting only the archive bit does not need the right
  // to change permissions.
  if (mode != fi.mode && (err = host::SetMode(r.host, mode)) != 0) return FromErrno(err);
  if (!fi.isDir) {
    if (attributes & kAttrArchive) {
      ArchiveWritten(fi.device, fi.inode);
    } else if (host::Stat(r.host, &fi) == 0) {
      gArchiveCleared[{fi.device, fi.inode}] = {fi.size, fi.mtimeSec, fi.mtimeNsec};
    }
  }
  return kOk;
}

int GetFileTime(std::string_view path, uint16_t* date, uint16_t* time) {
  ResolvedPath r;
  int err = Resolve(path, &r);
  if (err) return err;
  if (!r.exists) return kFileNotFound;
  host::FileInfo fi;
  if ((err = host::Stat(r.host, &fi)) != 0) return FromErrno(err);
  PackTime(fi.mtimeSec, date, time);
  return kOk;
}

// ---- find-first / find-next ----------------------------------------------------

int FindFirst(std::string_view pattern, uint8_t mask, FindData* out) {
  // Set first, so that every failing return leaves an id that FindNext and FindClose take as no
  // search.
  out->searchId = -1;
  std::string q;
  int err = Qualify(pattern, &q);
  if (err) return err;
  if (q.size() == 3) return kPathNotFound;  // "C:\" names no entry
  if (mask == kAttrVolume) return kNoMoreFiles;  // the host has no volume labels
  size_t k = q.rfind('\\');
  // Keeps the backslash when the directory is the root: "C:\*.TXT" has k = 2 and gives "C:\",
  // while "C:\DIR\*.TXT" has k = 6 and gives "C:\DIR".
  std::string dirPart = q.substr(0, k == 2 ? 3 : k);
  ResolvedPath dir;
  if ((err = Resolve(dirPart, &dir)) != 0) return err == kFileNotFound ? kPathNotFound : err;
  host::FileInfo fi;
  if (!dir.exists || host::Stat(dir.host, &fi) != 0 || !fi.isDir) return kPathNotFound;

  Search s;
  s.id = gNextSearchId++;
  s.hostDir = dir.host;
  s.mask = q.substr(k + 1);
  s.attributes = mask;
  s.dotsLeft = dir.isRoot ? 0 : 2;
  if (!HasWildcards(s.mask)) {
    // one name: no need to read a large directory
    ResolvedPath one;
    // The dot names are left out here because Advance already gives them through dotsLeft; they
    // would appear twice.
    if (s.mask != "." && s.mask != ".." && Resolve(q, &one) == kOk && one.exists) {
      s.single.push_back({LastComponent(one.host), LastComponent(one.dos)});
    }
    s.useSingle = true;
  } else {
    if ((err = ListDosNames(dir.host, &s.listing)) != kOk) return err;
    if ((err = host::OpenDir(dir.host, &s.dirFd)) != 0) return FromErrno(err);
    PrefetchStats(&s);
  }
  // A search without a first match never enters the table; its destructor closes the directory on
  // return.
  if (!Advance(&s, out)) return kNoMoreFiles;
  // Programs may abandon searches without closing them, so the oldest makes way. If it was still
  // in use, its next FindNext reports no more files.
  if (gSearches.size() >= kMaxSearches) gSearches.erase(gSearches.begin());
  out->searchId = s.id;
  gSearches.push_back(std::move(s));
  return kOk;
}

// The search is dropped when it runs out, so a loop that goes on to kNoMoreFiles needs no
// FindClose; one that stops early does.
int FindNext(FindData* data) {
  Search* s = FindSearch(data->searchId);
  if (!s) return kNoMoreFiles;
  if (Advance(s, data)) return kOk;
  DropSearch(data->searchId);
  data->searchId = -1;
  return kNoMoreFiles;
}

void FindClose(FindData* data) {
  DropSearch(data->searchId);
  data->searchId = -1;
}

// ---- drives, version, clock ------------------------------------------------------

int FreeSpace(char letter, uint64_t* bytes) {
  if (!letter) letter = CurrentDrive();
  if (!DriveExists(letter)) return kInvalidDrive;
  // Asked first, so that an unmapped drive gives 15 and one that does not answer gives 71 before
  // any path work.
  if (int err = TestDrive(letter); err) return err;
  std::string root;
  if (int err = ToHostPath(std::string(1, letter) + ":\\", &root); err) return err;
  int err = host::FreeBytes(root, bytes);
  return err ? kCriticalErrorNumber : kOk;
}

int Version(int* major, int* minor) {
  *major = 6;
  *minor = 22;
  return kOk;
}

// Empty when the executable lies outside every mapped drive.
std::string ProgramPath() {
  std::string dos;
  if (!FromHostPath(host::ExecutablePath(), &dos)) return {};
  return dos;
}

// The weekday counts from 0 for Sunday, as in struct tm.
void GetDate(int* year, int* month, int* day, int* weekday) {
  time_t t = std::time(nullptr);
  struct tm tm;
  localtime_r(&t, &tm);
  *year = tm.tm_year + 1900;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
  *weekday = tm.tm_wday;
}

void GetTime(int* hour, int* minute, int* second, int* hundredths) {
  struct timespec ts;
  // One clock reading supplies both seconds and hundredths, so they always belong together;
  // 256,000,000 ns gives 25 hundredths.
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  localtime_r(&ts.tv_sec, &tm);
  *hour = tm.tm_hour;
  *minute = tm.tm_min;
  *second = tm.tm_sec;
  *hundredths = int(ts.tv_nsec / 10000000);
}

}  // namespace dos
