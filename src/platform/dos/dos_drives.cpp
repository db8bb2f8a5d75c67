#include "platform/dos/dos_drives.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <list>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/host/host_fs.h"
#include "platform/host/host_name_index.h"

namespace dos {
namespace {

struct Drive {
  bool mapped = false;
  std::string root;      // normalized host directory
  std::string realRoot;  // the same with links resolved, for FromHostPath
  std::string cur = "\\";
};

Drive gDrives[26];
char gCurrent = 'C';

Drive* DriveOf(char letter) {
  letter = UpperAscii(std::string(1, letter))[0];
  if (letter < 'A' || letter > 'Z') return nullptr;
  Drive* d = &gDrives[letter - 'A'];
  return d->mapped ? d : nullptr;
}

bool Answers(const Drive& d) { return host::IsUsableDir(d.root); }

// A listing is kept only while the directory's modification time is unchanged, and
// only when it was read well after that time: a change made within the same step of
// the host's coarse file clock would leave the time as it was. File systems with
// sub-second stamps step every few milliseconds; those with whole-second or 2-second
// stamps (their nanoseconds read 0) need seconds.
constexpr int64_t kStableFineNs = 50'000'000;
constexpr int64_t kStableCoarseNs = 3'000'000'000;
constexpr size_t kCachedListings = 32;

struct CachedListing {
  std::string hostDir;
  uint64_t device = 0, inode = 0;
  int64_t mtimeSec = 0;
  int32_t mtimeNsec = 0;
  std::shared_ptr<const DosDirListing> listing;
};
// Most recently used first. Never destroyed: freeing thousands of names as the
// process ends would only make the end slower.
std::list<CachedListing>& gCache = *new std::list<CachedListing>;

// The walk memo (WalkMemo): directories found under a host directory by their DOS
// component, and the drives that answered.
struct KnownDir {
  std::string hostParent, component, hostName, dosName;
};
int gMemoDepth = 0;
std::vector<KnownDir> gKnownDirs;
bool gAnswered[26] = {};

const KnownDir* FindKnownDir(const std::string& hostParent, const std::string& component) {
  if (gMemoDepth == 0) return nullptr;
  for (const KnownDir& k : gKnownDirs)
    if (k.component == component && k.hostParent == hostParent) return &k;
  return nullptr;
}

// `path` is `dir` or lies under it.
bool WithinDir(const std::string& path, const std::string& dir) {
  if (path.compare(0, dir.size(), dir) != 0) return false;
  return path.size() == dir.size() || dir.back() == '/' || path[dir.size()] == '/';
}

void ForgetKnownDirsUnder(const std::string& hostDir) {
  if (gKnownDirs.empty()) return;
  std::erase_if(gKnownDirs, [&](const KnownDir& k) { return WithinDir(k.hostParent, hostDir); });
  // a drive whose root was touched is asked again
  for (bool& a : gAnswered) a = false;
}

}  // namespace

DosDirListing::DosDirListing(std::vector<std::string> names) {
  entries_.resize(names.size());
  // Plain 8.3 names first: of case twins the all-lower-case one (the form this layer
  // creates) keeps the name, else the first in byte order; the others get aliases.
  plain_.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (!IsValid83(n) || IsDeviceName(n)) continue;
    std::string up = UpperAscii(n);
    auto it = plain_.find(up);
    if (it == plain_.end()) {
      plain_.emplace(std::move(up), i);
      continue;
    }
    const std::string& other = names[it->second];
    bool mineLower = LowerAscii(n) == n, otherLower = LowerAscii(other) == other;
    if ((mineLower && !otherLower) || (mineLower == otherLower && n < other)) it->second = i;
  }
  for (size_t i = 0; i < names.size(); ++i) entries_[i].hostName = std::move(names[i]);
  for (const auto& [up, i] : plain_) entries_[i].dosName = up;
}

void DosDirListing::MakeAliases() const {
  if (aliased_) return;
  AliasTable taken;
  for (const auto& [up, i] : plain_) taken.Take(up);
  std::vector<size_t> needAlias;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].dosName.empty()) needAlias.push_back(i);
  std::sort(needAlias.begin(), needAlias.end(),
            [&](size_t a, size_t b) { return entries_[a].hostName < entries_[b].hostName; });
  for (size_t i : needAlias) entries_[i].dosName = taken.Make(entries_[i].hostName);
  aliased_ = true;
}

const std::vector<DosDirEntry>& DosDirListing::Entries() const {
  MakeAliases();
  return entries_;
}

const std::string& DosDirListing::DosName(size_t i) const {
  if (entries_[i].dosName.empty()) MakeAliases();
  return entries_[i].dosName;
}

void DosDirListing::BuildIndexes() const {
  if (indexed_) return;
  byHostName_.reserve(entries_.size());
  byUpperHost_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::string& h = entries_[i].hostName;
    byHostName_.emplace(h, i);
    auto [it, fresh] = byUpperHost_.emplace(UpperAscii(h), i);
    if (!fresh && h < entries_[it->second].hostName) it->second = i;
  }
  indexed_ = true;
}

size_t DosDirListing::FindDosName(const std::string& upper) const {
  if (auto it = plain_.find(upper); it != plain_.end()) return it->second;
  if (upper.find('~') == std::string::npos) return npos;
  if (!aliasIndexed_) {
    MakeAliases();
    aliasIndexed_ = true;
    for (size_t i = 0; i < entries_.size(); ++i)
      if (!plain_.count(entries_[i].dosName)) byAlias_.emplace(entries_[i].dosName, i);
  }
  auto it = byAlias_.find(upper);
  return it == byAlias_.end() ? npos : it->second;
}

size_t DosDirListing::FindHostName(const std::string& hostName) const {
  BuildIndexes();
  auto it = byHostName_.find(hostName);
  return it == byHostName_.end() ? npos : it->second;
}

size_t DosDirListing::FindUpperHost(const std::string& upperHostName) const {
  BuildIndexes();
  auto it = byUpperHost_.find(upperHostName);
  return it == byUpperHost_.end() ? npos : it->second;
}

namespace {

int MapHostError(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kPathNotFound;
    default: return kCriticalErrorNumber;
  }
}

// A plain name missing in lower case can still be an entry in another case, or an
// alias (which holds a "~"). With few letters every other case is looked up
// directly, so a name about to be made needs no reading of a large folder.
bool AnyCaseVariantMayExist(const std::string& hostDir, const std::string& lower) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < lower.size(); ++i)
    if (lower[i] >= 'a' && lower[i] <= 'z') letters.push_back(i);
  if (lower.find('~') != std::string::npos || letters.size() > 4) return true;
  for (unsigned m = 1; m < (1u << letters.size()); ++m) {
    std::string v = lower;
    for (size_t b = 0; b < letters.size(); ++b)
      if (m & (1u << b)) v[letters[b]] = char(v[letters[b]] - 'a' + 'A');
    if (host::Exists(host::JoinPath(hostDir, v))) return true;
  }
  return false;
}

// The directory's listing in this state is at hand already.
bool InCache(const std::string& hostDir, const host::FileInfo& fi) {
  for (const CachedListing& c : gCache)
    if (c.hostDir == hostDir)
      return c.device == fi.device && c.inode == fi.inode && c.mtimeSec == fi.mtimeSec &&
             c.mtimeNsec == fi.mtimeNsec;
  return false;
}

// Finds one DOS component (upper case) in a host directory.
// *realDir: the entry was seen to be a directory itself on the way.
bool FindComponent(const std::string& hostDir, const std::string& component,
                   std::string* hostName, std::string* dosName, bool* realDir) {
  *realDir = false;
  bool plain = IsValid83(component);
  if (IsDeviceName(component)) return false;  // a device, never a host file
  if (plain) {
    std::string lower = LowerAscii(component);
    if (host::Exists(host::JoinPath(hostDir, lower), realDir)) {
      *hostName = lower;
      *dosName = component;
      return true;
    }
    // With no lower-case twin the all-capitals name keeps the plain name (it comes
    // first in byte order of all its case twins): a DOS-style name such as the
    // program's own "DROVER.INI" is found without reading its folder.
    if (component != lower && host::Exists(host::JoinPath(hostDir, component), realDir)) {
      *hostName = component;
      *dosName = component;
      return true;
    }
    if (!AnyCaseVariantMayExist(hostDir, lower)) return false;
  }
  // An alias of a large directory: its index, when one is kept, knows the entry.
  host::FileInfo fi;
  if (component.find('~') != std::string::npos && host::Stat(hostDir, &fi) == 0 &&
      !InCache(hostDir, fi) && host::FindHostNameInIndex(hostDir, fi, component, hostName)) {
    *dosName = component;
    return true;
  }
  std::shared_ptr<const DosDirListing> l;
  if (ListDosNames(hostDir, &l) != kOk) return false;
  // A long host name typed in full (any case) reaches its entry too; an 8.3 name
  // only ever means the entry that shows under it.
  size_t index = l->FindDosName(component);
  if (index == DosDirListing::npos && !plain) index = l->FindUpperHost(component);
  if (index == DosDirListing::npos) return false;
  *hostName = l->HostName(index);
  *dosName = l->DosName(index);
  return true;
}

// A lower-case 8.3 name always keeps its name (of case twins it wins, and aliases
// avoid it): no need to read its directory for it.
bool IsOwnDosName(const std::string& hostName) {
  return IsValid83(hostName) && !IsDeviceName(hostName) && LowerAscii(hostName) == hostName;
}

void FollowHostCwd() {
  std::string hostPath;
  if (ToHostPath(std::string(1, gCurrent) + ":" + gDrives[gCurrent - 'A'].cur, &hostPath) == kOk)
    host::ChangeDir(hostPath);
}

std::vector<std::string> SplitComponents(std::string_view qualified) {
  std::vector<std::string> parts;
  std::string_view rest = qualified.substr(3);  // after "C:\"
  while (!rest.empty()) {
    size_t k = rest.find('\\');
    parts.emplace_back(rest.substr(0, k));
    if (k == std::string_view::npos) break;
    rest.remove_prefix(k + 1);
  }
  return parts;
}

}  // namespace

namespace {

// The listing of a directory in state `fi`; *freshStable says it was read just now
// and may be kept.
int ListDosNamesIn(const std::string& hostDir, const host::FileInfo& fi,
                   std::shared_ptr<const DosDirListing>* out, bool* freshStable) {
  *freshStable = false;
  int err;
  for (auto it = gCache.begin(); it != gCache.end(); ++it) {
    if (it->hostDir != hostDir) continue;
    if (it->device == fi.device && it->inode == fi.inode && it->mtimeSec == fi.mtimeSec &&
        it->mtimeNsec == fi.mtimeNsec) {
      gCache.splice(gCache.begin(), gCache, it);
      *out = gCache.front().listing;
      return kOk;
    }
    gCache.erase(it);
    break;
  }
  int64_t nowSec;
  int32_t nowNsec;
  host::CoarseNow(&nowSec, &nowNsec);
  std::vector<std::string> names;
  err = host::ListDir(hostDir, &names);
  // A directory this user may not read is no drive that does not answer.
  if (err) return err == ENOTDIR ? kPathNotFound : err == EACCES || err == EPERM ? kAccessDenied : kCriticalErrorNumber;
  auto l = std::make_shared<const DosDirListing>(std::move(names));
  *out = l;
  int64_t age = (nowSec - fi.mtimeSec) * 1'000'000'000 + (nowNsec - fi.mtimeNsec);
  if (age >= (fi.mtimeNsec != 0 ? kStableFineNs : kStableCoarseNs)) {
    gCache.push_front({hostDir, fi.device, fi.inode, fi.mtimeSec, fi.mtimeNsec, l});
    if (gCache.size() > kCachedListings) gCache.pop_back();
    *freshStable = true;
  }
  return kOk;
}

// The DOS name of one entry of a directory ("" when it has none): from the directory's
// index when one is kept, else from its listing, which then leaves an index behind.
std::string DosNameOfEntry(const std::string& hostDir, const std::string& name) {
  host::FileInfo fi;
  if (host::Stat(hostDir, &fi) != 0) return "";
  std::string dosName;
  if (!InCache(hostDir, fi) && host::FindInNameIndex(hostDir, fi, name, &dosName)) return dosName;
  std::shared_ptr<const DosDirListing> l;
  bool freshStable = false;
  if (ListDosNamesIn(hostDir, fi, &l, &freshStable) != kOk) return "";
  size_t i = l->FindHostName(name);
  if (i == DosDirListing::npos) return "";
  dosName = l->DosName(i);
  if (freshStable && l->size() >= host::kNameIndexMinEntries) {
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    entries.reserve(l->size());
    for (const DosDirEntry& e : l->Entries()) entries.emplace_back(e.hostName, e.dosName);
    host::WriteNameIndex(hostDir, fi, std::move(entries));
  }
  return dosName;
}

}  // namespace

int ListDosNames(const std::string& hostDir, std::shared_ptr<const DosDirListing>* out) {
  host::FileInfo fi;
  int err = host::Stat(hostDir, &fi);
  if (err) return MapHostError(err) == kFileNotFound ? kPathNotFound : MapHostError(err);
  bool freshStable;
  return ListDosNamesIn(hostDir, fi, out, &freshStable);
}

void ForgetDirListing(const std::string& hostDir) {
  gCache.remove_if([&](const CachedListing& c) { return c.hostDir == hostDir; });
  ForgetKnownDirsUnder(hostDir);
}

WalkMemo::WalkMemo() { ++gMemoDepth; }

WalkMemo::~WalkMemo() {
  if (--gMemoDepth > 0) return;
  gKnownDirs.clear();
  for (bool& a : gAnswered) a = false;
}

void SetDriveMap(std::string_view mapping, std::string_view hostWorkingDir) {
  for (Drive& d : gDrives) d = Drive();
  gCache.clear();
  gKnownDirs.clear();
  for (bool& a : gAnswered) a = false;
  std::string s(mapping);
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(',', start);
    if (end == std::string::npos) end = s.size();
    std::string item = s.substr(start, end - start);
    start = end + 1;
    size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::string letter = item.substr(0, eq), path = item.substr(eq + 1);
    letter.erase(0, letter.find_first_not_of(' '));
    letter.erase(letter.find_last_not_of(' ') + 1);
    path.erase(0, path.find_first_not_of(' '));
    path.erase(path.find_last_not_of(' ') + 1);
    if (letter.size() != 1 || path.empty()) continue;
    char c = UpperAscii(letter)[0];
    if (c < 'A' || c > 'Z') continue;
    Drive& d = gDrives[c - 'A'];
    d.mapped = true;
    d.root = host::NormalizePath(path);
    d.realRoot = host::RealPath(d.root);
  }
  gCurrent = 0;
  std::string dosCwd;
  if (!hostWorkingDir.empty() && FromHostPath(hostWorkingDir, &dosCwd)) {
    gCurrent = dosCwd[0];
    gDrives[gCurrent - 'A'].cur = dosCwd.substr(2);
  } else {
    for (char c = 'C'; c <= 'Z' && !gCurrent; ++c)
      if (gDrives[c - 'A'].mapped) gCurrent = c;
    for (char c = 'A'; c <= 'B' && !gCurrent; ++c)
      if (gDrives[c - 'A'].mapped) gCurrent = c;
    if (!gCurrent) gCurrent = 'C';
  }
  if (DriveOf(gCurrent)) FollowHostCwd();
}

void InitDrives() {
  const char* env = std::getenv("DROVER_DRIVES");
  std::string mapping = env && *env ? env : "C=/";
  std::string cwd = host::WorkingDir();
  SetDriveMap(mapping, cwd);
  if (MappedDriveLetters().empty()) SetDriveMap("C=/", cwd);
}

bool DriveExists(char letter) { return DriveOf(letter) != nullptr; }
bool IsFloppyDrive(char letter) {
  char c = UpperAscii(std::string(1, letter))[0];
  return c == 'A' || c == 'B';
}
int HardDriveCount() {
  int n = 0;
  for (char c = 'C'; c <= 'Z'; ++c) n += gDrives[c - 'A'].mapped;
  return n;
}
int FloppyDriveCount() { return gDrives[0].mapped + gDrives[1].mapped; }
std::string MappedDriveLetters() {
  std::string s;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (gDrives[c - 'A'].mapped) s += c;
  return s;
}

char CurrentDrive() { return gCurrent; }

int SetCurrentDrive(char letter) {
  Drive* d = DriveOf(letter);
  if (!d) return kInvalidDrive;
  gCurrent = char(d - gDrives) + 'A';
  FollowHostCwd();  // a drive that does not answer is still selected, as in DOS
  return kOk;
}

std::string CurrentDir(char letter) {
  Drive* d = DriveOf(letter ? letter : gCurrent);
  return d ? d->cur : "\\";
}

int GetCurrentDir(char letter, std::string* out) {
  Drive* d = DriveOf(letter ? letter : gCurrent);
  if (!d) return kInvalidDrive;
  if (!Answers(*d)) return kCriticalErrorNumber;
  *out = d->cur;
  return kOk;
}

int TestDrive(char letter) {
  std::string ignored;
  return GetCurrentDir(letter, &ignored);
}

int ChangeDir(std::string_view dosPath) {
  ResolvedPath r;
  int err = Resolve(dosPath, &r);
  if (err == kFileNotFound) err = kPathNotFound;
  if (err) return err;
  host::FileInfo fi;
  if (!r.exists || host::Stat(r.host, &fi) != 0 || !fi.isDir) return kPathNotFound;
  gDrives[r.drive - 'A'].cur = r.dos.substr(2);
  if (r.drive == gCurrent) host::ChangeDir(r.host);
  return kOk;
}

int Qualify(std::string_view dosPath, std::string* out) {
  char drive = PathDrive(dosPath, gCurrent);
  Drive* d = drive ? DriveOf(drive) : nullptr;
  if (!d) return kInvalidDrive;
  return QualifyPath(dosPath, gCurrent, d->cur, out) ? kOk : kPathNotFound;
}

void KeepTypedName(ResolvedPath* r, std::string_view typed) {
  if (r->exists || r->isRoot || typed.empty()) return;
  if (std::any_of(typed.begin(), typed.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) return;
  const std::string name(typed);
  if (UpperAscii(name) != r->dos.substr(r->dos.find_last_of('\\') + 1)) return;
  r->host = host::JoinPath(r->hostParent, name);
}

int Resolve(std::string_view dosPath, ResolvedPath* out) {
  std::string q;
  int err = Qualify(dosPath, &q);
  if (err) return err;
  Drive* d = DriveOf(q[0]);
  const int driveIndex = d - gDrives;
  if (!(gMemoDepth > 0 && gAnswered[driveIndex])) {
    if (!Answers(*d)) return kCriticalErrorNumber;
    gAnswered[driveIndex] = gMemoDepth > 0;
  }
  ResolvedPath r;
  r.drive = q[0];
  r.dos = q.substr(0, 3);
  r.host = d->root;
  r.hostParent = d->root;
  std::vector<std::string> parts = SplitComponents(q);
  r.isRoot = parts.empty();
  r.exists = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string hostName, dosName;
    bool realDir = false;
    if (const KnownDir* k = last ? nullptr : FindKnownDir(r.host, parts[i])) {
      hostName = k->hostName;
      dosName = k->dosName;
    } else {
      if (!FindComponent(r.host, parts[i], &hostName, &dosName, &realDir)) {
        if (!last) return kPathNotFound;
        hostName = LowerAscii(parts[i]);
        dosName = parts[i];
        r.exists = false;
      }
      if (!last && !realDir) {
        host::FileInfo fi;
        if (host::Stat(host::JoinPath(r.host, hostName), &fi) != 0 || !fi.isDir)
          return kPathNotFound;
      }
      if (!last && gMemoDepth > 0) gKnownDirs.push_back({r.host, parts[i], hostName, dosName});
    }
    r.hostParent = r.host;
    r.host = host::JoinPath(r.host, hostName);
    if (i) r.dos += '\\';
    r.dos += dosName;
  }
  *out = std::move(r);
  return kOk;
}

int ToHostPath(std::string_view dosPath, std::string* hostOut) {
  ResolvedPath r;
  int err = Resolve(dosPath, &r);
  if (err) return err;
  *hostOut = r.host;
  return kOk;
}

bool FromHostPath(std::string_view hostPath, std::string* dosOut) {
  std::string norm = host::NormalizePath(std::string(hostPath));
  auto under = [](const std::string& path, const std::string& root, std::string* rest) {
    if (root == "/") {
      *rest = path.substr(1);
      return true;
    }
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.size() == root.size()) {
      rest->clear();
      return true;
    }
    if (path[root.size()] != '/') return false;
    *rest = path.substr(root.size() + 1);
    return true;
  };
  int best = -1;
  size_t bestLen = 0;
  std::string rest;
  for (const std::string& candidate : {norm, host::RealPath(norm)}) {
    for (int i = 0; i < 26; ++i) {
      const Drive& d = gDrives[i];
      if (!d.mapped) continue;
      for (const std::string* root : {&d.root, &d.realRoot}) {
        std::string r;
        if (under(candidate, *root, &r) && (best < 0 || root->size() > bestLen)) {
          best = i;
          bestLen = root->size();
          rest = r;
        }
      }
    }
    if (best >= 0) break;
  }
  if (best < 0) return false;
  std::string dos = std::string(1, char('A' + best)) + ":\\";
  std::string hostDir = gDrives[best].root;
  bool first = true;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string name = rest.substr(start, end - start);
    start = end + 1;
    std::string dosName;
    if (IsOwnDosName(name)) dosName = UpperAscii(name);
    else dosName = DosNameOfEntry(hostDir, name);
    if (dosName.empty()) {
      if (!IsValid83(name)) return false;
      dosName = UpperAscii(name);
    }
    if (!first) dos += '\\';
    dos += dosName;
    first = false;
    hostDir = host::JoinPath(hostDir, name);
  }
  *dosOut = dos;
  return true;
}

}  // namespace dos
