/*
 * Keeps the host and DOS names of one directory in a binary file that can be searched from either
 * side. WriteNameIndex sorts the pairs, adds an offset table for each order and renames the
 * finished file into place; both lookups go through FindIn, which does a binary search with small
 * reads. The file is found by a hash of the directory's path, so the header and the stored path
 * decide whether it really describes that directory in its present state. A lookup that returns
 * false means "no answer", not that the entry does not exist.
 */
#include "platform/host/host_name_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/host/private_dir.h"

namespace host {
namespace {

// File layout: the header, the directory's path, `count` record offsets sorted by
// host name, `count` more sorted by DOS name, then the records "hostName\0dosName\0".
struct Header {
  // Written and read as raw memory, in the byte order of the machine. The fields fill 48 bytes
  // without padding.
  char magic[8];
  uint64_t device, inode;
  int64_t mtimeSec;
  int64_t mtimeNsec;
  uint32_t count, pathSize;
};
// A change to the file layout needs a new value here, or files already in the cache would be read
// in the wrong layout.
constexpr char kMagic[8] = {'D', 'R', 'N', 'A', 'M', 'E', 'S', '2'};

std::string IndexFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  // Relative values are passed over. With no usable variable the result is empty, and both reading
  // and writing then do nothing.
  if (xdg && xdg[0] == '/') base = xdg;
  else if (home && home[0] == '/') base = std::string(home) + "/.cache";
  else return "";
  return base + "/deskrover-names";
}

std::string IndexPath(const std::string& folder, const std::string& hostDir) {
  // Two directories with the same hash would share one file, and the later index would replace the
  // earlier. The path check in FindIn keeps one from answering for the other.
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : hostDir) h = (h ^ c) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx", static_cast<unsigned long long>(h));
  return folder + name;
}

bool Matches(const Header& h, const std::string& hostDir, const FileInfo& dir) {
  // Adding, removing or renaming an entry changes the directory's modification time, which retires
  // the index. Only the length of the path is compared here; its text follows in FindIn.
  return std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.device == dir.device &&
         h.inode == dir.inode && h.mtimeSec == dir.mtimeSec && h.mtimeNsec == dir.mtimeNsec &&
         h.pathSize == hostDir.size();
}

bool FindIn(const std::string& hostDir, const FileInfo& dir, const std::string& key, bool byDosName,
            std::string* other) {
  const std::string folder = IndexFolder();
  if (folder.empty()) return false;
  int fd = ::open(IndexPath(folder, hostDir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  Header h;
  bool ok = false;
  // The size is checked before the header is read, and a file that is not regular or belongs to
  // another user is ignored. *other is written only when the result is true.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      static_cast<size_t>(st.st_size) >= sizeof h && ::pread(fd, &h, sizeof h, 0) == sizeof h &&
      Matches(h, hostDir, dir)) {
    const size_t size = static_cast<size_t>(st.st_size);
    // With a path of 9 bytes and 3000 entries, the host table starts at 48 + 9 = 57, the DOS table
    // at 12057 and the records at 24057.
    const size_t offsetsAt = sizeof h + h.pathSize, recordsAt = offsetsAt + size_t(h.count) * 8;
    // Read piece by piece (a binary search touches a few records): memory stays flat
    // however large the directory.
    std::string rec;
    // Record i (its offset in the table in use): "hostName\0dosName\0", or empty when
    // it cannot be read whole (a damaged file).
    auto load = [&](size_t table, uint32_t i) -> bool {
      uint32_t off;
      if (::pread(fd, &off, 4, off_t(table + size_t(i) * 4)) != 4 || recordsAt + off >= size) return false;
      // A record with both its terminators has to fit in here, otherwise it counts as damaged. A
      // Linux name of 255 bytes and an alias of 12 take 269.
      char buf[640];
      ssize_t n = ::pread(fd, buf, sizeof buf, off_t(recordsAt + off));
      if (n <= 0) return false;
      const char* end1 = static_cast<const char*>(std::memchr(buf, 0, size_t(n)));
      const char* end2 = end1 ? static_cast<const char*>(std::memchr(end1 + 1, 0, size_t(buf + n - end1 - 1))) : nullptr;
      if (!end2) return false;
      rec.assign(buf, size_t(end2 - buf));
      return true;
    };
    // Both views point into `rec` and are valid only until the next load.
    auto hostOf = [&] { return std::string_view(rec.data(), rec.find('\0')); };
    auto dosOf = [&] { return std::string_view(rec).substr(rec.find('\0') + 1); };
    std::string path(h.pathSize, '\0');
    if (recordsAt <= size && ::pread(fd, path.data(), path.size(), sizeof h) == ssize_t(path.size()) &&
        path == hostDir) {
      const size_t table = offsetsAt + (byDosName ? size_t(h.count) * 4 : 0);
      // Finds the first record not below the key, which is `count` when all are below it. The
      // comparison has to order names just as the sorts in WriteNameIndex do.
      uint32_t lo = 0, hi = h.count;
      bool damaged = false;
      while (lo < hi && !damaged) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (!load(table, mid)) damaged = true;
        else if ((byDosName ? dosOf() : hostOf()) < key) lo = mid + 1;
        else hi = mid;
      }
      // Loaded again because `rec` holds the last record probed, which need not be record `lo`.
      if (!damaged && lo < h.count && load(table, lo) && (byDosName ? dosOf() : hostOf()) == key) {
        std::string_view found = byDosName ? hostOf() : dosOf();
        if (!found.empty()) *other = std::string(found), ok = true;
      }
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool FindInNameIndex(const std::string& hostDir, const FileInfo& dir, const std::string& hostName,
                     std::string* dosName) {
  return FindIn(hostDir, dir, hostName, false, dosName);
}

bool FindHostNameInIndex(const std::string& hostDir, const FileInfo& dir, const std::string& dosName,
                         std::string* hostName) {
  return FindIn(hostDir, dir, dosName, true, hostName);
}

void WriteNameIndex(const std::string& hostDir, const FileInfo& dir,
                    std::vector<std::pair<std::string_view, std::string_view>> entries) {
  const std::string folder = IndexFolder();
  if (folder.empty() || entries.size() < kNameIndexMinEntries || entries.size() > UINT32_MAX) return;
  const std::string parent = folder.substr(0, folder.rfind('/'));
  ::mkdir(parent.c_str(), 0700);
  // The parent usually exists already, so the result of its mkdir is ignored; if it could not be
  // made, this call fails instead.
  if (host::MakePrivateDir(folder.c_str()) != 0) return;
  // Sorts the function's own copy of the list, but the views still point at the caller's
  // characters, which have to live until the return.
  std::sort(entries.begin(), entries.end());
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.device = dir.device, h.inode = dir.inode, h.mtimeSec = dir.mtimeSec, h.mtimeNsec = dir.mtimeNsec;
  h.count = static_cast<uint32_t>(entries.size());
  h.pathSize = static_cast<uint32_t>(hostDir.size());
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  out += hostDir;
  std::string records;
  std::vector<uint32_t> offsets;
  offsets.reserve(entries.size());
  for (const auto& [hostName, dosName] : entries) {
    // Offsets are 32-bit, so the index is given up before one could wrap.
    if (records.size() > UINT32_MAX - 1024) return;
    offsets.push_back(static_cast<uint32_t>(records.size()));
    records.append(hostName).push_back('\0');
    records.append(dosName).push_back('\0');
  }
  out.append(reinterpret_cast<const char*>(offsets.data()), offsets.size() * 4);
  std::vector<uint32_t> byDos(entries.size());
  for (uint32_t i = 0; i < byDos.size(); ++i) byDos[i] = i;
  std::sort(byDos.begin(), byDos.end(),
            [&](uint32_t a, uint32_t b) { return entries[a].second < entries[b].second; });
  // Until here `byDos` held entry numbers. With offsets 0, 20, 45 and DOS names C, A, B, the
  // sorted order 1, 2, 0 becomes 20, 45, 0.
  for (uint32_t& i : byDos) i = offsets[i];
  out.append(reinterpret_cast<const char*>(byDos.data()), byDos.size() * 4);
  out += records;
  const std::string path = IndexPath(folder, hostDir);
  // The process number keeps two running programs apart, and staying in the same folder lets
  // rename swap the file in one step.
  const std::string temp = path + "." + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < out.size()) {
    ssize_t w = ::write(fd, out.data() + done, out.size() - done);
    // A failed write is not repeated; the short count then leads to the temporary file being
    // removed.
    if (w <= 0) break;
    done += size_t(w);
  }
  // close comes first so that it runs in every case, and only a completely written file takes the
  // final name.
  if (::close(fd) == 0 && done == out.size() && ::rename(temp.c_str(), path.c_str()) == 0) return;
  ::unlink(temp.c_str());
}

}  // namespace host
